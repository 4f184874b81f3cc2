// The Project Settings tool's part in the editor's actions (Project
// Settings... opens it on its General tab) and in a project's opening.
#include "editor/project_settings/update/project_settings_update.h"
#include "editor/store/project_settings_work.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::project_settings_tool {

namespace {

bool action(State& s, Action a, Command*) {
  if (a != Action::Open_Project_Settings) return false;
  ProjectSettings_Open(s, ProjectSettingsTab::General);
  return true;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{.projectOpened = ProjectSettings_ProjectOpened, .action = action};

}  // namespace ambervane_editor::project_settings_tool
