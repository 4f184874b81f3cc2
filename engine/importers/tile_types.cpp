// Type records of the tile map and LDtk level node kinds.
#include "engine/core/kind_types.h"
#include "engine/importers/tile_nodes.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

const FieldInfo LDTK_LEVEL_FIELDS[] = {
    AMBERVANE_EMBED(LDtkLevelNode, node, Node),
    AMBERVANE_EVENT(LDtkLevelNode, onEntitySpawned,
                    "An entity's node was made (built, or added by a hot reload; data: the node)",
                    "node := cast(^e.Node)data.(rawptr)"),
    AMBERVANE_EVENT(LDtkLevelNode, onReloaded,
                    "Its LDtk file changed and the level was updated (dev runs: Play from the editor)", ""),
};
const FieldInfo TILE_MAP_FIELDS[] = {AMBERVANE_EMBED(TileMapNode, node, Node)};
const FieldInfo TILE_MAP_LAYER_FIELDS[] = {AMBERVANE_EMBED(TileMapLayer, node, Node)};

}  // namespace

AMBERVANE_DEFINE_KIND(LDtkLevelNode, LDTK_LEVEL_FIELDS)
AMBERVANE_DEFINE_KIND(TileMapNode, TILE_MAP_FIELDS)
AMBERVANE_DEFINE_KIND(TileMapLayer, TILE_MAP_LAYER_FIELDS)

}  // namespace ambervane
