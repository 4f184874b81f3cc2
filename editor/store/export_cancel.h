// Cancelling a running export: Quit, switching projects and the export's
// own Cancel all stop it the same way.
#pragma once

#include <string>

#include "editor/store/state.h"

namespace ambervane_editor {

// Kills the running command's process group, keeps its last output in the
// Output tab, drops every queued target (and an export waiting for the
// answer about files changed on disk) and logs "Export cancelled"; nothing
// when no export runs.
void Export_Cancel(State& s);

// One line of an export command's output: collected for the next step when
// the running step captures, else shown in the Output tab.
void Export_OutputLine(State& s, std::string line);

}  // namespace ambervane_editor
