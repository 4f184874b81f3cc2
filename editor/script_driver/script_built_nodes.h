// What the script checks ask of the live nodes the viewport preview built.
// Kept apart from the checks because the physics records can't share a
// translation unit with the editor's script catalog.
#pragma once

namespace ambervane {
struct Node;
}

namespace ambervane_editor {

// Whether a built node is a physics area.
bool BuiltNode_IsArea(const ambervane::Node* n);

}  // namespace ambervane_editor
