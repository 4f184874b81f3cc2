// The undo history: snapshot what a message may change, compare after it
// was handled, and record or merge one undo step; step back and forth
// through the steps; drop the steps of a removed scene.
#include "editor/session/history.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/short_text.h"
#include "editor/store/selection.h"
#include "editor/store/snapshot.h"
#include "editor/project/asset_usage.h"
#include "editor/project/component_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

namespace {

int64_t rawMonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
int64_t (*g_clock)() = rawMonotonicNs;

bool currentSceneIdUnique(const State& s, const SceneDef* cur) {
  if (!cur || cur->id == 0) return false;
  for (const SceneDef& sc : s.project.scenes)
    if (&sc != cur && sc.id == cur->id) return false;
  return true;
}

}  // namespace

void History_Snapshot(BeforeSnapshot& b, State& s) {
  const ChangeClass& cls = b.cls;
  // Scenes made since the last step (loaded, added, copied) get identities
  // here, before anything refers to them: for a node or scene step only the
  // current scene's matters; a project step compares them all.
  const SceneDef* scene = State_CurrentScene(s);
  if (cls.kind == ChangeKind::Project) {
    SceneDef_AssignIds(s.project.scenes);
    b.scene = scene ? scene->id : 0;
  } else {
    b.scene = History_CurrentSceneId(s);
  }
  b.sceneIndex = scene ? s.currentScene : -1;
  b.primary = s.primaryNode;
  switch (cls.kind) {
    case ChangeKind::Node:
      if (scene && cls.node >= 0 && cls.node < int64_t(scene->nodes.size())) {
        const NodeDef& n = scene->nodes[size_t(cls.node)];
        if (cls.nameOnly)
          b.name = n.name;
        else
          b.part.emplace<NodeDef>(n);  // copied in place
      } else {
        b.part.emplace<NodeDef>();
      }
      break;
    case ChangeKind::Scene:
      b.part.emplace<NodeListSnapshot>(scene ? NodeListSnapshot(scene->nodes) : NodeListSnapshot{});
      break;
    case ChangeKind::Project:
      b.part.emplace<std::shared_ptr<const ProjectSnapshot>>(std::make_shared<ProjectSnapshot>(takeProjectSnapshot(s)));
      break;
    case ChangeKind::None: break;
  }
}

