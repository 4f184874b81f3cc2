// The scene tree panel: the current scene's nodes as coloured tree rows
// (kind icon and colour, hidden mark, script badge), selection with Ctrl and
// Shift, drag and drop with a drop indicator and auto-scroll, the inline
// rename field, and the header with the Add node and Delete node buttons.
// Like every view it reads the state and only queues messages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/project/tree_rows.h"
#include "editor/main_view/colored_tree.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The widget keys of the tree, its scroll container and the rename field.
inline constexpr std::string_view kSceneTreeKey = "scene-tree";
inline constexpr std::string_view kSceneTreeScrollKey = "scene-tree-scroll";
inline constexpr std::string_view kSceneTreeRenameKey = "scene-tree-rename";

// The panel itself is the workspace's `sceneTreeView` slot (panel_chrome.h).

// The display rows of the scene's visible rows (`rows`, from the row
// window), labels pointing into the scene's names.
void SceneTree_DisplayRows(const State& s, const SceneDef& scene, std::span<const TreeRow> rows, const orvel::Theme& th,
                           std::vector<ColoredTreeRow>& out);

// Where a drop at row fraction f (mouse y minus the rows' top, over the row
// height) lands: a target node (-1 for the top level) and a position.
struct DropPlace {
  int64_t target = -1;
  DropPosition position = DropPosition::Inside;
};
DropPlace SceneTree_DropPlace(const SceneDef& scene, std::span<const TreeRow> rows, float f);
// Whether dragging node `dragged` to `place` is a move the scene allows
// (not into its own subtree; a component scene keeps its single root).
bool SceneTree_DropLegal(const SceneDef& scene, int64_t dragged, DropPlace place);

// The drop indicator's rectangle for a legal place, relative to the rows'
// top-left corner, the rows `width` wide; `box` true for a drop inside.
struct IndicatorRect {
  orvel::Rect rect;
  bool box = false;
};
IndicatorRect SceneTree_IndicatorRect(const SceneDef& scene, std::span<const TreeRow> rows, DropPlace place,
                                      float rowHeight, float width, const orvel::Theme& th);

}  // namespace ambervane_editor
