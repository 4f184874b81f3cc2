// The image preview: the picture as large as the pane allows, its name, and
// its pixel size with the file's size. The file is read and decoded once per
// (path, modification time, size) and handed to the framework's image cache
// under one key, so a picture the framework's own decoder cannot read (WebP)
// still shows and nothing is read again per frame. A large picture is
// decoded on a worker thread while the pane says it is loading, and handed
// over at a size no pane needs more than.
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/preview_pane.h"
#include "editor/browser/view/preview_image.h"
#include "engine/resources/picture_decode.h"
#include "engine/resources/picture_header.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// A picture of more pixels than this (a 2048 square) is decoded on a worker
// thread: an 8192 square took seconds of the UI thread to decode and to
// build its mip chain. What is handed to the framework is at most
// kShownSide a side, more than a pane shows.
constexpr uint64_t kDecodeHereMaxPixels = uint64_t{2048} * 2048;
constexpr uint32_t kShownSide = 2048;

struct Picture {
  bool header = false;
  uint32_t width = 0, height = 0;  // of the file
  std::vector<uint8_t> pixels;     // RGBA, rows top to bottom; empty when undecodable
  uint32_t pixelsWidth = 0, pixelsHeight = 0;
  uint64_t serial = 0;  // which decode these pixels are
};

// A decode running on a worker thread; the thread fills `picture`, then
// sets `done`. Whoever lets go of it last frees it, so a picture nobody
// waits for any more just finishes and goes.
struct BackgroundDecode {
  std::string path;
  FileStamp stamp;
  std::atomic<bool> done{false};
  Picture picture;
};

// One picture a preview shows: the decoded file and which decode the
// framework holds under the key.
struct PictureSource {
  std::string_view key;
  PreviewSlot<Picture> slot{};
  uint64_t uploadedSerial = 0;
  std::shared_ptr<BackgroundDecode> decoding{};
};

std::atomic<int64_t> uiThreadDecodes{0}, workerDecodes{0};

PictureSource& imageSource() {
  static PictureSource s{"asset-preview-image"};
  return s;
}

PictureSource& atlasSource() {
  static PictureSource s{"asset-preview-font-atlas"};
  return s;
}

std::atomic<uint64_t> nextSerial{0};

// Every `step`-th pixel's block averaged into one, so the longer side is at
// most kShownSide.
void shrinkToShown(Picture& p) {
  const uint32_t w = p.pixelsWidth, h = p.pixelsHeight;
  const uint32_t step = (std::max(w, h) + kShownSide - 1) / kShownSide;
  if (step <= 1) return;
  const uint32_t sw = std::max(1u, w / step), sh = std::max(1u, h / step);
  std::vector<uint8_t> out(size_t(sw) * sh * 4);
  for (uint32_t y = 0; y < sh; ++y)
    for (uint32_t x = 0; x < sw; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (uint32_t dy = 0; dy < step; ++dy) {
        const uint8_t* row = p.pixels.data() + (size_t(y * step + dy) * w + size_t(x) * step) * 4;
        for (uint32_t dx = 0; dx < step * 4; ++dx) sum[dx % 4] += row[dx];
      }
      for (int c = 0; c < 4; ++c) out[(size_t(y) * sw + x) * 4 + size_t(c)] = uint8_t(sum[c] / (step * step));
    }
  p.pixels = std::move(out);
  p.pixelsWidth = sw;
  p.pixelsHeight = sh;
}

