// The update cycle: normalise the selection, snapshot what a message may
// change, let applyMsg handle it, keep the editors pointed at things that
// exist, and record or merge one undo step.
#include <algorithm>
#include <cmath>

#include "base/short_text.h"
#include "editor/inspector/inspector_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/session/history.h"
#include "editor/store/scene_queries.h"
#include "editor/shell/dispatch.h"
#include "editor/store/browser_rows.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_updates.h"
#include "editor/store/update.h"
#include "orvel/services/file_io.h"

namespace ambervane_editor {

namespace {

bool isAnimator(const SceneDef& sc, int64_t i, ambervane::SceneNodeKind kind) {
  return i >= 0 && i < int64_t(sc.nodes.size()) && sc.nodes[size_t(i)].kind == kind;
}

// The node a tab shows, named by the identities of its scene and its record
// rather than by their places: nodes and scenes added, removed or moved
// before it, and the undo of that, move the places, not the identities.
struct ShownNode {
  uint64_t scene = 0;
  uint32_t node = 0;
};

ShownNode shownNode(const State& s, int64_t scene, int64_t node) {
  const auto& scenes = s.project.scenes;
  if (scene < 0 || scene >= int64_t(scenes.size())) return {};
  const NodeList& nodes = scenes[size_t(scene)].nodes;
  if (node < 0 || node >= int64_t(nodes.size())) return {};
  return {scenes[size_t(scene)].id, nodes[size_t(node)].id};
}

// Points (scene, node) at the shown node where the message left it. A node
// or scene the message removed leaves the tab without a node, never on
// another one that took its place.
void findShown(const State& s, const ShownNode& shown, int64_t& scene, int64_t& node) {
  if (shown.scene == 0 || shown.node == 0) return;
  const auto& scenes = s.project.scenes;
  if (scene < 0 || scene >= int64_t(scenes.size()) || scenes[size_t(scene)].id != shown.scene)
    scene = Project_SceneIndex(s.project, shown.scene);
  if (scene < 0) {
    node = -1;
    return;
  }
  const NodeList& nodes = scenes[size_t(scene)].nodes;
  if (node >= 0 && node < int64_t(nodes.size()) && nodes[size_t(node)].id == shown.node) return;
  node = -1;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].id == shown.node) {
      node = int64_t(i);
      return;
    }
}

// What the timeline and the state-machine editor showed before the message.
struct ShownNodes {
  ShownNode timeline, states;
};

// Whether the message is a click (or a key) on a row the browser lists:
// the row counts as chosen even when it was selected already.
bool choosesBrowserRow(const State& s, const Msg& m) {
  const Browser_Selected* pick = Msg_Get<Browser_Selected>(m);
  return pick && pick->value >= 0 && pick->value < int64_t(BrowserRows(s).size());
}

// Whether the message is a click on a node in the scene tree or the
// viewport: the node counts as chosen even when it was the current one.
bool choosesNode(const Msg& m) { return Msg_Get<Node_Selected>(m) || Msg_Get<Node_Picked>(m); }

