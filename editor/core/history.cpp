// The update cycle and the undo history: snapshot what a message may change,
// let applyMsg handle it, compare, and record or merge one undo step; step
// back and forth through the steps; drop the steps of a removed scene.
#include "editor/core/history.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/core/console_log.h"
#include "editor/core/selection.h"
#include "editor/core/snapshot.h"
#include "editor/core/update.h"
#include "editor/project/modified_mark.h"
#include "orvel/services/file_io.h"

namespace ambervane_editor {

namespace {

int64_t rawMonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
int64_t (*g_clock)() = rawMonotonicNs;

// What update copies before the message is handled.
struct BeforeSnapshot {
  // Not value-initialised: zeroing the few KB of the part first is wasted work.
  BeforeSnapshot() {}
  ChangeClass cls;
  uint64_t scene = 0;  // identity of the current scene
  int64_t primary = -1;
  // The copied part by kind: a node, a scene's node list or the project.
  // Only that part is built (a node record alone is some 2.8 KB).
  std::variant<std::monostate, NodeDef, NodeListSnapshot, ProjectSnapshot> part;
};

bool currentSceneIdUnique(const State& s) {
  const SceneDef* cur = State_CurrentScene(s);
  if (!cur || cur->id == 0) return false;
  for (const SceneDef& sc : s.project.scenes)
    if (&sc != cur && sc.id == cur->id) return false;
  return true;
}

void History_Snapshot(BeforeSnapshot& b, ChangeClass cls, State& s) {
  // Scenes made since the last step (loaded, added, copied) get identities
  // here, before anything refers to them: for a node or scene step only the
  // current scene's matters; a project step compares them all.
  if (cls.kind == ChangeKind::Project || !currentSceneIdUnique(s)) SceneDef_AssignIds(s.project.scenes);
  const SceneDef* scene = State_CurrentScene(s);
  b.scene = scene ? scene->id : 0;
  b.primary = s.primaryNode;
  switch (cls.kind) {
    case ChangeKind::Node:
      if (scene && cls.node >= 0 && cls.node < int64_t(scene->nodes.size()))
        b.part.emplace<NodeDef>(scene->nodes[size_t(cls.node)]);  // copied in place
      else
        b.part.emplace<NodeDef>();
      break;
    case ChangeKind::Scene: b.part.emplace<NodeListSnapshot>(scene ? NodeListSnapshot(scene->nodes) : NodeListSnapshot{}); break;
    case ChangeKind::Project: b.part.emplace<ProjectSnapshot>(takeProjectSnapshot(s)); break;
    case ChangeKind::None: break;
  }
  b.cls = std::move(cls);
}

int64_t elapsedMs(int64_t now, int64_t then) {
  double seconds = double(now - then) / 1e9;
  return int64_t(seconds * 1000.0);
}

// The merge rule: N (described by its key, scene, kind, node and flag) joins
// the top entry T when the key is not 0, nothing waits to be redone, T has
// the same key, scene, flag, kind and node, and N continues a gesture or
// comes within the merge window (and within the group limit, if any).
UndoCommand* mergeTarget(State& s, const BeforeSnapshot& b, int64_t now) {
  auto& undo = s.undoStack;
  const Settings& cfg = s.settings;
  if (b.cls.key == 0 || undo.empty() || !s.redoStack.empty()) return nullptr;
  UndoCommand& t = undo.back();
  if (t.key != b.cls.key || t.scene != b.scene || t.continuing != b.cls.continuing) return nullptr;
  if (t.change.index() != size_t(b.cls.kind)) return nullptr;
  if (const auto* nc = std::get_if<NodeChange>(&t.change); nc && nc->index != b.cls.node) return nullptr;
  bool inTime =
      b.cls.continuing || (elapsedMs(now, t.lastTime) < cfg.undo_merge_ms &&
                           (cfg.undo_group_max_ms <= 0 || elapsedMs(now, t.firstTime) < cfg.undo_group_max_ms));
  return inTime ? &t : nullptr;
}

// Records the change: merged into the top entry (which keeps its label,
// first time, primary before and before side), or a new entry built in
// place at the end of the list, the oldest dropped past the undo limit.
void History_Commit(BeforeSnapshot& b, State& s) {
  int64_t now = g_clock();
  const NodeDef* nodeAfter = nullptr;
  const SceneDef* sceneAfter = nullptr;
  std::optional<ProjectSnapshot> projectAfter;
  if (b.cls.kind == ChangeKind::Node || b.cls.kind == ChangeKind::Scene) {
    int64_t at = Project_SceneIndex(s.project, b.scene);
    if (at < 0) return;
    sceneAfter = &s.project.scenes[size_t(at)];
    if (b.cls.kind == ChangeKind::Node) {
      int64_t i = b.cls.node;
      if (i < 0 || i >= int64_t(sceneAfter->nodes.size())) return;
      nodeAfter = &sceneAfter->nodes[size_t(i)];
      if (NodeDef_Equal(std::get<NodeDef>(b.part), *nodeAfter)) return;
    } else if (std::get<NodeListSnapshot>(b.part) == sceneAfter->nodes) {
      return;
    }
  } else {
    SceneDef_AssignIds(s.project.scenes);
    projectAfter.emplace(takeProjectSnapshot(s));
    if (projectSnapshotsEqual(std::get<ProjectSnapshot>(b.part), *projectAfter)) return;
  }
  s.editVersion += 1;

  if (UndoCommand* t = mergeTarget(s, b, now)) {
    if (auto* nc = std::get_if<NodeChange>(&t->change))
      nc->after = *nodeAfter;
    else if (auto* sc = std::get_if<SceneChange>(&t->change))
      sc->after = NodeListSnapshot(sceneAfter->nodes);
    else
      std::get<ProjectChange>(t->change).after = std::move(*projectAfter);
    t->lastTime = now;
    t->primaryAfter = s.primaryNode;
    return;
  }

  s.redoStack.clear();
  UndoCommand& n = s.undoStack.emplace_back();
  switch (b.cls.kind) {
    case ChangeKind::Node:
      n.change.emplace<NodeChange>(b.cls.node, std::move(std::get<NodeDef>(b.part)), *nodeAfter);
      break;
    case ChangeKind::Scene:
      n.change.emplace<SceneChange>(
          SceneChange{std::move(std::get<NodeListSnapshot>(b.part)), NodeListSnapshot(sceneAfter->nodes)});
      break;
    default:
      n.change.emplace<ProjectChange>(std::move(std::get<ProjectSnapshot>(b.part)), std::move(*projectAfter));
      break;
  }
  n.label = std::move(b.cls.label);
  n.scene = b.scene;
  n.primaryBefore = b.primary;
  n.primaryAfter = s.primaryNode;
  n.key = b.cls.key;
  n.continuing = b.cls.continuing;
  n.firstTime = n.lastTime = now;
  size_t limit = size_t(std::max<int64_t>(s.settings.undo_limit, 1));
  while (s.undoStack.size() > limit) s.undoStack.pop_front();
}

bool isAnimator(const SceneDef& sc, int64_t i, ambervane::SceneNodeKind kind) {
  return i >= 0 && i < int64_t(sc.nodes.size()) && sc.nodes[size_t(i)].kind == kind;
}

// Keeps the timeline, the state-machine editor and the resource editors
// pointed at things that exist after the message.
void followUps(State& s, int64_t inPrimary, const BrowserSelection& inBrowser) {
  using K = ambervane::SceneNodeKind;
  const SceneDef* scene = State_CurrentScene(s);
  bool primaryMoved = s.primaryNode >= 0 && s.primaryNode != inPrimary;
  bool browserChanged = !(s.browserSelected == inBrowser);
  const AssetDef* asset = nullptr;
  if (s.browserSelected.kind == 3 && s.browserSelected.index >= 0 &&
      s.browserSelected.index < int64_t(s.project.assets.size()))
    asset = &s.project.assets[size_t(s.browserSelected.index)];

  if (!scene) {
    s.timelinePlaying = false;
    s.timelinePreview = false;
  } else {
    if (isAnimator(*scene, s.primaryNode, K::Animator) &&
        !(s.timelineNode == s.primaryNode && s.timelineScene == s.currentScene)) {
      s.timelineNode = s.primaryNode;
      s.timelineScene = s.currentScene;
      s.timelineClip = 0;
      s.timelineTime = 0;
      s.timelineTrack = s.timelineKey = -1;
      s.timelinePlaying = false;
    }
    if (s.timelineScene == s.currentScene && isAnimator(*scene, s.timelineNode, K::Animator)) {
      const auto& clips = scene->nodes[size_t(s.timelineNode)].animator.clips;
      int64_t n = int64_t(clips.size());
      s.timelineClip = n == 0 ? 0 : std::clamp<int64_t>(s.timelineClip, 0, n - 1);
      if (n == 0) {
        s.timelineTrack = s.timelineKey = -1;
      } else {
        const auto& clip = clips[size_t(s.timelineClip)];
        int64_t tracks = int64_t(clip.tracks.size());
        if (s.timelineTrack >= tracks) s.timelineTrack = tracks - 1;
        if (s.timelineTrack < 0 || s.timelineKey >= int64_t(clip.tracks[size_t(s.timelineTrack)].keys.size()))
          s.timelineKey = -1;
        float len = clip.length > 0 ? clip.length : 0;
        s.timelineTime = std::isnan(s.timelineTime) ? 0 : std::clamp(s.timelineTime, 0.0f, len);
      }
    } else {
      s.timelinePlaying = false;
      s.timelinePreview = false;
    }
    // State machine.
    if (isAnimator(*scene, s.primaryNode, K::StateMachine) &&
        !(s.smNode == s.primaryNode && s.smScene == s.currentScene)) {
      s.smNode = s.primaryNode;
      s.smScene = s.currentScene;
      s.smState = s.smTransition = -1;
    }
    if (s.smScene == s.currentScene && isAnimator(*scene, s.smNode, K::StateMachine)) {
      const auto& sm = scene->nodes[size_t(s.smNode)].stateMachine;
      if (s.smState >= int64_t(sm.states.size())) s.smState = -1;
      if (s.smTransition >= int64_t(sm.transitions.size())) s.smTransition = -1;
    }
  }

  auto byPath = [&](int64_t& sel, AssetKind kind, const auto& list, bool clearOnOtherKind) {
    if (browserChanged && asset && asset->kind == kind) {
      sel = -1;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == asset->path) {
          sel = int64_t(i);
          break;
        }
    }
    if (clearOnOtherKind && browserChanged && s.browserSelected.kind != 0 && !(asset && asset->kind == kind)) sel = -1;
    if (primaryMoved) sel = -1;
    if (sel >= int64_t(list.size())) sel = -1;
  };
  byPath(s.dataSelection, AssetKind::Data, s.project.data, false);
  byPath(s.themeSelection, AssetKind::Theme, s.project.themes, false);
  byPath(s.materialSelection, AssetKind::PhysicsMaterial, s.project.materials, true);
  if (browserChanged && asset && asset->kind == AssetKind::Dialogue && s.dialoguePath != asset->path) {
    s.dialoguePath = asset->path;
    s.dialogueNode = 0;
    s.dialogueStep = -1;
  }
  byPath(s.atlasSelection, AssetKind::Atlas, s.project.atlases, true);
  if (primaryMoved || (browserChanged && s.browserSelected.kind != 0) ||
      s.busSelection >= int64_t(s.project.buses.size()))
    s.busSelection = -1;
}

bool keepsTimelinePreview(const Msg& m) {
  if (m.tag == 194 || m.tag == 366) return true;  // Timeline_Changed, Timeline_Key_Here
  if (const auto* v = Msg_Get<Timeline_View>(m)) return v->op == TimelineViewOp::Name_Typed;
  if (const auto* n = Msg_Get<Number_Text_Changed>(m)) return std::holds_alternative<TimelineNumber>(n->target);
  return false;
}

// Shows the scene whose step is applied, fitting the view to the game area.
void switchToScene(State& s, int64_t index) {
  s.currentScene = index;
  s.primaryNode = -1;
  s.viewport.drag = ViewportDrag{};
  s.viewport.componentScene = !s.project.scenes[size_t(index)].component.empty();
  float w = s.viewport.size.x, h = s.viewport.size.y;
  if (w > 0 && h > 0) {
    ambervane::Vec2 game = s.project.gameSize;
    s.viewport.pan = {game.x / 2, game.y / 2};
    float qx = w / game.x, qy = h / game.y;
    float q = std::isnan(qx) ? qy : std::isnan(qy) ? qx : std::min(qx, qy);
    s.viewport.zoom = std::isnan(q) ? 0.05f : std::clamp(q * 0.9f, 0.05f, 32.0f);
  } else {
    s.viewport.zoom = 0;
  }
}

// Replaces the item of each snapshot entry by path; reports whether the
// lists held the same paths (resources added or removed since cannot be
// put back or taken away: their files exist on disk independently).
template <class T>
bool restoreByPath(std::vector<T>& project, const std::vector<T>& snap) {
  bool complete = project.size() == snap.size();
  for (const T& item : snap) {
    bool found = false;
    for (T& p : project)
      if (p.path == item.path) {
        p = item;
        found = true;
        break;
      }
    complete = complete && found;
  }
  return complete;
}

bool restoreProjectSnapshot(State& s, const UndoCommand& e, bool undo) {
  const ProjectSnapshot& snap =
      std::get<ProjectChange>(e.change).*(undo ? &ProjectChange::before : &ProjectChange::after);
  Project& p = s.project;
  const SceneDef* cur = State_CurrentScene(s);
  NodeList curNodes = cur ? cur->nodes : NodeList{};
  uint64_t curId = cur ? cur->id : 0;

  p.name = snap.name;
  p.startScene = snap.startScene;
  p.locale = snap.locale;
  p.icon = snap.icon;
  p.uiTheme = snap.uiTheme;
  p.loadingScene = snap.loadingScene;
  p.gameSize = snap.gameSize;
  p.scaleMode = snap.scaleMode;
  p.renderer = snap.renderer;
  p.textureFilter = snap.textureFilter;
  p.background = snap.background;
  p.exports = snap.exports;
  p.physics = snap.physics;
  p.window = snap.window;
  p.grid = snap.grid;
  p.audioOutput = snap.audioOutput;
  p.transition = snap.transition;
  p.steam = snap.steam;
  p.players = snap.players;
  p.globals = snap.globals;
  p.actions = snap.actions;
  p.buses = snap.buses;
  p.achievements = snap.achievements;

  bool complete = true;
  complete = restoreByPath(p.data, snap.data) && complete;
  complete = restoreByPath(p.animationSets, snap.animationSets) && complete;
  complete = restoreByPath(p.dialogues, snap.dialogues) && complete;
  complete = restoreByPath(p.themes, snap.themes) && complete;
  complete = restoreByPath(p.materials, snap.materials) && complete;

  // Scenes: the snapshot's scenes in its order, then the component scenes.
  // A scene that still exists keeps its record (guides, tab flags, modified
  // cache) and gets back only what undo covers: name, settings and nodes.
  std::vector<SceneDef> scenes;
  scenes.reserve(snap.scenes.size() + p.scenes.size());
  for (const SceneDef& from : snap.scenes) {
    int64_t at = -1;
    for (size_t i = 0; i < p.scenes.size(); ++i)
      if (p.scenes[i].component.empty() && p.scenes[i].id == from.id && from.id != 0) at = int64_t(i);
    if (at >= 0) {
      SceneDef kept = std::move(p.scenes[size_t(at)]);
      p.scenes[size_t(at)].id = 0;  // moved out
      kept.name = from.name;
      kept.settings = from.settings;
      kept.nodes = from.nodes;
      scenes.push_back(std::move(kept));
    } else {
      scenes.push_back(SceneDef_Clone(from));
    }
  }
  for (SceneDef& sc : p.scenes)
    if (!sc.component.empty()) scenes.push_back(std::move(sc));
  p.scenes = std::move(scenes);

  int64_t n = int64_t(p.scenes.size());
  int64_t at = Project_SceneIndex(p, snap.currentSceneId);
  s.currentScene = at >= 0 ? at : std::clamp<int64_t>(snap.currentScene, 0, std::max<int64_t>(n - 1, 0));

  s.primaryNode = -1;
  const SceneDef* now = State_CurrentScene(s);
  if (now && curId != 0 && now->id == curId && nodesEqual(now->nodes, curNodes)) {
    int64_t pr = undo ? e.primaryBefore : e.primaryAfter;
    if (pr >= 0 && pr < int64_t(now->nodes.size())) s.primaryNode = pr;
  }
  s.viewport.componentScene = now && !now->component.empty();
  return complete;
}

}  // namespace

