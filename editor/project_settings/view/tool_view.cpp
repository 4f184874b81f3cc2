// What the Project Settings tool shows: its dialog, beneath the export's
// prompt (which its Export tab may raise), and the Settings dialog's
// Project tab.
#include "editor/main_view/tool_views.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "editor/store/state.h"

namespace ambervane_editor::project_settings_tool {

namespace {

bool dialogOpen(const State& s) { return s.projectSettingsWork.open && !s.projectSettingsWork.embedded; }

constexpr ToolDialog kDialogs[] = {{dialogOpen, ProjectSettings_DialogView, DialogLayer::Export_Prompt}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .dialogs = kDialogs,
    .settingsTab = SettingsTab::Project,
    .settingsTabBody = ProjectSettings_SettingsTab,
};

}  // namespace ambervane_editor::project_settings_tool
