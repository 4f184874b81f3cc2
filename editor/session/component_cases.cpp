// The component actions the other tools share: an instance, a new
// component, a branch saved as one and the rename's commit; the operations
// themselves are the project model's (component_edit).
#include "editor/session/component_cases.h"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/session/history.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/selection.h"
#include "editor/project/assets_file.h"
#include "editor/project/component_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/project/project_save.h"
#include "editor/project/project_load.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// "1 instance", then the entity rules and other nodes that followed, when
// there are any: "2 instances, 1 LDtk entity rule and 1 other node".
std::string renamedUses(const ComponentRename& r) {
  // Only exactly one is singular: 0 gives "0 instances", 1 gives "1 instance".
  auto counted = [](int64_t n, std::string_view what) { return fmt::format("{} {}{}", n, what, n == 1 ? "" : "s"); };
  std::vector<std::string> parts{counted(r.count, "instance")};
  if (r.entityRules > 0) parts.push_back(counted(r.entityRules, "LDtk entity rule"));
  if (r.others > 0) parts.push_back(counted(r.others, "other node"));
  std::string out = parts[0];
  // The last part is joined with " and ", earlier ones with a comma: three parts read "a, b and
  // c", two read "a and b".
  for (size_t i = 1; i < parts.size(); ++i) out += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}

}  // namespace

// The range test comes first, so callers may pass an index that no longer names an asset, such as
// a pending rename's.
bool Component_IsAsset(const State& s, int64_t i) {
  return i >= 0 && i < int64_t(s.project.assets.size()) && s.project.assets[size_t(i)].kind == AssetKind::Component;
}

void Component_WriteAssetsFile(State& s) {
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
}

void Component_AddInstance(State& s, const std::string& path, Vec2 world) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  int64_t parent = s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()) ? s.primaryNode : -1;
  // In a component's scene an instance without a valid parent goes under node 0, the root, so that
  // the component doesn't gain a second root. An empty component scene keeps -1.
  if (parent < 0 && !scene->component.empty() && !scene->nodes.empty()) parent = 0;
  // If A already holds B, putting A into B would make each contain the other without end. This is
  // refused before anything is inserted.
  if (!scene->component.empty() && Project_ComponentContains(s.project, path, scene->component)) {
    logLine(s, LogLevel::Warning,
            fmt::format("Can't add it here: {} holds {}: it can't go inside it", ComponentName(path), scene->name));
    return;
  }
  int64_t at = Scene_InsertNode(*scene, Scene_UniqueNodeName(*scene, ComponentName(path)),
                                ambervane::SceneNodeKind::Component, parent);
  NodeDef& n = scene->nodes[size_t(at)];
  n.componentMut() = path;
  // Uses the parent the insert recorded, because the drop point is in world space and a node's
  // position is relative to its parent.
  n.position = Scene_PointInParent(*scene, n.parent, world, 1000.0f);
  s.selection.clear();
  s.primaryNode = at;
  logLine(s, LogLevel::Info, "Added " + scene->nodes[size_t(at)].name);
}

void Component_NewFromKind(State& s, ambervane::SceneNodeKind kind, const std::string& typeName) {
  // A type name of blanks alone trims to nothing and falls back to "Component". The trimmed name
  // is used for the path and the root node, while customKind below gets typeName as given.
  std::string name(ambervane::Text_Trim(typeName.empty() ? std::string(ambervane::Enum_Name(kind)) : typeName));
  if (name.empty()) name = "Component";
  SceneDef scene;
  scene.component = ComponentPathFor(s.project, name);
  // Taken back from the path, so the scene is called what its file is called, even if the path
  // differs from the wished name.
  scene.name = ComponentName(scene.component);
  Scene_InsertNode(scene, name, kind, -1);
  // The scene was empty before the insert, so the root is node 0.
  if (!typeName.empty()) scene.nodes[0].customKindMut() = typeName;
  // The local scene is moved from here; everything after reads the project's own copy through
  // r.index.
  ComponentResult r = addComponent(s.project, std::move(scene));
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Couldn't make a component: " + r.error);
    return;
  }
  // Reached only when the component was made, so a failure doesn't count as a change.
  ++s.changedOutsideHistory;
  s.project.scenes[size_t(r.index)].opened = true;
  openScene(s, r.index);
  // Must follow openScene, since the index refers to whichever scene is current.
  s.primaryNode = 0;
  logLine(s, LogLevel::Info, fmt::format("Made component {} ({})", s.project.scenes[size_t(r.index)].name, r.path));
  Component_WriteAssetsFile(s);
}

void Component_SaveBranch(State& s) {
  const SceneDef* scene = State_CurrentScene(s);
  // Copied before the call, which turns the node into an instance; the message still needs the
  // name it had. The range check guards only this copy, and the call below gets primaryNode as it
  // stands.
  std::string name;
  if (scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()))
    name = scene->nodes[size_t(s.primaryNode)].name;
  ComponentResult r = Scene_SaveBranchAsComponent(s.project, s.currentScene, s.primaryNode);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Can't save as a component: " + r.error);
    return;
  }
  ++s.changedOutsideHistory;
  // The branch has left the scene, so the selected indices could now name other nodes or none.
  s.selection.clear();
  logLine(s, LogLevel::Info, fmt::format("Saved {} as component {}; it's an instance of it now", name, r.path));
  Component_WriteAssetsFile(s);
}

void Component_CommitRename(State& s) {
  const int64_t asset = s.rename.index;
  // Name and path are copied first because the rename changes the asset's path; the same index
  // then gives the new path for the history. An index that is no component leaves both empty.
  std::string old = Component_IsAsset(s, asset) ? ComponentName(s.project.assets[size_t(asset)].path) : std::string();
  const std::string oldPath = Component_IsAsset(s, asset) ? s.project.assets[size_t(asset)].path : std::string();
  std::string name(ambervane::Text_Trim(s.rename.text));
  ComponentRename r = Project_RenameComponent(s.project, asset, name);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, fmt::format("Can't rename {}: {}", old, r.error));
    return;
  }
  // Compared after trimming: " Door " typed over "Door" changes nothing, so the history, the
  // change counter and the assets file are left alone. An error is still reported, as the rename
  // was tried first.
  if (name == old) return;
  History_ComponentRenamed(s, oldPath, s.project.assets[size_t(asset)].path);
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, fmt::format("Renamed component {} to {} ({} updated)", old, name, renamedUses(r)));
  Component_WriteAssetsFile(s);
}

}  // namespace ambervane_editor
