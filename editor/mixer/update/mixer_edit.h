// The Mixer tab's upkeep beside its messages: the name field's typed text
// kept only while it belongs to the bus as it is.
#pragma once

#include "editor/store/state.h"

namespace ambervane_editor {

// Drops the text typed into a bus's name field when the bus is gone or no
// longer has the name it had after that typing: undo, redo or another
// project changed it, and the field shows the bus's own name again.
void Mixer_DropStaleRename(State& s);

}  // namespace ambervane_editor
