// What the Project Settings tool shows: its dialog, beneath the export's
// prompt (which its Export tab may raise), the Settings dialog's Project
// tab, and the View menu's Grid Settings... item.
#include "editor/main_view/tool_views.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "editor/store/state.h"

namespace ambervane_editor::project_settings_tool {

namespace {

bool dialogOpen(const State& s) { return s.projectSettingsWork.open && !s.projectSettingsWork.embedded; }

// The Project tab's editors other than General need the wider dialog.
float settingsTabWidth(const State& s) { return s.projectSettingsWork.tab != ProjectSettingsTab::General ? 760 : 640; }

constexpr ToolDialog kDialogs[] = {{dialogOpen, ProjectSettings_DialogView, DialogLayer::Export_Prompt}};

constexpr ToolMenuBarItem kMenuBarItems[] = {
    {"View", "Snap to Grid", "Grid Settings...", [] { return Msg_Make(Open_Grid_Settings{}); }},
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .dialogs = kDialogs,
    .settingsTab = SettingsTab::Project,
    .settingsTabBody = ProjectSettings_SettingsTab,
    .settingsTabWidth = settingsTabWidth,
    .menuBarItems = kMenuBarItems,
};

}  // namespace ambervane_editor::project_settings_tool
