// Attaching a node's scripts and the New Script / New Data Resource dialogs.
// Names are checked by the project model before anything is written, and a
// file that exists is never replaced.
#include "editor/inspector/script_dialogs.h"

#include <filesystem>
#include <system_error>

#include "editor/project/assets_file.h"
#include "editor/project/data_resources.h"
#include "editor/project/node_scripts.h"
#include "editor/project/ols_config.h"
#include "editor/project/project_paths.h"
#include "base/whole_file.h"
#include "editor/project/script_files.h"
#include "editor/store/inspector_subject.h"
#include "editor/store/outside_open.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/project_trust.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

namespace {

// Changes the scripts attached to the primary selected node and runs the two creation dialogs,
// whose input stays in State between messages. ScriptDialogs_Update and NodeScripts_Update take
// the messages; opening code and building scripts are handed back as a Command. In both dialogs
// the project model creates the file or reports a problem first, and only success closes the
// dialog, refreshes the assets file and logs the result. The description printed by a build
// returns as a message and is stored in the script catalog, which in turn supplies the types of
// the New Data dialog.
NodeDef* primary(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || size_t(s.primaryNode) >= scene->nodes.size()) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

// A script's code opens in a code tab at the line that declares it; its
// file is selected in the browser too.
Command openScriptCode(State& s, const std::string& name) {
  ScriptLocation at = Script_Location(s.scriptCatalog, s.project.folder, name);
  std::error_code ec;
  // lexically_relative compares path text without looking at the disk, so the folder is made
  // absolute and normal first. Folder "/p/game" and file "/p/game/scripts/a.odin" give
  // "scripts/a.odin".
  std::filesystem::path folder = std::filesystem::absolute(s.project.folder, ec).lexically_normal();
  std::string rel = std::filesystem::path(at.file).lexically_relative(folder).string();
  // A file outside the folder yields a path starting with ".." and one with no common root yields
  // an empty path; the browser then gets the location as it was found.
  std::string shown = ec || rel.empty() || rel.starts_with("..") ? at.file : rel;
  Browser_RevealPath(s, shown);
  return Script_Open(s, at.file, at.line);
}

std::string trimmed(std::string_view t) {
  size_t a = 0, b = t.size();
  while (a < b && (t[a] == ' ' || t[a] == '\t' || t[a] == '\n' || t[a] == '\r')) ++a;
  while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t' || t[b - 1] == '\n' || t[b - 1] == '\r')) --b;
  return std::string(t.substr(a, b - a));
}

// The generated files and the script list follow a new script or resource.
void refreshScripts(State& s) {
  // A failed write is only a warning: the script already exists, so the list below is refreshed
  // regardless.
  if (std::string p = Scripts_WriteAssetsFile(s.project); !p.empty())
    logLine(s, LogLevel::Warning, "assets.odin: " + p);
  s.scriptFiles = Project_ScriptFiles(s.project);
}

// A new script opens in the code editor at its declaration, and the scripts
// are built so that the inspector knows its fields.
Command newScriptCreated(State& s) {
  std::string name = trimmed(s.newScript.name);
  std::string problem;
  // The editor's own template: a project trusted before stays trusted.
  bool trusted = ProjectTrust_TrustedNow(s);
  std::string path = Project_CreateScript(s.project, name, s.newScript.kind, problem);
  if (!problem.empty()) {
    logLine(s, LogLevel::Error, "New script: " + problem);
    // The dialog stays open with its input, so the name can be corrected and tried again.
    return {};
  }
  s.newScript.open = false;
  refreshScripts(s);
  // Uses the answer read before the first write, and comes after refreshScripts because that
  // writes the assets file too.
  ProjectTrust_KeepAfterEdit(s, trusted);
  logLine(s, LogLevel::Info, "Created " + path);
  if (s.newScript.kind == ScriptKind::Global) {
    s.project.globals.push_back(GlobalDef{name, {}});
    // The undo step of a new script covers the node only.
    ++s.changedOutsideHistory;
  } else if (s.newScript.kind == ScriptKind::Node) {
    if (NodeDef* n = primary(s)) {
      // Replaces the node's primary script, if it had one, and leaves the further ones alone. The
      // values go too, since they were set for the former script's fields. With no node selected
      // the script is still created, just not attached.
      n->scriptMut() = name;
      n->propsMut().clear();
    }
  }
  return orvel::cmd_batch(openScriptCode(s, name), orvel::cmd_msg(Msg_Make(Action_Msg{Action::Build_Scripts})));
}

void newDataCreated(State& s) {
  std::string problem;
  int64_t i = Project_CreateData(s.project, trimmed(s.newData.name), s.newData.type, problem);
  if (!problem.empty()) {
    logLine(s, LogLevel::Error, "New data resource: " + problem);
    // Returning here keeps the index i from being used when nothing was created.
    return;
  }
  s.newData.open = false;
  ++s.changedOutsideHistory;
  Tool_ShowFolder(s, ProjectFolder::Data);
  Inspector_Show(s, DataSubject{i});
  const DataDef& d = s.project.data[size_t(i)];
  // i counts data resources, while the browser selects by position in the asset list, so the entry
  // is looked up by its path.
  for (size_t a = 0; a < s.project.assets.size(); ++a)
    if (s.project.assets[a].path == d.path) s.chosenItem = {ProjectItemKind::Asset, ProjectFolder::Data, int64_t(a)};
  if (std::string p = Scripts_WriteAssetsFile(s.project); !p.empty()) logLine(s, LogLevel::Warning, p);
  logLine(s, LogLevel::Info, "Created " + d.path + " (" + d.type + ")");
}

// The description a build of the scripts printed, kept in a file of the
// project: the catalog takes it (Ready), or keeps its lists (Failed).
void describedScripts(State& s, const std::string& rel) {
  std::string file = JoinPath_Inside(s.project.folder, rel);
  std::string text;
  // An empty joined path and a failed read end alike: a warning, with the catalog left as it was.
  if (file.empty() || !ambervane::File_ReadWhole(file, text, 16u << 20)) {
    logLine(s, LogLevel::Warning, "Couldn't read the scripts' description " + rel);
    return;
  }
  ScriptCatalog_Store(s.scriptCatalog, ScriptCatalog_ParseAll(text));
}

}  // namespace

