// Project archives in the editor: the export request and its save dialog,
// the archive messages (dialog results and job results), and the jobs
// started as worker-thread commands. The handler ProjectArchive_Update is
// declared with the other tool handlers (editor/core/tool_handlers.h).
#pragma once

#include "editor/store/update.h"

namespace ambervane_editor {

// Keeps the history flag and opens the save dialog for the archive's path.
Command ProjectArchive_Export(State& s, bool withHistory);

// The open dialog for an archive to unpack.
Command ProjectArchive_Open(const State& s);

}  // namespace ambervane_editor
