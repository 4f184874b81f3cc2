// The fallback glyph-atlas rasteriser: a stash of TrueType fonts (read with
// stb_truetype) sharing one single-channel atlas. Glyphs are rasterised on
// first use per (font, character, size in tenths of a pixel) and packed into
// shelves; the atlas grows when full. The text system reads the changed
// rectangle and uploads it.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvel {

inline constexpr int STASH_MAX_FALLBACKS = 20;
inline constexpr int STASH_MAX_SIDE = 4096;

struct Stash_Font_Data;  // stb_truetype's record, kept out of this header

struct Stash_Font {
  std::string name;
  std::unique_ptr<Stash_Font_Data> data;
  float ascender = 0, descender = 0, lineh = 0;  // fractions of the size
  float scale_per_px = 0;                        // font units to pixels at a size of 1
  std::vector<int> fallbacks;
  Stash_Font();
  ~Stash_Font();
  Stash_Font(Stash_Font&&) noexcept;
  Stash_Font& operator=(Stash_Font&&) noexcept;
};

struct Stash_Glyph {
  int font = 0;                        // the font that supplied the glyph (maybe a fallback)
  int index = 0;                       // glyph index in that font
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // atlas pixels (padding included)
  int xoff = 0, yoff = 0;              // bitmap offset from the pen, pixels
  float xadv = 0;                      // advance, pixels
};

struct Glyph_Stash {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  struct Shelf {
    int y = 0, h = 0, x = 0;
  };
  std::vector<Shelf> shelves;
  float dirty[4] = {0, 0, 0, 0};  // x0, y0, x1, y1; empty when x0 >= x1
  std::vector<Stash_Font> fonts;
  std::unordered_map<uint64_t, Stash_Glyph> glyphs;
  // Kerning of glyph pairs in font units: looking a pair up in the font's
  // tables costs far more than the rest of a glyph step.
  std::unordered_map<uint64_t, int> kerns;
  // Notifications: the atlas was resized (its pixels moved), a rectangle of
  // it changed.
  void* user = nullptr;
  void (*on_resize)(void* user) = nullptr;
  void (*on_update)(void* user, const float rect[4]) = nullptr;
};

void stash_init(Glyph_Stash& s, int width, int height);
// Index of the new font or -1. The bytes must outlive the stash.
int stash_add_font(Glyph_Stash& s, std::string_view name, std::span<const uint8_t> bytes);
// False when either font is unknown or the font has 20 fallbacks already.
bool stash_add_fallback(Glyph_Stash& s, int font, int fallback);
// Whole-pixel size quantised to tenths, as the glyph cache keys it.
inline int stash_isize(float size_px) {
  float v = size_px * 10.0f;
  if (!(v > 0)) return 0;
  // Keys hold the size in 16 bits: sizes above 6,553.5 pixels share one.
  if (v > 65535.0f) v = 65535.0f;
  return int(v);
}

// One glyph quad, in pixels, and its atlas coordinates.
struct Stash_Quad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

// Walks a text glyph by glyph from a pen position (pixels, baseline).
struct Stash_Iter {
  Glyph_Stash* s = nullptr;
  int font = 0;
  int isize = 0;
  std::string_view text;
  size_t pos = 0;       // next byte to decode
  float x = 0, y = 0;   // pen
  int prev_glyph = -1;  // for kerning (same font only)
  int prev_font = -1;
  // Filled by stash_iter_next for the glyph just stepped over:
  size_t byte = 0;        // byte offset of its character
  float x_before = 0;     // pen before it (after kerning)
  bool has_quad = false;  // false for glyphs without ink
  Stash_Quad quad;
};

void stash_iter_init(Stash_Iter& it, Glyph_Stash& s, int font, float size_px, float x, float y, std::string_view text);
bool stash_iter_next(Stash_Iter& it);
// Advance width of a text, pixels.
float stash_text_width(Glyph_Stash& s, int font, float size_px, std::string_view text);

}  // namespace orvel