namespace {

int64_t elapsedMs(int64_t now, int64_t then) {
  double seconds = double(now - then) / 1e9;
  return int64_t(seconds * 1000.0);
}

// What the merge rule compares of a step: its key, scene, kind, node, flag
// and whether it keeps a node's name alone.
struct StepId {
  uint64_t key = 0;
  uint64_t scene = 0;
  ChangeKind kind = ChangeKind::None;
  int64_t node = 0;
  bool continuing = false;
  bool nameOnly = false;
};

StepId stepIdOf(const BeforeSnapshot& b) {
  return {b.cls.key,  b.scene,          b.cls.kind,
          b.cls.node, b.cls.continuing, b.cls.nameOnly && !std::holds_alternative<NodeDef>(b.part)};
}

// The merge rule: N (described by its key, scene, kind, node and flag) joins
// the top entry T when the key is not 0, nothing waits to be redone, T has
// the same key, scene, flag, kind and node, and N continues a gesture or
// comes within the merge window (and within the group limit, if any).
[[gnu::always_inline]] inline UndoCommand* mergeTarget(State& s, const StepId& id, int64_t now) {
  auto& undo = s.undoStack;
  const Settings& cfg = s.settings;
  if (id.key == 0 || undo.empty() || !s.redoStack.empty()) return nullptr;
  UndoCommand& t = undo.topUnlabelled();
  if (t.key != id.key || t.scene != id.scene || t.continuing != id.continuing) return nullptr;
  if (t.change.index() != size_t(id.kind)) return nullptr;
  if (const auto* nc = std::get_if<NodeChange>(&t.change);
      nc && (nc->index != id.node || (nc->keptName() != nullptr) != id.nameOnly))
    return nullptr;
  bool inTime = id.continuing || (elapsedMs(now, t.lastTime) < cfg.undo_merge_ms &&
                                  (cfg.undo_group_max_ms <= 0 || elapsedMs(now, t.firstTime) < cfg.undo_group_max_ms));
  return inTime ? &t : nullptr;
}

// The last serial handed out (UndoCommand::serial): shared by every state,
// so that no two entries ever have the same.
uint64_t g_lastSerial = 0;
uint64_t nextSerial() { return ++g_lastSerial; }

// How many entries the undo list keeps: the oldest are dropped past it.
size_t undoLimit(const State& s) { return size_t(std::max<int64_t>(s.settings.undo_limit, 1)); }

// A new entry's fields beside its change and label.
void finishEntry(State& s, UndoCommand& n, const StepId& id, int64_t primaryBefore, int64_t now) {
  n.scene = id.scene;
  n.primaryBefore = primaryBefore;
  n.primaryAfter = s.primaryNode;
  n.key = id.key;
  n.continuing = id.continuing;
  n.firstTime = n.lastTime = now;
  n.serial = nextSerial();
}

// Where the history stood when the project was last saved: the entry on top
// of the undo list then, by its serial (for an empty list, the entry below
// its bottom). Undo and redo that come back to it, and a merged step that
// turns out to do nothing and goes away, leave the project as it was saved,
// so the saved counter follows the edit counter again and the project no
// longer shows Modified. A serial is never handed out twice, so a saved
// entry that was dropped past the limit is never found again, and entries
// dropped below the saved one change nothing.
struct SavedPlace {
  const State* state = nullptr;
  int64_t savedVersion = -1;
  uint64_t serial = 0;
  bool operator==(const SavedPlace&) const = default;
};
SavedPlace g_saved;

SavedPlace placeOf(const State& s) { return {&s, s.savedVersion, s.undoStack.placeSerial()}; }

// Called before the history changes: while nothing changed since the save,
// the current place is the saved one.
void notePlaceIfSaved(const State& s) {
  if (s.editVersion == s.savedVersion) g_saved = placeOf(s);
}

// Called after the history moved: back at the saved place, the project is
// as it was saved.
void followIfBackAtSaved(State& s) {
  if (g_saved.state == &s && g_saved.savedVersion == s.savedVersion && placeOf(s) == g_saved) {
    s.savedVersion = s.editVersion;
    g_saved.savedVersion = s.savedVersion;
  }
}

// A change merged into the top entry: the entry now names a place of its
// own. When its two sides have become the same (a value typed and typed
// back, a field's own undo), the step does nothing and goes away, and the
// history stands where it stood before the step was made.
void merged(State& s, UndoCommand& t, bool undoesNothing, int64_t now) {
  if (undoesNothing) {
    s.undoStack.pop_back();
    followIfBackAtSaved(s);
    return;
  }
  t.lastTime = now;
  t.primaryAfter = s.primaryNode;
  t.serial = nextSerial();
}

// The change of a node's name alone to `nameAfter`, one edit version:
// merged into the top entry (whose name before stays; a step whose name
// before is the name after goes away), or a new entry whose kept name,
// returned, the caller fills with the name before (it may hold another
// text, whose storage a copy into it reuses); its label is made of that
// name when the history is read. Null when merged.
[[gnu::always_inline]] inline std::string* recordName(State& s, const StepId& id, int64_t primaryBefore,
                                                      void (*labelOfName)(std::string&, const char*),
                                                      std::string_view nameAfter, int64_t now) {
  s.editVersion += 1;
  if (UndoCommand* t = mergeTarget(s, id, now)) {
    merged(s, *t, *std::get<NodeChange>(t->change).keptName() == nameAfter, now);
    return nullptr;
  }
  s.redoStack.clear();
  // Past the limit, the entry dropped leaves its slot as it was: a rename's
  // kept name there keeps its storage for this one's.
  UndoCommand& n = s.undoStack.pushWithinAsLeft(undoLimit(s));
  auto* nc = std::get_if<NodeChange>(&n.change);
  if (!nc || !nc->keptName()) nc = &n.change.emplace<NodeChange>();
  nc->index = id.node;
  n.label.clear();
  n.labelOfName = labelOfName;
  finishEntry(s, n, id, primaryBefore, now);
  return nc->keptName();
}

// The start of every commit, whether or not the message changed anything:
// notes where the history stands while nothing changed since the save, and
// reads the clock (its time is the step's).
[[gnu::always_inline]] inline int64_t commitClock(State& s) {
  notePlaceIfSaved(s);
  return g_clock();
}

uint64_t sceneIdOf(State& s, const SceneDef* scene) {
  if (!currentSceneIdUnique(s, scene)) SceneDef_AssignIds(s.project.scenes);
  return scene ? scene->id : 0;
}

}  // namespace