// Keeps the timeline, the state-machine editor, the resource editors and the
// tools (their selectionMoved and afterMessage hooks) pointed at things that
// exist after the message.
// `rowChosen`: the user chose a browser row, perhaps the one already
// selected; the asset editors then follow it as they follow a change of
// selection, so that a second click on a theme, data resource, material or
// atlas shows it again after a node or a bus took the inspector.
// `nodeChosen`: the same for a click on the current node, which then takes
// the inspector back from an asset's editor or a bus.
void followUps(State& s, int64_t inPrimary, const BrowserSelection& inBrowser, const ShownNodes& shown, bool rowChosen,
               bool nodeChosen) {
  using K = ambervane::SceneNodeKind;
  findShown(s, shown.timeline, s.timeline.scene, s.timeline.node);
  findShown(s, shown.states, s.states.scene, s.states.node);
  const SceneDef* scene = State_CurrentScene(s);
  bool primaryMoved = s.primaryNode >= 0 && (s.primaryNode != inPrimary || nodeChosen);
  bool browserChosen = rowChosen || !(s.browser.selected == inBrowser);
  const AssetDef* asset = nullptr;
  if (s.browser.selected.kind == BrowserRowKind::Asset && s.browser.selected.index >= 0 &&
      s.browser.selected.index < int64_t(s.project.assets.size()))
    asset = &s.project.assets[size_t(s.browser.selected.index)];

  if (!scene) {
    s.timeline.playing = false;
    s.timeline.preview = false;
  } else {
    if (isAnimator(*scene, s.primaryNode, K::Animator) &&
        !(s.timeline.node == s.primaryNode && s.timeline.scene == s.currentScene)) {
      History_CurrentSceneId(s);  // the scene's identity names it from now on
      s.timeline.node = s.primaryNode;
      s.timeline.scene = s.currentScene;
      s.timeline.clip = 0;
      s.timeline.time = 0;
      s.timeline.track = s.timeline.key = -1;
      s.timeline.playing = false;
    }
    if (s.timeline.scene == s.currentScene && isAnimator(*scene, s.timeline.node, K::Animator)) {
      const auto& clips = scene->nodes[size_t(s.timeline.node)].animator().clips;
      int64_t n = int64_t(clips.size());
      s.timeline.clip = n == 0 ? 0 : std::clamp<int64_t>(s.timeline.clip, 0, n - 1);
      if (n == 0) {
        s.timeline.track = s.timeline.key = -1;
      } else {
        const auto& clip = clips[size_t(s.timeline.clip)];
        int64_t tracks = int64_t(clip.tracks.size());
        if (s.timeline.track >= tracks) s.timeline.track = tracks - 1;
        if (s.timeline.track < 0 || s.timeline.key >= int64_t(clip.tracks[size_t(s.timeline.track)].keys.size()))
          s.timeline.key = -1;
        float len = clip.length > 0 ? clip.length : 0;
        s.timeline.time = std::isnan(s.timeline.time) ? 0 : std::clamp(s.timeline.time, 0.0f, len);
      }
    } else {
      s.timeline.playing = false;
      s.timeline.preview = false;
    }
    // State machine.
    if (isAnimator(*scene, s.primaryNode, K::StateMachine) &&
        !(s.states.node == s.primaryNode && s.states.scene == s.currentScene)) {
      History_CurrentSceneId(s);
      s.states.node = s.primaryNode;
      s.states.scene = s.currentScene;
      s.states.selectedState = s.states.transition = -1;
      s.states.refusedTarget = 0;
    }
    if (s.states.scene == s.currentScene && isAnimator(*scene, s.states.node, K::StateMachine)) {
      const auto& sm = scene->nodes[size_t(s.states.node)].stateMachine();
      if (s.states.selectedState >= int64_t(sm.states.size())) s.states.selectedState = -1;
      if (s.states.transition >= int64_t(sm.transitions.size())) s.states.transition = -1;
    }
  }

  auto byPath = [&](int64_t& sel, AssetKind kind, const auto& list, bool clearOnOtherKind) {
    if (browserChosen && asset && asset->kind == kind) {
      sel = -1;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == asset->path) {
          sel = int64_t(i);
          break;
        }
    }
    if (clearOnOtherKind && browserChosen && s.browser.selected.kind != BrowserRowKind::None &&
        !(asset && asset->kind == kind))
      sel = -1;
    if (primaryMoved) sel = -1;
    if (sel >= int64_t(list.size())) sel = -1;
  };
  byPath(s.dataEdit.selection, AssetKind::Data, s.project.data, false);
  byPath(s.theme.selection, AssetKind::Theme, s.project.themes, false);
  byPath(s.material.selection, AssetKind::PhysicsMaterial, s.project.materials, true);
  // The edited atlas is kept by its path; one that is gone hides the section.
  if (browserChosen && asset && asset->kind == AssetKind::Atlas) s.atlas.path = asset->path;
  if ((browserChosen && s.browser.selected.kind != BrowserRowKind::None &&
       !(asset && asset->kind == AssetKind::Atlas)) ||
      primaryMoved)
    s.atlas.path.clear();
  const SelectionMoved moved{browserChosen, asset, primaryMoved};
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->selectionMoved) tool->selectionMoved(s, moved);
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->afterMessage) tool->afterMessage(s);
}

