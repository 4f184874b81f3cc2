// The workspace's messages: actions, panel sizes, tabs, the About dialog
// and its links, the manual, exports and the toolchain installers; and the
// undo labels of the actions and scene operations.
#include <algorithm>
#include <cmath>

#include "editor/build_run/toolchain.h"
#include "editor/export_run/toolchain_jobs.h"
#include "editor/store/export_cancel.h"
#include "editor/project/modified_mark.h"
#include "editor/store/tool_updates.h"
#include "editor/session/session.h"
#include "editor/session/scene_actions.h"
#include "editor/session/scene_tabs.h"
#include "editor/shell/actions.h"
#include "editor/store/console_log.h"
#include "editor/store/open_scripts.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/web_links.h"

namespace ambervane_editor {

namespace {

// max(v, m) where the bound also replaces NaN.
float atLeast(float v, float m) { return std::isnan(v) || v < m ? m : v; }

// An empty problem means success. It is stored in both cases, so a successful install also clears
// the text a failed one left behind.
Command toolchainFinished(State& s, const Toolchain_Install_Finished& x) {
  s.toolchain.odinInstalling = false;
  s.toolchain.odinProblem = x.problem;
  if (!x.problem.empty())
    logLine(s, LogLevel::Error, "Installing Odin failed: " + x.problem);
  else
    logLine(s, LogLevel::Info, std::string("Installed Odin ") + kOdinVersion + ": " + x.path);
  return {};
}

// Ends the install and, when a web export was waiting for it, returns the command that starts that
// export.
Command emscriptenFinished(State& s, const Toolchain_Emscripten_Finished& x) {
  s.toolchain.emscriptenInstalling = false;
  s.toolchain.emscriptenProblem = x.problem;
  // The waiting flag is read and cleared before the failure check. Otherwise a failed install
  // would leave it set, and a later install that succeeds would start an export asked for long
  // before.
  bool waiting = s.toolchain.exportAfterEmscripten;
  s.toolchain.exportAfterEmscripten = false;
  if (!x.problem.empty()) {
    logLine(s, LogLevel::Error, "Installing Emscripten failed: " + x.problem);
    return {};
  }
  logLine(s, LogLevel::Info, std::string("Installed Emscripten ") + kEmscriptenVersion);
  // A target set has one bit per target, so shifting 1 by the Web value gives the set holding Web
  // alone.
  return waiting ? Export_Start(s, ExportTargetSet(1) << size_t(ExportTarget::Web)) : Command{};
}

// The index is a position among the viewport's tabs, not a scene number; the tab list turns one
// into the other.
Command sceneTabClosed(State& s, int64_t index) {
  std::vector<int64_t> tabs = ViewportTabScenes(s);
  // With fewer than two tabs nothing closes, so at least one scene tab remains. An index outside
  // the list, as from a tab that has since gone, is ignored.
  if (index < 0 || index >= int64_t(tabs.size()) || tabs.size() < 2) return {};
  int64_t sc = tabs[size_t(index)];
  // A modified component asks first: its tab is its only way to be saved.
  if (!s.project.scenes[size_t(sc)].component.empty() && Scene_IsDirty(s.project, sc, s.editVersion)) {
    // The tab stays open here; the question keeps the scene's index so the answer knows which
    // scene it is about.
    s.componentClose = ComponentCloseQuestion{true, sc};
    return {};
  }
  closeSceneTab(s, sc);
  return {};
}

}  // namespace

// Applies one message to the state and returns the command to run next. An empty Command means
// there is nothing more to do.
Command Workspace_Update(State& s, const WorkspaceFamily& m) {
  // Sets a layout value; nothing to return.
  auto set = [](auto& field, auto value) -> Command {
    field = value;
    return {};
  };
  return Msg_Visit<Command>(
      m, overloaded{
             [&](const Action_Msg& x) { return handleAction(s, x.value); },
             [&](const Quit_Without_Asking&) {
               // The quit command is built last: the script watch, the running game, the export
               // and the pending writes are each dealt with before it is returned.
               Scripts_WatchStop();
               Tool_StopGame(s);
               Export_Cancel(s);
               Tool_FinishWrites(s);
               return orvel::cmd_quit<Msg>();
             },
             [&](const Scene_Action& x) { return Scene_DoAction(s, x.op, x.scene); },
             [&](const Left_Resized& x) { return set(s.layout.leftWidth, atLeast(x.value, 180)); },
             [&](const Center_Resized& x) -> Command {
               // The message gives the centre's width, and the right panel takes what is left
               // after the left panel and two gaps of 6. Only rightWidth is stored; L is a local
               // copy.
               float W = s.layout.workspaceSize.x, L = s.layout.leftWidth, R = s.layout.rightWidth;
               // When the side panels would leave the centre under 200, L is first scaled to its
               // share of the room. With W 1000, L 500 and R 400, the room is 788, less than 900,
               // so L becomes 500 * 788 / 900, about 438. A centre of 300 then gives a right width
               // of about 250. A workspace width of 0 skips this step.
               if (W > 0 && W - 12 - 200 < L + R) L = atLeast(L * (std::max(W - 212, 0.0f) / (L + R)), 180);
               s.layout.rightWidth = atLeast(W - L - 6 - x.value - 6, 180);
               return {};
             },
             [&](const Viewport_Resized& x) {
               // The panel below gets the height the viewport leaves, less a gap of 6: a workspace
               // 800 high with a viewport of 500 gives 294. It never goes under 90.
               return set(s.layout.bottomHeight, atLeast(s.layout.workspaceSize.y - x.value - 6, 90));
             },
             [&](const Scene_Tree_Resized& x) { return set(s.layout.sceneTreeHeight, atLeast(x.value, 120)); },
             [&](const Browser_Tree_Resized& x) {
               // The message measures the part above the tree, so the tree gets the rest of the
               // last measured body height: 400 less 200 less 6 gives 194.
               return set(s.layout.browserTreeHeight, atLeast(s.layout.browserBodyHeight - x.value - 6, 120));
             },
             [&](const Browser_Body_Measured& x) { return set(s.layout.browserBodyHeight, x.value); },
             [&](const Workspace_Measured& x) { return set(s.layout.workspaceSize, x.value); },
             [&](const Bottom_Tab_Changed& x) -> Command {
               // Kept to the tabs there are (the last value of the list).
               constexpr int64_t kLastTab = int64_t(std::size(ambervane::EnumTraits<BottomTab>::entries)) - 1;
               // The clamp comes before the cast, so the stored tab is one the enum lists: -1
               // becomes the first tab and a number past the end becomes the last.
               s.layout.bottomTab = BottomTab(std::clamp<int64_t>(x.value, 0, kLastTab));
               s.layout.bottomPanelOpen = true;
               // The tab and the open panel are already stored when the hook runs, so it sees the
               // new state. The first tool with a hook for this tab answers alone, and its command
               // is the result.
               for (const ToolUpdate* tool : Tool_Updates())
                 if (tool->tab == s.layout.bottomTab && tool->tabShown) return tool->tabShown(s);
               return {};
             },
             [&](const Scene_Tab_Changed& x) -> Command {
               // The scripts are hidden whatever the index, before the tab list is read; only an
               // index within the list also opens a scene.
               Scripts_Hide(s);
               std::vector<int64_t> tabs = ViewportTabScenes(s);
               if (x.value >= 0 && x.value < int64_t(tabs.size())) openScene(s, tabs[size_t(x.value)]);
               return {};
             },
             [&](const Scene_Tab_Closed& x) { return sceneTabClosed(s, x.value); },
             // A use of a script listed in the preview: its scene and node.
             [&](const Script_Usage_Clicked& x) -> Command {
               Scene_GoToNode(s, x.scene, x.node);
               return {};
             },
             [&](const Export_Requested& x) { return Export_Start(s, x.value); },
             [&](const Export_Destination_Chosen& x) -> Command {
               const ToolGame* game = Tool_Game();
               // The tool turns the answer into a set of targets. An empty set, which is also what
               // no tool or no hook gives, starts no export.
               ExportTargetSet targets = game && game->exportAnswered ? game->exportAnswered(s, x.value) : 0;
               return targets ? Export_Start(s, targets, true) : Command{};
             },
             [&](const Toolchain_Install_Requested&) { return Toolchain_InstallOdin(s); },
             [&](const Toolchain_Emscripten_Requested&) { return Toolchain_InstallEmscripten(s); },
             [&](const Toolchain_Install_Finished& x) { return toolchainFinished(s, x); },
             [&](const Toolchain_Emscripten_Finished& x) { return emscriptenFinished(s, x); },
             [&](const Tool_Selected& x) { return set(s.viewport.tool, x.value); },
             [&](const About_Closed&) { return set(s.layout.aboutOpen, false); },
             [&](const About_Link_Opened& x) -> Command {
               About_OpenLink(s, x.value);
               return {};
             },
             [&](const Manual_Opened& x) -> Command {
               Manual_Open(s, x.value);
               return {};
             },
             [&](const Export_File_Step_Done& x) {
               // The export goes on first: a next file step waits for the
               // atlas packings its step held, which start here.
               const ToolGame* game = Tool_Game();
               Command next = game && game->exportStepDone ? game->exportStepDone(s, x) : Command{};
               // Held work is started even when the export step returned no command. The two
               // results are batched only when both hold something, so neither is dropped.
               Command held = Tool_StartHeld(s);
               if (held.kind == orvel::Command_Kind::None) return next;
               return next.kind == orvel::Command_Kind::None ? held : orvel::cmd_batch(next, held);
             },
         });
}

namespace {

// The scene operations that get an undo label. Both paths to an operation, an action and a
// Scene_Action message, ask here, so they agree on what is labelled.
bool sceneOpRecorded(SceneOp op) {
  return op == SceneOp::New || op == SceneOp::Duplicate || op == SceneOp::Cut || op == SceneOp::Paste ||
         op == SceneOp::Delete || op == SceneOp::Set_Start;
}

// Gives the undo label of an action, or an empty ChangeClass when it has none.
ChangeClass actionClass(const UndoFrame& f, Action a) {
  const State& s = f.s;
  SceneOp op{};
  int64_t index = -1;
  // An action aimed at a scene is settled here and never reaches the switch below, even when its
  // operation has no label.
  if (Tool_SceneActionTarget(s, a, &op, &index)) {
    if (!sceneOpRecorded(op)) return {};
    return f.project(sceneOpLabel(s, op, index));
  }
  switch (a) {
    // A negative primary means there is no node to name, so there is no label. Paste has no such
    // check, because it does not need a selected node.
    case Action::Delete_Node: return f.primary < 0 ? ChangeClass{} : f.sceneKind(labelf("Delete %s", f.M().c_str()));
    case Action::Duplicate_Node:
      return f.primary < 0 ? ChangeClass{} : f.sceneKind(labelf("Duplicate %s", f.M().c_str()));
    case Action::Cut_Node: return f.primary < 0 ? ChangeClass{} : f.sceneKind(labelf("Cut %s", f.M().c_str()));
    case Action::Paste_Node: return f.sceneKind("Paste");
    case Action::Save_As_Component:
      return f.primary < 0 ? ChangeClass{} : f.sceneKind(labelf("Save %s as a component", f.n()));
    case Action::Nudge_Left:
    case Action::Nudge_Right:
    case Action::Nudge_Up:
    case Action::Nudge_Down:
    case Action::Nudge_Left_Large:
    case Action::Nudge_Right_Large:
    case Action::Nudge_Up_Large:
    case Action::Nudge_Down_Large:
      // All eight nudges, small and large, build the same key for the same node, while another
      // node or scene gives a different one. With several nodes selected the key carries the scene
      // alone.
      if (f.primary < 0) return {};
      if (s.selection.size() < 2)
        return f.nodeP(labelf("Nudge %s", f.n()), History_Key("nudge", f.sceneIndex, f.primary));
      return f.sceneKind(labelf("Nudge %d nodes", int(s.selection.size())), History_Key("nudge-many", f.sceneIndex));
    case Action::Toggle_Physics_Debug:
      // The label depends on the flag as it stands in the frame's state: with the shapes showing
      // it reads "Hide", which fits the state before the toggle.
      return f.project(s.project.physics.debugDraw ? "Hide collision shapes" : "Show collision shapes");
    default: return {};
  }
}

}  // namespace

// Labels are given here to actions and scene operations only. A Scene_Action carries its own
// operation and scene, so it needs no target lookup as an action does.
ChangeClass Workspace_Classify(const UndoFrame& f, const WorkspaceFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Action_Msg& x) { return actionClass(f, x.value); },
                           [&](const Scene_Action& x) {
                             if (!sceneOpRecorded(x.op)) return ChangeClass{};
                             return f.project(sceneOpLabel(f.s, x.op, x.scene));
                           },
                       });
}

}  // namespace ambervane_editor
