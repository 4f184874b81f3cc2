// Aseprite files as the game uses them: loading from the pack or disk, the
// game's cache of loaded files (reloaded when they change on disk), texture
// keys naming a part of a file (the first frame, a sheet of all frames, a
// tileset strip, each optionally limited to some layers) and the pixels of
// such a part, layer names, and the slice key in force at a frame.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/aseprite.h"

struct SDL_Surface;

namespace ambervane {

struct Game;

// Files larger than their budget's bytes are not read as Aseprite files.
inline constexpr uint64_t kMaxAsepriteFileBytes = kAsepriteFileBudget.bytes;

// Reads the file from the game pack when it holds the path, else from disk
// (Unreadable when neither gives it); the caller destroys the result.
// `budget`: the decoded bytes the file may make the reader hold.
Aseprite* Aseprite_Load(std::string_view path, AsepriteError* error, int64_t budget = kAsepriteFileBudget.work);
// The same without any image decoded (Aseprite_ParseWithoutPixels): for
// what the file says (slices, tags, frame events), never for its pictures.
Aseprite* Aseprite_LoadWithoutPixels(std::string_view path, AsepriteError* error);

// Whether the path names an Aseprite file (".aseprite" or ".ase", any case).
bool Aseprite_IsFile(std::string_view path);

// A list of layer names as a node keeps it: the names joined by ",", each
// read trimmed of white space. A comma, a backslash, or white space at
// either end of a name is written after a backslash, so that every name can
// be listed; a list without backslashes reads as such lists always did.
std::string Aseprite_LayerListJoin(const std::vector<std::string_view>& names);
// The names of such a list, in order, empty items left out.
std::vector<std::string> Aseprite_LayerListSplit(std::string_view list);

// Every layer index, ascending, whose layer or an ancestor group is named in
// the layer list `names`; empty for empty names.
std::vector<int64_t> Aseprite_LayersNamed(const Aseprite& ase, std::string_view names);

enum class AsepriteTexturePart : uint8_t { Whole_Image, Sheet, Tileset_Strip };

struct AsepriteTextureKey {
  std::string path;
  AsepriteTexturePart part = AsepriteTexturePart::Whole_Image;
  int64_t tileset = 0;
  std::string layers;  // the text after "?layers=", if any
};
// Splits "PATH[#sheet|#tilesetN][?layers=A,B]".
AsepriteTextureKey asepriteTextureKey(std::string_view key);
// The key of a path limited to some layers (the path itself without layers).
std::string asepriteLayersKey(std::string_view path, std::string_view layers);

struct AsepritePartPixels {
  std::vector<uint8_t> rgba;
  int64_t width = 0, height = 0;
  // Set when the part cannot become one texture (a sheet past the largest
  // side); the pixels are then empty.
  bool tooLarge = false;
};
// The RGBA image a key names; empty (0 x 0) for a tileset index outside the
// file or a tileset without images.
AsepritePartPixels asepritePartPixels(const Aseprite& ase, AsepriteTexturePart part, int64_t tileset,
                                      std::string_view layers);

// The size of the picture a part of the file makes, from its header alone:
// the canvas, or the sheet of its frames; 0 x 0 for a tileset strip (known
// once read). False when a sheet would pass the largest side.
bool Aseprite_PartDeclared(const AsepriteHeader& h, AsepriteTexturePart part, int64_t* width, int64_t* height);

// The size Aseprite_PartDeclared gives for the part a texture key names,
// from the file's header; false when the file or its header can't be read.
bool Aseprite_KeyDeclared(std::string_view key, int64_t* width, int64_t* height);

// What decoding one file for a picture may hold on the way (its cels'
// images), like what a scene's pictures may take.
inline constexpr int64_t kAsepriteKeyDecodedBudget = int64_t{512} << 20;

// The RGBA pixels of the picture a texture key names, checked as below;
// empty (0 x 0) with the reason when it can't be made.
AsepritePartPixels Aseprite_KeyPixels(std::string_view key, uint64_t budgetLeft, std::string* error);

// The picture a texture key of an Aseprite file names, as an ARGB8888
// surface the caller frees; null with the reason when the file cannot be
// read, the part is empty or too large for one texture, or its pixels would
// not fit in `budgetLeft` bytes (what is left of the scene's picture
// budget), which the header's size is weighed against before decoding.
SDL_Surface* Aseprite_KeySurface(std::string_view key, uint64_t budgetLeft, std::string* error);

// The key of the named slice in force at `frame`; ok only when a key was
// found and its bounds have a positive size.
struct AsepriteSliceAt {
  AsepriteSliceKey key;
  bool ok = false;
};
AsepriteSliceAt Aseprite_SliceAt(const Aseprite* ase, std::string_view name, int64_t frame);

// The game's record for a path, loaded on first use; null for a file that
// failed (reported once, not tried again until it changes).
Aseprite* Game_LoadAseprite(Game* game, std::string_view path);
// Reloads the cached files whose modification time changed; a file that
// now fails keeps its old record and is reported as a warning.
void Game_ReloadChangedAseprites(Game* game);
// Destroys every cached record (the game ends).
void Game_ReleaseAseprites(Game* game);

}  // namespace ambervane