bool keepsTimelinePreview(const Msg& m) {
  if (Msg_Get<Timeline_Changed>(m) || Msg_Get<Timeline_Key_Here>(m)) return true;
  if (const auto* v = Msg_Get<Timeline_View>(m)) return v->op == TimelineViewOp::Name_Typed;
  if (const auto* n = Msg_Get<Number_Text_Changed>(m)) return std::holds_alternative<TimelineNumber>(n->target);
  return false;
}

bool g_fieldEditPath = true;
bool (*g_actionObserver)(Action) = nullptr;

// The merge key of a rename of the node, kept for the last node asked
// about: a rename comes a keystroke at a time.
uint64_t renameKey(int64_t scene, int64_t node) {
  struct Last {
    int64_t scene = -1, node = -1;
    uint64_t key = 0;
  };
  thread_local Last last;
  if (last.scene != scene || last.node != node) last = {scene, node, Rename_Key(scene, node)};
  return last.key;
}

// The update's way for a rename that changes one field, the primary node's
// name, and nothing else: the node is taken for change only when the name
// changes, and the step keeps the name before (recorded or merged as the
// general way would, through the history's one-field calls). The scene of
// the node; null, having changed nothing, for another message and for a
// rename that is more than that (no primary node; a body, whose joints name
// it), which take the general way.
SceneDef* renameField(State& s, const Msg& m) {
  const Node_Renamed* r = Msg_Get<Node_Renamed>(m);
  if (!r) return nullptr;
  // Normalised as for every message (the usual selection, the primary node
  // alone, is already: then what the test read serves below).
  SceneDef* scene = State_CurrentScene(s);
  if (!Selection_IsPrimaryAlone(s, scene)) Selection_Normalize(s);
  const int64_t p = s.primaryNode;
  if (!scene || p < 0 || p >= int64_t(scene->nodes.size())) return nullptr;
  const NodeDef& now = std::as_const(scene->nodes)[size_t(p)];  // read, not taken
  if (NodeKind_IsBody(now.kind)) return nullptr;
  const NameEdit edit = History_RenameNode(s, *scene, p, r->value, renameKey(s.currentScene, p), Rename_Label);
  if (!edit.changes) return scene;
  NodeDef& n = scene->nodes[size_t(p)];  // taken for change once
  // Copied into the kept name's storage (a step that took a dropped one's
  // slot has some already).
  if (edit.kept) edit.kept->assign(n.name);
  n.name.assign(r->value);
  return scene;
}

// No command, built in the caller's place and default-initialised (a
// value-initialised one, `Command{}`, would be zeroed first: a message's worth
// of bytes).
[[gnu::always_inline]] inline Command noCommand() {
  Command none;
  return none;
}

void logDialogFailuresWaiting(State& s) {
  for (std::string& why : orvel::dialog_failures_take()) logLine(s, LogLevel::Error, std::move(why));
}

// After every message: a file dialog that could not be shown says why on
// the console, once.
inline void logDialogFailures(State& s) {
  if (orvel::dialog_failures_waiting()) logDialogFailuresWaiting(s);
}

