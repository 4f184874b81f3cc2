// The game's input actions: copying and comparison (the default set new and
// demo projects start with, DefaultActions, comes with the project model).
#pragma once

#include <vector>

#include "editor/project/new_project.h"
#include "editor/project/project.h"

namespace ambervane_editor {

inline ActionDef ActionDef_Clone(const ActionDef& a) { return a; }
// Same actions in the same order: names, deadzones and bindings equal.
bool actionsEqual(const std::vector<ActionDef>& a, const std::vector<ActionDef>& b);

}  // namespace ambervane_editor
