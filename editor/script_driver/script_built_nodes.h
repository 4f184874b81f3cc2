// What the script checks ask of the live nodes the viewport preview built.
// Kept apart from the checks because the physics records can't share a
// translation unit with the editor's script catalog.
#pragma once

#include <cstdint>
#include <string_view>

namespace ambervane {
struct Node;
}

namespace ambervane_editor {

// Whether a built node is a physics area.
bool BuiltNode_IsArea(const ambervane::Node* n);

struct CheckCtx;
// The node the viewport's preview built for the primary selected node, or
// null.
const ambervane::Node* BuiltNode_Selected(const CheckCtx& c);
// The children of `n`'s children named `name`, counted.
int64_t BuiltNode_GrandchildrenNamed(const ambervane::Node* n, std::string_view name);

}  // namespace ambervane_editor
