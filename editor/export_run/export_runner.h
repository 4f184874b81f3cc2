// The export inside the editor: the targets planned and queued as jobs,
// their steps performed on the UI thread, commands run as child processes
// read on ticks every 0.1 s, their output in the Output tab and the results
// on the console. Nothing blocks: a tick reads only what the pipe holds.
#pragma once

#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// Plans every target of the set (lowest first) and queues the planned ones;
// targets that fail planning are counted and logged. The project was saved
// by the caller. Returns the command that performs the first steps; while
// the player is being built (its lines in the Output tab) the export waits
// on its ticks and begins once that build has ended, or, when that build
// failed, drops its targets as failed and leaves the build's lines.
Command ExportRun_Queue(State& s, ExportTargetSet targets);
// One poll of the running command (the Export_Tick message).
Command ExportRun_Tick(State& s);

}  // namespace ambervane_editor
