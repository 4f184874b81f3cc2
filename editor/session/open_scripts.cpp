// The open scripts asked for by path: the first tool whose update record
// holds them answers. A script opens where the settings say.
#include "editor/store/open_scripts.h"

#include "editor/store/outside_open.h"
#include "editor/store/state.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

namespace {

// Forwards requests about open scripts to one table of hooks, which holder looks up again on each
// call, so no pointer or other state is kept here between calls. When no tool supplies the table,
// queries answer empty, false or null and actions do nothing. State_ChangeMark uses the same
// lookup for its script part, and Script_Open comes here only when the built-in code editor is
// switched on.
const ToolScripts* holder() {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->scripts) return tool->scripts;
  return nullptr;
}

}  // namespace

std::optional<std::string> Scripts_Text(const std::string& path) {
  const ToolScripts* t = holder();
  return t ? t->text(path) : std::nullopt;
}

bool Scripts_Modified(const std::string& path) {
  const ToolScripts* t = holder();
  return t && t->modified(path);
}

bool Scripts_InsertAt(const std::string& path, int64_t line, int64_t column, std::string_view text) {
  const ToolScripts* t = holder();
  return t && t->insertAt(path, line, column, text);
}

void Scripts_GotoLine(const std::string& path, int64_t line, int64_t column) {
  if (const ToolScripts* t = holder()) t->gotoLine(path, line, column);
}

std::string Scripts_AbsolutePath(const std::string& path) {
  const ToolScripts* t = holder();
  // Without a holder the path comes back unchanged, so a relative one stays relative.
  return t ? t->absolutePath(path) : path;
}

bool Scripts_Open(State& s, const std::string& path, int64_t line) {
  const ToolScripts* t = holder();
  return t && t->open(s, path, line);
}

const std::string* Scripts_Shown(const State& s) {
  const ToolScripts* t = holder();
  return t ? t->shown(s) : nullptr;
}

void Scripts_Hide(State& s) {
  if (const ToolScripts* t = holder()) t->hide(s);
}

std::vector<std::string> Scripts_OpenPaths(const State& s) {
  const ToolScripts* t = holder();
  return t ? t->openPaths(s) : std::vector<std::string>{};
}

bool Scripts_Save(State& s, const std::string& path) {
  const ToolScripts* t = holder();
  return t && t->save(s, path);
}

void Scripts_Close(State& s, int64_t index) {
  if (const ToolScripts* t = holder()) t->close(s, index);
}

Command Scripts_RequestClose(int64_t index) {
  const ToolScripts* t = holder();
  return t ? t->requestClose(index) : Command{};
}

bool Scripts_SaveAll(State& s) {
  const ToolScripts* t = holder();
  // No holder means nothing is unsaved here, so this counts as success, unlike Scripts_Save, which
  // answers false.
  return !t || t->saveAll(s);
}

void Scripts_ProjectLeft(State& s, bool sameFolder) {
  if (const ToolScripts* t = holder()) t->projectLeft(s, sameFolder);
}

void Scripts_Trusted(State& s) {
  if (const ToolScripts* t = holder()) t->trusted(s);
}

void Scripts_SettingsApplied(State& s, const Settings& before) {
  if (const ToolScripts* t = holder()) t->settingsApplied(s, before);
}

ChangeMark State_ChangeMark(const State& s) {
  const ToolScripts* t = holder();
  // Script edits reach the mark only through the third value, which is 0 without a holder.
  return ChangeMark{s.editVersion, s.changedOutsideHistory, t ? t->version(s) : 0};
}

Command Script_Open(State& s, const std::string& file, int64_t line) {
  // The built-in editor opens the script directly in the state, so no command is left to run; the
  // outside route returns one.
  if (s.settings.code_editor_builtin) {
    Scripts_Open(s, file, line);
    return {};
  }
  return Script_OpenOutside(s, file, line);
}

}  // namespace ambervane_editor
