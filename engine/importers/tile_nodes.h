// LDtk level and tile map nodes. A tile map shows the tilemap layers of an
// Aseprite file (or painted copies of them kept in the scene) as tile layer
// child nodes, plays the file's frames, builds collision bodies from its
// tiles' properties and rebuilds itself when the file changes on disk.
// LDtk level nodes are built from LDtk projects (ldtk_nodes.h).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/formats/aseprite.h"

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

// Frees a file the map no longer shows (the record may still be read by its
// layers until they go).
struct AsepriteDeleter {
  void operator()(Aseprite* a) const { Aseprite_Destroy(a); }
};
using AsepritePtr = std::unique_ptr<Aseprite, AsepriteDeleter>;

struct TileMapNode {
  Node node;
  TileMapSettings settings;
  AsepritePtr ase;  // the loaded file
  std::string projectDir;
  TileMapPhysics physics;
  int64_t modified = 0;   // the file's modification time when loaded
  double watchTimer = 0;  // seconds to the next look at the file
  // Every node the map built (layers and bodies), its tile layers, bodies.
  std::vector<NodeHandle> built, tileLayers, bodies;
  bool collisionDirty = false;  // the next update builds the bodies again
  std::vector<int64_t> frames;  // file frames played, in order
  int64_t shown = 0;            // position in `frames` shown
  double clock = 0;
  std::vector<AsepritePtr> retired;  // replaced by a reload; freed next update
  // Cels made from painted copies, and their tile words (deques: their
  // addresses hold while more are added).
  std::deque<AsepriteCel> paintedCels;
  std::deque<std::vector<uint32_t>> paintedTiles;
  // Those of the build before a reload, freed with the retired files.
  std::vector<std::deque<AsepriteCel>> retiredCels;
  std::vector<std::deque<std::vector<uint32_t>>> retiredTiles;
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

struct TileMapLayerFrame {
  const AsepriteCel* cel = nullptr;  // none: the layer has no cel in that frame
  std::vector<TileQuad> quads;
};

struct TileMapLayer {
  Node node;
  TileBatch batch;
  int64_t layerIndex = -1;  // the file's layer, -1 for a painted-only layer
  std::string layerName;
  int64_t cells[2] = {0, 0};
  std::span<const uint32_t> tiles;  // the shown cel's words
  const AsepriteTileset* tileset = nullptr;
  const AsepriteCel* base = nullptr;      // the base frame's cel; collision comes from it
  std::vector<TileMapLayerFrame> frames;  // one per entry of the map's frames
  uint8_t opacity = 255;
  static const TypeInfo Type;
};

LDtkLevelNode* CreateLDtkLevelNode(Scene* scene);
// A tile layer with its draw, destroy and bounds slots.
TileMapLayer* CreateTileMapLayer(Scene* scene);
// A bare map node with its update, bounds and destroy slots.
TileMapNode* CreateTileMapNode(Scene* scene);

// The tile-map case of the scene builder: the node, its settings, and the
// layers (and bodies) of its file.
TileMapNode* tileMapBuildNode(Scene* scene, const SceneNodeData& data, std::string_view projectDir);
// Builds the layers (and collision) from `ase` and the settings; expects
// `built`, `tileLayers` and `bodies` empty.
void buildTileMap(TileMapNode* map);
// Shows entry `position` of `frames` on every tile layer.
void showFrame(TileMapNode* map, int64_t position);
// Replaces the map's file with a freshly loaded one and builds again.
void TileMap_Rebuild(TileMapNode* map, AsepritePtr file);
// The map's update slot: frees retired files, rebuilds dirty collision,
// plays frames and (with the game's developer keys) watches the file.
void tileMapUpdate(Node* node, FrameEvents events, double deltaTime);
// The map's tile layers that still live.
std::vector<TileMapLayer*> TileMap_Layers(const TileMapNode* map);

// Deep copy of a painted layer.
TileLayerData TileLayerData_Clone(const TileLayerData& d);

// --- tile collision ---

enum class TileCollisionKind : uint8_t { None, Solid, One_Way, Area };
struct TileCollision {
  TileCollisionKind kind = TileCollisionKind::None;
  std::string_view name;  // the area's name
};
// How a tile of the tileset collides (its own user data, else the
// tileset's).
TileCollision TileMap_TileCollision(const AsepriteTileset& tileset, uint32_t id);
// Makes the "Collision" static body and one area per area name.
void buildTileCollision(TileMapNode* map);

}  // namespace ambervane
