// The workspace's messages: actions, panel sizes, tabs, the About dialog
// and its links, the manual, exports and the toolchain installers.
#include <algorithm>
#include <cmath>

#include "editor/build_run/toolchain.h"
#include "editor/session/scene_actions.h"
#include "editor/session/scene_tabs.h"
#include "editor/shell/actions.h"
#include "editor/project/modified_mark.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/web_links.h"

namespace ambervane_editor {

namespace {

// max(v, m) where the bound also replaces NaN.
float atLeast(float v, float m) { return std::isnan(v) || v < m ? m : v; }

}  // namespace

Command Workspace_Update(State& s, const Msg& m) {
  if (const auto* x = Msg_Get<Action_Msg>(m)) return handleAction(s, x->value);
  if (Msg_Get<Quit_Without_Asking>(m)) return orvel::cmd_quit<Msg>();
  if (const auto* x = Msg_Get<Scene_Action>(m)) return Scene_DoAction(s, x->op, x->scene);
  if (const auto* x = Msg_Get<Left_Resized>(m)) {
    s.leftWidth = atLeast(x->value, 180);
    return {};
  }
  if (const auto* x = Msg_Get<Center_Resized>(m)) {
    float W = s.workspaceSize.x, L = s.leftWidth, R = s.rightWidth;
    if (W > 0 && W - 12 - 200 < L + R) L = atLeast(L * (std::max(W - 212, 0.0f) / (L + R)), 180);
    s.rightWidth = atLeast(W - L - 6 - x->value - 6, 180);
    return {};
  }
  if (const auto* x = Msg_Get<Viewport_Resized>(m)) {
    s.bottomHeight = atLeast(s.workspaceSize.y - x->value - 6, 90);
    return {};
  }
  if (const auto* x = Msg_Get<Scene_Tree_Resized>(m)) {
    s.sceneTreeHeight = atLeast(x->value, 120);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Tree_Resized>(m)) {
    s.browserTreeHeight = atLeast(s.browserBodyHeight - x->value - 6, 120);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Body_Measured>(m)) {
    s.browserBodyHeight = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Workspace_Measured>(m)) {
    s.workspaceSize = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Bottom_Tab_Changed>(m)) {
    s.bottomTab = BottomTab(std::clamp<int64_t>(x->value, 0, int64_t(BottomTab::Plugins)));
    s.bottomPanelOpen = true;
    if (s.bottomTab == BottomTab::Git) Tool_NotBuilt(s, m, "The Git tab");
    return {};
  }
  if (const auto* x = Msg_Get<Scene_Tab_Changed>(m)) {
    s.activeCodeTab = 0;
    std::vector<int64_t> tabs = ViewportTabScenes(s);
    if (x->value >= 0 && x->value < int64_t(tabs.size())) openScene(s, tabs[size_t(x->value)]);
    return {};
  }
  if (const auto* x = Msg_Get<Scene_Tab_Closed>(m)) {
    std::vector<int64_t> tabs = ViewportTabScenes(s);
    if (x->value < 0 || x->value >= int64_t(tabs.size()) || tabs.size() < 2) return {};
    int64_t sc = tabs[size_t(x->value)];
    // A modified component asks first: its tab is its only way to be saved.
    if (!s.project.scenes[size_t(sc)].component.empty() && Scene_IsDirty(s.project, sc, s.editVersion)) {
      s.componentClose = ComponentCloseQuestion{true, sc};
      return {};
    }
    closeSceneTab(s, sc);
    return {};
  }
  if (Msg_Get<Open_Keyboard_Settings>(m)) {
    logLine(s, LogLevel::Warning, "Keyboard shortcuts: the settings dialog is not built yet");
    return {};
  }
  if (Msg_Get<Open_Grid_Settings>(m)) {
    logLine(s, LogLevel::Warning, "Grid settings: the project settings dialog is not built yet");
    return {};
  }
  if (const auto* x = Msg_Get<Export_Requested>(m)) return Export_Start(s, x->value);
  if (Msg_Get<Toolchain_Install_Requested>(m)) {
    // Nothing is started, so the installing flag stays clear.
    if (!s.odinInstalling) logLine(s, LogLevel::Warning, "Installing Odin is not built yet");
    return {};
  }
  if (Msg_Get<Toolchain_Emscripten_Requested>(m)) {
    if (!s.emscriptenInstalling) logLine(s, LogLevel::Warning, "Installing Emscripten is not built yet");
    return {};
  }
  if (const auto* x = Msg_Get<Toolchain_Install_Finished>(m)) {
    s.odinInstalling = false;
    if (!x->problem.empty())
      logLine(s, LogLevel::Error, "Installing Odin failed: " + x->problem);
    else
      logLine(s, LogLevel::Info, std::string("Installed Odin ") + kOdinVersion + ": " + x->path);
    return {};
  }
  if (const auto* x = Msg_Get<Toolchain_Emscripten_Finished>(m)) {
    s.emscriptenInstalling = false;
    bool waiting = s.exportAfterEmscripten;
    s.exportAfterEmscripten = false;
    if (!x->problem.empty()) {
      logLine(s, LogLevel::Error, "Installing Emscripten failed: " + x->problem);
      return {};
    }
    logLine(s, LogLevel::Info, std::string("Installed Emscripten ") + kEmscriptenVersion);
    return waiting ? Export_Start(s, ExportTargetSet(1) << size_t(ExportTarget::Web)) : Command{};
  }
  if (const auto* x = Msg_Get<Tool_Selected>(m)) {
    s.viewport.tool = x->value;
    return {};
  }
  if (Msg_Get<About_Closed>(m)) {
    s.aboutOpen = false;
    return {};
  }
  if (const auto* x = Msg_Get<About_Link_Opened>(m)) {
    About_OpenLink(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Manual_Opened>(m)) {
    Manual_Open(s, x->value);
    return {};
  }
  if (Msg_Get<Play_Tick>(m) || Msg_Get<Export_Tick>(m)) return {};  // nothing runs yet
  Tool_NotBuilt(s, m, "This part of the workspace");
  return {};
}


}  // namespace ambervane_editor
