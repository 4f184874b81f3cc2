// The Project Settings tool's part in the editor's actions (Project
// Settings... opens it on its General tab), in a project's opening and in
// the Settings dialog, whose Project tab holds a working copy of its own.
#include "editor/project_settings/update/project_settings_update.h"
#include "editor/project_settings/update/project_settings_work.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::project_settings_tool {

namespace {

bool action(State& s, Action a, Command*) {
  if (a != Action::Open_Project_Settings) return false;
  ProjectSettings_Open(s, ProjectSettingsTab::General);
  return true;
}

// The Settings dialog's Apply and Save apply the embedded copy; the copy is
// made again afterwards while the dialog stays open.
Command tabApplied(State& s, bool closing) {
  if (!s.projectSettingsWork.open || !s.projectSettingsWork.embedded) return {};
  return orvel::cmd_msg(Msg_Make(Project_Settings_Applied{!closing}));
}

void tabCancelled(State& s) {
  if (s.projectSettingsWork.embedded) ProjectSettings_Close(s);
}

constexpr ToolSettingsTab kSettingsTab{
    .tab = SettingsTab::Project,
    .shown = ProjectSettings_OpenEmbedded,
    .applied = tabApplied,
    .cancelled = tabCancelled,
};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .projectOpened = ProjectSettings_ProjectOpened,
    .action = action,
    .settingsTab = &kSettingsTab,
};

}  // namespace ambervane_editor::project_settings_tool
