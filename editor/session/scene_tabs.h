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
// Closes the scene's tab unless it is the only one; closing the current
// scene's tab makes its neighbour current.
void closeSceneTab(State& s, int64_t index);

}  // namespace ambervane_editor