uint64_t History_CurrentSceneId(State& s) { return sceneIdOf(s, State_CurrentScene(s)); }

NameEdit History_RenameNode(State& s, const SceneDef& scene, int64_t node, std::string_view nameAfter, uint64_t key,
                            void (*labelOfName)(std::string&, const char*)) {
  const uint64_t sceneId = sceneIdOf(s, &scene);
  const int64_t now = commitClock(s);
  if (ambervane::Text_Same(scene.nodes[size_t(node)].name, nameAfter)) return {};
  const StepId id{key, sceneId, ChangeKind::Node, node, false, true};
  return {true, recordName(s, id, s.primaryNode, labelOfName, nameAfter, now)};
}

// Records the change: merged into the top entry (which keeps its label,
// first time, primary before and before side), or a new entry built in
// place at the end of the list, the oldest dropped past the undo limit.
void History_Commit(BeforeSnapshot& b, State& s) {
  const int64_t now = commitClock(s);
  const StepId id = stepIdOf(b);
  const SceneDef* sceneAfter = nullptr;
  std::shared_ptr<const ProjectSnapshot> projectAfter;
  if (b.cls.kind == ChangeKind::Node || b.cls.kind == ChangeKind::Scene) {
    // The scene is where it was unless the message moved it.
    const auto& scenes = s.project.scenes;
    int64_t at =
        b.sceneIndex >= 0 && b.sceneIndex < int64_t(scenes.size()) && scenes[size_t(b.sceneIndex)].id == b.scene
            ? b.sceneIndex
            : Project_SceneIndex(s.project, b.scene);
    if (at < 0) return;
    sceneAfter = &scenes[size_t(at)];
    const NodeList& nodes = sceneAfter->nodes;
    if (b.cls.kind == ChangeKind::Node) {
      int64_t i = b.cls.node;
      if (i < 0 || i >= int64_t(nodes.size())) return;
      const NodeDef& nodeAfter = nodes[size_t(i)];
      if (id.nameOnly) {
        if (b.name == nodeAfter.name) return;
        if (std::string* kept = recordName(s, id, b.primary, b.cls.labelOfName, nodeAfter.name, now)) {
          *kept = std::move(b.name);
          if (!b.cls.labelOfName) s.undoStack.topUnlabelled().label = std::move(b.cls.label);
        }
        return;
      }
      if (NodeDef_Equal(std::get<NodeDef>(b.part), nodeAfter)) return;
    } else if (std::get<NodeListSnapshot>(b.part) == nodes) {
      return;
    }
  } else {
    SceneDef_AssignIds(s.project.scenes);
    projectAfter = std::make_shared<ProjectSnapshot>(takeProjectSnapshot(s));
    if (Snapshot_ProjectsEqual(*std::get<std::shared_ptr<const ProjectSnapshot>>(b.part), *projectAfter)) return;
  }
  s.editVersion += 1;

  if (UndoCommand* t = mergeTarget(s, id, now)) {
    // A node step keeps the side before its first message, and the live
    // node is its other side already.
    bool nothing = false;
    if (auto* nc = std::get_if<NodeChange>(&t->change)) {
      nothing = NodeDef_Equal(*nc->keptNode(), sceneAfter->nodes[size_t(b.cls.node)]);
    } else if (auto* sc = std::get_if<SceneChange>(&t->change)) {
      nothing = sc->before == sceneAfter->nodes;
      if (!nothing) sc->after = NodeListSnapshot(sceneAfter->nodes);
    } else if (auto* pc = std::get_if<ProjectChange>(&t->change)) {
      nothing = Snapshot_ProjectsEqual(*pc->before, *projectAfter);
      if (!nothing) pc->after = std::move(projectAfter);
    }
    merged(s, *t, nothing, now);
    return;
  }

  s.redoStack.clear();
  // The list reuses the slot its oldest entry leaves (history_records.h).
  UndoCommand& n = s.undoStack.pushWithin(undoLimit(s));
  switch (b.cls.kind) {
    case ChangeKind::Node: {
      NodeChange& nc = n.change.emplace<NodeChange>();
      nc.index = b.cls.node;
      nc.other.emplace<NodeDef>(std::move(std::get<NodeDef>(b.part)));
      if (b.cls.labelOfName) b.cls.labelOfName(n.label, b.name.c_str());
      break;
    }
    case ChangeKind::Scene:
      n.change.emplace<SceneChange>(
          SceneChange{std::move(std::get<NodeListSnapshot>(b.part)), NodeListSnapshot(sceneAfter->nodes)});
      break;
    default:
      n.change.emplace<ProjectChange>(
          ProjectChange{std::move(std::get<std::shared_ptr<const ProjectSnapshot>>(b.part)), std::move(projectAfter)});
      break;
  }
  if (!b.cls.labelOfName) n.label = std::move(b.cls.label);
  finishEntry(s, n, id, b.primary, now);
}

