// The menu and keymap actions, and the requests of the workspace that start
// with one: exporting the game, importing assets, pasting copied nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/store/update.h"

namespace ambervane_editor {

// The menu and keymap actions.
Command handleAction(State& s, Action a);
// Exports the project to the targets (one bit per export target). A target
// writing outside the project folder where the user hasn't confirmed it
// opens the question first (the export starts on its answer), unless
// `destinationsConfirmed` says the user just confirmed them.
Command Export_Start(State& s, ExportTargetSet targets, bool destinationsConfirmed = false);
// Pastes the node clipboard under the target (-1: the scene's end, or the
// component's root) after the component containment check; selects the
// pasted roots. A refused paste writes a warning and inserts nothing.
std::vector<int64_t> Scene_PasteChecked(State& s, SceneDef& scene, int64_t target);

}  // namespace ambervane_editor
