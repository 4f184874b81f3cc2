// The Git tab's messages: snapshot reads, operations and diffs as worker
// jobs, their results reported on the console. Git_Update is declared with
// the other tool handlers.
#pragma once

#include <string>

#include "editor/store/update.h"

namespace ambervane_editor {

// Starts a snapshot read unless one runs (then one more read follows it).
Command Git_Refresh(State& s);

// The main view asks for a read on a frame where none runs and files may
// have changed, or nothing was read yet (a read that failed is not retried
// by itself: the user's Refresh does that).
bool Git_RefreshDue(const State& s);

// The project folder made absolute, the folder as stored when that fails;
// snapshots are compared with it byte for byte.
std::string Git_ProjectFolder(const State& s);

}  // namespace ambervane_editor