namespace {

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
  const ProjectChange& pc = std::get<ProjectChange>(e.change);
  const ProjectSnapshot& snap = undo ? *pc.before : *pc.after;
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
    if (!sc.component.empty()) {
      // A component still there gets its nodes back; one made or removed
      // since stays as it is.
      for (const ProjectSnapshot::ComponentNodes& c : snap.components)
        if (c.id != 0 && c.id == sc.id && !sc.unread) sc.nodes = c.nodes;
      scenes.push_back(std::move(sc));
    }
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

StepResult History_Step(State& s, bool undo) {
  auto& from = undo ? s.undoStack : s.redoStack;
  auto& to = undo ? s.redoStack : s.undoStack;
  StepResult r;
  if (from.empty()) return r;
  notePlaceIfSaved(s);
  UndoCommand e = from.take_back();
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
      // The kept side and the live node trade places (the live node keeps
      // its open row and its identity); the step then keeps the side that
      // the next step through it (redo after undo, undo after redo) puts
      // back.
      auto& nc = std::get<NodeChange>(e.change);
      if (nc.index >= 0 && nc.index < int64_t(scene.nodes.size())) {
        NodeDef& slot = scene.nodes[size_t(nc.index)];
        if (std::string* name = nc.keptName()) {
          slot.name.swap(*name);
        } else {
          bool expanded = slot.expanded;
          uint32_t id = slot.id;
          std::swap(slot, std::get<NodeDef>(nc.other));
          slot.expanded = expanded;
          slot.id = id;
        }
      }
    }
    int64_t pr = undo ? e.primaryBefore : e.primaryAfter;
    s.primaryNode = pr >= int64_t(scene.nodes.size()) ? -1 : pr;
  } else {
    r.partly = !restoreProjectSnapshot(s, e, undo);
  }
  s.selection.clear();
  s.viewport.drag = ViewportDrag{};
  Tool_NodesReplaced(s);
  e.key = 0;
  r.applied = true;
  r.label = e.label;
  to.push_back(std::move(e));
  // A step that restored only part of the project is not back where it was
  // saved.
  if (!r.partly) followIfBackAtSaved(s);
  return r;
}

