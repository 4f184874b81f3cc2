// The menu and keymap actions: what each one does, or the console line
// saying why it can't now.
#include "editor/shell/actions.h"

#include <algorithm>
#include <cmath>

#include "editor/assets/font_msdf.h"
#include "editor/store/audio_preview.h"
#include "editor/session/archive_update.h"
#include "editor/session/component_cases.h"
#include "editor/store/console_log.h"
#include "editor/store/open_scripts.h"
#include "editor/session/history.h"
#include "editor/session/rename_update.h"
#include "editor/session/scene_actions.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/selection.h"
#include "editor/session/session.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_save.h"
#include "editor/settings/keymap.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/services/file_commands.h"

namespace ambervane_editor {

namespace {

// Carries out one editor action by changing the State, and returns a Command where work has to go
// on afterwards. handleAction offers the action to the browser's scene row first, then to the
// tools, and only then to its own switch. The node helpers work on the roots of the selection,
// held as indices into the scene's node list, so removing nodes makes stored indices stale.
// Export_Start is the longest path: it saves the code tabs, makes the derived files, saves the
// project and then exports, stopping at the first step that fails.
std::string describeNodes(const SceneDef& scene, const std::vector<int64_t>& nodes) {
  if (nodes.size() == 1) return scene.nodes[size_t(nodes[0])].name;
  return std::to_string(nodes.size()) + " nodes";
}

// Moves the selected roots by a step given in world axes. Positions are stored relative to the
// parent, so the step is first turned into the parent's axes.
void nudge(State& s, float dx, float dy) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
  std::vector<Transform2D> world = Scene_WorldTransforms(*scene);
  for (int64_t r : Selection_Roots(s)) {
    NodeDef& n = scene->nodes[size_t(r)];
    float mx = dx, my = dy;
    if (n.parent >= 0 && n.parent < int64_t(world.size())) {
      const Transform2D& P = world[size_t(n.parent)];
      float a = P.x.x, b = P.x.y, c = P.y.x, d = P.y.y;
      // Solves the 2x2 system whose columns are the parent's axes. With a parent turned so that x
      // is (0, 1) and y is (-1, 0), det is 1 and a step of (1, 0) becomes (0, -1); the parent
      // turns that back into (1, 0).
      float det = a * d - c * b;
      // A parent scaled flat has no inverse. The step is then applied unconverted, which avoids
      // dividing by nearly zero.
      if (std::fabs(det) >= 1e-12f) {
        mx = (d * dx - c * dy) / det;
        my = (a * dy - b * dx) / det;
      }
    }
    n.position.x += mx;
    n.position.y += my;
  }
  s.selectionTouched = true;
}

float clampZoom(float z) { return Viewport_ClampZoom(z); }

}  // namespace

namespace {

// The roots of the selection, without the root of a component scene (it
// stays: a component has exactly one top node).
std::vector<int64_t> removableRoots(State& s, const SceneDef& scene) {
  std::vector<int64_t> roots = Selection_Roots(s);
  // Node 0 is the component's root, and the test expects it at the front of the list. If it was
  // the only root selected, the result is empty and deleteRoots ends there.
  if (!scene.component.empty() && !roots.empty() && roots.front() == 0) {
    logLine(s, LogLevel::Warning, "The root of component " + scene.name + " stays");
    roots.erase(roots.begin());
  }
  return roots;
}

// Delete and Cut share this path; Cut differs only in filling the clipboard and in the log line.
void deleteRoots(State& s, bool cut) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  std::vector<int64_t> roots = removableRoots(s, *scene);
  if (roots.empty()) return;
  // Taken before the removal, because it reads a name through an index that won't be valid
  // afterwards.
  std::string what = describeNodes(*scene, roots);
  // The copy has to be made while the nodes still exist.
  if (cut) s.clipboard.nodes = Scene_CopyNodes(*scene, roots);
  logLine(s, LogLevel::Info, (cut ? "Cut " : "Deleted ") + what);
  Scene_RemoveNodes(*scene, roots);
  // The primary node and the selection are indices, which could name other nodes after the
  // removal. The drag and the rename are dropped along with them.
  s.primaryNode = -1;
  s.selection.clear();
  s.viewport.drag = ViewportDrag{};
  Tool_NodesReplaced(s);
  s.rename = RenameState{};
}

// Unlike Cut, this takes a component's root too, since nothing is removed.
void copyRoots(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  std::vector<int64_t> roots = Selection_Roots(s);
  if (!scene || roots.empty()) return;
  s.clipboard.nodes = Scene_CopyNodes(*scene, roots);
  logLine(s, LogLevel::Info, "Copied " + describeNodes(*scene, roots));
}

