// What the Settings dialog shows: the dialog, beneath the New Project
// dialog and the prompts, and the Help menu's Keyboard Shortcuts item.
#include "editor/main_view/tool_views.h"
#include "editor/settings_dialog/view/settings_dialog_view.h"
#include "editor/store/state.h"

namespace ambervane_editor::settings_dialog_tool {

namespace {

constexpr ToolDialog kDialogs[] = {
    {[](const State& s) { return s.settingsDialog.open; }, SettingsDialog_View, DialogLayer::New_Project},
};

constexpr ToolMenuBarItem kMenuBarItems[] = {
    {"Help", "User Manual", "Keyboard Shortcuts", [] { return Msg_Make(Open_Keyboard_Settings{}); }},
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{.dialogs = kDialogs, .menuBarItems = kMenuBarItems};

}  // namespace ambervane_editor::settings_dialog_tool
