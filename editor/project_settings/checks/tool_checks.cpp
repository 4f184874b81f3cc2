// The Project Settings tool's UI-script checks (whether its dialog is open,
// the working copy's globals, actions and bindings, the project.xml it
// saves) and the messages that add a global and pick a tab.
#include <string>

#include "base/whole_file.h"
#include "editor/script_driver/tool_checks.h"
#include "engine/core/input.h"
#include "engine/formats/project_reader.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor::project_settings_tool {

namespace {

Outcome draftInputBindings(const CheckCtx& c) {
  const ProjectSettingsWork& w = c.s.projectSettingsWork;
  if (w.selectedAction < 0 || w.selectedAction >= int64_t(w.actions.size())) return Check_Fail("no such action");
  std::string v;
  for (const ambervane::InputBinding& b : w.actions[size_t(w.selectedAction)].bindings)
    v += (v.empty() ? "" : ", ") + ambervane::InputBinding_Describe(b);
  return Check_Exact(c, v);
}

// A project.xml as saved: it reads back through the engine's project
// reader with the editor's project name and game size, and xmllint finds it
// well formed.
Outcome savedProject(const CheckCtx& c) {
  std::string path = c.s.project.folder + "/project.xml";
  std::string text;
  if (!ambervane::File_ReadWhole(path, text, uint64_t{64} << 20)) return Check_Fail("can't read " + path);
  ambervane::ProjectData data;
  ambervane::ProjectError err = ambervane::ParseProject(text, data);
  if (err != ambervane::ProjectError::None) {
    ambervane::ProjectData_Destroy(data);
    return Check_Fail("the project reader refuses it: " + std::string(ambervane::Enum_Name(err)));
  }
  bool same = data.name == c.s.project.name && data.gameSize.x == c.s.project.gameSize.x &&
              data.gameSize.y == c.s.project.gameSize.y && data.physics == c.s.project.physics &&
              data.grid == c.s.project.grid && data.actions.size() == c.s.project.actions.size();
  ambervane::ProjectData_Destroy(data);
  if (!same) return Check_Fail("project.xml reads back changed");
  return Check_WellFormed(path);
}

constexpr CheckRow kChecks[] = {
    {"project_settings",
     [](const CheckCtx& c) {
       return Check_Exact(c, Check_OpenClosed(c.s.projectSettingsWork.open && !c.s.projectSettingsWork.embedded));
     }},
    {"draft_globals",
     [](const CheckCtx& c) { return Check_Exact(c, Check_GlobalNames(c.s.projectSettingsWork.globals)); }},
    {"draft_input_actions",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.projectSettingsWork.actions.size())); }},
    {"draft_input_bindings", draftInputBindings},
    {"saved_project", savedProject},
};

bool globalAdded(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  return Script_LineQueued(ctx, l, Msg_Make(Global_Added{std::string(value)}));
}

bool tabChanged(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  ProjectSettingsTab tab{};
  if (!ambervane::Enum_FromName(value, tab)) return Script_LineFailed(l.line + ": unknown message or value");
  return Script_LineQueued(ctx, l, Msg_Make(Project_Settings_Tab_Changed{tab}));
}

constexpr ScriptSendRow kSends[] = {{"Global_Added", globalAdded}, {"Project_Settings_Tab_Changed", tabChanged}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Project Settings dialog", .checks = kChecks, .sends = kSends};

}  // namespace ambervane_editor::project_settings_tool
