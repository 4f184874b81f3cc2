// The export inside the editor: the targets planned and queued as jobs,
// their file steps (copies, the pack, archives) performed on a worker thread
// one at a time, commands run as child processes read on ticks every 0.1 s,
// their output in the Output tab and the results on the console. Nothing
// blocks: a tick reads only what the pipe holds, and a file step of a large
// game takes its seconds off the UI thread.
#pragma once

#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// Plans every target of the set (lowest first) and queues the planned ones;
// targets that fail planning are counted and logged. The project was saved
// by the caller. Returns the command that performs the first steps (after
// a cancelled export's file step has ended, which may still be writing
// into the same folder, and after the fonts' MSDF atlases being made and
// the atlases being packed, whose files it copies); while the player is
// being built (its lines in the Output tab) the export waits on its ticks
// and begins once that build has ended, or, when that build failed, drops
// its targets as failed and leaves the build's lines.
Command ExportRun_Queue(State& s, ExportTargetSet targets);
// One poll of the running command (the Export_Tick message).
Command ExportRun_Tick(State& s);
// A file step's worker ended: its lines go to the Output tab and the job
// goes on or fails. A result of a cancelled export only counts its thread
// as ended.
Command ExportRun_FileStepDone(State& s, const Export_File_Step_Done& d);

}  // namespace ambervane_editor
