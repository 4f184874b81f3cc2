// Scene and code tab commands from the tabs' context menus, and Add to
// Scene from the browser's.
#include "editor/scene_tabs/update/tab_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/project/modified_mark.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/open_scripts.h"
#include "editor/store/scene_queries.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Whether Close Others, Close Tabs to the Right, Close All or Close Saved
// chosen on the tab at `at` (-1: none of them) names the tab at `position`.
bool closeNames(TabCommand op, int64_t position, int64_t at) {
  switch (op) {
    case TabCommand::Close_All:
    case TabCommand::Close_Saved: return true;
    case TabCommand::Close_Others: return position != at;
    case TabCommand::Close_Right: return position > at;
    default: return false;
  }
}

// A tab with unsaved changes that a closing command names stays open (its
// tab is the way to save them) and is counted; the console says how many.
void logKept(State& s, int64_t kept, std::string_view tab) {
  if (kept > 0)
    logLine(s, LogLevel::Info,
            "Kept " + std::to_string(kept) + " " + std::string(tab) + (kept == 1 ? "" : "s") +
                " with unsaved changes open");
}

// Close_Others, Close_Right and Close_All: the candidates close one by one
// while two or more tabs are left (the viewport always shows a scene); a
// component with unsaved changes is kept.
void closeSceneTabs(State& s, TabCommand op, int64_t scene) {
  const std::vector<int64_t> tabs = ViewportTabScenes(s);
  const auto at = std::find(tabs.begin(), tabs.end(), scene);
  const int64_t position = at == tabs.end() ? -1 : int64_t(at - tabs.begin());
  int64_t kept = 0;
  for (size_t p = 0; p < tabs.size(); ++p) {
    const int64_t sc = tabs[p];
    if (!closeNames(op, int64_t(p), position) || ViewportTabScenes(s).size() < 2) continue;
    if (!s.project.scenes[size_t(sc)].component.empty() && Scene_IsDirty(s.project, sc, s.editVersion)) {
      ++kept;
      continue;
    }
    closeSceneTab(s, sc);
  }
  logKept(s, kept, "component tab");
}

Command sceneTabCommand(State& s, const Tab_Command& m) {
  if (m.index < 0 || m.index >= int64_t(s.project.scenes.size())) return {};
  switch (m.op) {
    case TabCommand::Close: {
      const std::vector<int64_t> tabs = ViewportTabScenes(s);
      const auto at = std::find(tabs.begin(), tabs.end(), m.index);
      if (at == tabs.end()) return {};
      return orvel::cmd_msg(Msg_Make(Scene_Tab_Closed{int64_t(at - tabs.begin())}));
    }
    case TabCommand::Show_In_Browser: Browser_RevealScene(s, m.index); return {};
    case TabCommand::Save: return orvel::cmd_msg(Msg_Make(Action_Msg{Action::Save_Project}));
    case TabCommand::Close_Others:
    case TabCommand::Close_Right:
    case TabCommand::Close_All: closeSceneTabs(s, m.op, m.index); return {};
    // The scene tab's menu does not offer it.
    case TabCommand::Close_Saved: return {};
  }
  return {};
}

// The code tabs the command names, from the last to the first (a close
// moves none of the tabs still to be looked at): the saved ones close, the
// ones with unsaved edits are kept and counted (Close Saved says nothing of
// them: keeping them is what it is for).
void closeCodeTabs(State& s, TabCommand op, int64_t index) {
  int64_t kept = 0;
  const std::vector<std::string> paths = Scripts_OpenPaths(s);
  for (int64_t i = int64_t(paths.size()) - 1; i >= 0; --i) {
    if (!closeNames(op, i, index)) continue;
    if (Scripts_Modified(paths[size_t(i)])) {
      ++kept;
      continue;
    }
    Scripts_Close(s, i);
  }
  if (op != TabCommand::Close_Saved) logKept(s, kept, "tab");
}

Command codeTabCommand(State& s, const Tab_Command& m) {
  const std::vector<std::string> paths = Scripts_OpenPaths(s);
  if (m.index < 0 || m.index >= int64_t(paths.size())) return {};
  switch (m.op) {
    case TabCommand::Close: return Scripts_RequestClose(m.index);
    case TabCommand::Show_In_Browser: Browser_RevealPath(s, paths[size_t(m.index)]); return {};
    case TabCommand::Save: {
      const std::string& path = paths[size_t(m.index)];
      if (Scripts_Modified(path)) Scripts_Save(s, path);
      return {};
    }
    case TabCommand::Close_Others:
    case TabCommand::Close_Right:
    case TabCommand::Close_All:
    case TabCommand::Close_Saved: closeCodeTabs(s, m.op, m.index); return {};
  }
  return {};
}

}  // namespace

Command Tab_CommandApply(State& s, const Tab_Command& m) {
  return m.code ? codeTabCommand(s, m) : sceneTabCommand(s, m);
}

}  // namespace ambervane_editor
