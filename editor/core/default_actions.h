// The game's input actions: the default set new and demo projects start
// with, copying and comparison.
#pragma once

#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// ui_left, ui_right, ui_up, ui_down, ui_accept and ui_cancel with their
// key and gamepad bindings, deadzone 0.5.
std::vector<ActionDef> DefaultActions();
inline ActionDef ActionDef_Clone(const ActionDef& a) { return a; }
// Same actions in the same order: names, deadzones and bindings equal.
bool actionsEqual(const std::vector<ActionDef>& a, const std::vector<ActionDef>& b);

}  // namespace ambervane_editor
