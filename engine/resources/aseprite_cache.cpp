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
#include "engine/resources/picture_decode.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {

namespace {

// Gives a view into the caller's text, so the result lives no longer than the text behind it.
// Blank input comes back empty, and the cast keeps bytes above 127 from reaching isspace as
// negative values.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
  while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
  return s;
}

// Only `s` is lowered, so `suffix` has to be passed in lower case: "Hero.ASE" matches ".ase", but
// no text would match ".ASE".
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower((unsigned char)s[i]) != suffix[i]) return false;
  return true;
}

}  // namespace

namespace {

// The file's bytes from the pack or disk, within the reader's file limit.
bool asepriteBytes(std::string_view path, std::string* bytes) {
  // A path listed in the pack is read from there alone: when that entry's read fails, the disk
  // isn't tried. Too many bytes count as a failed read, which the loaders report as Unreadable.
  return Pack_ReadFile(std::string(path), bytes) && bytes->size() <= kAsepriteFileBudget.bytes;
}

// The span borrows the string's memory, so `bytes` must stay alive and unchanged while a parser
// reads from it.
std::span<const uint8_t> spanOf(const std::string& bytes) { return {(const uint8_t*)bytes.data(), bytes.size()}; }

}  // namespace

Aseprite* Aseprite_Load(std::string_view path, AsepriteError* error, int64_t budget) {
  std::string bytes;
  if (!asepriteBytes(path, &bytes)) {
    *error = AsepriteError::Unreadable;
    return nullptr;
  }
  return Aseprite_Parse(spanOf(bytes), error, budget);
}

Aseprite* Aseprite_LoadWithoutPixels(std::string_view path, AsepriteError* error) {
  std::string bytes;
  if (!asepriteBytes(path, &bytes)) {
    *error = AsepriteError::Unreadable;
    return nullptr;
  }
  return Aseprite_ParseWithoutPixels(spanOf(bytes), error);
}

bool Aseprite_IsFile(std::string_view path) {
  // The test looks at the end of the text, so a bare path passes while a texture key such as
  // "hero.ase#sheet" doesn't.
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
    // A backslash counts as an escape only before a byte the joiner would escape. Before any other
    // byte, or at the end of the list, it is kept as an ordinary character, so "a\b" reads as
    // itself.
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
  // The last item has no comma after it, so it is closed here; for an empty list this adds
  // nothing.
  finish();
  return out;
}

std::vector<int64_t> Aseprite_LayersNamed(const Aseprite& ase, std::string_view names) {
  std::vector<int64_t> out;
  if (trim(names).empty()) return out;
  const std::vector<std::string> wanted = Aseprite_LayerListSplit(names);
  // Each layer is tested once, by its own name and then by those of its ancestors, so the result
  // has no duplicates even when both a group and its child are listed. With a group "Body" at 0
  // and its child at 1, the list "Body" gives 0 and 1.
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
  // The layer list is cut off first, so a "#sheet" or "#tileset" inside a layer's name is never
  // taken for the part. "a.ase#sheet?layers=X" leaves "a.ase#sheet" to look at and keeps "X" with
  // its escapes unread.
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
    // "a.ase#tileset2" gives the path "a.ase" and index 2. Without digits alone after the marker,
    // the whole text stays the path and the part stays Whole_Image.
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      // Saturates: an index past any file's tilesets selects nothing.
      int64_t n = 0;
      // The bound is tested before multiplying, so the sum can't overflow, and once n is INT64_MAX
      // each further digit leaves it there.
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
  // The list goes last because asepriteTextureKey takes all the text after "?layers=" as layers; a
  // part marker must already be in `path`.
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
      // The whole image is frame 0 alone; the other frames are reached through the sheet.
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
      // The sign is tested before the cast, since a negative index would turn into a huge one.
      // When the test fails the result stays 0 x 0, which Aseprite_KeyPixels reports as no such
      // picture. The layer filter plays no part in a strip.
      if (tileset >= 0 && (size_t)tileset < ase.tilesets.size() && !ase.tilesets[(size_t)tileset].pixels.empty()) {
        const AsepriteTileset& t = ase.tilesets[(size_t)tileset];
        out.rgba.assign(t.pixels.begin(), t.pixels.end());
        // The tiles stand in one column: five tiles of 16 x 16 make a strip of 16 x 80.
        out.width = t.tileWidth, out.height = t.tileHeight * t.count;
      }
      break;
  }
  return out;
}

