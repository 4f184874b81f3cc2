// Cancelling a running export: Quit, switching projects and the export's
// own Cancel all stop it the same way.
#pragma once

#include "editor/store/state.h"

namespace ambervane_editor {

// Kills the running command's process group, keeps its last output in the
// Output tab, drops every queued target and logs "Export cancelled";
// nothing when no export runs.
void Export_Cancel(State& s);

}  // namespace ambervane_editor
