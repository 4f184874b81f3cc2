// The renderer text engine over SDL2_ttf: text objects, their textures cached
// on the engine renderer, and sizes.
#include "engine/render/ttf_text.h"

#include "engine/render/text_breaks.h"
#include "engine/render/ttf_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ambervane {

namespace {

struct CacheKey {
  TTF_Font* font;
  std::string text;
  uint32_t color;
  int wrap;
  bool operator==(const CacheKey&) const = default;
};

struct CacheKeyHash {
  size_t operator()(const CacheKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<const void*>()(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<uint64_t>()((uint64_t)k.color << 32 | (uint32_t)k.wrap) + (h << 6) + (h >> 2);
    return h;
  }
};

// One texture of a text's picture, at (x, y) in it.
struct TextTile {
  Texture* texture = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
};

struct CacheEntry {
  // The picture in textures of at most kMaxTextureSide on a side: a long
  // line is wider than one texture may be. None: the text renders to nothing.
  std::vector<TextTile> tiles;
  uint64_t frame = 0;
};

void destroyTiles(CacheEntry& entry) {
  for (TextTile& t : entry.tiles) DestroyTexture(t.texture);
  entry.tiles.clear();
}

// The surface cut into textures of at most `side` on a side, each made from
// the surface's own pixels (no copy). False when one can't be made.
bool makeTiles(Renderer* r, SDL_Surface* s, int side, CacheEntry* out) {
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  bool ok = true;
  for (int y = 0; ok && y < s->h; y += side) {
    for (int x = 0; ok && x < s->w; x += side) {
      TextTile t{nullptr, x, y, std::min(side, s->w - x), std::min(side, s->h - y)};
      auto* pixels = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) +
                     size_t(x) * size_t(s->format->BytesPerPixel);
      SDL_Surface* part =
          SDL_CreateRGBSurfaceWithFormatFrom(pixels, t.w, t.h, s->format->BitsPerPixel, s->pitch, s->format->format);
      if (part) {
        t.texture = CreateTextureFromSurface(r, part);
        SDL_FreeSurface(part);
      }
      if (!t.texture) {
        ok = false;
        break;
      }
      SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      SetTextureScaleMode(t.texture, TextureScaleMode::Nearest);
      out->tiles.push_back(t);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (!ok) destroyTiles(*out);
  return ok;
}

// Frames an entry stays without being drawn.
constexpr uint64_t kKeepFrames = 120;
// Beyond this many entries, one frame's worth of drawing keeps the cache.
constexpr size_t kCacheEntries = 1024;

}  // namespace

struct TTF_TextEngine {
  Renderer* renderer = nullptr;
  std::unordered_map<CacheKey, CacheEntry, CacheKeyHash> cache;
  uint64_t frame = 0;
  // The size at which a new text sweeps the cache first: kCacheEntries at
  // the start of each frame. A frame that draws more texts than that keeps
  // them all, and sweeping at each of its new texts would walk the whole
  // cache every time (a scene of 25,000 labels froze for half a minute):
  // after a sweep, the next waits until the cache has doubled.
  size_t sweepAt = kCacheEntries;
  size_t swept = 0;  // entries walked by sweeps, for tests
};

struct TTF_Text {
  TTF_TextEngine* engine = nullptr;
  TTF_Font* font = nullptr;
  std::string text;
  SDL_Color color{255, 255, 255, 255};
  int wrap = 0;
  float scale = 1;
};

TTF_TextEngine* TTF_CreateRendererTextEngine(Renderer* renderer) {
  if (!renderer) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  auto* e = new TTF_TextEngine();
  e->renderer = renderer;
  return e;
}

void TTF_DestroyRendererTextEngine(TTF_TextEngine* e) {
  if (!e) return;
  for (auto& [k, v] : e->cache) destroyTiles(v);
  delete e;
}

TTF_Text* TTF_CreateText(TTF_TextEngine* engine, TTF_Font* font, const char* text, size_t length) {
  if (!engine || !font || !text) return nullptr;
  auto* t = new TTF_Text();
  t->engine = engine;
  t->font = font;
  std::string scratch;
  t->text = GameText_Clean(std::string_view(text, length ? length : std::strlen(text)), scratch);
  return t;
}

bool TTF_SetTextColor(TTF_Text* t, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (!t) return false;
  t->color = SDL_Color{r, g, b, a};
  return true;
}

bool TTF_SetTextWrapWidth(TTF_Text* t, int wrap) {
  if (!t || wrap < 0) return false;
  t->wrap = wrap;
  return true;
}

bool TTF_SetTextScale(TTF_Text* t, float scale) {
  if (!t || !(scale > 0) || !std::isfinite(scale)) return false;
  t->scale = scale;
  return true;
}

void TTF_DestroyText(TTF_Text* t) { delete t; }

size_t TTF_TextEngineCacheSize(const TTF_TextEngine* e) { return e ? e->cache.size() : 0; }
size_t TTF_TextEngineSweptEntries(const TTF_TextEngine* e) { return e ? e->swept : 0; }

void TTF_TextEngineFrame(TTF_TextEngine* e) {
  if (!e) return;
  ++e->frame;
  e->sweepAt = kCacheEntries;
  if (e->cache.size() <= kCacheEntries / 2) return;
  for (auto it = e->cache.begin(); it != e->cache.end();) {
    if (e->frame - it->second.frame > kKeepFrames) {
      destroyTiles(it->second);
      it = e->cache.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
CacheKey keyOf(const TTF_Text* t) {
  uint32_t color =
      (uint32_t)t->color.r | (uint32_t)t->color.g << 8 | (uint32_t)t->color.b << 16 | (uint32_t)t->color.a << 24;
  return CacheKey{t->font, t->text, color, t->wrap};
}
}  // namespace

bool TTF_DrawRendererText(TTF_Text* t, float x, float y) {
  if (!t) return false;
  TTF_TextEngine* e = t->engine;
  CacheKey key = keyOf(t);
  auto it = e->cache.find(key);
  if (it == e->cache.end()) {
    if (e->cache.size() >= e->sweepAt) {
      // Full: drop what was not drawn this frame before adding more.
      e->swept += e->cache.size();
      for (auto j = e->cache.begin(); j != e->cache.end();) {
        if (j->second.frame != e->frame) {
          destroyTiles(j->second);
          j = e->cache.erase(j);
        } else {
          ++j;
        }
      }
      e->sweepAt = std::max(kCacheEntries, 2 * e->cache.size());
    }
    CacheEntry entry;
    if (!t->text.empty()) {
      SDL_Surface* s = TtfText_Render(t->font, t->text, t->wrap, t->color);
      if (!s) return false;
      bool made = makeTiles(e->renderer, s, kMaxTextureSide, &entry);
      SDL_FreeSurface(s);
      if (!made) return false;
    }
    it = e->cache.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.frame = e->frame;
  bool ok = true;
  // A picture made smaller than it is drawn is smoothed, not blocky.
  const float k = t->scale;
  const TextureScaleMode mode = k == 1 ? TextureScaleMode::Nearest : TextureScaleMode::Linear;
  for (const TextTile& tile : it->second.tiles) {
    SDL_FRect dst{x + float(tile.x) * k, y + float(tile.y) * k, float(tile.w) * k, float(tile.h) * k};
    SetTextureColorMod(tile.texture, 255, 255, 255);
    SetTextureAlphaMod(tile.texture, 255);
    if (GetTextureScaleMode(tile.texture) != mode) SetTextureScaleMode(tile.texture, mode);
    ok = RenderTexture(e->renderer, tile.texture, nullptr, &dst) && ok;
  }
  return ok;
}

size_t TTF_TextTileCount(TTF_Text* t) {
  if (!t) return 0;
  auto it = t->engine->cache.find(keyOf(t));
  return it == t->engine->cache.end() ? 0 : it->second.tiles.size();
}

bool TTF_GetStringSizeWrapped(TTF_Font* font, const char* text, size_t length, int wrap, int* w, int* h) {
  *w = *h = 0;
  if (!font || !text) return false;
  std::string scratch;
  return TtfText_Size(font, GameText_Clean(std::string_view(text, length ? length : std::strlen(text)), scratch), wrap,
                      w, h);
}

}  // namespace ambervane
