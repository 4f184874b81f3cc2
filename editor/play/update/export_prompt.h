// The question before an export writes outside the project folder. A
// project names its output folder in its own export.ini, so a project
// someone sent could send the game over any folder of the user's: an
// interactive export whose output folder or archive leads outside the
// project (a "../" path, an absolute one, a link) waits until the user
// confirms those destinations, and the confirmation is kept per user for
// that project folder. Typing the folder in Project Settings > Export is
// the user's own choice and confirms it too.
#pragma once

#include "editor/store/state.h"

namespace ambervane_editor {

// When the export of `targets` would write outside the project folder to a
// destination the user has not confirmed for it, opens the prompt naming
// every such destination and returns true: nothing is saved or written.
bool ExportPrompt_Ask(State& s, ExportTargetSet targets);
// The user's answer; the targets to export now (none when cancelled or no
// prompt was open). Exporting there keeps each destination's confirmation
// (a confirmation that can't be kept is logged; the export still runs).
ExportTargetSet ExportPrompt_Answer(State& s, bool exportThere);

// What the prompt says, line by line: the destinations with their targets
// (and where a link leads), then why it asks.
std::vector<std::string> ExportPrompt_Lines(const State& s);

}  // namespace ambervane_editor
