// applyMsg's own cases: the families the application core handles itself
// (workspace, viewport, scene tree, inspector, asset browser, node events,
// scripts, components and the Add Node dialog). Cases whose tool is not
// built yet say so on the console.
#pragma once

#include <string_view>
#include <vector>

#include "editor/core/update.h"

namespace ambervane_editor {

Command applyOwn(State& s, const Msg& m);

// The scene tree's visible rows: node indices in display order, the
// subtrees of collapsed nodes left out.
std::vector<int64_t> SceneTreeRows(const SceneDef& scene);

// Joints name their bodies, so a body may not take another body's name:
// its joints would then hold both. True when a body other than `node` is
// named `name`.
bool Scene_BodyNameTaken(const SceneDef& scene, int64_t node, std::string_view name);

// Makes the scene current (its tab shows, nothing selected, the view's drag
// ends).
void openScene(State& s, int64_t index);
// The scenes that have a tab above the viewport, in tab order: the
// project's scenes whose tab was not closed and the opened components.
std::vector<int64_t> ViewportTabScenes(const State& s);
// Closes the scene's tab unless it is the only one; closing the current
// scene's tab makes its neighbour current.
void closeSceneTab(State& s, int64_t index);

// Pastes the node clipboard under the target (-1: the scene's end, or the
// component's root) after the component containment check; selects the
// pasted roots. A refused paste writes a warning and inserts nothing.
std::vector<int64_t> Scene_PasteChecked(State& s, SceneDef& scene, int64_t target);

// A world point in the space of a parent (identity for the top level or a
// parent that collapses the plane), each coordinate rounded to 1/scale.
Vec2 Scene_PointInParent(const SceneDef& scene, int64_t parent, Vec2 p, float scale);

// Centres the game area in the viewport at a zoom that shows it whole.
void Viewport_Fit(State& s);

// Scene-list operations of the scene tree and the browser.
Command Scene_DoAction(State& s, SceneOp op, int64_t scene);

}  // namespace ambervane_editor
