// Component operations: paths and names, writing and adding component
// files, branches saved as components, unique copies and renames.
#include "editor/project/component_edit.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "base/case_fold.h"
#include "base/whole_file.h"
#include "editor/project/asset_usage.h"
#include "editor/project/file_save.h"
#include "editor/project/free_path.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_paths.h"
#include "editor/project/write_target.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/file_read.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

using ambervane::SceneNodeKind;

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The file of a project path when it lies inside the folder, else empty.
std::string fileOf(const Project& project, std::string_view rel) { return JoinPath_Inside(project.folder, rel); }

}  // namespace

std::string ComponentName(std::string_view path) {
  if (path.empty()) return {};
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file.size() >= kComponentSuffix.size() && file.ends_with(kComponentSuffix))
    return std::string(file.substr(0, file.size() - kComponentSuffix.size()));
  size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string Component_Path(std::string_view name) {
  return fmt::format("{}/{}{}", kComponentFolder, name, kComponentSuffix);
}

int64_t Project_FindComponentIndex(const Project& project, std::string_view path) {
  if (path.empty()) return -1;
  for (size_t i = 0; i < project.scenes.size(); ++i)
    if (project.scenes[i].component == path) return int64_t(i);
  return -1;
}

std::string ComponentPathFor(const Project& project, std::string_view wanted) {
  return Project_FreePath(project, kComponentFolder, wanted, "component", kComponentSuffix);
}

std::string ComponentNameProblem(const Project& project, int64_t ownAsset, std::string_view name) {
  std::string_view n = ambervane::Text_Trim(name);
  if (n.empty()) return "Give it a name";
  for (char c : n)
    if (!isWordChar(c)) return "Letters, digits and _ only";
  // The component's file is NAME.component.xml: a longer name than a file
  // name holds could never be written.
  if (std::string tooLong = FileName_TooLongProblem(n, kComponentSuffix); !tooLong.empty()) return tooLong;
  const std::string path = Component_Path(n);
  for (size_t i = 0; i < project.assets.size(); ++i)
    if (int64_t(i) != ownAsset && ambervane::Text_EqualFold(project.assets[i].path, path))
      return "There's already a component with that name";
  return {};
}

std::string Component_WriteProblem(const SceneDef& scene) {
  // A component whose file failed to load holds defaults, not what the file
  // had: writing it would replace the user's file.
  if (!scene.notSaved.empty()) return fmt::format("Couldn't write {}: {}", scene.component, scene.notSaved);
  // Nodes past a bound of the reader (more of them, nested deeper, more
  // painted cells or list entries than a scene file holds) would make a file
  // no reader opens: its instances would draw nothing, and every save of the
  // project would be kept from going through.
  if (std::string over = Scene_FileBoundProblem(scene); !over.empty())
    return fmt::format("Couldn't write {}: it {}", scene.component, over);
  return {};
}

