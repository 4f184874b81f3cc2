// Tile map building and life: the map node from the scene's settings, the
// choice of layers (the file's tilemap layers and painted copies), each
// layer's frames as tile quads, the frame shown, the map's update (retired
// files, collision rebuilt on request, frames played by their durations,
// the file watched while developer keys are on) and the rebuild on reload.
#include "engine/importers/tile_nodes.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/importers/tile_draw.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/resources/picture_decode.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {

namespace {

// Loads a tile file into a map node, gives each chosen layer a child node, and keeps both current
// while the game runs. tileMapBuildNode copies the settings, loads the file and calls
// buildTileMap, which picks the frames to play, prepares quads for each layer and frame, shows the
// first one and adds collision if asked. tileMapUpdate then advances the frames through showFrame
// and, when the file changes, hands the new one to TileMap_Rebuild, which runs buildTileMap again.
// Layers point into the loaded file and the painted cels, so replaced ones are parked in retired
// lists until the next update.
constexpr double kWatchSeconds = 0.5;

bool named(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string filePath(const TileMapNode* map) {
  return map->projectDir.empty() ? map->settings.file : JoinPath(map->projectDir, map->settings.file);
}

// A layer chosen to show, before its node exists.
struct Chosen {
  // A view into the file's layer or the painted settings; buildTileMap copies it into the node's
  // own strings.
  std::string_view name;
  int64_t index = -1;  // the file's layer; -1 painted-only
  int64_t tileset = 0;
  uint8_t opacity = 255;
  const TileLayerData* painted = nullptr;
};

// One hidden or reference layer anywhere up the parent chain hides the layer. The climb ends at a
// negative parent.
bool shownByVisibility(const Aseprite& ase, int64_t layer) {
  for (int64_t i = layer; i >= 0; i = ase.layers[(size_t)i].parent)
    if (!ase.layers[(size_t)i].visible || ase.layers[(size_t)i].reference) return false;
  return true;
}

const TileLayerData* paintedCopy(const TileMapNode* map, std::string_view name) {
  for (const TileLayerData& p : map->settings.painted)
    if (p.layer == name) return &p;
  return nullptr;
}

std::vector<Chosen> chooseLayers(const TileMapNode* map, const std::vector<std::string_view>& names) {
  const Aseprite& ase = *map->ase;
  std::vector<Chosen> out;
  for (size_t i = 0; i < ase.layers.size(); ++i) {
    const AsepriteLayer& l = ase.layers[i];
    if (l.type != AsepriteLayerType::Tilemap || l.tileset < 0 || (size_t)l.tileset >= ase.tilesets.size()) continue;
    const TileLayerData* painted = paintedCopy(map, l.name);
    // With no names listed, visible layers show, and hidden ones too if they have a painted copy.
    // With names listed, only the list counts, so a hidden layer can be shown by naming it.
    bool chosen = names.empty() ? shownByVisibility(ase, (int64_t)i) || painted : named(names, l.name);
    if (chosen) out.push_back({l.name, (int64_t)i, l.tileset, l.opacity, painted});
  }
  for (const TileLayerData& p : map->settings.painted) {
    auto first =
        std::find_if(ase.layers.begin(), ase.layers.end(), [&](const AsepriteLayer& l) { return l.name == p.layer; });
    // The first file layer of this name decides: if it is a tilemap, the loop above has already
    // dealt with it. What remains are painted layers with no tilemap behind them, which get index
    // -1 and full opacity.
    if (first != ase.layers.end() && first->type == AsepriteLayerType::Tilemap) continue;
    if (p.tileset < 0 || (size_t)p.tileset >= ase.tilesets.size()) continue;
    if (!names.empty() && !named(names, p.layer)) continue;
    out.push_back({p.layer, -1, p.tileset, 255, &p});
  }
  return out;
}

const AsepriteCel* celOf(const Aseprite& ase, int64_t layer, int64_t frame) {
  if (layer < 0 || frame < 0 || (size_t)frame >= ase.frames.size()) return nullptr;
  for (const AsepriteCel& c : ase.frames[(size_t)frame].cels)
    if (c.layer == layer) return &c;
  return nullptr;
}

// A painted copy as a cel of its own: exactly columns x rows words, missing
// ones empty, extra ones dropped.
const AsepriteCel* paintedCel(TileMapNode* map, const TileLayerData& p, int64_t layer) {
  int64_t columns = std::max<int64_t>(p.columns, 0), rows = std::max<int64_t>(p.rows, 0);
  std::vector<uint32_t> words((size_t)(columns * rows), 0);
  // For 3 x 2 cells with 4 words given, the last two stay 0, which is an empty cell.
  std::copy_n(p.tiles.begin(), std::min(words.size(), p.tiles.size()), words.begin());
  map->paintedTiles.push_back(std::move(words));
  AsepriteCel c;
  c.layer = layer;
  c.x = p.x, c.y = p.y;
  c.width = columns, c.height = rows;
  // Read from the list the map now holds, because words was moved from above. The returned cel
  // belongs to the map as well, and layers keep pointers to it.
  c.tiles = map->paintedTiles.back();
  map->paintedCels.push_back(std::move(c));
  return &map->paintedCels.back();
}

std::vector<TileQuad> fillQuads(const AsepriteCel* cel, const AsepriteTileset& ts, uint8_t layerOpacity) {
  std::vector<TileQuad> quads;
  if (!cel || cel->tiles.empty() || cel->width <= 0) return quads;
  quads.reserve(cel->tiles.size());
  float alpha = (cel->opacity / 255.0f) * (layerOpacity / 255.0f);
  float tw = (float)ts.tileWidth, th = (float)ts.tileHeight;
  for (size_t i = 0; i < cel->tiles.size(); ++i) {
    uint32_t word = cel->tiles[i];
    uint32_t id = word & kTileIdMask;
    // Id 0 is an empty cell, and ids past the tileset's count have no image to draw; neither gets
    // a quad.
    if (id == 0 || (int64_t)id >= ts.count) continue;
    int64_t column = (int64_t)i % cel->width, row = (int64_t)i / cel->width;
    // Positions are relative to the cel, whose offset showFrame puts on the node. In a cel 5 wide,
    // word 7 is column 2, row 1, so 16 pixel tiles put it at (32, 16). The source assumes tiles
    // stacked in one column: tile 3 starts at y = 48.
    quads.push_back(TileQuad{{(float)column * tw, (float)row * th}, {0, (float)id * th}, word & 0xE0000000u, alpha});
  }
  return quads;
}

void framesToPlay(TileMapNode* map, int64_t base) {
  const Aseprite& ase = *map->ase;
  int64_t last = (int64_t)ase.frames.size() - 1;
  map->frames.clear();
  if (map->settings.animate && ase.frames.size() >= 2) {
    const AsepriteTag* tag = nullptr;
    if (!map->settings.tag.empty())
      for (const AsepriteTag& t : ase.tags)
        if (t.name == map->settings.tag) {
          tag = &t;
          break;
        }
    // Tag ends are clamped to the file: 2 to 5 in a file of 4 frames plays 2 and 3. A tag that
    // runs backwards yields nothing and falls back to the base frame below.
    int64_t from = tag ? std::clamp<int64_t>(tag->from, 0, last) : 0;
    int64_t to = tag ? std::clamp<int64_t>(tag->to, 0, last) : last;
    for (int64_t f = from; f <= to; ++f) map->frames.push_back(f);
  }
  if (map->frames.empty()) map->frames.push_back(base);
  auto at = std::find(map->frames.begin(), map->frames.end(), base);
  // shown is a position in map->frames, not a file frame: with frames 2, 3, 4 and base 3 it is 1.
  // A base outside the tag starts at the tag's first frame.
  map->shown = at == map->frames.end() ? 0 : at - map->frames.begin();
  map->clock = 0;
}

Texture* tilesetTexture(Scene* scene, const std::string& path, int64_t tileset) {
  Game* game = scene ? scene->game : nullptr;
  ResourceManager* rm = game ? game->resourceManager : nullptr;
  if (!rm || !rm->loadTexture) return nullptr;
  // Each tileset image has a resource name of its own, the file's path plus its index. Without a
  // resource manager the texture is null and tileMapLayerDraw draws nothing.
  return rm->loadTexture(rm, path + "#tileset" + std::to_string(tileset));
}

// Handles that no longer resolve are skipped, such as those of bodies already removed for having
// no shapes. The caller's list is left empty.
void queueRemoval(TileMapNode* map, std::vector<NodeHandle>& handles) {
  Scene* scene = map->node.scene;
  for (NodeHandle h : handles)
    if (Node* n = Scene_ResolveNode(scene, h)) Scene_RemoveNode(scene, n->id);
  handles.clear();
}

// Layers queued for removal still point at the old file's tilesets and cels, so the file is kept
// instead of freed here.
void retireFile(TileMapNode* map) {
  if (map->ase) map->retired.push_back(std::move(map->ase));
}

void mapDestroy(Node* node) {
  TileMapNode* map = Node_As<TileMapNode>(node);
  if (!map) return;
  map->ase.reset();
  map->retired.clear();
}

}  // namespace

LDtkLevelNode* CreateLDtkLevelNode(Scene* scene) {
  LDtkLevelNode* n = CreateNode<LDtkLevelNode>(scene);
  EventSubject_Init(&n->onEntitySpawned, n->node.arena);
  EventSubject_Init(&n->onReloaded, n->node.arena);
  return n;
}

TileMapNode* CreateTileMapNode(Scene* scene) {
  TileMapNode* n = CreateNode<TileMapNode>(scene);
  n->node.update = tileMapUpdate;
  n->node.getBounds = tileMapBounds;
  n->node.destroy = mapDestroy;
  return n;
}

TileMapLayer* CreateTileMapLayer(Scene* scene) {
  TileMapLayer* l = CreateNode<TileMapLayer>(scene);
  l->node.draw = tileMapLayerDraw;
  l->node.destroy = TileMapLayer_Destroy;
  l->node.getBounds = TileMapLayer_Bounds;
  return l;
}

TileLayerData TileLayerData_Clone(const TileLayerData& d) { return d; }

// Handles of removed layers are left out, so the result can be shorter than tileLayers.
std::vector<TileMapLayer*> TileMap_Layers(const TileMapNode* map) {
  std::vector<TileMapLayer*> out;
  for (NodeHandle h : map->tileLayers)
    if (TileMapLayer* l = Scene_ResolveAs<TileMapLayer>(map->node.scene, h)) out.push_back(l);
  return out;
}

TileMapNode* tileMapBuildNode(Scene* scene, const SceneNodeData& d, std::string_view projectDir) {
  TileMapNode* map = CreateTileMapNode(scene);
  map->settings = d.tilemap();
  map->projectDir = std::string(projectDir);
  // Set before buildTileMap runs, since the collision bodies copy these values when they are made.
  map->physics = {d.collisionLayer(), d.collisionMask(), d.friction(), d.restitution()};
  // The layers and bodies built below share the map's layer from the start.
  map->node.layer = static_cast<RenderLayer>(std::clamp<int64_t>(d.layer, 0, 7));
  map->node.name = d.name;
  if (map->settings.file.empty()) return map;
  std::string path = filePath(map);
  // The map keeps the file's tiles and tileset images: they count against
  // the scene's pictures, before they are decoded.
  ResourceManager* rm = scene && scene->game ? scene->game->resourceManager : nullptr;
  int64_t budget = kAsepriteFileBudget.work;
  // The smaller of the two limits applies. Taking the minimum as unsigned keeps the result within
  // the file budget, so it fits back into int64_t.
  if (rm) budget = (int64_t)std::min<uint64_t>(ResourceManager_PictureBudgetLeft(rm), uint64_t(budget));
  AsepriteError e;
  Aseprite* ase = Aseprite_Load(path, &e, budget);
  if (!ase) {
    if (e == AsepriteError::Too_Large && rm)
      Log_Error("TileMap {}: couldn't read {}: its tiles would take the scene's pictures past {} MiB", d.name, path,
                kScenePictureBytes >> 20);
    else
      Log_Error("TileMap {}: couldn't read {} ({})", d.name, path, AsepriteError_Name(e));
    // The node is returned even without its file, and buildTileMap and the frame playing both
    // check for a null ase.
    return map;
  }
  if (rm) rm->scenePictureBytes += uint64_t(ase->decodedBytes);
  map->ase.reset(ase);
  // The watcher in tileMapUpdate compares against this time to notice a change.
  map->modified = File_ModifiedTime(path);
  buildTileMap(map);
  return map;
}

void buildTileMap(TileMapNode* map) {
  if (!map->ase) return;
  const Aseprite& ase = *map->ase;
  Scene* scene = map->node.scene;
  const std::vector<std::string> listed = Aseprite_LayerListSplit(map->settings.layers);
  // These are views into listed, which must live as long as names does.
  const std::vector<std::string_view> names(listed.begin(), listed.end());
  std::string path = filePath(map);
  int64_t base =
      ase.frames.size() < 2 ? 0 : std::clamp<int64_t>(map->settings.frame, 0, (int64_t)ase.frames.size() - 1);
  // Must come before the loop, which prepares one entry per frame in map->frames.
  framesToPlay(map, base);
  for (const Chosen& c : chooseLayers(map, names)) {
    const AsepriteTileset& ts = ase.tilesets[(size_t)c.tileset];
    // A painted copy stands in for the file's cel in every frame, so a painted layer looks the
    // same throughout the animation.
    const AsepriteCel* synthetic = c.painted ? paintedCel(map, *c.painted, c.index) : nullptr;
    const AsepriteCel* baseCel = synthetic ? synthetic : celOf(ase, c.index, base);
    std::vector<const AsepriteCel*> cels;
    bool content = baseCel != nullptr;
    for (int64_t f : map->frames) {
      cels.push_back(synthetic ? synthetic : celOf(ase, c.index, f));
      content = content || cels.back();
    }
    // A layer with no cel in the base frame or in any played frame gets no node.
    if (!content) continue;
    TileMapLayer* l = CreateTileMapLayer(scene);
    l->node.name = std::string(c.name);
    l->layerName = std::string(c.name);
    l->layerIndex = c.index;
    l->tileset = &ts;
    l->opacity = c.opacity;
    l->base = baseCel;
    l->batch.tileSize = {(float)ts.tileWidth, (float)ts.tileHeight};
    l->batch.texture = tilesetTexture(scene, path, c.tileset);
    // Entries line up with map->frames, and a frame without a cel keeps an empty one, so showFrame
    // can use one position for all layers.
    for (const AsepriteCel* cel : cels) l->frames.push_back({cel, fillQuads(cel, ts, c.opacity)});
    l->node.layer = map->node.layer;
    Node_AddChild(&map->node, &l->node);
    map->built.push_back(Node_GetHandle(&l->node));
    map->tileLayers.push_back(Node_GetHandle(&l->node));
  }
  // Needs the layers registered in tileLayers; it gives them their first quads, size and position.
  showFrame(map, map->shown);
  if (map->settings.collision) buildTileCollision(map);
}

void showFrame(TileMapNode* map, int64_t position) {
  map->shown = position;
  for (TileMapLayer* l : TileMap_Layers(map)) {
    if (position < 0 || (size_t)position >= l->frames.size()) continue;
    const TileMapLayerFrame& f = l->frames[(size_t)position];
    l->batch.quads = f.quads;
    if (f.cel) {
      l->cells[0] = f.cel->width, l->cells[1] = f.cel->height;
      l->tiles = f.cel->tiles;
      l->node.position = {(float)f.cel->x, (float)f.cel->y};
    } else {
      l->cells[0] = l->cells[1] = 0;
      l->tiles = {};
    }
    l->batch.size = {(float)l->cells[0] * l->batch.tileSize.x, (float)l->cells[1] * l->batch.tileSize.y};
    // This runs on a live layer at each frame change, so TileMapLayer_Destroy may drop only what
    // the next draw can make again.
    TileMapLayer_Destroy(&l->node);  // the pre-drawn layer shows the old frame
  }
}

void TileMap_Rebuild(TileMapNode* map, AsepritePtr file) {
  queueRemoval(map, map->built);
  // Cleared so that buildTileMap finds only the new layers. The bodies need no removal of their
  // own, as their handles are in built too.
  map->tileLayers.clear();
  map->bodies.clear();
  map->collisionDirty = false;
  retireFile(map);
  // Painted cels stay readable for the layers drawn once more before the
  // scene removes them; they go with the next update.
  map->retiredCels.push_back(std::move(map->paintedCels));
  map->retiredTiles.push_back(std::move(map->paintedTiles));
  map->paintedCels.clear();
  map->paintedTiles.clear();
  map->ase = std::move(file);
  Game* game = map->node.scene ? map->node.scene->game : nullptr;
  // Changed textures are reloaded before buildTileMap asks for the tileset images.
  if (game && game->resourceManager) ResourceManager_ReloadChangedTextures(game->resourceManager);
  buildTileMap(map);
  Log_Info("TileMap {}: reloaded {}", map->node.name, map->settings.file);
}

void tileMapUpdate(Node* node, FrameEvents, double delta) {
  TileMapNode* map = Node_As<TileMapNode>(node);
  if (!map) return;
  map->retired.clear();
  map->retiredCels.clear();
  map->retiredTiles.clear();
  if (map->collisionDirty) {
    map->collisionDirty = false;
    // Must come before queueRemoval, which empties map->bodies. Otherwise built would keep the old
    // handles.
    for (NodeHandle h : map->bodies) std::erase(map->built, h);
    queueRemoval(map, map->bodies);
    buildTileCollision(map);
  }
  if (map->frames.size() > 1 && map->ase) {
    map->clock += delta;
    // A long delta can pass several frames: at 100 ms each, a clock of 0.25 s moves on two and
    // keeps 0.05 s. A duration of zero or less ends the loop, which could otherwise spin forever.
    for (;;) {
      int64_t f = map->frames[(size_t)map->shown];
      double d = f >= 0 && (size_t)f < map->ase->frames.size() ? map->ase->frames[(size_t)f].duration / 1000.0 : 0.1;
      if (d <= 0 || d > map->clock) break;
      map->clock -= d;
      showFrame(map, (map->shown + 1) % (int64_t)map->frames.size());
    }
  }
  Game* game = node->scene ? node->scene->game : nullptr;
  if (!game || !game->devKeys || map->settings.file.empty()) return;
  map->watchTimer -= delta;
  if (map->watchTimer > 0) return;
  map->watchTimer = kWatchSeconds;
  std::string path = filePath(map);
  int64_t t = File_ModifiedTime(path);
  if (t == 0 || t == map->modified) return;
  // Stored before loading, so a file that fails to load is reported once and tried again only when
  // its time changes. The old map stays up meanwhile.
  map->modified = t;
  AsepriteError e;
  Aseprite* ase = Aseprite_Load(path, &e);
  if (!ase) {
    Log_Error("TileMap {}: reloading {}: {}", node->name, path, AsepriteError_Name(e));
    return;
  }
  TileMap_Rebuild(map, AsepritePtr(ase));
}

}  // namespace ambervane
