// What each tool folder's checks part registers (its checks/tool_checks.cpp):
// its UI-script checks, its commands, the messages "send" makes for it and
// the pictures thumbnail_has_color reads.
// The list is generated from the tool folders (editor/CMakeLists.txt), in
// name order; the driver asks the tools after its own tables, and names are
// unique across them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_commands.h"

namespace ambervane_editor {

// A command line ("outside_git ARGS..."); the result says, as
// Script_RunCommand's does, whether the next line may run in the same frame.
struct ToolCommandRow {
  std::string_view name;
  bool (*run)(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l);
};

// "send NAME VALUE": the message NAME made from VALUE and queued
// (Script_LineQueued), or the line failed.
struct ScriptSendRow {
  std::string_view name;
  bool (*send)(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value);
};

// A picture the tool keeps, for "thumbnail_has_color NAME ...": its name
// and its last pixels (RGBA), null when none was drawn.
struct ScriptPictureRow {
  std::string_view name;
  const std::vector<uint8_t>* (*pixels)();
};

// Where the driver is, for a tool whose own editors a script drives: a
// script starts or ends, a key or type line begins, keys_dry_run switches.
enum class ScriptStep { Starts, Ends, Key_Line, Dry_Run_On, Dry_Run_Off };

struct ToolChecks {
  // The heading of the tool's checks in the script reference.
  std::string_view title;
  std::span<const CheckRow> checks;
  std::span<const ToolCommandRow> commands;
  std::span<const ScriptSendRow> sends;
  std::span<const ScriptPictureRow> pictures = {};
  // While a wait_until line waits on `check` (the check's name and what
  // follows it), every few seconds: asks again for what the check waits on
  // when it is one of the tool's (a server still starting answers an early
  // request with nothing), true when it asked. Null: its checks only read.
  bool (*nudge)(const State& s, std::string_view check) = nullptr;
  // Follows the driver's steps: while a script runs, the tool's file
  // dialogs are only recorded (the script answers them); from a key or type
  // line (`s` given, else null) its checks count what the line typed; in a
  // dry run its own chords note their Action and do not run. Null: it
  // follows none.
  void (*driverStep)(const State* s, ScriptStep step) = nullptr;
  // Whether the tool's checks answer with no scene open (they read the
  // project and the tool, never a scene). False: a check of the tool fails
  // while no scene is open.
  bool withoutScene = false;
};

// Every tool's record, in tool name order.
std::span<const ToolChecks* const> Tool_Checks();

}  // namespace ambervane_editor