Picture readPicture(const std::string& path) {
  Picture p;
  p.serial = ++nextSerial;
  std::vector<uint8_t> bytes;
  if (!ambervane::File_ReadWhole(path, bytes, uint64_t{256} << 20)) return p;
  ambervane::PictureHeader h;
  if (ambervane::Picture_ReadHeader(bytes, &h) && h.width > 0 && h.height > 0) {
    p.header = true;
    p.width = h.width;
    p.height = h.height;
  }
  std::string why;
  SDL_Surface* s = ambervane::Picture_Decode(bytes, ambervane::kScenePictureBytes, &why);
  if (!s) return p;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return p;
  p.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(p.pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
  p.width = p.pixelsWidth = uint32_t(rgba->w);
  p.height = p.pixelsHeight = uint32_t(rgba->h);
  SDL_FreeSurface(rgba);
  return p;
}

// Whether the file's header names more pixels than are decoded here.
bool isLarge(const std::string& path) {
  std::vector<uint8_t> start;
  if (!ambervane::File_ReadStart(path, start, 64 * 1024)) return false;
  ambervane::PictureHeader h;
  return ambervane::Picture_ReadHeader(start, &h) && uint64_t(h.width) * h.height > kDecodeHereMaxPixels;
}

// The file's picture in the slot: decoded here when small; a large one is
// started on a worker thread and taken once it is done. True while a large
// one is still loading.
bool refresh(PictureSource& src, const std::string& path, const FileStamp& now) {
  if (src.slot.holds(path, now)) return false;
  BackgroundDecode* d = src.decoding.get();
  if (d && d->path == path && d->stamp == now) {
    if (!d->done.load(std::memory_order_acquire)) return true;
    src.slot.put(path, now, std::move(d->picture));
    src.decoding.reset();
    return false;
  }
  src.decoding.reset();
  if (!isLarge(path)) {
    src.slot.get(path, now, [](const std::string& p) {
      ++uiThreadDecodes;
      return readPicture(p);
    });
    return false;
  }
  auto job = std::make_shared<BackgroundDecode>();
  job->path = path;
  job->stamp = now;
  src.decoding = job;
  std::thread([job] {
    Picture p = readPicture(job->path);
    shrinkToShown(p);
    job->picture = std::move(p);
    ++workerDecodes;
    job->done.store(true, std::memory_order_release);
  }).detach();
  return true;
}

// Hands the decoded pixels to the framework once per decode.
bool upload(Ctx<Msg>* ctx, PictureSource& src) {
  const Picture& p = src.slot.value;
  if (p.pixels.empty()) return false;
  Renderer* r = ctx->renderer;
  if (!r || !r->device) return false;
  const std::string_view key = src.key;
  if (src.uploadedSerial == p.serial && image_cache_find(r, key)) return true;
  Image_Entry* e = image_cache_find(r, key);
  bool ok = e && e->width == p.pixelsWidth && e->height == p.pixelsHeight
                ? image_update_pixels(r, key, p.pixelsWidth, p.pixelsHeight, p.pixels)
                : (image_cache_drop(r, key), image_load_pixels(r, key, p.pixelsWidth, p.pixelsHeight, p.pixels, true));
  if (ok) {
    src.uploadedSerial = p.serial;
    image_cache_pin(r, key, true);
  }
  return ok;
}

struct PictureData {
  PictureSource* source;
};

View pictureBuilder(Ctx<Msg>* ctx, PictureData* d, orvel::Vec2 size) {
  Preview_Frame().imageArea = size;
  auto atLeastOne = [](float v) { return v >= 1 ? v : 1.0f; };  // NaN counts as 1 too
  orvel::Vec2 shown{atLeastOne(size.x), atLeastOne(size.y)};
  if (!upload(ctx, *d->source)) return View_Spacer{};
  View_Image img;
  img.path = d->source->key;
  img.size = shown;
  img.fit = Image_Fit::Contain;
  img.tint = {1, 1, 1, 1};
  return img;
}

// The picture view of a file, filling the height left (the file is read
// only when it changed). While a large one loads, the pane says so and
// keeps the frames coming until it is there.
View pictureOf(Ctx<Msg>* ctx, PictureSource& src, const std::string& path, const FileStamp& now) {
  if (refresh(src, path, now)) {
    send(ctx, Msg_Make(Preview_Tick{}));
    return flex(Preview_Detail(ctx, "Loading the picture..."));
  }
  auto* data = temp_new(PictureData{&src});
  return flex(sized(ctx, data, pictureBuilder));
}

}  // namespace

int64_t Preview_ImageReads() { return imageSource().slot.loads; }

PreviewImageDecodes Preview_ImageDecodes() { return {uiThreadDecodes.load(), workerDecodes.load()}; }

View Preview_AtlasPicture(Ctx<Msg>* ctx, const std::string& atlas) {
  FileStamp now = FileStamp_Of(atlas);
  if (!now.exists) return View_Spacer{};
  return pictureOf(ctx, atlasSource(), atlas, now);
}

View imagePreview(Ctx<Msg>* ctx, const AssetDef& asset, const std::string& joined) {
  FileStamp now = FileStamp_Of(joined);
  if (!now.exists) return Preview_Error(ctx, fmt::format("{} is missing from the project folder.", asset.path));
  View picture = pictureOf(ctx, imageSource(), joined, now);
  const Picture& p = imageSource().slot.value;
  const bool current = imageSource().slot.holds(joined, now);
  std::string size = current && p.header ? fmt::format("{} x {}", p.width, p.height) : std::string();
  return col({picture, Preview_Title(ctx, Asset_DisplayName(asset.path)), Preview_Detail(ctx, fileInfo(joined, size))},
             ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
