// The update cycle: normalise the selection, snapshot what a message may
// change, let applyMsg handle it, keep the editors pointed at things that
// exist, and record or merge one undo step.
#include <algorithm>
#include <vector>

#include "base/short_text.h"
#include "editor/inspector/inspector_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/session/history.h"
#include "editor/session/rename_update.h"
#include "editor/session/selection_update.h"
#include "editor/store/scene_queries.h"
#include "editor/shell/dispatch.h"
#include "editor/store/console_log.h"
#include "editor/store/open_scripts.h"
#include "editor/store/selection.h"
#include "editor/store/tool_updates.h"
#include "editor/store/update.h"
#include "orvel/services/file_io.h"

namespace ambervane_editor {

namespace {

// Whether the message chooses a project item a tool lists (its
// choosesItem hook): the item counts as chosen even when it was already.
bool choosesItem(const State& s, const Msg& m) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->choosesItem && tool->choosesItem(s, m)) return true;
  return false;
}

// What the inspector shows for the browser row just chosen, `asset` when
// it is one: the editor that opened it, or the node.
InspectorSubject browserSubject(const State& s, const AssetDef* asset) {
  switch (asset ? asset->kind : AssetKind::Image) {
    case AssetKind::Theme: return ThemeSubject{s.theme.selection};
    case AssetKind::Data: return DataSubject{s.dataEdit.selection};
    case AssetKind::PhysicsMaterial: return MaterialSubject{s.material.selection};
    default: return NodeSubject{};
  }
}

// Keeps the resource editors pointed at things that exist after the
// message, and then each tool its own state (its selectionMoved and
// afterMessage hooks).
// `rowChosen`: the user chose a browser row, perhaps the one already
// selected; the asset editors then follow it as they follow a change of
// selection, so that a second click on a theme, data resource, material or
// atlas shows it again after a node or a bus took the inspector.
// `nodeChosen`: the same for a click on the current node, which then takes
// the inspector back from an asset's editor or a bus.
void followUps(State& s, int64_t inPrimary, const ProjectItem& inBrowser, bool rowChosen, bool nodeChosen) {
  bool primaryMoved = s.primaryNode >= 0 && (s.primaryNode != inPrimary || nodeChosen);
  bool browserChosen = rowChosen || !(s.chosenItem == inBrowser);
  const AssetDef* asset = nullptr;
  if (s.chosenItem.kind == ProjectItemKind::Asset && s.chosenItem.index >= 0 &&
      s.chosenItem.index < int64_t(s.project.assets.size()))
    asset = &s.project.assets[size_t(s.chosenItem.index)];

  auto byPath = [&](int64_t& sel, AssetKind kind, const auto& list, bool clearOnOtherKind) {
    if (browserChosen && asset && asset->kind == kind) {
      sel = -1;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == asset->path) {
          sel = int64_t(i);
          break;
        }
    }
    if (clearOnOtherKind && browserChosen && s.chosenItem.kind != ProjectItemKind::None &&
        !(asset && asset->kind == kind))
      sel = -1;
    if (primaryMoved) sel = -1;
    if (sel >= int64_t(list.size())) sel = -1;
  };
  byPath(s.dataEdit.selection, AssetKind::Data, s.project.data, false);
  byPath(s.theme.selection, AssetKind::Theme, s.project.themes, false);
  byPath(s.material.selection, AssetKind::PhysicsMaterial, s.project.materials, true);
  // The last thing chosen is what the inspector shows: a node, or an asset,
  // scene or script row (a theme, material or data resource in its editor,
  // another row's the node's, unless its tool takes it in selectionMoved);
  // a folder row changes nothing.
  if (primaryMoved)
    Inspector_Show(s, NodeSubject{});
  else if (browserChosen && s.chosenItem.kind != ProjectItemKind::None && s.chosenItem.kind != ProjectItemKind::Folder)
    Inspector_Show(s, browserSubject(s, asset));
  const SelectionMoved moved{browserChosen, asset, primaryMoved};
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->selectionMoved) tool->selectionMoved(s, moved);
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->afterMessage) tool->afterMessage(s);
}

// Each tool's aroundMessage at this step of the message. The tools that
// have one are found once: a rename of a node, a keystroke at a time, asks
// them too.
void aroundMessage(State& s, const Msg& m, ToolMessageStep step) {
  using Hook = void (*)(State&, const Msg&, ToolMessageStep);
  static const std::vector<Hook> hooks = [] {
    std::vector<Hook> v;
    for (const ToolUpdate* tool : Tool_Updates())
      if (tool->aroundMessage) v.push_back(tool->aroundMessage);
    return v;
  }();
  for (Hook hook : hooks) hook(s, m, step);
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

}  // namespace

void Update_SetFieldEditPath(bool on) { g_fieldEditPath = on; }
void Update_SetActionObserver(bool (*observer)(Action)) { g_actionObserver = observer; }

Command update(State& s, const Msg& m) {
  if (g_actionObserver)
    if (const Action_Msg* a = Msg_Get<Action_Msg>(m); a && g_actionObserver(a->value)) return noCommand();
  // A name still being typed in place is committed before a message that
  // leaves the project.
  if (s.rename.active) InlineRename_CommitBefore(s, m);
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
    aroundMessage(s, m, ToolMessageStep::Changed);
    Scene_IsDirtyAfterRename(*scene, s.editVersion, size_t(s.primaryNode));
    return noCommand();
  }
  Selection_Normalize(s);
  const int64_t inScene = s.currentScene;
  const ProjectItem inBrowser = s.chosenItem;
  const bool rowChosen = choosesItem(s, m);
  const bool nodeChosen = SceneSelection_ChoosesNode(m);
  const int64_t inPrimary = s.primaryNode;
  aroundMessage(s, m, ToolMessageStep::Before);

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

  if (kind != ChangeKind::None) aroundMessage(s, m, ToolMessageStep::Changed);
  followUps(s, inPrimary, inBrowser, rowChosen, nodeChosen);
  if (s.currentScene != inScene) {
    Scripts_Hide(s);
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
