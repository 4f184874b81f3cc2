// Feeds arbitrary bytes to the Aseprite reader and composes what it reads.
// None may crash, hang or read out of bounds, whatever the input. A file
// that reads must hold together: sides within bounds, cel pixels and tile
// words as many as the cel's sides say, layer, parent and tileset indices
// inside their lists, tileset images as large as their tiles. Every frame
// of a small enough file is then composed, as a sheet too, and every tile
// of its tilesets drawn with each flip.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/formats/aseprite.h"

using namespace ambervane;

namespace {

// Decoded bytes one input may make the reader hold: small, so a crafted
// size shows up as Too_Large instead of a slow run.
constexpr int64_t kBudget = int64_t{64} << 20;
// Composition runs on files of at most this many pixels per frame.
constexpr int64_t kComposePixels = int64_t{1} << 18;

void check(const Aseprite& a) {
  if (a.width < 0 || a.height < 0 || a.width > kAsepriteMaxSide || a.height > kAsepriteMaxSide) std::abort();
  int64_t layers = (int64_t)a.layers.size();
  for (size_t i = 0; i < a.layers.size(); ++i) {
    const AsepriteLayer& l = a.layers[i];
    if (l.parent < -1 || l.parent >= (int64_t)i) std::abort();
    if (l.tileset < -1 || l.tileset >= (int64_t)a.tilesets.size()) std::abort();
  }
  for (const AsepriteFrame& f : a.frames)
    for (const AsepriteCel& c : f.cels) {
      if (c.layer < 0 || c.layer >= layers || c.width < 0 || c.height < 0) std::abort();
      if (!c.pixels.empty() && c.pixels.size() != (size_t)(c.width * c.height * 4)) std::abort();
      if (!c.tiles.empty() && c.tiles.size() != (size_t)(c.width * c.height)) std::abort();
    }
  for (const AsepriteTileset& t : a.tilesets)
    if (!t.pixels.empty() && t.pixels.size() != (size_t)(t.tileWidth * t.tileHeight * t.count * 4)) std::abort();
}

void compose(const Aseprite& a) {
  if (a.width * a.height > kComposePixels || a.frames.size() > 16) return;
  for (size_t f = 0; f < a.frames.size(); ++f)
    if (Aseprite_FramePixels(a, (int64_t)f, {}).size() != (size_t)(a.width * a.height * 4)) std::abort();
  AsepriteSheet sheet;
  Aseprite_SheetPixels(a, {}, &sheet);
  for (const AsepriteTileset& t : a.tilesets) {
    if (t.tileWidth * t.tileHeight > kComposePixels) continue;
    for (int64_t i = 0; i < t.count + 1 && i < 64; ++i)
      for (uint32_t flips : {0u, kTileFlipXBit, kTileFlipYBit, kTileDiagonalBit, kTileFlipXBit | kTileDiagonalBit}) {
        std::vector<uint8_t> tile = Aseprite_TilePixels(t, (uint32_t)i | flips);
        if (!tile.empty() && tile.size() != (size_t)(t.tileWidth * t.tileHeight * 4)) std::abort();
      }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AsepriteError error = AsepriteError::None;
  Aseprite* a = Aseprite_Parse(std::span<const uint8_t>(data, size), &error, kBudget);
  if (!a) {
    if (error == AsepriteError::None) std::abort();
    return 0;
  }
  check(*a);
  compose(*a);
  Aseprite_Destroy(a);
  return 0;
}
