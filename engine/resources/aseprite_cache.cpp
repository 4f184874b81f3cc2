// Aseprite files as the game uses them: loading, the game's cache with its
// reload on change, texture keys and the pixels they name, layer names and
// slice keys.
#include "engine/resources/aseprite_cache.h"

#include <SDL2/SDL_surface.h>

#include <algorithm>
#include <cctype>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
  while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
  return s;
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower((unsigned char)s[i]) != suffix[i]) return false;
  return true;
}

}  // namespace

Aseprite* Aseprite_Load(std::string_view path, AsepriteError* error) {
  std::string bytes;
  if (!Pack_ReadFile(std::string(path), &bytes) || bytes.size() > kMaxAsepriteFileBytes) {
    *error = AsepriteError::Unreadable;
    return nullptr;
  }
  return Aseprite_Parse({(const uint8_t*)bytes.data(), bytes.size()}, error);
}

bool Aseprite_IsFile(std::string_view path) {
  return endsWithNoCase(path, ".aseprite") || endsWithNoCase(path, ".ase");
}

namespace {
bool listSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// A byte written after a backslash in a layer list.
bool listEscaped(char c) { return c == ',' || c == '\\' || listSpace(c); }
}  // namespace

std::string Aseprite_LayerListJoin(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ',';
    // White space is escaped only at the ends, where reading trims it.
    size_t lead = 0, tail = name.size();
    while (lead < name.size() && listSpace(name[lead])) lead++;
    while (tail > lead && listSpace(name[tail - 1])) tail--;
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if (c == ',' || c == '\\' || (listSpace(c) && (i < lead || i >= tail))) out += '\\';
      out += c;
    }
  }
  return out;
}

std::vector<std::string> Aseprite_LayerListSplit(std::string_view list) {
  std::vector<std::string> out;
  std::string item;
  // The escaped bytes' span in `item`: trimming stops at them.
  size_t firstKept = std::string::npos, keptEnd = 0;
  auto finish = [&] {
    size_t b = 0, e = item.size();
    while (b < e && b < firstKept && listSpace(item[b])) b++;
    while (e > b && e > keptEnd && listSpace(item[e - 1])) e--;
    if (e > b) out.push_back(item.substr(b, e - b));
    item.clear();
    firstKept = std::string::npos, keptEnd = 0;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == '\\' && i + 1 < list.size() && listEscaped(list[i + 1])) {
      firstKept = std::min(firstKept, item.size());
      item += list[++i];
      keptEnd = item.size();
    } else if (c == ',') {
      finish();
    } else {
      item += c;
    }
  }
  finish();
  return out;
}

std::vector<int64_t> Aseprite_LayersNamed(const Aseprite& ase, std::string_view names) {
  std::vector<int64_t> out;
  if (trim(names).empty()) return out;
  const std::vector<std::string> wanted = Aseprite_LayerListSplit(names);
  for (size_t i = 0; i < ase.layers.size(); ++i) {
    bool named = false;
    // Parents come before their children, so the walk up ends.
    for (int64_t l = (int64_t)i; l >= 0 && !named; l = ase.layers[(size_t)l].parent)
      named = std::find(wanted.begin(), wanted.end(), ase.layers[(size_t)l].name) != wanted.end();
    if (named) out.push_back((int64_t)i);
  }
  return out;
}

AsepriteTextureKey asepriteTextureKey(std::string_view key) {
  AsepriteTextureKey k;
  size_t layers = key.find("?layers=");
  if (layers != std::string_view::npos) {
    k.layers = std::string(key.substr(layers + 8));
    key = key.substr(0, layers);
  }
  if (key.ends_with("#sheet")) {
    k.path = std::string(key.substr(0, key.size() - 6));
    k.part = AsepriteTexturePart::Sheet;
    return k;
  }
  size_t at = key.rfind("#tileset");
  if (at != std::string_view::npos) {
    std::string_view digits = key.substr(at + 8);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      // Saturates: an index past any file's tilesets selects nothing.
      int64_t n = 0;
      for (char c : digits) n = n > (INT64_MAX - 9) / 10 ? INT64_MAX : n * 10 + (c - '0');
      k.path = std::string(key.substr(0, at));
      k.part = AsepriteTexturePart::Tileset_Strip;
      k.tileset = n;
      return k;
    }
  }
  k.path = std::string(key);
  return k;
}

