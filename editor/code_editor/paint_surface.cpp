// Software painting: rectangles and anti-aliased glyphs of the embedded
// monospaced font, blended into an RGBA surface.
#include "code_editor/paint_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "ambervane_fonts/fonts.h"
#include "base/utf8.h"
#include "base/whole_file.h"
#include "code_editor/editor.h"

namespace code_editor {

// A surface either owns RGBA bytes or forwards its work to a backend, and the drawing functions
// clip first and only then choose between the two, so both see the same geometry. draw_text
// decodes UTF-8 and moves a pen by whole cells; draw_glyph places each character on the baseline,
// with its coverage bitmap from code_font_glyph. That bitmap is rasterized on first use and kept
// in the font's cache until the size changes. A surface needs surface_resize or surface_attach,
// and a font code_font_open, before anything shows. The GPU target is one function-local static
// shared by the whole process.
Gpu_Target& Paint_GpuTarget() {
  static Gpu_Target target;
  return target;
}

namespace {

// A font file opened for glyphs the code font lacks, at the code font's size.
struct FallbackFace {
  // stb_truetype keeps a pointer into these bytes in info, so they must live unchanged as long as
  // info is used.
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  float scale = 0;
};

// Font files of the system tried, in this order, for a character the code
// font has no glyph for.
constexpr const char* kFallbackFontPaths[] = {
    "/System/Library/Fonts/Apple Color Emoji.ttc",
    "/System/Library/Fonts/Apple Symbols.ttf",
    "/System/Library/Fonts/Hiragino Sans GB.ttc",
    "/System/Library/Fonts/Supplemental/Arial Unicode.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "C:/Windows/Fonts/seguiemj.ttf",
    "C:/Windows/Fonts/seguisym.ttf",
    "C:/Windows/Fonts/msyh.ttc",
};
// A font file larger than this is not a font the code tab takes.
constexpr uint64_t kFallbackFontMaxBytes = uint64_t{64} << 20;

}  // namespace

struct Code_Font::Face {
  stbtt_fontinfo info{};
  float scale = 0;
  // Opened when the code font first lacks a glyph: most scripts never ask.
  bool fallbacksOpened = false;
  std::vector<std::unique_ptr<FallbackFace>> fallbacks;
};

void surface_resize(Paint_Surface& s, int w, int h) {
  s.backend = nullptr;
  s.width = std::max(w, 0);
  s.height = std::max(h, 0);
  s.pixels.assign(size_t(s.width) * size_t(s.height) * 4, 0);
  // Must come after width and height are set, since the clip rectangle is clamped to them.
  surface_unclip(s);
}

void surface_attach(Paint_Surface& s, Paint_Backend* backend, int w, int h) {
  s.backend = backend;
  s.width = std::max(w, 0);
  s.height = std::max(h, 0);
  // With no pixels left, any code that writes pixels has to test backend first.
  s.pixels.clear();
  surface_unclip(s);
}

void surface_clear(Paint_Surface& s, Color c) {
  if (s.backend) return s.backend->clear(c);
  // Ignores both the clip rectangle and c's alpha: the whole surface becomes opaque.
  uint8_t px[4] = {c.r, c.g, c.b, 255};
  for (size_t i = 0; i < s.pixels.size(); i += 4) std::memcpy(&s.pixels[i], px, 4);
}

// Replaces the current clip rectangle rather than intersecting with it. The far edges are clamped
// to no less than the near ones, so the result may be empty but never inverted. On a surface 100
// wide, x = -10 and w = 30 give 0 to 20, and x = 120 gives the empty 100 to 100.
void surface_clip(Paint_Surface& s, int x, int y, int w, int h) {
  s.clip_x0 = std::clamp(x, 0, s.width);
  s.clip_y0 = std::clamp(y, 0, s.height);
  s.clip_x1 = std::clamp(x + std::max(w, 0), s.clip_x0, s.width);
  s.clip_y1 = std::clamp(y + std::max(h, 0), s.clip_y0, s.height);
}

void surface_unclip(Paint_Surface& s) { surface_clip(s, 0, 0, s.width, s.height); }

namespace {

// Adding 127 rounds to the nearest value instead of down: colour 200 over 101 at a = 128 gives
// 38554 / 255 = 151, where plain division would give 150. An a above 255 would wrap 255 - a
// around. The destination counts as opaque.
inline void blend(uint8_t* p, Color c, uint32_t a) {
  // a in 0..255
  p[0] = uint8_t((c.r * a + p[0] * (255 - a) + 127) / 255);
  p[1] = uint8_t((c.g * a + p[1] * (255 - a) + 127) / 255);
  p[2] = uint8_t((c.b * a + p[2] * (255 - a) + 127) / 255);
  p[3] = 255;
}

}  // namespace

void fill_rect(Paint_Surface& s, int x, int y, int w, int h, Color c) {
  int x0 = std::max(x, s.clip_x0), y0 = std::max(y, s.clip_y0);
  int x1 = std::min(x + w, s.clip_x1), y1 = std::min(y + h, s.clip_y1);
  if (x0 >= x1 || y0 >= y1 || c.a == 0) return;
  if (s.backend) return s.backend->fill(x0, y0, x1 - x0, y1 - y0, c);
  for (int yy = y0; yy < y1; ++yy) {
    uint8_t* row = &s.pixels[(size_t(yy) * size_t(s.width) + size_t(x0)) * 4];
    // Full alpha replaces the bytes outright, which equals what blend gives at 255 without its
    // divisions.
    if (c.a == 255) {
      for (int xx = x0; xx < x1; ++xx, row += 4) row[0] = c.r, row[1] = c.g, row[2] = c.b, row[3] = 255;
    } else {
      for (int xx = x0; xx < x1; ++xx, row += 4) blend(row, c, c.a);
    }
  }
}

bool code_font_open(Code_Font& f, float pixels) {
  auto bytes = ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Liberation_Mono);
  auto face = std::make_shared<Code_Font::Face>();
  if (bytes.empty() || !stbtt_InitFont(&face->info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
    return false;
  // Set only once the font has opened, so a failure leaves f as it was.
  f.face = face;
  code_font_resize(f, pixels);
  return true;
}

void code_font_resize(Code_Font& f, float pixels) {
  if (!f.face) return;
  f.pixels = pixels;
  f.face->scale = stbtt_ScaleForPixelHeight(&f.face->info, pixels);
  int asc = 0, desc = 0, gap = 0, adv = 0, lsb = 0;
  stbtt_GetFontVMetrics(&f.face->info, &asc, &desc, &gap);
  stbtt_GetCodepointHMetrics(&f.face->info, 'M', &adv, &lsb);
  f.ascent = std::round(float(asc) * f.face->scale);
  // stb_truetype gives the descent as a negative number below the baseline, hence the sign change.
  // Ascent and descent are rounded to whole pixels, while the advance keeps its fraction.
  f.descent = std::round(float(-desc) * f.face->scale);
  f.height = f.ascent + f.descent;
  f.advance = float(adv) * f.face->scale;
  for (auto& fb : f.face->fallbacks) fb->scale = stbtt_ScaleForPixelHeight(&fb->info, pixels);
  // Cached bitmaps were made at the old scale. This also ends the life of every reference
  // code_font_glyph has returned.
  f.cache.clear();
}

namespace {

// The system's fallback fonts that exist and open, at the font's size.
// Files that are missing or aren't fonts are passed over without a word.
void openFallbacks(Code_Font& f) {
  Code_Font::Face& face = *f.face;
  // Set before the search, so the files are read only once even if none of them opens.
  face.fallbacksOpened = true;
  for (const char* path : kFallbackFontPaths) {
    auto fb = std::make_unique<FallbackFace>();
    if (!ambervane::File_ReadWhole(path, fb->bytes, kFallbackFontMaxBytes)) continue;
    // Index 0 picks the first font of a .ttc collection; a negative offset means the data is no
    // font.
    const int offset = stbtt_GetFontOffsetForIndex(fb->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&fb->info, fb->bytes.data(), offset)) continue;
    fb->scale = stbtt_ScaleForPixelHeight(&fb->info, f.pixels);
    // Only the pointer moves; the FallbackFace stays in place on the heap, so info still points at
    // valid bytes.
    face.fallbacks.push_back(std::move(fb));
  }
}

// The glyph's coverage from one font, or false when that font has no
// outline for it (a colour font's bitmap glyphs draw nothing here).
bool renderGlyph(const stbtt_fontinfo& info, float scale, int index, Glyph& g) {
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  g.x0 = x0, g.y0 = y0, g.w = std::max(x1 - x0, 0), g.h = std::max(y1 - y0, 0);
  g.alpha.assign(size_t(g.w) * size_t(g.h), 0);
  if (g.w > 0 && g.h > 0) stbtt_MakeGlyphBitmap(&info, g.alpha.data(), g.w, g.h, g.w, scale, scale, index);
  return g.w > 0 && g.h > 0;
}

}  // namespace

// Needs an open face, which draw_glyph checks. The reference stays good while other glyphs are
// added, because unordered_map doesn't move its elements when it grows.
const Glyph& code_font_glyph(Code_Font& f, uint32_t cp) {
  auto it = f.cache.find(cp);
  if (it != f.cache.end()) return it->second;
  Glyph g;
  int index = stbtt_FindGlyphIndex(&f.face->info, int(cp));
  // Index 0 means the font lacks the character. A space is let through regardless, so it can never
  // turn into a hollow box.
  if (index != 0 || cp == ' ') {
    // The result is ignored on purpose: a character the code font has but draws blank is cached as
    // an empty bitmap, not sent to the fallbacks.
    renderGlyph(f.face->info, f.face->scale, index, g);
    return f.cache.emplace(cp, std::move(g)).first->second;
  }
  // The first fallback font that draws the character; a hollow box when
  // none does.
  if (!f.face->fallbacksOpened) openFallbacks(f);
  // Assumed until a fallback draws the character; the move below then replaces the whole glyph,
  // this flag included. A miss is cached too, so the fallbacks aren't asked again at this size.
  g.missing = true;
  for (const auto& fb : f.face->fallbacks) {
    const int other = stbtt_FindGlyphIndex(&fb->info, int(cp));
    Glyph drawn;
    if (other != 0 && renderGlyph(fb->info, fb->scale, other, drawn)) {
      g = std::move(drawn);
      break;
    }
  }
  return f.cache.emplace(cp, std::move(g)).first->second;
}

void draw_glyph(Paint_Surface& s, Code_Font& f, uint32_t cp, float x, float y_top, Color c) {
  if (!f.face) return;
  s.glyphs_asked += 1;
  const Glyph& g = code_font_glyph(f, cp);
  int baseline = int(std::lround(y_top + f.ascent));
  if (g.missing) {
    // A hollow box where the font has no glyph.
    int cw = int(f.advance * float(codepoint_width(cp) == 2 ? 2 : 1)) - 2;
    // The box keeps a pixel free on each side of its cells and stands on the baseline. With an
    // advance of 8.4 and an ascent of 13 it is 6 wide (14 for a wide character) and 10 tall.
    int bx = int(x) + 1, by = baseline - int(f.ascent * 0.8f), bh = int(f.ascent * 0.8f);
    if (s.drawn && bx < s.clip_x1 && bx + cw > s.clip_x0 && by < s.clip_y1 && by + bh > s.clip_y0)
      s.drawn->push_back({cp, x, y_top, true, c});
    Color dim{c.r, c.g, c.b, uint8_t(c.a / 2)};
    fill_rect(s, bx, by, cw, 1, dim);
    fill_rect(s, bx, by + bh - 1, cw, 1, dim);
    fill_rect(s, bx, by, 1, bh, dim);
    fill_rect(s, bx + cw - 1, by, 1, bh, dim);
    return;
  }
  // g.y0 is usually negative, as the bitmap's top lies above the baseline and y grows downwards.
  int ox = int(std::lround(x)) + g.x0, oy = baseline + g.y0;
  // The part of the bitmap inside the clip rectangle.
  int x0 = std::max(ox, s.clip_x0), y0 = std::max(oy, s.clip_y0);
  int x1 = std::min(ox + g.w, s.clip_x1), y1 = std::min(oy + g.h, s.clip_y1);
  if (x0 >= x1 || y0 >= y1 || c.a == 0) return;
  if (s.drawn) s.drawn->push_back({cp, x, y_top, false, c});
  // x0 - ox and y0 - oy are the bitmap columns and rows cut off by the clip: a glyph at ox = -3
  // with the clip at 0 starts from its column 3.
  if (s.backend) return s.backend->glyph(f, cp, g, x0 - ox, y0 - oy, x0, y0, x1 - x0, y1 - y0, c);
  for (int py = y0; py < y1; ++py) {
    const uint8_t* cover = &g.alpha[size_t(py - oy) * size_t(g.w)];
    for (int px = x0; px < x1; ++px) {
      // Coverage scaled by the colour's alpha stays within the 0..255 that blend needs: 128 and
      // 128 give 64.
      uint32_t a = uint32_t(cover[px - ox]) * c.a / 255;
      if (a) blend(&s.pixels[(size_t(py) * size_t(s.width) + size_t(px)) * 4], c, a);
    }
  }
}

float draw_text(Paint_Surface& s, Code_Font& f, float x, float y_top, std::string_view text, Color c) {
  size_t i = 0;
  while (i < text.size()) {
    ambervane::Utf8_Decoded d = ambervane::utf8_decode(text, i);
    uint32_t cp = uint32_t(d.cp);
    // A decoded width of 0 still moves on by one byte, so the loop always ends.
    size_t len = d.width ? size_t(d.width) : 1;
    int w = codepoint_width(cp);
    if (cp != ' ') draw_glyph(s, f, cp, x, y_top, c);
    // The pen keeps its fraction and draw_glyph rounds each position by itself, so errors don't
    // add up: an advance of 8.4 puts cells at 0, 8 and 17.
    x += f.advance * float(w);
    i += len;
  }
  return x;
}

std::string_view text_prefix_cells(std::string_view text, int64_t cells) {
  size_t i = 0;
  int64_t n = 0;
  // Stops as soon as enough cells are covered, so the cost follows cells, not the text's length. A
  // wide character across the limit is taken whole: 3 cells of double-width text give two
  // characters, 4 cells.
  while (i < text.size() && n < cells) {
    ambervane::Utf8_Decoded d = ambervane::utf8_decode(text, i);
    n += codepoint_width(uint32_t(d.cp));
    i += d.width ? size_t(d.width) : 1;
  }
  return text.substr(0, i);
}

}  // namespace code_editor
