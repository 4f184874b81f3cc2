// What the keyboard ran while a script plays: the Actions that arrived
// since the last key or type line, and a dry run in which the keymaps'
// chords are noted and not run (so a table of every chord leaves the editor
// as it was). The tools whose own editors take keys follow the same steps
// (tool_checks.h's driverStep).
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

struct State;

// From the script's start to its end: the Actions are noted (the tools
// follow the script's start and end).
void Script_KeyboardStart();
void Script_KeyboardEnd();
// A key or type line begins: what was noted before it is forgotten.
void Script_KeyLineBegins(const State& s);
// "keys_dry_run on|off"; false with *why for another word.
bool Script_KeysDryRun(std::string_view word, std::string* why);

}  // namespace ambervane_editor
