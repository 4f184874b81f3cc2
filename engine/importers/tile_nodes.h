// LDtk level and tile map nodes. Reading LDtk projects and Aseprite files,
// and building level views, tile layers and tile collision from them, belong
// to the importers, which are not built yet: the nodes carry their settings
// and stay empty.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace ambervane {

struct LDtkCollisionBody {
  std::string layer;
  uint64_t mask = ~uint64_t{0};
  float friction = 0.6f, restitution = 0;
  uint64_t collisionLayer = 1;
};

struct LDtkLevelNode {
  Node node;
  void* project = nullptr;  // the loaded LDtk project (importers)
  std::vector<NodeHandle> views;
  std::vector<NodeHandle> spawned;
  bool parallax = false;
  LDtkLevelSettings settings;
  LDtkCollisionBody collision;
  EventSubject onEntitySpawned;
  EventSubject onReloaded;
  static const TypeInfo Type;
};

struct TileMapPhysics {
  uint64_t layer = 1, mask = ~uint64_t{0};
  float friction = 0.6f, restitution = 0;
};

struct Texture;  // engine/render

struct TileMapNode {
  Node node;
  TileMapSettings settings;
  void* ase = nullptr;  // the loaded Aseprite file (importers)
  std::string projectDir;
  TileMapPhysics physics;
  int64_t modified = 0;
  std::vector<Node*> built, tileLayers, bodies;
  std::vector<void*> retired;
  static const TypeInfo Type;
};

// One tile to draw: its top-left corner in the layer and in the tileset
// image (pixels), the tile word's flip bits in place, and its opacity.
struct TileQuad {
  Vec2 px, src;
  uint32_t flips = 0;
  float alpha = 1;
};
inline constexpr uint32_t kTileFlipX = 1u << 31, kTileFlipY = 1u << 30, kTileDiagonal = 1u << 29;

// What a tile layer draws: the tileset texture, tile and grid size, the
// quads of the shown frame, and (software renderer) the layer drawn once.
struct TileBatch {
  Texture* texture = nullptr;
  Vec2 tileSize;
  Vec2 size;
  std::vector<TileQuad> quads;
  Texture* cache = nullptr;
  Renderer* cacheRenderer = nullptr;
};

struct TileMapLayer {
  Node node;
  TileBatch batch;
  int64_t layerIndex = -1;  // the file's layer, -1 for a painted-only layer
  std::string layerName;
  int64_t cells[2] = {0, 0};
  uint8_t opacity = 255;
  static const TypeInfo Type;
};

LDtkLevelNode* CreateLDtkLevelNode(Scene* scene);
// A tile layer with its draw, destroy and bounds slots.
TileMapLayer* CreateTileMapLayer(Scene* scene);
TileMapNode* CreateTileMapNode(Scene* scene);

// Loaders of the importers; until they exist each gives nothing and an error.
void* Aseprite_Load(std::string_view path, std::string* error);

}  // namespace ambervane
