// Aseprite files (".aseprite", ".ase"), read only: the records a loaded file
// holds (layers, frames with their cels, tags, slices, tilesets, palette,
// user data with typed properties), the reader and its errors, and the
// composition of frames, sheets and tiles into RGBA images. A loaded file
// owns every byte it refers to and is never changed after loading.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/reader_budget.h"
#include "engine/records/basic_types.h"

namespace ambervane {

enum class AsepriteColorMode : uint8_t { RGBA, Grayscale, Indexed };
enum class AsepriteLayerType : uint8_t { Image, Group, Tilemap };
// Stored in the file as their index.
enum class AsepriteBlendMode : uint8_t {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  Color_Dodge,
  Color_Burn,
  Hard_Light,
  Soft_Light,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
  Addition,
  Subtract,
  Divide,
  Count
};
enum class AsepriteDirection : uint8_t { Forward, Reverse, Ping_Pong, Ping_Pong_Reverse };
enum class AsepriteError : uint8_t {
  None,
  Unreadable,
  Not_Aseprite,
  Truncated,
  Bad_Image,
  Unsupported_Depth,
  Too_Large
};

const char* AsepriteError_Name(AsepriteError e);
const char* AsepriteBlendMode_Name(AsepriteBlendMode m);

// Canvas, image and tilemap sides are at most this many pixels (or tiles).
inline constexpr int64_t kAsepriteMaxSide = 16384;
// Tile height x tile count of one tileset, at most.
inline constexpr int64_t kAsepriteMaxTileRows = 1048576;
// The decoded bytes one file may make the reader hold in all and how deep
// its property values nest are kAsepriteFileBudget's work and depth: a
// crafted file of many large cels is refused with Too_Large before it is
// allocated.

// Tile words: the tile index in the low 29 bits (0: no tile) and three flips.
inline constexpr uint32_t kTileIdMask = 0x1FFFFFFF;
inline constexpr uint32_t kTileFlipXBit = 0x80000000u, kTileFlipYBit = 0x40000000u, kTileDiagonalBit = 0x20000000u;

struct AsepriteProperty;

// Decoded images are written whole right after they are allocated: the
// buffers skip zero-filling (a large file's cels are hundreds of MB).
template <class T>
struct AsepriteNoInit : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = AsepriteNoInit<U>;
  };
  AsepriteNoInit() = default;
  template <class U>
  AsepriteNoInit(const AsepriteNoInit<U>&) {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    if constexpr (sizeof...(A) == 0)
      ::new ((void*)p) U;
    else
      ::new ((void*)p) U(std::forward<A>(a)...);
  }
};
using AsepriteBuffer = std::vector<uint8_t, AsepriteNoInit<uint8_t>>;

// One typed property value: no value, bool, integer, float, string, point
// (x, y), size (w, h), rectangle (x, y, w, h), UUID, list or map.
struct AsepriteValue {
  enum class Kind : uint8_t { None, Bool, Int, Float, String, Point, Size, Rect, UUID, List, Map };
  Kind kind = Kind::None;
  bool b = false;
  int64_t i = 0;
  double f = 0;
  std::string s;
  int32_t xywh[4] = {0, 0, 0, 0};
  uint8_t uuid[16] = {};
  std::vector<AsepriteValue> list;
  std::vector<AsepriteProperty> map;

  bool isText() const { return kind == Kind::String; }
};

struct AsepriteProperty {
  std::string name;
  AsepriteValue value;
};

// A property map; a later property of the same name replaced an earlier one.
const AsepriteValue* AsepriteMap_Find(const std::vector<AsepriteProperty>& map, std::string_view name);

struct AsepriteUserData {
  std::string text;
  Color color;
  bool hasColor = false;
  bool hasProperties = false;  // the user's own property map was stored
  std::vector<AsepriteProperty> properties;

  const AsepriteValue* property(std::string_view name) const { return AsepriteMap_Find(properties, name); }
};

struct AsepriteLayer {
  std::string name;
  AsepriteLayerType type = AsepriteLayerType::Image;
  int64_t parent = -1;  // index of the parent group, -1 at the top level
  bool visible = false, background = false, reference = false;
  AsepriteBlendMode blendMode = AsepriteBlendMode::Normal;
  uint8_t opacity = 255;
  int64_t tileset = -1;  // tilemap layers: index into `tilesets`, -1 when none matches
  AsepriteUserData userData;
};

struct AsepriteCel {
  int64_t layer = 0;
  int64_t x = 0, y = 0;
  int64_t width = 0, height = 0;  // pixels for images, tiles for tilemaps
  uint8_t opacity = 255;
  int64_t zIndex = 0;
  std::span<const uint8_t> pixels;  // RGBA, width x height x 4 (image cels)
  std::span<const uint32_t> tiles;  // tile words, row-major (tilemap cels)
  AsepriteUserData userData;
};

struct AsepriteFrame {
  int64_t duration = 0;  // milliseconds
  std::vector<AsepriteCel> cels;
};

struct AsepriteTag {
  std::string name;
  int64_t from = 0, to = 0;
  AsepriteDirection direction = AsepriteDirection::Forward;
  int64_t repeat = 0;
  Color color;
  AsepriteUserData userData;
};

