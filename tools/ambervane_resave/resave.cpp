// ambervane-resave IN_FOLDER OUT_FOLDER
//
// Reads a project folder's project.xml, its scenes, component scenes and
// animation sets through the engine's readers and the editor's conversion,
// and writes them into OUT_FOLDER with the editor's writers. Comparing the
// two folders shows whether a project survives a load and save unchanged.
// Other assets are not copied. Exit status: 0 when everything was written,
// 1 when a file could not be read or written, 2 on wrong usage.
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/project/anim_writer.h"
#include "editor/project/file_save.h"
#include "editor/project/project.h"
#include "editor/project/project_from_data.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/animation_set_reader.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"

namespace fs = std::filesystem;
using namespace ambervane_editor;

namespace {

// A path taken from the project file, joined to a base folder; empty when it
// would leave the folder (absolute, "..", empty parts).
std::string insideFolder(const std::string& base, const std::string& rel) {
  if (rel.empty()) return {};
  fs::path r = fs::path(rel).lexically_normal();
  if (r.is_absolute() || r.empty()) return {};
  for (const auto& part : r)
    if (part == "..") return {};
  return (fs::path(base) / r).string();
}

bool readFile(const std::string& path, std::string& out) { return ambervane::ReadWholeFile(path, out); }

int failures = 0;

void writeOut(const std::string& out, const std::string& rel, const std::string& text) {
  std::string path = insideFolder(out, rel);
  if (path.empty()) {
    std::fprintf(stderr, "Skipped %s: the path leaves the project folder\n", rel.c_str());
    failures++;
    return;
  }
  std::string err = File_WriteAtomic(path, text);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    failures++;
    return;
  }
  std::printf("wrote %s\n", rel.c_str());
}

std::string componentName(const std::string& path) {
  std::string file = fs::path(path).filename().string();
  const std::string ext = ".component.xml";
  if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
    return file.substr(0, file.size() - ext.size());
  return fs::path(path).stem().string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ambervane-resave IN_FOLDER OUT_FOLDER\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::error_code ec;
  if (fs::equivalent(in, out, ec)) {
    std::fprintf(stderr, "IN_FOLDER and OUT_FOLDER must differ\n");
    return 2;
  }
  const std::string projectPath = (fs::path(in) / "project.xml").string();
  std::string text;
  if (!readFile(projectPath, text)) {
    std::fprintf(stderr, "Couldn't load %s: File_Not_Found\n", projectPath.c_str());
    return 1;
  }
  ambervane::ProjectData data;
  if (auto e = ambervane::ParseProject(text, data); e != ambervane::ProjectError::None) {
    std::fprintf(stderr, "Couldn't load %s: %s\n", projectPath.c_str(), std::string(ambervane::Enum_Name(e)).c_str());
    return 1;
  }
  Project project = Project_FromData(data, in);

  for (const auto& entry : data.scenes) {
    std::string path = insideFolder(in, entry.path);
    ambervane::SceneData scene;
    ambervane::ReadWarnings warnings;
    auto e = path.empty() ? ambervane::ProjectError::File_Not_Found : ambervane::LoadSceneFile(path, scene, &warnings);
    if (e != ambervane::ProjectError::None) {
      std::fprintf(stderr, "Couldn't load scene %s: %s\n", entry.path.c_str(),
                   std::string(ambervane::Enum_Name(e)).c_str());
      return 1;
    }
    for (const auto& w : warnings) std::fprintf(stderr, "%s: %s\n", entry.path.c_str(), w.c_str());
    project.scenes.push_back(SceneDef_FromData(scene, entry.name, ""));
    project.sceneFiles.push_back(entry.path);
  }
  for (const auto& asset : project.assets) {
    if (asset.kind != AssetKind::Component && asset.kind != AssetKind::Animation) continue;
    std::string path = insideFolder(in, asset.path);
    std::string bytes;
    if (path.empty() || !readFile(path, bytes)) {
      std::fprintf(stderr, "Couldn't read %s\n", asset.path.c_str());
      failures++;
      continue;
    }
    if (asset.kind == AssetKind::Component) {
      ambervane::SceneData scene;
      if (auto e = ambervane::ParseComponent(bytes, scene); e != ambervane::ProjectError::None) {
        std::fprintf(stderr, "%s isn't a component (%s)\n", asset.path.c_str(),
                     std::string(ambervane::Enum_Name(e)).c_str());
        failures++;
        continue;
      }
      project.scenes.push_back(SceneDef_FromData(scene, componentName(asset.path), asset.path));
    } else {
      ambervane::AnimationSetData set;
      if (auto e = ambervane::ParseAnimationSet(bytes, set); e != ambervane::ProjectError::None) {
        std::fprintf(stderr, "%s isn't an animation file (%s)\n", asset.path.c_str(),
                     std::string(ambervane::Enum_Name(e)).c_str());
        failures++;
        continue;
      }
      project.animationSets.push_back(AnimationSetDef_FromData(set, asset.path));
    }
  }

  writeOut(out, "project.xml", ProjectToXML(project));
  for (const auto& s : project.scenes) {
    if (s.component.empty())
      writeOut(out, "scenes/" + s.name + ".scene.xml", SceneToXML(s));
    else
      writeOut(out, s.component, SceneToXML(s));
  }
  for (const auto& set : project.animationSets) writeOut(out, set.path, AnimationSetToXML(set));
  return failures ? 1 : 0;
}