// Pasted and duplicated nodes become the selection, the first one primary.
void selectInserted(State& s, const std::vector<int64_t>& roots) {
  if (roots.empty()) return;
  Selection_Set(s, roots, roots.front());
  s.selectionTouched = true;
}

}  // namespace

std::vector<int64_t> Scene_PasteChecked(State& s, SceneDef& scene, int64_t target) {
  const std::vector<NodeDef>& records = s.clipboard.nodes;
  if (records.empty()) {
    logLine(s, LogLevel::Info, "Nothing to paste");
    return {};
  }
  // Both checks run before anything is inserted, so a refusal leaves the scene as it was. Nesting
  // is tested only when the first check finds nothing, which gives one warning at most.
  std::string problem = Scene_InsertionProblem(s.project, scene, records);
  if (problem.empty()) problem = Scene_NestingProblem(scene, target, NodeRecords_Height(records));
  if (!problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return {};
  }
  std::vector<int64_t> roots = Scene_PasteNodes(scene, records, target);
  selectInserted(s, roots);
  return roots;
}

namespace {

// The copies made for the check are thrown away and the clipboard isn't touched, so a later paste
// still inserts what was last copied.
void duplicateRoots(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  std::vector<int64_t> roots = Selection_Roots(s);
  if (!scene || roots.empty()) return;
  std::string problem = Scene_InsertionProblem(s.project, *scene, Scene_CopyNodes(*scene, roots));
  if (!problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return;
  }
  std::vector<int64_t> copies = Scene_DuplicateNodes(*scene, roots);
  if (copies.empty()) return;
  // The copy of the primary node stays primary; else the last copy is.
  int64_t primary = -1;
  // Copies are matched to roots by position. With roots {2, 5}, copies {8, 9} and node 5 primary,
  // node 9 becomes primary.
  for (size_t i = 0; i < roots.size() && i < copies.size(); ++i)
    if (roots[i] == s.primaryNode) primary = copies[i];
  Selection_Set(s, copies, primary);
  logLine(s, LogLevel::Info, "Duplicated " + describeNodes(*scene, copies));
}

void pasteNodes(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  // Tested before the scene, so an empty clipboard is reported even when no scene is open.
  if (s.clipboard.nodes.empty()) {
    logLine(s, LogLevel::Info, "Nothing to paste: copy a node first");
    return;
  }
  if (!scene) return;
  std::vector<int64_t> roots = Scene_PasteChecked(s, *scene, s.primaryNode);
  if (!roots.empty()) logLine(s, LogLevel::Info, "Pasted " + describeNodes(*scene, roots));
}

// Guards each use of primaryNode as an index: it is -1 when no node is primary.
bool primaryValid(const State& s, const SceneDef* scene) {
  return scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size());
}

Command openScript(State& s, const SceneDef* scene) {
  if (!primaryValid(s, scene) || scene->nodes[size_t(s.primaryNode)].script().empty()) {
    logLine(s, LogLevel::Info, "The selected node has no script");
    return {};
  }
  // The same as a script's open button in the inspector.
  return orvel::cmd_msg(Msg_Make(Node_Script_Open{scene->nodes[size_t(s.primaryNode)].script()}));
}

// The export targets whose enabled flag is set in the project's export settings.
ExportTargetSet enabledTargets(const Project& p) {
  // Bit i stands for exports[i]: with entries 0 and 2 enabled the set is 1 | 4 = 5. The 1 is
  // converted before the shift so that the shift happens in the set's own type.
  ExportTargetSet set = 0;
  for (size_t i = 0; i < p.exports.size(); ++i)
    if (p.exports[i].enabled) set |= ExportTargetSet(1) << i;
  return set;
}

}  // namespace

// The early refusals come before anything is written. Once the atlas command exists, each return
// hands it on, even when the project couldn't be saved.
Command Export_Start(State& s, ExportTargetSet targets, bool destinationsConfirmed) {
  if (!s.exporting.jobs.empty()) {
    logLine(s, LogLevel::Warning, "An export is already running");
    return {};
  }
  // An empty set is answered by opening the Export settings, where targets can be chosen.
  if (targets == 0) {
    logLine(s, LogLevel::Warning, "No export targets are enabled: choose some in Project Settings > Export");
    Tool_ShowSettings(s, ProjectSettingsTab::Export);
    return {};
  }
  // A folder outside the project is written only once the user said so:
  // until then nothing is saved, built or written.
  const ToolGame* game = Tool_Game();
  if (!destinationsConfirmed && game && game->exportAsk && game->exportAsk(s, targets)) return {};
  // The game exported carries what Play would give it: the scripts and
  // shader sources the code tabs show, the shaders' bundles compiled from
  // them, and its sharp fonts' atlases.
  if (!Scripts_SaveAll(s)) return {};
  Tool_MakeDerived(s);
  Command atlases = FontMSDF_MakeAll(s);
  if (!Session_Save(s)) {
    // Files another program changed on disk: the export waits behind their
    // prompt, and Overwrite goes on with it.
    if (!s.session.diskChanged.empty()) {
      s.session.diskPending = SessionAction::Export;
      // The targets are kept with the pending action, because this call ends before the user
      // answers.
      s.session.exportPending = targets;
      logLine(s, LogLevel::Info, "Export: waiting for your answer about the files changed on disk");
      return atlases;
    }
    logLine(s, LogLevel::Error, "Export: couldn't save the project");
    return atlases;
  }
  Command run = Tool_ExportGame(s, targets);
  // A batch is built only when both commands hold something; otherwise the one that does is
  // returned alone.
  if (run.kind == orvel::Command_Kind::None) return atlases;
  return atlases.kind == orvel::Command_Kind::None ? run : orvel::cmd_batch(atlases, run);
}