struct AsepriteSliceKey {
  int64_t frame = 0;
  int64_t bounds[4] = {0, 0, 0, 0};  // x, y, width, height
  int64_t center[4] = {0, 0, 0, 0};  // relative to the bounds; zeros when none
  int64_t pivot[2] = {0, 0};         // relative to the bounds; zeros when none
};

struct AsepriteSlice {
  std::string name;
  bool nineSlice = false, hasPivot = false;
  std::vector<AsepriteSliceKey> keys;
  AsepriteUserData userData;
};

struct AsepriteTileset {
  int64_t id = 0;
  std::string name;
  int64_t tileWidth = 0, tileHeight = 0;
  int64_t count = 0;  // tiles, tile 0 (the empty tile) included
  int64_t baseIndex = 1;
  // All tiles stacked vertically, tileWidth wide; empty when the file holds
  // no tile images.
  std::span<const uint8_t> pixels;
  std::string externalFile;
  std::vector<AsepriteUserData> tileUserData;  // entry n for tile n
  AsepriteUserData userData;
};

struct Aseprite {
  int64_t width = 0, height = 0;
  AsepriteColorMode colorMode = AsepriteColorMode::RGBA;
  int64_t grid[4] = {0, 0, 16, 16};
  std::vector<Color> palette;
  int64_t transparentIndex = 0;
  std::vector<AsepriteLayer> layers;
  std::vector<AsepriteFrame> frames;
  std::vector<AsepriteTag> tags;
  std::vector<AsepriteSlice> slices;  // the last slice chunk first
  std::vector<AsepriteTileset> tilesets;
  AsepriteUserData userData;
  bool groupBlending = false;
  // What its decoded images take, as the reader's budget counts them.
  int64_t decodedBytes = 0;

  // The buffers the spans above look into (deques: adding one never moves
  // another). Linked cels share their source's buffer.
  std::deque<AsepriteBuffer> images;
  std::deque<std::vector<uint32_t>> tileWords;

  Aseprite() = default;
  Aseprite(const Aseprite&) = delete;
  Aseprite& operator=(const Aseprite&) = delete;
};

// Reads a whole file's bytes. Null with the error on failure; the caller
// frees a result with Aseprite_Destroy. `budget` is the decoded bytes the
// file may make the reader hold (tests lower it).
Aseprite* Aseprite_Parse(std::span<const uint8_t> data, AsepriteError* error,
                         int64_t budget = kAsepriteFileBudget.work);
void Aseprite_Destroy(Aseprite* ase);
// The file read for what it says, not what it shows: layers, frames with
// their cels' places and sizes, tags, slices, tilesets' tile sizes, user
// data; no cel, tile or tileset image is decoded (cels have no pixels or
// tiles, tilesets no pixels), so its size bounds what it costs.
Aseprite* Aseprite_ParseWithoutPixels(std::span<const uint8_t> data, AsepriteError* error);

// What a file's header declares, read before anything is decoded: what a
// picture of the file will take can be weighed against a budget first.
struct AsepriteHeader {
  int64_t width = 0, height = 0;  // the canvas, at most kAsepriteMaxSide each
  int64_t frames = 0;             // as the header counts them
};
AsepriteError Aseprite_ReadHeader(std::span<const uint8_t> data, AsepriteHeader* out);

// --- composition ---

// Layer filters: absent means visibility decides what is drawn.
using AsepriteLayerFilter = std::optional<std::vector<int64_t>>;

// The frame composed through the layer tree: width x height RGBA.
std::vector<uint8_t> Aseprite_FramePixels(const Aseprite& ase, int64_t frame, const AsepriteLayerFilter& layers);

// Every frame in a grid, left to right then top to bottom.
struct AsepriteSheet {
  std::vector<uint8_t> pixels;
  int64_t columns = 1, rows = 1;
  int64_t width = 0, height = 0;  // pixels
};
// The grid a sheet of the file's frames has: columns = ceil(sqrt(n)) limited
// to the widest sheet the largest side allows, rows = ceil(n / columns).
void Aseprite_SheetGrid(const Aseprite& ase, int64_t* columns, int64_t* rows);
// The same grid for a canvas `width` wide with `frames` frames (a header's).
void Aseprite_SheetGridOf(int64_t width, int64_t frames, int64_t* columns, int64_t* rows);
// False (and no pixels) when the sheet would be taller than the largest side.
bool Aseprite_SheetPixels(const Aseprite& ase, const AsepriteLayerFilter& layers, AsepriteSheet* sheet);

// One tile with the word's flips, tileWidth x tileHeight RGBA; empty for an
// index outside the tileset or a tileset without images.
std::vector<uint8_t> Aseprite_TilePixels(const AsepriteTileset& tileset, uint32_t word);

// Blends a w x h source placed at (x, y) into a dw x dh destination.
void Aseprite_BlendImage(uint8_t* dst, int64_t dw, int64_t dh, const uint8_t* src, int64_t x, int64_t y, int64_t w,
                         int64_t h, uint8_t opacity, AsepriteBlendMode mode);

}  // namespace ambervane
