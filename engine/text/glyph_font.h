// Glyph fonts: BMFont bitmap fonts (text or XML ".fnt" with page pictures)
// and MSDF atlases made for TrueType fonts (for the paths the resource
// manager flags MSDF), and their layout into glyph quads.
#pragma once
#include <SDL2/SDL_rect.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/records/basic_types.h"

namespace ambervane {

struct ResourceManager;
struct ShaderMaterial;
struct Texture;

struct FontGlyph {
  int page = 0;
  SDL_FRect src{0, 0, 0, 0};
  Vec2 offset, size;
  float advance = 0;
};

struct GlyphFont {
  bool msdf = false;
  float size = 0, lineHeight = 0, ascent = 0;
  std::unordered_map<uint32_t, FontGlyph> glyphs;
  std::map<std::pair<uint32_t, uint32_t>, float> kerning;
  std::vector<Texture*> pages;  // by page id; null for a page that failed
  float pxRange = 0;
  ShaderMaterial* material = nullptr;
};

struct GlyphQuad {
  int page = 0;
  SDL_FRect src{0, 0, 0, 0};
  Vec2 offset, size;
  float advance = 0;
  Vec2 pos;
};

struct BMFontChar {
  uint32_t id = 0;
  SDL_FRect src{0, 0, 0, 0};
  Vec2 offset;
  float advance = 0;
  int page = 0;
};
struct BMFontKerning {
  uint32_t first = 0, second = 0;
  float amount = 0;
};
struct BMFontData {
  float size = 0, lineHeight = 0, base = 0;
  std::vector<BMFontChar> glyphs;
  std::vector<std::string> pages;
  std::vector<BMFontKerning> kernings;
};

// Page ids above this are ignored: a hostile id never sizes the page list.
inline constexpr int kBMFontMaxPages = 4096;

bool ParseBMFont(std::string_view bytes, BMFontData* out);
// Reads an MSDF atlas description (".msdf.json": the atlas's size, metrics,
// glyphs and kerning) into the font's metrics and glyphs; false when it is
// not JSON or names no positive atlas size. Members of the wrong type read
// as absent. Pages and the material are the caller's.
bool MsdfAtlas_Read(std::string_view text, GlyphFont* out);
GlyphFont* glyphFontFor(ResourceManager* m, std::string_view path);
struct FontLayoutResult {
  std::vector<GlyphQuad> quads;
  float width = 0, height = 0;
};
FontLayoutResult fontLayout(const GlyphFont* font, std::string_view text, float size, float max_width);
void glyphFontDestroy(GlyphFont* font);
void ResourceManager_ForgetGlyphFont(ResourceManager* m, std::string_view path);
// Frees the manager's MSDF program record (its GPU shaders are released by
// Game_ReleaseShaders or with the renderer).
void MsdfProgram_Free(ResourceManager* m);

}  // namespace ambervane
