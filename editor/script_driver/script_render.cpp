// PNG writing for the driver's render commands: encoded in memory, then
// written whole through the atomic file replacement.
#include "editor/script_driver/script_render.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/atomic_file.h"
#include "editor/script_driver/script_driver.h"
#include "orvel/paint/paint_log.h"
#include "orvel/render/offscreen.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ambervane_editor {

namespace {
// stb hands over the encoded PNG in pieces, so each call adds to the string that ctx points to.
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::string*>(ctx);
  out->append(static_cast<const char*>(data), size_t(size));
}

// The frame being painted and the last one painted whole; recording costs
// every frame a copy of its texts, so it starts only when a check asks.
orvel::Paint_Log g_painting, g_painted;
// g_recording is set once and not cleared again; g_paintedOne follows when the first frame after
// that has been painted.
bool g_recording = false, g_paintedOne = false;
}  // namespace

// The returned log is the file's own g_painted, whose records are replaced at the next painted
// frame, so a caller reads it at once and doesn't keep it.
const orvel::Paint_Log* Script_LastPaint() {
  if (!g_recording) {
    g_recording = true;
    orvel::paint_log_install(&g_painting);
  }
  return g_paintedOne ? &g_painted : nullptr;
}

std::vector<Painted_Text> Script_PaintedTexts(const orvel::Paint_Log& log, orvel::Rect area) {
  // Half a pixel of slack on every side keeps a text that sits exactly on an edge inside despite
  // rounding.
  auto inside = [](const orvel::Rect& r, float x, float y) {
    return x >= r.x - 0.5f && x <= r.x + r.w + 0.5f && y >= r.y - 0.5f && y <= r.y + r.h + 0.5f;
  };
  std::vector<Painted_Text> out;
  std::vector<orvel::Rect> clips;
  bool lastShown = false;
  for (const orvel::Paint_Record& r : log.records) {
    if (r.op == orvel::Paint_Op::Push_Clip) {
      clips.push_back(r.rect);
    } else if (r.op == orvel::Paint_Op::Pop_Clip) {
      if (!clips.empty()) clips.pop_back();
    } else if (r.op == orvel::Paint_Op::Text) {
      // The line's left end, in the middle of its letters (the record's y
      // is the baseline, its h the size).
      const float x = r.rect.x + 1, y = r.rect.y - r.rect.h * 0.35f;
      // Only this one point decides: a baseline at 100 with size 20 is tested at y 93, so a line
      // cut off on the right still counts as shown.
      bool shown = inside(area, x, y);
      for (const orvel::Rect& c : clips) shown = shown && inside(c, x, y);
      // lastShown means out.back() is the text being continued. A clipped continuation is left out
      // without ending the join. If the first line was hidden, a visible continuation falls
      // through and starts an entry of its own.
      if (r.continues && lastShown) {
        if (shown) out.back().text += (r.continues == 1 ? " " : "") + r.text;
        continue;
      }
      lastShown = shown;
      if (shown) out.push_back({r.text, r.color});
    }
  }
  return out;
}

std::string Script_PicturePath(std::string_view path, std::string* why) {
  namespace fs = std::filesystem;
  const char* work = std::getenv("AMBERVANE_SCRIPT_WORK");
  if (path.empty()) {
    *why = "no file name";
    return {};
  }
  fs::path p{std::string(path)};
  if (work && *work) {
    const fs::path root = fs::path(work).lexically_normal();
    // Normalizing first resolves any "..": with the folder /tmp/a, "../b/x.png" becomes
    // /tmp/b/x.png and differs from the root at "a". An absolute path replaces the root in the
    // join and meets the same test.
    p = (root / p).lexically_normal();
    // The comparison goes by whole path components, so /tmp/ab doesn't pass as being inside
    // /tmp/a.
    auto [end, at] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    if (end != root.end() || at == p.end()) {
      *why = std::string(path) + " is outside the test's folder " + root.string() +
             " (tests running side by side would share it): name it relative to that folder";
      return {};
    }
  }
  if (!p.has_filename()) {
    *why = std::string(path) + " names a folder, not a file";
    return {};
  }
  std::error_code ec;
  // An error here is dropped; a folder that couldn't be made shows up when the file itself is
  // written.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  return p.string();
}

std::string Script_SavePng(const std::vector<uint8_t>& rgba, int32_t w, int32_t h, const std::string& where) {
  // Dividing the size avoids a product of w and h that could overflow. For 2 x 2 pixels, 12 bytes
  // give 12 / 4 / 2 = 1 row, less than 2, and are refused.
  if (w <= 0 || h <= 0 || rgba.size() / 4 / size_t(w) < size_t(h)) return "no render yet";
  std::string why;
  const std::string path = Script_PicturePath(where, &why);
  if (path.empty()) return why;
  std::string png;
  if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) || ambervane::File_WriteAtomic(path, png) != 0)
    return "can't write " + path;
  return {};
}

void Script_FramePainted(orvel::Renderer* r) {
  if (g_recording) {
    // Only the records change places: the painter keeps writing to the installed g_painting, so
    // that object has to stay where it is.
    std::swap(g_painting.records, g_painted.records);
    g_painting.clear();
    g_paintedOne = true;
  }
  if (driver.windowShot.empty()) return;
  // The request is taken out before anything can fail, so it is answered once. The clear is needed
  // because a moved-from string needn't be empty.
  std::string line = std::move(driver.windowShotLine), path = std::move(driver.windowShot);
  driver.windowShot.clear();
  orvel::Offscreen_Pixels px;
  if (!orvel::offscreen_capture(r, &px)) {
    fail(line + ": no frame to capture");
    return;
  }
  // The frame's pixels are B, G, R, A; the picture is shown opaque.
  for (size_t i = 0; i + 3 < px.px.size(); i += 4) {
    std::swap(px.px[i], px.px[i + 2]);
    px.px[i + 3] = 255;
  }
  std::string error = Script_SavePng(px.px, int32_t(px.width), int32_t(px.height), path);
  if (!error.empty())
    fail(line + ": " + error);
  else
    report(true, line);
}

}  // namespace ambervane_editor
