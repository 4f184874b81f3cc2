// Fallback glyph rasteriser over stb_truetype. The implementation of
// stb_truetype is compiled here with static linkage so no other module's copy
// can clash with it.
#include "orvel/text/glyph_stash.h"

#include "vexa/vexa.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace orvel {

// Wraps the stb_truetype record so the header can hold fonts through a pointer to an incomplete
// type and never include the library.
struct Stash_Font_Data {
  stbtt_fontinfo info{};
};

// Defaulted here, not in the header, because destroying or moving the unique_ptr needs the
// complete Stash_Font_Data.
Stash_Font::Stash_Font() = default;
Stash_Font::~Stash_Font() = default;
Stash_Font::Stash_Font(Stash_Font&&) noexcept = default;
Stash_Font& Stash_Font::operator=(Stash_Font&&) noexcept = default;

namespace {

// Empty texels kept on each side of a glyph's bitmap, so sampling at its edge doesn't pick up a
// neighbour's ink.
constexpr int PAD = 1;

// Leaves an inverted rectangle, which counts as empty and lets the first dirty_add set all four
// sides through plain min and max.
void dirty_reset(Glyph_Stash& s) {
  s.dirty[0] = float(s.width);
  s.dirty[1] = float(s.height);
  s.dirty[2] = 0;
  s.dirty[3] = 0;
}

void dirty_add(Glyph_Stash& s, int x0, int y0, int x1, int y1) {
  s.dirty[0] = std::min(s.dirty[0], float(x0));
  s.dirty[1] = std::min(s.dirty[1], float(y0));
  s.dirty[2] = std::max(s.dirty[2], float(x1));
  s.dirty[3] = std::max(s.dirty[3], float(y1));
}

// Takes the first shelf with room that isn't wastefully tall: for h = 10, shelf heights 10 to 17
// qualify. Otherwise a new shelf opens below the last one, and false means the atlas has no height
// left or is too narrow.
bool shelf_pack(Glyph_Stash& s, int w, int h, int& ox, int& oy) {
  for (auto& sh : s.shelves) {
    if (sh.h >= h && sh.x + w <= s.width && sh.h <= h + h / 2 + 2) {
      ox = sh.x;
      oy = sh.y;
      sh.x += w;
      return true;
    }
  }
  int y = s.shelves.empty() ? 0 : s.shelves.back().y + s.shelves.back().h;
  if (y + h > s.height || w > s.width) return false;
  s.shelves.push_back({y, h, w});
  ox = 0;
  oy = y;
  return true;
}

// Grows the atlas keeping its pixels; false when it cannot grow further.
bool stash_grow(Glyph_Stash& s) {
  // Width doubles first, then height catches up: 1024x1024, 2048x1024, 2048x2048, and so on to
  // 4096x4096, where growth fails.
  int nw = s.width, nh = s.height;
  if (nh < nw)
    nh *= 2;
  else if (nw < STASH_MAX_SIDE)
    nw *= 2;
  else if (nh < STASH_MAX_SIDE)
    nh *= 2;
  else
    return false;
  nw = std::min(nw, STASH_MAX_SIDE);
  nh = std::min(nh, STASH_MAX_SIDE);
  std::vector<uint8_t> px(size_t(nw) * nh, 0);
  // Copied row by row because the stride changes with the width; each texel keeps its x and y, so
  // cached glyph rectangles stay valid.
  for (int y = 0; y < s.height; y++)
    std::memcpy(px.data() + size_t(y) * nw, s.pixels.data() + size_t(y) * s.width, s.width);
  // Shelves stay where they are; a wider atlas gives every shelf more room.
  s.pixels.swap(px);
  s.width = nw;
  s.height = nh;
  dirty_reset(s);
  dirty_add(s, 0, 0, nw, nh);
  if (s.on_resize) s.on_resize(s.user);
  return true;
}

uint64_t glyph_key(int font, int isize, uint32_t cp) {
  return (uint64_t(uint32_t(font) & 0xFFFF) << 48) | (uint64_t(uint32_t(isize) & 0xFFFF) << 32) | cp;
}

// Returns the cached glyph or rasterises it now. The pointer survives later insertions, but not
// the clearing of the map when a full atlas restarts, so use it before asking for another glyph.
const Stash_Glyph* get_glyph(Glyph_Stash& s, int font, uint32_t cp, int isize) {
  if (isize <= 0) return nullptr;
  // Keyed by the requested font even if a fallback supplies the glyph, so a fallback added later
  // doesn't change characters already cached.
  uint64_t key = glyph_key(font, isize, cp);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return &it->second;

  // The character from the font, else from its fallbacks in order, else the
  // font's own missing-glyph box.
  int use = font;
  int index = stbtt_FindGlyphIndex(&s.fonts[font].data->info, int(cp));
  if (index == 0) {
    for (int fb : s.fonts[font].fallbacks) {
      int gi = stbtt_FindGlyphIndex(&s.fonts[fb].data->info, int(cp));
      if (gi != 0) {
        use = fb;
        index = gi;
        break;
      }
    }
  }
  const stbtt_fontinfo& info = s.fonts[use].data->info;
  float px = isize / 10.0f;
  float scale = stbtt_ScaleForPixelHeight(&info, px);
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &bx0, &by0, &bx1, &by1);
  Stash_Glyph g;
  g.font = use;
  g.index = index;
  g.xadv = adv * scale;
  int gw = bx1 - bx0, gh = by1 - by0;
  // Glyphs without ink, such as a space, and those 2048 pixels or more on a side keep an empty
  // rectangle: they advance the pen but draw nothing.
  if (gw > 0 && gh > 0 && gw < STASH_MAX_SIDE / 2 && gh < STASH_MAX_SIDE / 2) {
    int w = gw + PAD * 2, h = gh + PAD * 2;
    int ox = 0, oy = 0;
    while (!shelf_pack(s, w, h, ox, oy)) {
      if (!stash_grow(s)) {
        // Completely full: start the atlas afresh. Glyphs already handed out
        // this frame may show wrong texels for one frame.
        std::fill(s.pixels.begin(), s.pixels.end(), 0);
        s.shelves.clear();
        // Cached rectangles point into the discarded packing. The kerning cache can stay, as it
        // holds font units and no atlas positions.
        s.glyphs.clear();
        dirty_add(s, 0, 0, s.width, s.height);
        if (s.on_resize) s.on_resize(s.user);
        if (!shelf_pack(s, w, h, ox, oy)) return nullptr;
        break;
      }
    }
    stbtt_MakeGlyphBitmap(&info, s.pixels.data() + size_t(oy + PAD) * s.width + ox + PAD, gw, gh, s.width, scale, scale,
                          index);
    g.x0 = ox;
    g.y0 = oy;
    g.x1 = ox + w;
    g.y1 = oy + h;
    // The rectangle includes the padding, so the offset moves back by the same amount to keep the
    // ink in place.
    g.xoff = bx0 - PAD;
    g.yoff = by0 - PAD;
    dirty_add(s, g.x0, g.y0, g.x1, g.y1);
  }
  return &s.glyphs.emplace(key, g).first->second;
}

}  // namespace

