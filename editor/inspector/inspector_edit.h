// The inspector's messages: number text, node fields, texts, flags, layers
// and points of the primary selected node. Every stored value is clamped
// here, whatever the widget sent.
#pragma once

#include "editor/core/update.h"

namespace ambervane_editor {

// Applies a message of the Inspector family (applyMsg's own case).
Command Inspector_Apply(State& s, const Msg& m);

}  // namespace ambervane_editor