Command handleAction(State& s, Action a) {
  using A = Action;
  SceneDef* scene = State_CurrentScene(s);
  // Node actions go to the selected scene row while the browser has focus.
  SceneOp op{};
  int64_t index = -1;
  // A scene row that takes the action ends it here, so neither the tools nor the node cases below
  // see it.
  if (Tool_SceneActionTarget(s, a, &op, &index)) return Scene_DoAction(s, op, index);
  Command taken;
  // The first tool whose action returns true claims the action, and `taken` is the command it
  // filled in. The order of Tool_Updates therefore decides between two tools that want the same
  // action.
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->action && tool->action(s, a, &taken)) return taken;
  switch (a) {
    case A::Quit: return Session_Request(s, SessionAction::Quit);
    case A::New_Project: return Session_Request(s, SessionAction::New_Project);
    case A::Open_Project: return Session_Request(s, SessionAction::Open_Project);
    case A::Open_Project_Archive: return Session_Request(s, SessionAction::Open_Archive);
    // No code tab holds text yet: no quiet build follows. Sharp fonts get
    // their atlases made where missing or older than the font.
    case A::Save_Project:
      // The work that follows a save is skipped when the save didn't go through.
      if (!Session_Save(s)) return {};
      return Session_AfterSave(s);
    case A::Save_Project_As: Session_OpenSaveAs(s); return {};
    case A::Export: return Export_Start(s, enabledTargets(s.project));
    case A::User_Manual: return orvel::cmd_msg(Msg_Make(Manual_Opened{std::string()}));
    case A::Export_Project_Archive: return ProjectArchive_Export(s, false);
    case A::Export_Project_Archive_With_History: return ProjectArchive_Export(s, true);
    case A::About: s.layout.aboutOpen = true; return {};
    case A::Undo:
    case A::Redo: {
      bool undo = a == A::Undo;
      StepResult r = History_Step(s, undo);
      // Three outcomes: no step to take, a step applied in part, and a full one. `partly` matters
      // only once `applied` is true.
      if (!r.applied)
        logLine(s, LogLevel::Info, undo ? "Nothing to undo" : "Nothing to redo");
      else if (r.partly)
        logLine(s, LogLevel::Warning,
                std::string(undo ? "Partly undone: " : "Partly redone: ") + r.label +
                    " (resources added or removed since then stay as they are)");
      else
        logLine(s, LogLevel::Info, std::string(undo ? "Undo: " : "Redo: ") + r.label);
      return {};
    }
    case A::Add_Node:
      // Starts from a fresh dialog, so nothing from its last use is left in it.
      s.addNode = AddNodeDialog{};
      s.addNode.open = true;
      return {};
    case A::Delete_Node: deleteRoots(s, false); return {};
    case A::Cut_Node: deleteRoots(s, true); return {};
    case A::Copy_Node: copyRoots(s); return {};
    case A::Duplicate_Node: duplicateRoots(s); return {};
    case A::Paste_Node: pasteNodes(s); return {};
    case A::Rename_Node: startRename(s, s.primaryNode); return {};
    case A::Save_As_Component: Component_SaveBranch(s); return {};
    case A::Add_Script:
      if (!primaryValid(s, scene)) return {};
      // A node that already has a script gets it opened instead of the New Script dialog.
      if (!scene->nodes[size_t(s.primaryNode)].script().empty()) return openScript(s, scene);
      return orvel::cmd_msg(Msg_Make(New_Script_Opened{}));
    case A::Open_Script: return openScript(s, scene);
    case A::Play:
    case A::Play_Scene: {
      if (a == A::Play_Scene && scene && !scene->component.empty()) {
        logLine(s, LogLevel::Warning, "A component can't play on its own: play a scene that has an instance of it");
        return {};
      }
      // An empty name means no particular scene. Play Scene sends it too when no scene is open.
      return Session_Play(s, a == A::Play_Scene && scene ? scene->name : std::string());
    }
    case A::Play_Audio_Preview: AudioPreview_Play(s); return {};
    case A::Stop_Audio_Preview: AudioPreview_Stop(); return {};
    case A::Select_All:
      if (scene && !scene->nodes.empty()) {
        std::vector<int64_t> all(scene->nodes.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = int64_t(i);
        // A primary node other than the root stays primary; otherwise node 0 is, which also covers
        // -1.
        Selection_Set(s, all, s.primaryNode >= 1 ? s.primaryNode : 0);
      }
      return {};
    case A::Deselect: s.primaryNode = -1; return {};
    case A::Nudge_Left: nudge(s, -1, 0); return {};
    case A::Nudge_Right: nudge(s, 1, 0); return {};
    // Up is negative because y grows downwards. The Large variants use the same path with ten
    // times the step.
    case A::Nudge_Up: nudge(s, 0, -1); return {};
    case A::Nudge_Down: nudge(s, 0, 1); return {};
    case A::Nudge_Left_Large: nudge(s, -10, 0); return {};
    case A::Nudge_Right_Large: nudge(s, 10, 0); return {};
    case A::Nudge_Up_Large: nudge(s, 0, -10); return {};
    case A::Nudge_Down_Large: nudge(s, 0, 10); return {};
    case A::Toggle_Physics_Debug:
      s.project.physics.debugDraw = !s.project.physics.debugDraw;
      logLine(s, LogLevel::Info,
              s.project.physics.debugDraw
                  ? "The game shows its collision shapes (not in exports; F9 toggles them while playing)"
                  : "The game hides its collision shapes (F9 shows them while playing)");
      return {};
    case A::Toggle_Grid: s.viewport.showGrid = !s.viewport.showGrid; return {};
    case A::Toggle_Snap: s.viewport.snap = !s.viewport.snap; return {};
    case A::Toggle_Collision_Shapes: s.viewport.showCollisionShapes = !s.viewport.showCollisionShapes; return {};
    case A::Toggle_Lighting: s.viewport.unlit = !s.viewport.unlit; return {};
    case A::Toggle_Local_Axes: s.viewport.localAxes = !s.viewport.localAxes; return {};
    case A::Toggle_Guides: s.viewport.guidesHidden = !s.viewport.guidesHidden; return {};
    case A::Toggle_Animation: s.viewport.animate = !s.viewport.animate; return {};
    case A::Toggle_Bottom_Panel: s.layout.bottomPanelOpen = !s.layout.bottomPanelOpen; return {};
    case A::Toggle_Preview_Panel: s.layout.previewPanelOpen = !s.layout.previewPanelOpen; return {};
    case A::Tool_Select: s.viewport.tool = Tool::Select; return {};
    case A::Tool_Move: s.viewport.tool = Tool::Move; return {};
    case A::Tool_Rotate: s.viewport.tool = Tool::Rotate; return {};
    case A::Tool_Scale: s.viewport.tool = Tool::Scale; return {};
    case A::Tool_Pan: s.viewport.tool = Tool::Pan; return {};
    case A::Tool_Transform: s.viewport.tool = Tool::Transform; return {};
    case A::Tool_Zoom: s.viewport.tool = Tool::Zoom; return {};
    case A::Frame_Selected:
      // Uses the world origin, since a child's own position is relative to its parent. The zoom
      // stays as it is.
      if (primaryValid(s, scene)) s.viewport.pan = Scene_WorldTransforms(*scene)[size_t(s.primaryNode)].origin;
      return {};
    case A::View_Fit: Viewport_Fit(s); return {};
    // The factors 1.25 and 0.8 are reciprocals, so zooming in and then out returns to the start
    // within the limits: 1 to 1.25 to 1. The floor of 0.05 keeps a zoom of zero from staying zero
    // however often it is multiplied.
    case A::Zoom_In: s.viewport.zoom = clampZoom(std::max(s.viewport.zoom, 0.05f) * 1.25f); return {};
    case A::Zoom_Out: s.viewport.zoom = clampZoom(std::max(s.viewport.zoom, 0.05f) * 0.8f); return {};
    case A::Zoom_100: s.viewport.zoom = 1; return {};
    case A::Clear_Console:
      // Clears only the list the bottom panel is showing: the output on its own tab, the log on
      // any other.
      if (s.layout.bottomTab == BottomTab::Output)
        s.output.clear();
      else {
        s.log.clear();
        s.logReveal = 0;
      }
      return {};
  }
  // Reached by an action that has no case above; it does nothing.
  return {};
}

}  // namespace ambervane_editor
