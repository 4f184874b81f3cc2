// The component actions the other tools share: an instance added where a
// browser drop or the Components family puts it, the rename commit, a new
// component from the Add Node dialog and the Save as Component action. The
// Components family's messages are the components tool's (editor/components).
#pragma once

#include <string>
#include <string_view>

#include "editor/store/update.h"

namespace ambervane_editor {

// Whether asset `i` is a component.
bool Component_IsAsset(const State& s, int64_t i);
// Rewrites the generated assets file, which names every component; a
// failure is a warning (the component itself is made).
void Component_WriteAssetsFile(State& s);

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
