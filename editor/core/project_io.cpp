// Project folders in and out: the engine's readers and the project model's
// conversion and writers, with every path from the project file kept inside
// the project folder.
#include "editor/core/project_io.h"

#include <filesystem>

#include "editor/project/anim_writer.h"
#include "editor/project/file_save.h"
#include "editor/project/project_from_data.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/animation_set_reader.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"

namespace fs = std::filesystem;

namespace ambervane_editor {

namespace {

// A path from the project file joined to the folder; empty when it would
// leave the folder (absolute, "..", empty).
std::string insideFolder(const std::string& base, const std::string& rel) {
  // The check works on the path text alone and doesn't ask whether the file exists. Callers test
  // for the empty result and report it in their own way.
  if (rel.empty()) return {};
  // Normalising first lets a harmless detour through: "scenes/../a.xml" becomes "a.xml" and
  // passes, while "scenes/../../a.xml" becomes "../a.xml" and is refused by the loop below.
  fs::path r = fs::path(rel).lexically_normal();
  if (r.is_absolute() || r.empty()) return {};
  for (const auto& part : r)
    if (part == "..") return {};
  return (fs::path(base) / r).string();
}

// Gives "button" for "ui/button.component.xml". A name without that double ending, or with nothing
// before it, falls back to the stem, so "ui/door.xml" gives "door".
std::string componentName(const std::string& path) {
  std::string file = fs::path(path).filename().string();
  const std::string ext = ".component.xml";
  if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
    return file.substr(0, file.size() - ext.size());
  return fs::path(path).stem().string();
}

std::string errorName(ambervane::ProjectError e) { return std::string(ambervane::Enum_Name(e)); }

}  // namespace

ProjectLoad Editor_LoadProject(const std::string& folder) {
  ProjectLoad out;
  const std::string projectPath = (fs::path(folder) / "project.xml").string();
  std::string text;
  if (!ambervane::ReadWholeFile(projectPath, text)) {
    out.error = "Couldn't load " + projectPath + ": File_Not_Found";
    return out;
  }
  ambervane::ProjectData data;
  if (auto e = ambervane::ParseProject(text, data); e != ambervane::ProjectError::None) {
    out.error = "Couldn't load " + projectPath + ": " + errorName(e);
    return out;
  }
  Project project = Project_FromData(data, folder);
  // A listed scene that can't be read fails the whole load, unlike the assets further down, which
  // only add a warning. These scenes get an empty component path, which is how the rest of the
  // code tells them from components.
  for (const auto& entry : data.scenes) {
    std::string path = insideFolder(folder, entry.path);
    ambervane::SceneData scene;
    ambervane::ReadWarnings warnings;
    // A path that leaves the folder is never handed to the reader; it is reported as a file that
    // wasn't found.
    auto e = path.empty() ? ambervane::ProjectError::File_Not_Found : ambervane::LoadSceneFile(path, scene, &warnings);
    if (e != ambervane::ProjectError::None) {
      out.error = "Couldn't load the scene " + entry.path + ": " + errorName(e);
      return out;
    }
    for (const auto& w : warnings) out.warnings.push_back(entry.path + ": " + w);
    project.scenes.push_back(SceneDef_FromData(scene, entry.name, ""));
    project.sceneFiles.push_back(entry.path);
  }
  // Components and animation sets are found through the asset list. One that can't be read or
  // parsed is skipped with a warning and never enters the project, so Editor_SaveProject doesn't
  // write over its file.
  for (const auto& asset : project.assets) {
    if (asset.kind != AssetKind::Component && asset.kind != AssetKind::Animation) continue;
    std::string path = insideFolder(folder, asset.path);
    std::string bytes;
    if (path.empty() || !ambervane::ReadWholeFile(path, bytes)) {
      out.warnings.push_back("Couldn't read " + asset.path);
      continue;
    }
    if (asset.kind == AssetKind::Component) {
      ambervane::SceneData scene;
      if (auto e = ambervane::ParseComponent(bytes, scene); e != ambervane::ProjectError::None) {
        out.warnings.push_back(asset.path + " isn't a component (" + errorName(e) + ")");
        continue;
      }
      // Components share the scenes list with the real scenes and are told apart by the non-empty
      // asset path given here. They must come after the project's own scenes for the check at the
      // end to work.
      project.scenes.push_back(SceneDef_FromData(scene, componentName(asset.path), asset.path));
    } else {
      ambervane::AnimationSetData set;
      if (auto e = ambervane::ParseAnimationSet(bytes, set); e != ambervane::ProjectError::None) {
        out.warnings.push_back(asset.path + " isn't an animation file (" + errorName(e) + ")");
        continue;
      }
      project.animationSets.push_back(AnimationSetDef_FromData(set, asset.path));
    }
  }
  // Project scenes are added before components, so a component at the front means that there is no
  // real scene at all.
  if (project.scenes.empty() || !project.scenes.front().component.empty()) {
    out.error = "Couldn't load " + projectPath + ": the project has no scene";
    return out;
  }
  out.project = std::move(project);
  return out;
}

std::string Editor_SaveProject(const Project& project) {
  const std::string& folder = project.folder;
  std::string problems;
  // Failures are gathered, joined with "; ", and don't stop the remaining files from being
  // written.
  auto write = [&](const std::string& rel, const std::string& text) {
    std::string path = insideFolder(folder, rel);
    std::string err = path.empty() ? rel + " leaves the project folder" : File_Save(path, text);
    if (!err.empty()) problems += (problems.empty() ? "" : "; ") + err;
  };
  // This has to come before the first write, since an empty base would turn the paths into ones
  // relative to the working directory.
  if (folder.empty()) return "the project has no folder";
  write("project.xml", ProjectToXML(project));
  for (const SceneDef& s : project.scenes)
    write(s.component.empty() ? "scenes/" + s.name + ".scene.xml" : s.component, SceneToXML(s));
  for (const AnimationSetDef& set : project.animationSets) write(set.path, AnimationSetToXML(set));
  return problems;
}

}  // namespace ambervane_editor