std::string Project_WriteComponent(const Project& project, SceneDef& scene) {
  if (std::string problem = Component_WriteProblem(scene); !problem.empty()) return problem;
  // The component's folder is made when missing, the project's never: a
  // project whose folder is gone gets no new one from a component.
  struct stat st {};
  if (project.folder.empty() || ::stat(project.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fmt::format("Couldn't write {}: the project folder {} doesn't exist", scene.component, project.folder);
  std::string file = fileOf(project, scene.component);
  if (file.empty()) return fmt::format("Couldn't write {}: it is outside the project folder", scene.component);
  // project.xml names the component's file: never another of the project's
  // files (a scene, a script), which the component would replace.
  if (std::string problem;
      Project_WriteTargetFile(project, WriteTarget_Resource(AssetKind::Component, scene.component), &problem).empty())
    return problem;
  std::string text;
  uint64_t hash = SceneToXML_Hash(scene, text);
  // Never over a file another program changed since the editor read or
  // wrote it: the project's save asks about it.
  if (SaveWrites(project.disk, SaveWriteMode::Check).changedOnDisk(file, [&] { return text; }))
    return DiskChanged_Problem({scene.component});
  std::string problem = File_Save(file, text);
  if (!problem.empty()) return problem;
  DiskStamps_Note(project.disk, file);
  Scene_MarkSavedAs(scene, hash);
  scene.savedFile = scene.component;
  return {};
}

ComponentResult addComponent(Project& project, SceneDef&& scene) {
  ComponentResult r;
  r.path = scene.component;
  r.error = Project_WriteComponent(project, scene);
  if (!r.error.empty()) return r;
  project.assets.push_back(AssetDef{scene.component, AssetKind::Component, {}, false});
  project.scenes.push_back(std::move(scene));
  r.index = int64_t(project.scenes.size()) - 1;
  return r;
}

ComponentResult Scene_SaveBranchAsComponent(Project& project, int64_t sceneIndex, int64_t node) {
  ComponentResult r;
  if (sceneIndex < 0 || sceneIndex >= int64_t(project.scenes.size())) {
    r.error = "no such scene";
    return r;
  }
  const SceneDef& source = project.scenes[size_t(sceneIndex)];
  if (node < 0 || node >= int64_t(source.nodes.size())) {
    r.error = "select a node first";
    return r;
  }
  const NodeDef& n = source.nodes[size_t(node)];
  if (n.kind == SceneNodeKind::Component) {
    r.error = fmt::format("{} is a component instance already", n.name);
    return r;
  }
  std::string path = ComponentPathFor(project, n.name);
  SceneDef comp;
  comp.name = ComponentName(path);
  comp.component = path;
  std::vector<NodeDef> branch = Scene_CopySubtree(source, node);
  NodeDef& root = branch.front();
  root.parent = -1;
  root.position = {0, 0};
  root.rotation = 0;
  root.scale = {1, 1};
  comp.nodes = std::move(branch);
  // Its root becomes the component's top: the file holds the branch's own
  // nodes and levels, which must stay within what its reader takes.
  if (std::string over = Scene_FileBoundProblem(comp); !over.empty()) {
    r.error = fmt::format("{} {}", n.name, over);
    return r;
  }
  r = addComponent(project, std::move(comp));
  if (!r.error.empty()) return r;

  // The list of scenes may have grown: look the source up again.
  SceneDef& scene = project.scenes[size_t(sceneIndex)];
  Scene_RemoveDescendants(scene, node);
  const NodeDef& old = std::as_const(scene.nodes)[size_t(node)];
  NodeDef inst = NodeDef_Make(old.name, SceneNodeKind::Component, old.parent);
  inst.position = old.position;
  inst.rotation = old.rotation;
  inst.scale = old.scale;
  inst.layer = old.layer;
  inst.visible = old.visible;
  inst.componentMut() = path;
  scene.nodes[size_t(node)] = std::move(inst);
  return r;
}

ComponentResult Project_CopyComponent(Project& project, const SceneDef& source) {
  SceneDef copy = SceneDef_Clone(source);
  copy.id = 0;  // a scene of its own, not a second record of the source
  copy.component = ComponentPathFor(project, ComponentName(source.component));
  copy.name = ComponentName(copy.component);
  copy.opened = false;
  copy.tabClosed = false;
  return addComponent(project, std::move(copy));
}

ComponentResult Scene_MakeInstanceUnique(Project& project, int64_t sceneIndex, int64_t node) {
  ComponentResult r;
  if (sceneIndex < 0 || sceneIndex >= int64_t(project.scenes.size())) {
    r.error = "no such scene";
    return r;
  }
  const SceneDef& scene = project.scenes[size_t(sceneIndex)];
  if (node < 0 || node >= int64_t(scene.nodes.size()) || scene.nodes[size_t(node)].kind != SceneNodeKind::Component) {
    r.error = "select a component instance";
    return r;
  }
  const std::string oldPath = scene.nodes[size_t(node)].component();
  int64_t from = Project_FindComponentIndex(project, oldPath);
  if (oldPath.empty() || from < 0) {
    r.error = fmt::format("{} isn't in the project", oldPath);
    return r;
  }
  r = Project_CopyComponent(project, project.scenes[size_t(from)]);
  if (!r.error.empty()) return r;
  project.scenes[size_t(sceneIndex)].nodes[size_t(node)].componentMut() = r.path;
  return r;
}

ComponentRename Project_RenameComponent(Project& project, int64_t assetIndex, std::string_view newName) {
  ComponentRename r;
  if (assetIndex < 0 || assetIndex >= int64_t(project.assets.size()) ||
      project.assets[size_t(assetIndex)].kind != AssetKind::Component) {
    r.error = "no such component";
    return r;
  }
  std::string_view name = ambervane::Text_Trim(newName);
  r.error = ComponentNameProblem(project, assetIndex, name);
  if (!r.error.empty()) return r;
  const std::string oldPath = project.assets[size_t(assetIndex)].path;
  const std::string newPath = Component_Path(name);
  if (newPath == oldPath) return r;

  // The new file, before any record changes. An existing file is never
  // replaced, except the component's own under a name differing in case.
  const std::string oldFile = fileOf(project, oldPath), newFile = fileOf(project, newPath);
  if (newFile.empty()) {
    r.error = fmt::format("{} is outside the project folder", newPath);
    return r;
  }
  auto& left = project.componentFilesLeft;
  const auto leftAtNew = std::find(left.begin(), left.end(), newPath);
  if (fileExists(newFile) && !ambervane::Text_EqualFold(oldPath, newPath) && leftAtNew == left.end()) {
    r.error = fmt::format("there's already a file {}", newPath);
    return r;
  }
  int64_t sceneAt = Project_FindComponentIndex(project, oldPath);
  std::string bytes;
  if (!oldFile.empty() && fileExists(oldFile)) {
    if (!ambervane::File_ReadWhole(oldFile, bytes, ambervane::kMaxSceneFileBytes)) {
      r.error = fmt::format("couldn't read {}", oldPath);
      return r;
    }
    r.error = File_Save(newFile, bytes);
    if (!r.error.empty()) return r;
    DiskStamps_Note(project.disk, newFile);
    if (std::find(left.begin(), left.end(), oldPath) == left.end()) left.push_back(oldPath);
  } else if (sceneAt >= 0) {
    SceneDef& s = project.scenes[size_t(sceneAt)];
    std::string oldName = s.name;
    s.component = newPath;
    s.name = ComponentName(newPath);
    r.error = Project_WriteComponent(project, s);
    if (!r.error.empty()) {
      s.component = oldPath;
      s.name = std::move(oldName);
      return r;
    }
  }

  // A file a rename left is the component's own again.
  left.erase(std::remove(left.begin(), left.end(), newPath), left.end());

  // The records: the asset, the component scene, every use of the path.
  project.assets[size_t(assetIndex)].path = newPath;
  if (sceneAt >= 0) {
    SceneDef& s = project.scenes[size_t(sceneAt)];
    s.component = newPath;
    s.name = ComponentName(newPath);
  }
  const FileUsesMoved moved = Project_MoveFileUses(project, oldPath, newPath);
  r.count = moved.instances;
  r.entityRules = moved.entityRules;
  r.others = moved.others;
  return r;
}

}  // namespace ambervane_editor