void History_DropScene(State& s, int64_t scene) {
  uint64_t id = scene >= 0 && scene < int64_t(s.project.scenes.size()) ? s.project.scenes[size_t(scene)].id : 0;
  auto drop = [id](UndoList& list) {
    list.remove_if(
        [id](const UndoCommand& e) { return !std::holds_alternative<ProjectChange>(e.change) && e.scene == id; });
  };
  notePlaceIfSaved(s);
  if (id != 0) {
    drop(s.undoStack);
    drop(s.redoStack);
  }
  s.editVersion += 1;
  // When the steps thrown away were all made since the save, the history
  // stands where it was saved again and nothing is left unsaved.
  followIfBackAtSaved(s);
}

void History_SceneRemoved(State& s, uint64_t sceneId) {
  // Entries name scenes by identity, so the later scenes need no renumbering.
  auto drop = [sceneId](UndoList& list) {
    list.remove_if([sceneId](const UndoCommand& e) {
      return !std::holds_alternative<ProjectChange>(e.change) && e.scene == sceneId;
    });
  };
  drop(s.undoStack);
  drop(s.redoStack);
}

namespace {

// The nodes of the list that name oldPath (as an instance, an LDtk entity
// rule, ...) get newPath; false when none does (the list is left alone).
bool renameUses(NodeList& nodes, const std::string& oldPath, const std::string& newPath) {
  return NodeList_MoveFileUses(nodes, oldPath, newPath).any();
}

// A snapshot is never changed: one that holds an instance is replaced by
// a new one, its other records still shared.
void renameUses(NodeListSnapshot& snap, const std::string& oldPath, const std::string& newPath) {
  bool any = false;
  for (size_t i = 0; i < snap.size() && !any; ++i) any = NodeDef_NamesFile(snap.nodeAt(i), oldPath);
  if (!any) return;
  NodeList nodes = snap.list();
  renameUses(nodes, oldPath, newPath);
  snap = NodeListSnapshot(nodes);
}

void renameUses(std::shared_ptr<const ProjectSnapshot>& snap, const std::string& oldPath, const std::string& newPath) {
  if (!snap) return;
  std::shared_ptr<ProjectSnapshot> copy;
  // The scenes, then the components: a list that names the path is
  // rewritten in a copy of the snapshot, the others stay shared.
  auto each = [&](auto member) {
    for (size_t k = 0; k < ((*snap).*member).size(); ++k) {
      const NodeList& read = ((*snap).*member)[k].nodes;
      if (std::none_of(read.begin(), read.end(), [&](const NodeDef& n) { return NodeDef_NamesFile(n, oldPath); }))
        continue;
      if (!copy) copy = std::make_shared<ProjectSnapshot>(*snap);
      renameUses(((*copy).*member)[k].nodes, oldPath, newPath);
    }
  };
  each(&ProjectSnapshot::scenes);
  each(&ProjectSnapshot::components);
  if (copy) snap = std::move(copy);
}

}  // namespace

void History_ComponentRenamed(State& s, const std::string& oldPath, const std::string& newPath) {
  auto visit = [&](UndoList& list) {
    for (UndoCommand& e : list) {
      if (auto* nc = std::get_if<NodeChange>(&e.change)) {
        if (auto* kept = std::get_if<NodeDef>(&nc->other)) NodeDef_MoveFileUses(*kept, oldPath, newPath);
      } else if (auto* sc = std::get_if<SceneChange>(&e.change)) {
        renameUses(sc->before, oldPath, newPath);
        renameUses(sc->after, oldPath, newPath);
      } else if (auto* pc = std::get_if<ProjectChange>(&e.change)) {
        renameUses(pc->before, oldPath, newPath);
        renameUses(pc->after, oldPath, newPath);
      }
    }
  };
  visit(s.undoStack);
  visit(s.redoStack);
  for (NodeDef& n : s.clipboard.nodes) NodeDef_MoveFileUses(n, oldPath, newPath);
  renameUses(s.sceneClipboard.nodes, oldPath, newPath);
  if (s.sceneClipboard.component == oldPath) {
    s.sceneClipboard.component = newPath;
    s.sceneClipboard.name = ComponentName(newPath);
  }
}

void History_Destroy(State& s) {
  s.undoStack.clear();
  s.redoStack.clear();
}

}  // namespace ambervane_editor
