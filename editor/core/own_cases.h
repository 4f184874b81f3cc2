// applyMsg's own cases: the families the application core handles itself
// (workspace, viewport, scene tree, inspector, asset browser, node events,
// scripts, components and the Add Node dialog). Cases whose tool is not
// built yet say so on the console.
#pragma once

#include <vector>

#include "editor/core/update.h"

namespace ambervane_editor {

Command applyOwn(State& s, const Msg& m);

// The scene tree's visible rows: node indices in display order, the
// subtrees of collapsed nodes left out.
std::vector<int64_t> SceneTreeRows(const SceneDef& scene);

// Makes the scene current (its tab shows, nothing selected, the view's drag
// ends).
void openScene(State& s, int64_t index);

// Scene-list operations of the scene tree and the browser.
Command Scene_DoAction(State& s, SceneOp op, int64_t scene);

}  // namespace ambervane_editor
