// The UI test scripts' language as the driver knows it: every command with
// its arguments and what it does, the header lines a script may begin
// with, and the reference page written from them (docs/ui-scripts.md,
// `ambervane-editor --script-reference`).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ambervane_editor {

// One command of a script line: the name, its arguments as a user writes
// them, the group it is listed under and what it does.
struct ScriptCommandRow {
  std::string_view name;
  std::string_view usage;
  std::string_view group;
  std::string_view what;
};

// Every command a script line may begin with, flow commands included; a
// name not in this table fails its line as an unknown command.
std::span<const ScriptCommandRow> Script_Commands();
bool Script_IsCommand(std::string_view name);

// One header line ("# NAME: VALUE", or "# NAME" alone): what the runner
// (tests/ui_scripts/run_script.cmake) or the driver does for it.
struct ScriptHeaderRow {
  std::string_view name;
  std::string_view usage;
  std::string_view what;
};
std::span<const ScriptHeaderRow> Script_HeaderLines();

// The reference page in Markdown, written from the tables above and the
// check tables (Script_CheckGroups).
std::string Script_Reference();

}  // namespace ambervane_editor