int64_t History_Now() { return g_clock(); }
void History_SetClock(int64_t (*now)()) { g_clock = now ? now : rawMonotonicNs; }

int64_t Project_SceneIndex(const Project& p, uint64_t id) {
  if (id == 0) return -1;
  for (size_t i = 0; i < p.scenes.size(); ++i)
    if (p.scenes[i].id == id) return int64_t(i);
  return -1;
}

Command update(State& s, const Msg& m) {
  const int64_t inScene = s.currentScene;
  const BrowserSelection inBrowser = s.browserSelected;
  s.selectionTouched = false;
  Selection_Normalize(s);
  const int64_t inPrimary = s.primaryNode;

  ChangeClass cls = History_Classify(s, m);
  const ChangeKind kind = cls.kind;
  BeforeSnapshot before;  // empty (nothing copied) for kind None
  if (kind != ChangeKind::None) History_Snapshot(before, std::move(cls), s);

  Command cmd = applyMsg(s, m);
  // A file dialog that could not be shown says why on the console, once.
  for (std::string& why : orvel::dialog_failures_take()) logLine(s, LogLevel::Error, std::move(why));

  if (kind != ChangeKind::None && !keepsTimelinePreview(m)) s.timelinePreview = false;
  followUps(s, inPrimary, inBrowser);
  if (s.currentScene != inScene) {
    s.activeCodeTab = 0;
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

StepResult History_Step(State& s, bool undo) {
  auto& from = undo ? s.undoStack : s.redoStack;
  auto& to = undo ? s.redoStack : s.undoStack;
  StepResult r;
  if (from.empty()) return r;
  UndoCommand e = std::move(from.back());
  from.pop_back();
  s.editVersion += 1;

  if (!std::holds_alternative<ProjectChange>(e.change)) {
    int64_t at = Project_SceneIndex(s.project, e.scene);
    if (at < 0) return r;  // its scene is gone: the entry ends here
    if (at != s.currentScene) switchToScene(s, at);
    SceneDef& scene = s.project.scenes[size_t(at)];
    if (auto* sc = std::get_if<SceneChange>(&e.change)) {
      // Let go of the current records first: those the snapshot shares then
      // take its parents in place instead of being copied.
      scene.nodes.clear();
      scene.nodes = (undo ? sc->before : sc->after).list();
    } else {
      auto& nc = std::get<NodeChange>(e.change);
      if (nc.index >= 0 && nc.index < int64_t(scene.nodes.size())) {
        NodeDef& slot = scene.nodes[size_t(nc.index)];
        bool expanded = slot.expanded;
        slot = NodeDef_Clone(undo ? nc.before : nc.after);
        slot.expanded = expanded;
      }
    }
    int64_t pr = undo ? e.primaryBefore : e.primaryAfter;
    s.primaryNode = pr >= int64_t(scene.nodes.size()) ? -1 : pr;
  } else {
    r.partly = !restoreProjectSnapshot(s, e, undo);
  }
  s.selection.clear();
  s.viewport.drag = ViewportDrag{};
  s.treeDrag = TreeDrag{};
  e.key = 0;
  r.applied = true;
  r.label = e.label;
  to.push_back(std::move(e));
  return r;
}

void History_DropScene(State& s, int64_t scene) {
  uint64_t id = scene >= 0 && scene < int64_t(s.project.scenes.size()) ? s.project.scenes[size_t(scene)].id : 0;
  auto drop = [id](std::deque<UndoCommand>& list) {
    std::erase_if(
        list, [id](const UndoCommand& e) { return !std::holds_alternative<ProjectChange>(e.change) && e.scene == id; });
  };
  if (id != 0) {
    drop(s.undoStack);
    drop(s.redoStack);
  }
  s.editVersion += 1;
}

void History_SceneRemoved(State& s, uint64_t sceneId) {
  // Entries name scenes by identity, so the later scenes need no renumbering.
  auto drop = [sceneId](std::deque<UndoCommand>& list) {
    std::erase_if(list, [sceneId](const UndoCommand& e) {
      return !std::holds_alternative<ProjectChange>(e.change) && e.scene == sceneId;
    });
  };
  drop(s.undoStack);
  drop(s.redoStack);
}

void History_Destroy(State& s) {
  s.undoStack.clear();
  s.redoStack.clear();
}

}  // namespace ambervane_editor
