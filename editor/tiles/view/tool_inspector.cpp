// What the Tiles tool puts into the inspector: the TileMap section.
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/tiles/view/tile_map_rows.h"

namespace ambervane_editor::tiles_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::TileMap};

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = tileMapInspectorRows,
};

}  // namespace ambervane_editor::tiles_tool
