// The keyboard's record for scripts and the checks that read it.
#include "editor/script_driver/script_keyboard.h"

#include <vector>

#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/store/msg.h"
#include "editor/store/update.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

// A script presses a key at a time; more Actions than this between two key
// lines are kept as the first ones and a count.
constexpr size_t kActionsKept = 64;

struct KeyRecord {
  std::vector<Action> actions;
  size_t more = 0;
  bool dryRun = false;
};
KeyRecord g_keys;

bool noteAction(Action a) {
  if (g_keys.actions.size() < kActionsKept)
    g_keys.actions.push_back(a);
  else
    g_keys.more++;
  return g_keys.dryRun;
}

// "actions_run LIST": the Actions that arrived since the last key or type
// line, by name, ", " between them ("none" for none).
Outcome actionsRun(const CheckCtx& c) {
  std::string names;
  for (Action a : g_keys.actions) names += (names.empty() ? "" : ", ") + std::string(ambervane::Enum_Name(a));
  if (g_keys.more) names += " and " + std::to_string(g_keys.more) + " more";
  return Check_Exact(c, names.empty() ? "none" : names);
}

// Every tool that follows the driver's steps, in tool order.
void toolsFollow(const State* s, ScriptStep step) {
  for (const ToolChecks* tool : Tool_Checks())
    if (tool->driverStep) tool->driverStep(s, step);
}

const CheckRow kKeyboardChecks[] = {
    {"actions_run", "actions_run ACTION, ACTION, ...|none",
     "The editor's Actions that ran since the last key or type line.", actionsRun},
};

}  // namespace

void Script_KeyboardStart() {
  g_keys = KeyRecord{};
  Update_SetActionObserver(noteAction);
  toolsFollow(nullptr, ScriptStep::Starts);
}

void Script_KeyboardEnd() {
  Update_SetActionObserver(nullptr);
  g_keys = KeyRecord{};
  toolsFollow(nullptr, ScriptStep::Ends);
}

void Script_KeyLineBegins(const State& s) {
  g_keys.actions.clear();
  g_keys.more = 0;
  toolsFollow(&s, ScriptStep::Key_Line);
}

bool Script_KeysDryRun(std::string_view word, std::string* why) {
  if (word != "on" && word != "off") {
    *why = "expected on or off";
    return false;
  }
  g_keys.dryRun = word == "on";
  toolsFollow(nullptr, g_keys.dryRun ? ScriptStep::Dry_Run_On : ScriptStep::Dry_Run_Off);
  return true;
}

std::span<const CheckRow> Script_KeyboardChecks() { return kKeyboardChecks; }

}  // namespace ambervane_editor
