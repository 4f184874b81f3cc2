// The renderer text engine over SDL2_ttf: text objects, their textures cached
// on the engine renderer, and sizes.
#include "engine/render/ttf_text.h"

#include <cstring>
#include <unordered_map>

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

struct CacheEntry {
  Texture* texture = nullptr;  // null: the text renders to nothing (empty)
  int w = 0, h = 0;
  uint64_t frame = 0;
};

// Frames an entry stays without being drawn.
constexpr uint64_t kKeepFrames = 120;
// Beyond this many entries, one frame's worth of drawing keeps the cache.
constexpr size_t kCacheEntries = 1024;

}  // namespace

struct TTF_TextEngine {
  Renderer* renderer = nullptr;
  std::unordered_map<CacheKey, CacheEntry, CacheKeyHash> cache;
  uint64_t frame = 0;
};

struct TTF_Text {
  TTF_TextEngine* engine = nullptr;
  TTF_Font* font = nullptr;
  std::string text;
  SDL_Color color{255, 255, 255, 255};
  int wrap = 0;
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
  for (auto& [k, v] : e->cache) DestroyTexture(v.texture);
  delete e;
}

TTF_Text* TTF_CreateText(TTF_TextEngine* engine, TTF_Font* font, const char* text, size_t length) {
  if (!engine || !font || !text) return nullptr;
  auto* t = new TTF_Text();
  t->engine = engine;
  t->font = font;
  t->text.assign(text, length ? length : std::strlen(text));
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

void TTF_DestroyText(TTF_Text* t) { delete t; }

size_t TTF_TextEngineCacheSize(const TTF_TextEngine* e) { return e ? e->cache.size() : 0; }

void TTF_TextEngineFrame(TTF_TextEngine* e) {
  if (!e) return;
  ++e->frame;
  if (e->cache.size() <= kCacheEntries / 2) return;
  for (auto it = e->cache.begin(); it != e->cache.end();) {
    if (e->frame - it->second.frame > kKeepFrames) {
      DestroyTexture(it->second.texture);
      it = e->cache.erase(it);
    } else {
      ++it;
    }
  }
}

bool TTF_DrawRendererText(TTF_Text* t, float x, float y) {
  if (!t) return false;
  TTF_TextEngine* e = t->engine;
  uint32_t color =
      (uint32_t)t->color.r | (uint32_t)t->color.g << 8 | (uint32_t)t->color.b << 16 | (uint32_t)t->color.a << 24;
  CacheKey key{t->font, t->text, color, t->wrap};
  auto it = e->cache.find(key);
  if (it == e->cache.end()) {
    if (e->cache.size() >= kCacheEntries) {
      // Full: drop what was not drawn this frame before adding more.
      for (auto j = e->cache.begin(); j != e->cache.end();) {
        if (j->second.frame != e->frame) {
          DestroyTexture(j->second.texture);
          j = e->cache.erase(j);
        } else {
          ++j;
        }
      }
    }
    CacheEntry entry;
    if (!t->text.empty()) {
      SDL_Surface* s = t->wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(t->font, t->text.c_str(), t->color, (Uint32)t->wrap)
                                   : TTF_RenderUTF8_Blended_Wrapped(t->font, t->text.c_str(), t->color, 0);
      if (!s) return false;
      entry.texture = CreateTextureFromSurface(e->renderer, s);
      entry.w = s->w;
      entry.h = s->h;
      SDL_FreeSurface(s);
      if (!entry.texture) return false;
      SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SetTextureScaleMode(entry.texture, TextureScaleMode::Nearest);
    }
    it = e->cache.emplace(std::move(key), entry).first;
  }
  it->second.frame = e->frame;
  if (!it->second.texture) return true;
  SDL_FRect dst{x, y, (float)it->second.w, (float)it->second.h};
  SetTextureColorMod(it->second.texture, 255, 255, 255);
  SetTextureAlphaMod(it->second.texture, 255);
  return RenderTexture(e->renderer, it->second.texture, nullptr, &dst);
}

bool TTF_GetStringSizeWrapped(TTF_Font* font, const char* text, size_t length, int wrap, int* w, int* h) {
  *w = *h = 0;
  if (!font || !text) return false;
  std::string s(text, length ? length : std::strlen(text));
  if (s.empty()) return true;
  // SDL2_ttf measures one line; lines are measured one by one and stacked.
  if (wrap > 0) {
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, (Uint32)wrap);
    if (!surf) return false;
    *w = surf->w, *h = surf->h;
    SDL_FreeSurface(surf);
    return true;
  }
  int lines = 0, widest = 0;
  size_t start = 0;
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    int lw = 0, lh = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &lw, &lh) != 0) return false;
    widest = std::max(widest, lw);
    ++lines;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  *w = widest;
  *h = lines * TTF_FontLineSkip(font);
  return true;
}

}  // namespace ambervane
