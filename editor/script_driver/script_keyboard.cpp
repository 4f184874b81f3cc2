// The keyboard's record for scripts and the checks that read it.
#include "editor/script_driver/script_keyboard.h"

#include <memory>
#include <vector>

#include "code_editor/keymap.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/code_tabs/update/code_tabs.h"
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
  int64_t typedAtKey = 0;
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

// "code_key_action NAME": the code editor's Action the shown code tab's
// last bound chord resolved to ("None" before any).
Outcome codeKeyAction(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Outcome{"no code tab shown", false};
  return Check_Exact(c, std::string(code_editor::action_name(t->editor.last_key_action)));
}

// "code_texts_typed N": the text events the shown code tab typed (into its
// text, palette, find field or a tool window) since the last key or type line.
Outcome codeTextsTyped(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Outcome{"no code tab shown", false};
  return Check_Exact(c, std::to_string(t->editor.texts_typed - g_keys.typedAtKey));
}

const CheckRow kKeyboardChecks[] = {
    {"actions_run", actionsRun},
    {"code_key_action", codeKeyAction},
    {"code_texts_typed", codeTextsTyped},
};

}  // namespace

void Script_KeyboardStart() {
  g_keys = KeyRecord{};
  Update_SetActionObserver(noteAction);
}

void Script_KeyboardEnd() {
  Update_SetActionObserver(nullptr);
  g_keys = KeyRecord{};
}

void Script_KeyLineBegins(const State& s) {
  g_keys.actions.clear();
  g_keys.more = 0;
  if (CodeHostTab* t = CodeHost_Shown(s)) {
    g_keys.typedAtKey = t->editor.texts_typed;
    t->editor.last_key_action = code_editor::Action::None;
  }
}

bool Script_KeysDryRun(std::string_view word, std::string* why) {
  if (word != "on" && word != "off") {
    *why = "expected on or off";
    return false;
  }
  g_keys.dryRun = word == "on";
  for (const std::unique_ptr<CodeHostTab>& t : codeHost.tabs) t->editor.keys_dry_run = g_keys.dryRun;
  return true;
}

std::span<const CheckRow> Script_KeyboardChecks() { return kKeyboardChecks; }

}  // namespace ambervane_editor
