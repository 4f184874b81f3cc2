// Components: the Components family's messages (open a component's tab,
// add an instance, start a new component or a component rename, make an
// instance unique; the update Components_Update is declared with the other
// families'), the rename commit, a new component from the Add Node dialog
// and the Save as Component action.
#pragma once

#include <string>
#include <string_view>

#include "editor/store/update.h"

namespace ambervane_editor {

// Commits the pending component rename; the outcome goes to the console.
void Component_CommitRename(State& s);

// A new component whose root is a node of this kind (named by the type or
// the kind), written at once and opened.
void Component_NewFromKind(State& s, ambervane::SceneNodeKind kind, const std::string& typeName);

// Adds an instance of the component at `path` to the current scene at a
// world point, under the primary node (or a component's root); refused when
// the component holds the current component scene.
void Component_AddInstance(State& s, const std::string& path, Vec2 world);

// The primary node's branch becomes a component and the node an instance.
void Component_SaveBranch(State& s);

}  // namespace ambervane_editor
