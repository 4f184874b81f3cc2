// The Project Settings tool's UI-script checks (whether its dialog is open,
// the working copy's globals, actions and bindings, the project.xml it
// saves, the Steam settings) and the messages that add a global and pick a
// tab and open the Grid tab.
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "editor/script_driver/tool_checks.h"
#include "engine/core/input.h"
#include "engine/formats/project_reader.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor::project_settings_tool {

namespace {

// Answers a UI script's questions about the Project Settings dialog and queues the messages such a
// script may send. The check table pairs a word with a function that turns editor state into text
// and compares it with what the script expects. Checks named draft read the working copy, so they
// see an edit at once; the steam fields taken from the project and the saved file see it after
// Apply. The send table turns a name and a value into a message, which the update code handles
// later. Both tables leave the file through one exported object.
Outcome draftInputBindings(const CheckCtx& c) {
  const ProjectSettingsWork& w = c.s.projectSettingsWork;
  // An empty action list keeps selectedAction at 0, so the upper bound matters as much as the
  // sign; the check then fails instead of indexing.
  if (w.selectedAction < 0 || w.selectedAction >= int64_t(w.actions.size())) return Check_Fail("no such action");
  std::string v;
  // The separator goes in front of a binding once v has text, so two bindings read "first, second"
  // and an action without bindings gives empty text.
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
    // The parsed data is released on the refusal path too, so both ways out of the parse destroy
    // it once.
    ambervane::ProjectData_Destroy(data);
    return Check_Fail("the project reader refuses it: " + std::string(ambervane::Enum_Name(err)));
  }
  // The result is held in a bool so data can be destroyed before returning. Actions are compared
  // by count, the other fields by value, against the applied project rather than the working copy.
  bool same = data.name == c.s.project.name && data.gameSize.x == c.s.project.gameSize.x &&
              data.gameSize.y == c.s.project.gameSize.y && data.physics == c.s.project.physics &&
              data.grid == c.s.project.grid && data.actions.size() == c.s.project.actions.size();
  ambervane::ProjectData_Destroy(data);
  if (!same) return Check_Fail("project.xml reads back changed");
  return Check_WellFormed(path);
}

// The project's Steam settings (its app id, cloud saves and achievements),
// and the achievements of the working copy.
Outcome steam(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 2) return Check_Fail("expected a field and a value");
  const Project& p = c.s.project;
  std::string v;
  // Index of the first word of the expected value: 1 after a plain field. For "achievement 0 title
  // First Win" it becomes 3, so the value starts at "First" and may hold several words.
  size_t valueFrom = 1;
  if (w[0] == "app_id") {
    v = std::to_string(p.steam.appId);
  } else if (w[0] == "cloud") {
    v = Check_Bool(p.steam.cloudSaves);
  } else if (w[0] == "achievements") {
    v = std::to_string(p.achievements.size());
  } else if (w[0] == "draft_achievements") {
    v = std::to_string(c.s.projectSettingsWork.achievements.size());
  } else if (w[0] == "achievement") {
    if (w.size() < 4) return Check_Fail("expected an index, a field and a value");
    int64_t i = -1;
    // The sign and upper bound are tested before the cast to size_t; the failure text gives the
    // count so the script's writer sees the valid range.
    if (!Check_Index(w[1], &i) || i < 0 || i >= int64_t(p.achievements.size()))
      return Check_Fail(std::to_string(p.achievements.size()) + " achievements");
    const ambervane::SteamAchievementData& a = p.achievements[size_t(i)];
    if (w[2] == "name")
      v = a.name;
    else if (w[2] == "title")
      v = a.title;
    else if (w[2] == "description")
      v = a.description;
    else if (w[2] == "hidden")
      v = Check_Bool(a.hidden);
    else
      return Check_Fail("unknown achievement field '" + w[2] + "'");
    valueFrom = 3;
  } else {
    return Check_Fail("unknown steam field '" + w[0] + "'");
  }
  return Check_FieldValue(Check_Join(w, valueFrom), v);
}

constexpr CheckRow kChecks[] = {
    {"project_settings", "project_settings open|closed", "The Project Settings dialog.",
     [](const CheckCtx& c) {
       // A copy embedded in the Settings dialog counts as closed here, although its open flag is
       // set.
       return Check_Exact(c, Check_OpenClosed(c.s.projectSettingsWork.open && !c.s.projectSettingsWork.embedded));
     }},
    {"draft_globals", "draft_globals NAME,NAME,...|none", "The global objects' scripts in the dialog's working copy.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_GlobalNames(c.s.projectSettingsWork.globals)); }},
    {"draft_input_actions", "draft_input_actions N", "How many input actions the working copy has.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.projectSettingsWork.actions.size())); }},
    {"draft_input_bindings", "draft_input_bindings BINDING, BINDING, ...",
     "The bindings of the working copy's selected action.", draftInputBindings},
    {"saved_project", "saved_project [reads back equal]",
     "Passes when project.xml reads back through the engine's reader as the editor's project and xmllint finds it well "
     "formed (what follows is not compared).",
     savedProject},
    {"steam", "steam FIELD VALUE",
     "The project's app_id, cloud, achievements, draft_achievements, or achievement I name|title|description|hidden.",
     steam},
};

// Success means the message was queued; whether the global is taken is decided when the update
// handles it.
bool globalAdded(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  return Script_LineQueued(ctx, l, Msg_Make(Global_Added{std::string(value)}));
}

bool tabChanged(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  ProjectSettingsTab tab{};
  // An unknown tab name fails the script line here, before a message is made from the default tab
  // value.
  if (!ambervane::Enum_FromName(value, tab)) return Script_LineFailed(l.line + ": unknown message or value");
  return Script_LineQueued(ctx, l, Msg_Make(Project_Settings_Tab_Changed{tab}));
}

bool gridSettingsOpened(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view) {
  return Script_LineQueued(ctx, l, Msg_Make(Open_Grid_Settings{}));
}

constexpr ScriptSendRow kSends[] = {{"Global_Added", globalAdded},
                                    {"Project_Settings_Tab_Changed", tabChanged},
                                    {"Open_Grid_Settings", gridSettingsOpened}};

}  // namespace

// A const object at namespace scope has internal linkage by default; this extern declaration lets
// other files link to it.
extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Project Settings dialog", .checks = kChecks, .sends = kSends};

}  // namespace ambervane_editor::project_settings_tool
