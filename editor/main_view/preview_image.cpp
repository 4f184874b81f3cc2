// The image preview: the picture as large as the pane allows, its name, and
// its pixel size with the file's size. The file is read and decoded once per
// (path, modification time, size) and handed to the framework's image cache
// under one key, so a picture the framework's own decoder cannot read (WebP)
// still shows and nothing is read again per frame.
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <cstring>

#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/preview_pane.h"
#include "editor/main_view/preview_image.h"
#include "engine/resources/picture_decode.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

struct Picture {
  bool header = false;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA, rows top to bottom; empty when undecodable
  uint64_t serial = 0;          // which decode these pixels are
};

// One picture a preview shows: the decoded file and which decode the
// framework holds under the key.
struct PictureSource {
  std::string_view key;
  PreviewSlot<Picture> slot{};
  uint64_t uploadedSerial = 0;
};

PictureSource& imageSource() {
  static PictureSource s{"asset-preview-image"};
  return s;
}

PictureSource& atlasSource() {
  static PictureSource s{"asset-preview-font-atlas"};
  return s;
}

uint64_t nextSerial = 0;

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
  p.width = uint32_t(rgba->w);
  p.height = uint32_t(rgba->h);
  SDL_FreeSurface(rgba);
  return p;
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
  bool ok = e && e->width == p.width && e->height == p.height
                ? image_update_pixels(r, key, p.width, p.height, p.pixels)
                : (image_cache_drop(r, key), image_load_pixels(r, key, p.width, p.height, p.pixels, true));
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
// only when it changed).
View pictureOf(Ctx<Msg>* ctx, PictureSource& src, const std::string& path, const FileStamp& now) {
  src.slot.get(path, now, readPicture);
  auto* data = temp_new(PictureData{&src});
  return flex(sized(ctx, data, pictureBuilder));
}

}  // namespace

int64_t Preview_ImageReads() { return imageSource().slot.loads; }

View Preview_FontAtlas(Ctx<Msg>* ctx, const std::string& atlas) {
  FileStamp now = FileStamp_Of(atlas);
  if (!now.exists) return View_Spacer{};
  return pictureOf(ctx, atlasSource(), atlas, now);
}

View imagePreview(Ctx<Msg>* ctx, const AssetDef& asset, const std::string& joined) {
  FileStamp now = FileStamp_Of(joined);
  if (!now.exists) return Preview_Error(ctx, fmt::format("{} is missing from the project folder.", asset.path));
  View picture = pictureOf(ctx, imageSource(), joined, now);
  const Picture& p = imageSource().slot.value;
  std::string size = p.header ? fmt::format("{} x {}", p.width, p.height) : std::string();
  return col({picture, Preview_Title(ctx, Asset_DisplayName(asset.path)), Preview_Detail(ctx, fileInfo(joined, size))},
             ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
