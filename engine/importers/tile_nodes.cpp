// LDtk level and tile map nodes: constructors and the loaders' places. The
// LDtk and Aseprite readers are not built yet.
#include "engine/importers/tile_nodes.h"

#include "engine/core/log.h"
#include "engine/importers/tile_draw.h"

namespace ambervane {

namespace {
void tileMapUpdate(Node*, FrameEvents, double) {}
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
  return n;
}

TileMapLayer* CreateTileMapLayer(Scene* scene) {
  TileMapLayer* l = CreateNode<TileMapLayer>(scene);
  l->node.draw = tileMapLayerDraw;
  l->node.destroy = tileMapLayerDestroy;
  l->node.getBounds = tileMapLayerBounds;
  return l;
}

void* Aseprite_Load(std::string_view, std::string* error) {
  Log_NotBuilt("Reading Aseprite files");
  *error = "Aseprite files can't be read yet";
  return nullptr;
}

}  // namespace ambervane
