// Opening a project file in the user's own code editor (the program and
// argument template of the editor settings): the file must be a regular file
// inside the project folder, the program starts with an argument vector
// (never through a shell), and the editor watches it for a while so that a
// program failing at once is reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/update.h"

namespace ambervane_editor {

struct State;

// Why `file` may not be handed to an outside program: empty when it is a
// regular file inside the project folder (symbolic links resolved), else the
// console's reason.
std::string Outside_FileProblem(const State& s, std::string_view file);

// Starts the outside code editor on the file at the line (at least 1) and
// returns the delayed Editor_Process_Check that watches it, or nothing when
// the file is refused or no program started (the console says why).
Command Script_OpenOutside(State& s, std::string_view file, int64_t line);

// Opens the file where the settings say: a script tab of the built-in
// editor (store/open_scripts.h, beside whose functions it is defined on the
// tools floor), else the outside code editor.
Command Script_Open(State& s, const std::string& file, int64_t line);

// The delayed Editor_Process_Check that follows a program just started and
// watched (Editor_WatchProcess).
Command Editor_WatchCommand();

// Polls the watched programs, writes their failures on the console, and
// returns the next check while any is left.
Command Editor_ProcessCheck(State& s);

}  // namespace ambervane_editor