bool Aseprite_PartDeclared(const AsepriteHeader& h, AsepriteTexturePart part, int64_t* width, int64_t* height) {
  *width = 0, *height = 0;
  // True with 0 x 0 means "not known yet", not "empty"; Aseprite_KeyPixels therefore weighs the
  // size again after decoding.
  if (part == AsepriteTexturePart::Tileset_Strip) return true;
  int64_t columns = 1, rows = 1;
  if (part == AsepriteTexturePart::Sheet) Aseprite_SheetGridOf(h.width, h.frames, &columns, &rows);
  // Sides of at most 16384 and counts of at most 65535 frames: no product
  // here comes near 2^63.
  *width = h.width * columns, *height = h.height * rows;
  return *width <= kAsepriteMaxSide && *height <= kAsepriteMaxSide;
}

namespace {

std::string tooLargeSheet() {
  return "Too_Large (the sheet would be wider or taller than " + std::to_string(kAsepriteMaxSide) + " pixels)";
}

// Whether a picture of w x h may still be made within what is left.
bool admit(int64_t w, int64_t h, uint64_t budgetLeft, std::string* error) {
  PictureHeader p;
  // Clamping comes before the narrowing cast, which would otherwise wrap: a width of 2^32 + 1
  // would be weighed as 1.
  p.width = (uint32_t)std::clamp<int64_t>(w, 0, INT32_MAX), p.height = (uint32_t)std::clamp<int64_t>(h, 0, INT32_MAX);
  return Picture_Admit(p, budgetLeft, error);
}

}  // namespace

bool Aseprite_KeyDeclared(std::string_view key, int64_t* width, int64_t* height) {
  *width = 0, *height = 0;
  AsepriteTextureKey k = asepriteTextureKey(key);
  std::string bytes;
  AsepriteHeader header;
  if (!asepriteBytes(k.path, &bytes) || Aseprite_ReadHeader(spanOf(bytes), &header) != AsepriteError::None)
    return false;
  // The result is dropped on purpose of the return value's meaning: a sheet past the largest side
  // still gives true here, with its full size in the outputs.
  Aseprite_PartDeclared(header, k.part, width, height);
  return true;
}

AsepritePartPixels Aseprite_KeyPixels(std::string_view key, uint64_t budgetLeft, std::string* error) {
  AsepritePartPixels none;
  AsepriteTextureKey k = asepriteTextureKey(key);
  std::string bytes;
  if (!asepriteBytes(k.path, &bytes)) {
    *error = AsepriteError_Name(AsepriteError::Unreadable);
    return none;
  }
  // The picture the key names is weighed from the header, before a cel is
  // decoded: a small file can declare a canvas of a gigabyte.
  AsepriteHeader header;
  if (AsepriteError e = Aseprite_ReadHeader(spanOf(bytes), &header); e != AsepriteError::None) {
    *error = AsepriteError_Name(e);
    return none;
  }
  int64_t w = 0, h = 0;
  if (!Aseprite_PartDeclared(header, k.part, &w, &h)) {
    *error = tooLargeSheet();
    return none;
  }
  if (!admit(w, h, budgetLeft, error)) return none;
  // What decoding holds on the way (every cel's image) is bounded like the
  // scene's pictures: it is freed before the next picture is read.
  AsepriteError e;
  // This budget is fixed and separate from `budgetLeft`: it bounds the decoder's working memory,
  // while `budgetLeft` bounds the finished picture.
  Aseprite* ase = Aseprite_Parse(spanOf(bytes), &e, kAsepriteKeyDecodedBudget);
  // Assigning a new string lets go of the file's memory, where clear() would keep the capacity, so
  // the file isn't held while the part's pixels are composed.
  bytes = std::string();
  if (!ase) {
    *error = e == AsepriteError::Too_Large ? "Too_Large (its images take more than " +
                                                 std::to_string(kAsepriteKeyDecodedBudget >> 20) + " MiB once decoded)"
                                           : std::string(AsepriteError_Name(e));
    return none;
  }
  AsepritePartPixels px = asepritePartPixels(*ase, k.part, k.tileset, k.layers);
  // `px` has its own copy of the pixels, so the decoded file can go before the checks below and
  // none of their early returns has to free it.
  Aseprite_Destroy(ase);
  if (px.tooLarge) {
    *error = tooLargeSheet();
    return none;
  }
  if (px.width <= 0 || px.height <= 0) {
    *error = "the file has no such picture";
    return none;
  }
  // A tileset strip's size is known only now.
  if (!admit(px.width, px.height, budgetLeft, error)) return none;
  return px;
}