// Drops all fonts as well, so call it before stash_add_font; indices handed out earlier no longer
// apply.
void stash_init(Glyph_Stash& s, int width, int height) {
  s.width = width;
  s.height = height;
  s.pixels.assign(size_t(width) * height, 0);
  s.shelves.clear();
  s.glyphs.clear();
  s.kerns.clear();
  s.fonts.clear();
  dirty_reset(s);
}

int stash_add_font(Glyph_Stash& s, std::string_view name, std::span<const uint8_t> bytes) {
  if (bytes.size() < 12) return -1;
  Stash_Font f;
  f.name = std::string(name);
  f.data = std::make_unique<Stash_Font_Data>();
  int off = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (off < 0 || size_t(off) >= bytes.size()) return -1;
  if (!stbtt_InitFont(&f.data->info, bytes.data(), off)) return -1;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.data->info, &asc, &desc, &gap);
  // Descent is normally negative. With ascent 800, descent -200 and gap 100, the height is 1000,
  // giving ascender 0.8, descender -0.2 and line height 1.1.
  float fh = float(asc - desc);
  if (!(fh > 0)) return -1;
  f.ascender = asc / fh;
  f.descender = desc / fh;
  f.lineh = (fh + gap) / fh;
  f.scale_per_px = stbtt_ScaleForPixelHeight(&f.data->info, 1.0f);
  s.fonts.push_back(std::move(f));
  return int(s.fonts.size()) - 1;
}

