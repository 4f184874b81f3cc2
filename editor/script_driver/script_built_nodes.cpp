/*
 * Tells whether a live engine node is a physics area by a cast.
 */
#include "editor/script_driver/script_built_nodes.h"

#include "engine/core/node.h"
#include "engine/physics/physics.h"

namespace ambervane_editor {

bool BuiltNode_IsArea(const ambervane::Node* n) { return ambervane::Node_As<ambervane::Area>(n) != nullptr; }

}  // namespace ambervane_editor