SDL_Surface* Aseprite_KeySurface(std::string_view key, uint64_t budgetLeft, std::string* error) {
  AsepritePartPixels px = Aseprite_KeyPixels(key, budgetLeft, error);
  // Empty pixels mean Aseprite_KeyPixels has already written the reason to `error`.
  if (px.rgba.empty()) return nullptr;
  // RGBA bytes in memory are SDL's ABGR8888 on little-endian machines.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), (int)px.width, (int)px.height, 32,
                                                         (int)px.width * 4, SDL_PIXELFORMAT_RGBA32);
  // `rgba` only borrows the pixels of `px`, which die with this function, so the surface returned
  // must be this converted copy. Freeing `rgba` leaves the borrowed pixels alone, and SDL accepts
  // null there.
  SDL_Surface* out = rgba ? SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(rgba);
  if (!out) *error = SDL_GetError();
  return out;
}

AsepriteSliceAt Aseprite_SliceAt(const Aseprite* ase, std::string_view name, int64_t frame) {
  AsepriteSliceAt r;
  if (!ase) return r;
  for (const AsepriteSlice& s : ase->slices) {
    // The first slice with the name decides; a later one of the same name is never looked at, even
    // when this one gives no usable key.
    if (s.name != name) continue;
    bool taken = false;
    for (const AsepriteSliceKey& k : s.keys)
      if (k.frame <= frame) r.key = k, taken = true;
    // The last key in stored order that starts at or before `frame` wins: with keys at 0 and 5,
    // frame 3 takes the first and frame 7 the second. `r.key` can be filled while ok is false, so
    // callers must test ok.
    r.ok = taken && r.key.bounds[2] > 0 && r.key.bounds[3] > 0;
    return r;
  }
  return r;
}

Aseprite* Game_LoadAseprite(Game* game, std::string_view path) {
  if (!game) return nullptr;
  std::string key(path);
  auto it = game->aseprites.find(key);
  // A cached null is returned as well, which is how a failed file avoids being read and logged on
  // each call.
  if (it != game->aseprites.end()) return it->second.ase;
  AsepriteError e;
  Aseprite* ase = Aseprite_LoadWithoutPixels(path, &e);
  if (!ase) Log_Error("Couldn't read {}: {}", key, AsepriteError_Name(e));
  // The cache owns the record, so callers must not destroy it. The time is stored for failures
  // too, as the reload compares against it.
  game->aseprites[key] = AsepriteEntry{ase, File_ModifiedTime(key)};
  return ase;
}

void Game_ReloadChangedAseprites(Game* game) {
  if (!game) return;
  for (auto& [path, entry] : game->aseprites) {
    int64_t t = File_ModifiedTime(path);
    if (t == 0 || t == entry.modified) continue;
    // Stored before the attempt, so a file that fails is tried and warned about once per change,
    // not at each call.
    entry.modified = t;
    AsepriteError e;
    Aseprite* ase = Aseprite_LoadWithoutPixels(path, &e);
    if (!ase) {
      Log_Warn("Reloading {}: {}", path, AsepriteError_Name(e));
      continue;
    }
    // The old record goes only once the new one is ready. Pointers handed out earlier by
    // Game_LoadAseprite for this path end here, so users must ask for the record again after a
    // reload.
    Aseprite_Destroy(entry.ase);
    entry.ase = ase;
  }
}

void Game_ReleaseAseprites(Game* game) {
  if (!game) return;
  for (auto& [path, entry] : game->aseprites) Aseprite_Destroy(entry.ase);
  // Emptying the map drops the destroyed pointers, so a second call finds nothing to destroy and a
  // later load starts afresh.
  game->aseprites.clear();
}

}  // namespace ambervane
