// Type records of the LDtk level's node kinds.
#include "engine/core/kind_types.h"
#include "engine/importers/ldtk_nodes.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

// Each list holds just the embedded member, so pointers into the project, textures and draw flags
// are absent from these type records.
const FieldInfo LDTK_VIEW_FIELDS[] = {AMBERVANE_EMBED(LDtkLevelView, node, Node)};
// The tile layer embeds a TileMapLayer where the other three kinds embed a Node directly.
const FieldInfo LDTK_TILE_LAYER_FIELDS[] = {AMBERVANE_EMBED(LDtkTileLayer, layer, TileMapLayer)};
const FieldInfo LDTK_ENTITY_LAYER_FIELDS[] = {AMBERVANE_EMBED(LDtkEntityLayer, node, Node)};
const FieldInfo LDTK_ENTITY_FIELDS[] = {AMBERVANE_EMBED(LDtkEntityNode, node, Node)};

}  // namespace

AMBERVANE_DEFINE_KIND(LDtkLevelView, LDTK_VIEW_FIELDS)
AMBERVANE_DEFINE_KIND(LDtkTileLayer, LDTK_TILE_LAYER_FIELDS)
AMBERVANE_DEFINE_KIND(LDtkEntityLayer, LDTK_ENTITY_LAYER_FIELDS)
AMBERVANE_DEFINE_KIND(LDtkEntityNode, LDTK_ENTITY_FIELDS)

}  // namespace ambervane
