// The scene tabs above the viewport: making a scene current and closing a
// tab. The scene queries every tool shares come with them.
#pragma once

#include <cstdint>

#include "editor/store/scene_queries.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// Makes the scene current (its tab shows, nothing selected, the view's drag
// ends).
void openScene(State& s, int64_t index);
// Opens the scene (a component's tab too) and makes the node its primary
// selected node; nothing when either index names nothing.
void Scene_GoToNode(State& s, int64_t scene, int64_t node);
// Closes the scene's tab unless it is the only one; closing the current
// scene's tab makes its neighbour current.
void closeSceneTab(State& s, int64_t index);

}  // namespace ambervane_editor