// Whether the message saves the project, plays it or leaves it. A name
// still being typed in an inline rename (of a node, a scene or a component)
// is committed before such a message, as a move of the keyboard focus away
// would commit it: a shortcut or a menu item can arrive while the field
// still holds the keyboard.
bool endsInlineRename(const Msg& m) {
  if (const Action_Msg* a = Msg_Get<Action_Msg>(m)) {
    switch (a->value) {
      case Action::Quit:
      case Action::New_Project:
      case Action::Open_Project:
      case Action::Open_Project_Archive:
      case Action::Save_Project:
      case Action::Save_Project_As:
      case Action::Export:
      case Action::Export_Project_Archive:
      case Action::Export_Project_Archive_With_History:
      case Action::Play:
      case Action::Play_Scene: return true;
      default: return false;
    }
  }
  if (const Scene_Action* a = Msg_Get<Scene_Action>(m)) return a->op == SceneOp::Play;
  if (Msg_Get<Recent_Project_Chosen>(m)) return true;
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->leavesProject && tool->leavesProject(m)) return true;
  return false;
}

}  // namespace

void Update_SetFieldEditPath(bool on) { g_fieldEditPath = on; }
void Update_SetActionObserver(bool (*observer)(Action)) { g_actionObserver = observer; }

Command update(State& s, const Msg& m) {
  if (g_actionObserver)
    if (const Action_Msg* a = Msg_Get<Action_Msg>(m); a && g_actionObserver(a->value)) return noCommand();
  // Its own step, checked and refused as Enter would have it.
  if (s.rename.active && endsInlineRename(m)) update(s, Msg_Make(Rename_Committed{false}));
  s.selectionTouched = false;
  // A rename of one node, which changes that node's name alone, takes its
  // own way: it takes no snapshot, and what follows the general way's change
  // cannot fire after it. The follow-ups read the current scene, the primary node,
  // the browser's selection, the nodes' kinds, parts and count and the
  // project's lists; the selection's upkeep reads the primary node, the
  // selection and the count of nodes. The field is none of these, so after
  // the last message's update (which left them settled) both would leave
  // the state as it is.
  if (SceneDef* scene = g_fieldEditPath ? renameField(s, m) : nullptr) {
    logDialogFailures(s);
    s.timeline.preview = false;
    Scene_IsDirtyAfterRename(*scene, s.editVersion, size_t(s.primaryNode));
    return noCommand();
  }
  Selection_Normalize(s);
  const int64_t inScene = s.currentScene;
  const BrowserSelection inBrowser = s.browser.selected;
  const bool rowChosen = choosesBrowserRow(s, m);
  const bool nodeChosen = choosesNode(m);
  const int64_t inPrimary = s.primaryNode;
  const ShownNodes inShown{shownNode(s, s.timeline.scene, s.timeline.node),
                           shownNode(s, s.states.scene, s.states.node)};

  // A drag names its scene by identity, and its first move's step hands a
  // scene opened since the last step one: the drag takes it first, or that
  // move would find its scene changed and end the drag.
  if (Msg_Get<Viewport_Drag_Begin>(m)) History_CurrentSceneId(s);
  // Classified straight into the snapshot (nothing is taken for kind None).
  BeforeSnapshot before([&] { return History_Classify(s, m); });
  const ChangeKind kind = before.cls.kind;
  if (kind != ChangeKind::None) History_Snapshot(before, s);

  Command cmd = applyMsg(s, m);
  logDialogFailures(s);

  if (kind != ChangeKind::None && !keepsTimelinePreview(m)) s.timeline.preview = false;
  followUps(s, inPrimary, inBrowser, inShown, rowChosen, nodeChosen);
  if (s.currentScene != inScene) {
    s.code.active = 0;
    if (SceneDef* sc = State_CurrentScene(s)) sc->tabClosed = false;
  }
  if ((kind == ChangeKind::Scene || kind == ChangeKind::Project) && !s.selectionTouched) s.selection.clear();
  Selection_Normalize(s);
  if (kind != ChangeKind::None) History_Commit(before, s);
  // The current scene's modified flag, which its tab shows: hashed once per
  // edit version, so a message that changed nothing costs nothing.
  Scene_IsDirty(s.project, s.currentScene, s.editVersion);
  return cmd;
}

}  // namespace ambervane_editor
