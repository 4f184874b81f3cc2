// The Settings dialog's part in the editor's actions (Settings... opens it)
// and its number fields.
#include "editor/settings_dialog/update/settings_dialog.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::settings_dialog_tool {

namespace {

bool action(State& s, Action a, Command*) {
  if (a != Action::Open_Settings) return false;
  SettingsDialog_Open(s);
  return true;
}

std::optional<Msg> numberMsg(const NumberTarget& t, double value) {
  const auto* f = std::get_if<SettingsField>(&t);
  if (!f) return std::nullopt;
  return Msg_Make(Settings_Value_Changed{*f, value});
}

constexpr ToolFields kFields{.numberMsg = numberMsg};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{.action = action, .fields = &kFields};

}  // namespace ambervane_editor::settings_dialog_tool