bool stash_add_fallback(Glyph_Stash& s, int font, int fallback) {
  if (font < 0 || font >= int(s.fonts.size()) || fallback < 0 || fallback >= int(s.fonts.size())) return false;
  auto& fb = s.fonts[font].fallbacks;
  if (int(fb.size()) >= STASH_MAX_FALLBACKS) return false;
  fb.push_back(fallback);
  return true;
}

// The iterator keeps a pointer to the stash and a view of the text, so both must outlive the walk.
void stash_iter_init(Stash_Iter& it, Glyph_Stash& s, int font, float size_px, float x, float y, std::string_view text) {
  it = Stash_Iter{};
  it.s = &s;
  it.font = font;
  it.isize = stash_isize(size_px);
  it.text = text;
  it.x = x;
  it.y = y;
}

// Steps over one character and returns true even when it yields no quad; false means the text has
// ended or the font or size is unusable.
bool stash_iter_next(Stash_Iter& it) {
  Glyph_Stash& s = *it.s;
  if (it.pos >= it.text.size() || it.font < 0 || it.font >= int(s.fonts.size()) || it.isize <= 0) return false;
  it.byte = it.pos;
  const vexa::Utf8_Decoded d = vexa::utf8_decode(it.text, it.pos);
  it.pos += size_t(d.width);
  const uint32_t cp = uint32_t(d.cp);
  const Stash_Glyph* g = get_glyph(s, it.font, cp, it.isize);
  it.has_quad = false;
  if (!g) {
    it.x_before = it.x;
    // Forgets the previous glyph so no kerning is applied across the gap.
    it.prev_glyph = -1;
    return true;
  }
  // Glyph indices mean something only within one font, so a pair split between a font and its
  // fallback gets no kerning.
  if (it.prev_glyph >= 0 && it.prev_font == g->font) {
    uint64_t key = (uint64_t(uint32_t(g->font) & 0xFFFF) << 48) | (uint64_t(uint32_t(it.prev_glyph) & 0xFFFFFF) << 24) |
                   (uint32_t(g->index) & 0xFFFFFF);
    auto kit = s.kerns.find(key);
    int units;
    const stbtt_fontinfo& info = s.fonts[g->font].data->info;
    if (kit != s.kerns.end()) {
      units = kit->second;
    } else {
      units = stbtt_GetGlyphKernAdvance(&info, it.prev_glyph, g->index);
      s.kerns.emplace(key, units);
    }
    if (units != 0) it.x += units * s.fonts[g->font].scale_per_px * (it.isize / 10.0f);
  }
  it.x_before = it.x;
  if (g->x1 > g->x0) {
    // Only the quad snaps to whole pixels (a pen at 10.6 draws at 11); the pen keeps its fraction,
    // so rounding errors don't add up along the line.
    float rx = std::floor(it.x + 0.5f) + g->xoff;
    float ry = std::floor(it.y + 0.5f) + g->yoff;
    it.quad.x0 = rx;
    it.quad.y0 = ry;
    it.quad.x1 = rx + (g->x1 - g->x0);
    it.quad.y1 = ry + (g->y1 - g->y0);
    // Read after get_glyph, which may have grown the atlas. Quads returned earlier stay normalised
    // to the old size, and draw_text rescales those.
    float iw = 1.0f / s.width, ih = 1.0f / s.height;
    it.quad.s0 = g->x0 * iw;
    it.quad.t0 = g->y0 * ih;
    it.quad.s1 = g->x1 * iw;
    it.quad.t1 = g->y1 * ih;
    it.has_quad = true;
  }
  it.x += g->xadv;
  it.prev_glyph = g->index;
  it.prev_font = g->font;
  return true;
}

// The pen starts at 0, so its final position is the width. Measuring also rasterises uncached
// glyphs and can therefore grow the atlas.
float stash_text_width(Glyph_Stash& s, int font, float size_px, std::string_view text) {
  Stash_Iter it;
  stash_iter_init(it, s, font, size_px, 0, 0, text);
  while (stash_iter_next(it)) {}
  return it.x;
}

}  // namespace orvel