std::string asepriteLayersKey(std::string_view path, std::string_view layers) {
  if (layers.empty()) return std::string(path);
  return std::string(path) + "?layers=" + std::string(layers);
}

AsepritePartPixels asepritePartPixels(const Aseprite& ase, AsepriteTexturePart part, int64_t tileset,
                                      std::string_view layers) {
  AsepritePartPixels out;
  AsepriteLayerFilter filter;
  // Names that match no layer still filter: the image comes out clear.
  if (!trim(layers).empty()) filter = Aseprite_LayersNamed(ase, layers);
  switch (part) {
    case AsepriteTexturePart::Whole_Image:
      out.rgba = Aseprite_FramePixels(ase, 0, filter);
      out.width = ase.width, out.height = ase.height;
      break;
    case AsepriteTexturePart::Sheet: {
      AsepriteSheet sheet;
      if (!Aseprite_SheetPixels(ase, filter, &sheet)) {
        out.tooLarge = true;
        break;
      }
      out.rgba = std::move(sheet.pixels);
      out.width = sheet.width, out.height = sheet.height;
      break;
    }
    case AsepriteTexturePart::Tileset_Strip:
      if (tileset >= 0 && (size_t)tileset < ase.tilesets.size() && !ase.tilesets[(size_t)tileset].pixels.empty()) {
        const AsepriteTileset& t = ase.tilesets[(size_t)tileset];
        out.rgba.assign(t.pixels.begin(), t.pixels.end());
        out.width = t.tileWidth, out.height = t.tileHeight * t.count;
      }
      break;
  }
  return out;
}

SDL_Surface* Aseprite_KeySurface(std::string_view key, std::string* error) {
  AsepriteTextureKey k = asepriteTextureKey(key);
  AsepriteError e;
  Aseprite* ase = Aseprite_Load(k.path, &e);
  if (!ase) {
    *error = AsepriteError_Name(e);
    return nullptr;
  }
  AsepritePartPixels px = asepritePartPixels(*ase, k.part, k.tileset, k.layers);
  Aseprite_Destroy(ase);
  if (px.tooLarge) {
    *error = "Too_Large (the sheet would be wider or taller than " + std::to_string(kAsepriteMaxSide) + " pixels)";
    return nullptr;
  }
  if (px.width <= 0 || px.height <= 0) {
    *error = "the file has no such picture";
    return nullptr;
  }
  // RGBA bytes in memory are SDL's ABGR8888 on little-endian machines.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), (int)px.width, (int)px.height, 32,
                                                         (int)px.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* out = rgba ? SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(rgba);
  if (!out) *error = SDL_GetError();
  return out;
}

AsepriteSliceAt Aseprite_SliceAt(const Aseprite* ase, std::string_view name, int64_t frame) {
  AsepriteSliceAt r;
  if (!ase) return r;
  for (const AsepriteSlice& s : ase->slices) {
    if (s.name != name) continue;
    bool taken = false;
    for (const AsepriteSliceKey& k : s.keys)
      if (k.frame <= frame) r.key = k, taken = true;
    r.ok = taken && r.key.bounds[2] > 0 && r.key.bounds[3] > 0;
    return r;
  }
  return r;
}

Aseprite* Game_LoadAseprite(Game* game, std::string_view path) {
  if (!game) return nullptr;
  std::string key(path);
  auto it = game->aseprites.find(key);
  if (it != game->aseprites.end()) return it->second.ase;
  AsepriteError e;
  Aseprite* ase = Aseprite_Load(path, &e);
  if (!ase) Log_Error("Couldn't read {}: {}", key, AsepriteError_Name(e));
  game->aseprites[key] = AsepriteEntry{ase, File_ModifiedTime(key)};
  return ase;
}

void Game_ReloadChangedAseprites(Game* game) {
  if (!game) return;
  for (auto& [path, entry] : game->aseprites) {
    int64_t t = File_ModifiedTime(path);
    if (t == 0 || t == entry.modified) continue;
    entry.modified = t;
    AsepriteError e;
    Aseprite* ase = Aseprite_Load(path, &e);
    if (!ase) {
      Log_Warn("Reloading {}: {}", path, AsepriteError_Name(e));
      continue;
    }
    Aseprite_Destroy(entry.ase);
    entry.ase = ase;
  }
}

void Game_ReleaseAseprites(Game* game) {
  if (!game) return;
  for (auto& [path, entry] : game->aseprites) Aseprite_Destroy(entry.ase);
  game->aseprites.clear();
}

}  // namespace ambervane
