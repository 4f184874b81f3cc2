// The Project Settings tool's part in the editor's actions (Project
// Settings... opens it on its General tab), in a project's opening, in the
// Settings dialog, whose Project tab holds a working copy of its own, and in
// the fields of its working copy: the window size, physics, grid and
// transition numbers, and the script properties of its globals.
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

std::optional<Msg> numberMsg(const NumberTarget& t, double value) {
  return std::visit(overloaded{
                        [&](GameSizeTarget g) -> std::optional<Msg> {
                          return Msg_Make(Project_Settings_Size_Changed{g.axis, value});
                        },
                        [&](PhysicsTarget f) -> std::optional<Msg> {
                          return Msg_Make(Project_Settings_Physics_Changed{f, value});
                        },
                        [&](GridTarget f) -> std::optional<Msg> {
                          return Msg_Make(Project_Settings_Grid_Changed{f, value});
                        },
                        [&](TransitionTimeTarget) -> std::optional<Msg> {
                          return Msg_Make(Project_Settings_Transition_Changed{TransitionField::Duration, "", value});
                        },
                        [](const auto&) -> std::optional<Msg> { return std::nullopt; },
                    },
                    t);
}

// A property of a global in the dialog's working copy (null: no such
// global).
bool props(State& s, const PropTarget& t, Props** out) {
  const auto* g = std::get_if<DraftGlobalTarget>(&t);
  if (!g) return false;
  std::vector<GlobalDef>& globals = s.projectSettingsWork.globals;
  *out = g->index >= 0 && g->index < int64_t(globals.size()) ? &globals[size_t(g->index)].props : nullptr;
  return true;
}

constexpr ToolFields kFields{.numberMsg = numberMsg, .props = props};

bool showSettings(State& s, ProjectSettingsTab page) {
  ProjectSettings_Open(s, page);
  return true;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .projectOpened = ProjectSettings_ProjectOpened,
    .action = action,
    .settingsTab = &kSettingsTab,
    .fields = &kFields,
    .showSettings = showSettings,
};

}  // namespace ambervane_editor::project_settings_tool
