// The code tabs' part in the editor's actions (Close Code Tab), their
// editors closing with the editor, and the open scripts they hold, which the
// rest of the editor reads and writes by path.
#include <filesystem>

#include "editor/code_tabs/update/code_tabs.h"
#include "editor/store/open_scripts.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::code_tabs_tool {

namespace {

bool action(State& s, Action a, Command* out) {
  if (a != Action::Close_Code_Tab) return false;
  if (s.code.active >= 1) *out = orvel::cmd_msg(Msg_Make(Code_Tab_Close_Requested{s.code.active - 1}));
  return true;
}

const std::string* shown(const State& s) {
  return s.code.active >= 1 && s.code.active <= int64_t(s.code.tabs.size())
             ? &s.code.tabs[size_t(s.code.active - 1)].path
             : nullptr;
}

std::vector<std::string> openPaths(const State& s) {
  std::vector<std::string> out;
  out.reserve(s.code.tabs.size());
  for (const CodeTab& t : s.code.tabs) out.push_back(t.path);
  return out;
}

// A reload of the same folder (after a git switch, merge or pull changed
// its files) closes the tabs whose files it took away; the others stay,
// their editors reading the file again when they are shown.
void projectLeft(State& s, bool sameFolder) {
  if (!sameFolder) {
    CodeTabs_CloseAll(s);
    return;
  }
  for (int64_t i = int64_t(s.code.tabs.size()) - 1; i >= 0; --i) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(codeAbsolutePath(s.code.tabs[size_t(i)].path), ec)) CodeTabs_Close(s, i);
  }
}

// A new language-server path takes effect in the open tabs at once.
void settingsApplied(State& s, const Settings& before) {
  if (before.ols_path.view() != s.settings.ols_path.view()) CodeTabs_RestartLanguageServer(s);
}

constexpr ToolScripts kScripts{
    .text = CodeEditor_Text,
    .modified = CodeHost_PathDirty,
    .insertAt = CodeEditor_InsertAt,
    .gotoLine = CodeEditor_GotoLine,
    .absolutePath = codeAbsolutePath,
    .open = CodeTabs_Open,
    .shown = shown,
    .hide = [](State& s) { s.code.active = 0; },
    .openPaths = openPaths,
    .save = CodeTabs_Save,
    .saveAll = CodeTabs_SaveAll,
    .close = CodeTabs_Close,
    .requestClose = [](int64_t index) { return orvel::cmd_msg(Msg_Make(Code_Tab_Close_Requested{index})); },
    .version = CodeTabs_Version,
    .projectLeft = projectLeft,
    .trusted = CodeTabs_StartLanguageServer,
    .settingsApplied = settingsApplied,
};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    // The code editors close before the shared GPU renderer; the language
    // server is killed with the last, since a server that does not end when
    // its input closes would outlive the editor.
    .shutdown = CodeEditor_CloseAll,
    .action = action,
    .scripts = &kScripts,
};

}  // namespace ambervane_editor::code_tabs_tool
