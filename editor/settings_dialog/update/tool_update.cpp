// The Settings dialog's part in the editor's actions: Settings... opens it.
#include "editor/settings_dialog/update/settings_dialog.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::settings_dialog_tool {

namespace {

bool action(State& s, Action a, Command*) {
  if (a != Action::Open_Settings) return false;
  SettingsDialog_Open(s);
  return true;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{.action = action};

}  // namespace ambervane_editor::settings_dialog_tool