std::vector<std::string> Script_DataTypes(const State& s) {
  std::vector<std::string> out;
  for (const ScriptDesc& d : s.scriptCatalog.data) out.push_back(d.name);
  return out;
}

void Node_ScriptChanged(State& s, const std::string& value) {
  NodeDef* n = primary(s);
  if (!n) return;
  std::string script = value == "(None)" ? std::string() : value;
  // Choosing the script already attached must stop here, or its values would be cleared below.
  if (script == n->script()) return;
  if (script.empty()) {
    NodeDef_RemoveFirstScript(*n);
    logLine(s, LogLevel::Info, "Removed the script from " + n->name);
    return;
  }
  for (size_t i = 0; i < n->moreScripts().size(); ++i)
    if (n->moreScripts()[i].name == script) {
      // A script that becomes primary leaves the further ones, so the node doesn't hold it twice.
      // With primary A and further B and C, choosing C leaves primary C and further B; A is
      // dropped, and so are the values C had in the list.
      n->moreScriptsMut().erase(n->moreScripts().begin() + int64_t(i));
      break;
    }
  n->scriptMut() = script;
  n->propsMut().clear();
  logLine(s, LogLevel::Info, "Attached " + script + " to " + n->name);
}

// Returns false just for the ScriptsNotDialog messages, which the caller has to handle itself. out
// is assigned only when a script is created and otherwise keeps what the caller put in.
bool ScriptDialogs_Update(State& s, const ScriptsFamily& m, Command& out) {
  bool taken = true;
  Msg_Visit<void>(m, overloaded{
                         [&](const New_Script_Opened&) {
                           s.newScript.open = true;
                           // Only the name is cleared; the kind chosen last time is offered again.
                           s.newScript.name.clear();
                         },
                         [&](const New_Script_Name_Changed& x) { s.newScript.name = x.value; },
                         [&](const New_Script_Kind_Changed& x) { s.newScript.kind = x.value; },
                         [&](const New_Script_Created&) { out = newScriptCreated(s); },
                         [&](const New_Script_Cancelled&) { s.newScript.open = false; },
                         [&](const New_Data_Opened&) {
                           std::vector<std::string> types = Script_DataTypes(s);
                           // Replaces the whole dialog state, so no earlier name remains. The
                           // first catalog type is preselected, or none when the catalog lists no
                           // data types.
                           s.newData = NewDataDialog{true, "", types.empty() ? std::string() : types[0]};
                         },
                         [&](const New_Data_Name_Changed& x) { s.newData.name = x.value; },
                         [&](const New_Data_Type_Changed& x) { s.newData.type = x.value; },
                         [&](const New_Data_Created&) { newDataCreated(s); },
                         [&](const New_Data_Cancelled&) { s.newData.open = false; },
                         [&](const Scripts_Described& x) { describedScripts(s, x.value); },
                         [&](const ScriptsNotDialog auto&) { taken = false; },
                     });
  return taken;
}

Command NodeScripts_Update(State& s, const NodeScriptsFamily& m) {
  // May be null; each case below tests it before use.
  NodeDef* n = primary(s);
  Command out;
  Msg_Visit<void>(m, overloaded{
                         [&](const Node_Script_Added& x) {
                           if (!n || x.value.empty() || x.value == "(None)") return;
                           // Both the primary and the further scripts are searched, so a node
                           // can't get the same script twice by this message.
                           bool has = x.value == n->script();
                           for (const NodeScriptDef& more : n->moreScripts()) has = has || more.name == x.value;
                           if (has) {
                             logLine(s, LogLevel::Warning, n->name + " already has " + x.value);
                             return;
                           }
                           // The primary place is filled first. On a node without scripts, adding
                           // A and then B gives primary A and further B.
                           if (n->script().empty())
                             n->scriptMut() = x.value;
                           else
                             n->moreScriptsMut().push_back(NodeScriptDef{x.value, {}});
                           logLine(s, LogLevel::Info, "Attached " + x.value + " to " + n->name);
                         },
                         [&](const Node_Script_Removed& x) {
                           // The value indexes the further scripts, so 0 is the first of those and
                           // the primary script can't be removed this way.
                           if (!n || x.value < 0 || size_t(x.value) >= n->moreScripts().size()) return;
                           // Logged before the erase, because the name is read from the entry
                           // about to go.
                           logLine(s, LogLevel::Info,
                                   "Removed " + n->moreScripts()[size_t(x.value)].name + " from " + n->name);
                           n->moreScriptsMut().erase(n->moreScripts().begin() + x.value);
                         },
                         [&](const Node_Script_Open& x) {
                           if (n && !x.value.empty()) out = openScriptCode(s, x.value);
                         },
                     });
  return out;
}

}  // namespace ambervane_editor
