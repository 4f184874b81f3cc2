// Scene and code tab commands from the tabs' context menus, and Add to
// Scene from the browser's.
#include "editor/session/tab_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/project/modified_mark.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/code_host.h"
#include "editor/store/browser_rows.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/tool_handlers.h"
#include "editor/viewport/viewport_math.h"

namespace ambervane_editor {

namespace {

// Close_Others, Close_Right and Close_All: the candidates close one by one
// while two or more tabs are left (the viewport always shows a scene); a
// component with unsaved changes stays, since its tab is its only way to be
// saved, and is counted.
void closeSceneTabs(State& s, TabCommand op, int64_t scene) {
  const std::vector<int64_t> tabs = ViewportTabScenes(s);
  const auto at = std::find(tabs.begin(), tabs.end(), scene);
  const int64_t position = at == tabs.end() ? -1 : int64_t(at - tabs.begin());
  int64_t kept = 0;
  for (size_t p = 0; p < tabs.size(); ++p) {
    const int64_t sc = tabs[p];
    const bool candidate = op == TabCommand::Close_All || (op == TabCommand::Close_Others && sc != scene) ||
                           (op == TabCommand::Close_Right && int64_t(p) > position);
    if (!candidate || ViewportTabScenes(s).size() < 2) continue;
    if (!s.project.scenes[size_t(sc)].component.empty() && Scene_IsDirty(s.project, sc, s.editVersion)) {
      ++kept;
      continue;
    }
    closeSceneTab(s, sc);
  }
  if (kept > 0)
    logLine(s, LogLevel::Info,
            "Kept " + std::to_string(kept) + " component tab" + (kept == 1 ? "" : "s") + " with unsaved changes open");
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

// Closes the clean tabs the command names at once; a tab with unsaved edits
// is closed through the usual question (the first such tab asks now).
Command closeCodeTabs(State& s, TabCommand op, int64_t index) {
  std::string keep = s.code.tabs[size_t(index)].path;
  std::vector<std::string> targets;
  for (size_t i = 0; i < s.code.tabs.size(); ++i) {
    bool named = op == TabCommand::Close_All || op == TabCommand::Close_Saved ||
                 (op == TabCommand::Close_Others && int64_t(i) != index) ||
                 (op == TabCommand::Close_Right && int64_t(i) > index);
    if (named) targets.push_back(s.code.tabs[i].path);
  }
  std::string firstDirty;
  for (const std::string& p : targets) {
    if (CodeHost_PathDirty(p)) {
      if (firstDirty.empty() && op != TabCommand::Close_Saved) firstDirty = p;
      continue;
    }
    for (size_t i = 0; i < s.code.tabs.size(); ++i)
      if (s.code.tabs[i].path == p) {
        CodeTabs_Close(s, int64_t(i));
        break;
      }
  }
  for (size_t i = 0; i < s.code.tabs.size(); ++i)
    if (!firstDirty.empty() && s.code.tabs[i].path == firstDirty)
      return orvel::cmd_msg(Msg_Make(Code_Tab_Close_Requested{int64_t(i)}));
  return {};
}

Command codeTabCommand(State& s, const Tab_Command& m) {
  if (m.index < 0 || m.index >= int64_t(s.code.tabs.size())) return {};
  switch (m.op) {
    case TabCommand::Close: return orvel::cmd_msg(Msg_Make(Code_Tab_Close_Requested{m.index}));
    case TabCommand::Show_In_Browser: Browser_RevealPath(s, s.code.tabs[size_t(m.index)].path); return {};
    case TabCommand::Save: {
      const std::string path = s.code.tabs[size_t(m.index)].path;
      if (CodeHost_PathDirty(path)) CodeTabs_Save(s, path);
      return {};
    }
    case TabCommand::Close_Others:
    case TabCommand::Close_Right:
    case TabCommand::Close_All:
    case TabCommand::Close_Saved: return closeCodeTabs(s, m.op, m.index);
  }
  return {};
}

}  // namespace

Command Tab_CommandApply(State& s, const Tab_Command& m) {
  return m.code ? codeTabCommand(s, m) : sceneTabCommand(s, m);
}

Command Asset_AddToScene(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return {};
  s.browser.drag.asset = asset;
  const ViewportState& v = s.viewport;
  Vec2 centre = Viewport_LocalToWorld(v, Vec2{v.size.x / 2, v.size.y / 2});
  return orvel::cmd_msg(Msg_Make(Asset_Dropped{centre}));
}

}  // namespace ambervane_editor
