// ambervane-resave IN_FOLDER OUT_FOLDER
//
// Reads a project folder's project.xml, its scenes, component scenes and
// animation sets through the engine's readers and the editor's conversion,
// and writes them into OUT_FOLDER with the editor's writers. Comparing the
// two folders shows whether a project survives a load and save unchanged.
// Other assets are not copied. Two records that would be written to one file
// are refused before anything is written. Exit status: 0 when everything was
// written, 1 when a file could not be read or written or two records clash,
// 2 on wrong usage.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "editor/project/project_paths.h"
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
// would leave the folder, lexically or once links are followed.
std::string insideFolder(const std::string& base, const std::string& rel) { return JoinPath_Inside(base, rel); }

int failures = 0;

// Reads a file of the project; on failure prints why and returns false.
bool readFile(const std::string& path, const std::string& shown, uint64_t limit, std::string& out) {
  if (ambervane::FileReadResult r = ambervane::File_ReadWhole(path, out, limit); !r) {
    std::fprintf(stderr, "Couldn't load %s: File_Not_Found (%s)\n", shown.c_str(),
                 ambervane::FileRead_Describe(r).c_str());
    return false;
  }
  return true;
}

// "Too_Large (the file holds more than 100000 nodes)": the error's name and,
// for a refusal, the limit from the reader's last warning.
std::string errorText(ambervane::ProjectError e, ambervane::ReadWarnings* warnings) {
  std::string text(ambervane::Enum_Name(e));
  if (e == ambervane::ProjectError::Too_Large) {
    if (warnings && !warnings->empty()) {
      text += " (" + warnings->back() + ")";
      warnings->pop_back();
    } else {
      text += " (" + ambervane::Budget_RanOut("a list", ambervane::kSceneFileBudget.items, "entries") + ")";
    }
  }
  return text;
}

void writeOut(const std::string& out, const std::string& rel, const std::string& text) {
  std::string path = insideFolder(out, rel);
  if (path.empty()) {
    std::fprintf(stderr, "Skipped %s: the path leaves the project folder\n", rel.c_str());
    failures++;
    return;
  }
  std::string err = File_Save(path, text);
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

// One file to write: where, what, and which record it comes from.
struct Output {
  std::string rel, text, from;
};

// Two records written to one file would lose the first without a word:
// every clash is named, and the caller writes nothing.
bool refuseCollisions(const std::vector<Output>& outputs) {
  std::map<std::string, const Output*> seen;
  bool clash = false;
  for (const Output& o : outputs) {
    std::string key = fs::path(o.rel).lexically_normal().string();
    auto [it, added] = seen.emplace(key, &o);
    if (added) continue;
    std::fprintf(stderr, "Refused: %s and %s would both be written to %s\n", it->second->from.c_str(), o.from.c_str(),
                 key.c_str());
    clash = true;
  }
  return clash;
}

}  // namespace

static int run(int argc, char** argv) {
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
  if (!readFile(projectPath, projectPath, ambervane::kMaxProjectFileBytes, text)) return 1;
  ambervane::ProjectData data;
  if (auto e = ambervane::ParseProject(text, data); e != ambervane::ProjectError::None) {
    std::fprintf(stderr, "Couldn't load %s: %s\n", projectPath.c_str(), std::string(ambervane::Enum_Name(e)).c_str());
    return 1;
  }
  Project project = Project_FromData(data, in);

  // A scene that cannot be read in full is not written at all: nothing is
  // written, so no file of the project is replaced by an emptier one.
  for (const auto& entry : data.scenes) {
    std::string path = insideFolder(in, entry.path);
    if (path.empty()) {
      std::fprintf(stderr, "Couldn't load scene %s: the path leaves the project folder\n", entry.path.c_str());
      return 1;
    }
    std::string bytes;
    if (!readFile(path, "scene " + entry.path, ambervane::kMaxSceneFileBytes, bytes)) return 1;
    ambervane::SceneData scene;
    ambervane::ReadWarnings warnings;
    if (auto e = ambervane::SceneData_Parse(bytes, scene, &warnings); e != ambervane::ProjectError::None) {
      std::fprintf(stderr, "Couldn't load scene %s: %s\n", entry.path.c_str(), errorText(e, &warnings).c_str());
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
    if (path.empty()) {
      std::fprintf(stderr, "Couldn't read %s: the path leaves the project folder\n", asset.path.c_str());
      failures++;
      continue;
    }
    bool component = asset.kind == AssetKind::Component;
    if (!readFile(path, asset.path, component ? ambervane::kMaxSceneFileBytes : ambervane::kMaxAnimationFileBytes,
                  bytes)) {
      failures++;
      continue;
    }
    if (component) {
      ambervane::SceneData scene;
      ambervane::ReadWarnings warnings;
      if (auto e = ambervane::ParseComponent(bytes, scene, &warnings); e != ambervane::ProjectError::None) {
        std::fprintf(stderr, "%s isn't a component (%s)\n", asset.path.c_str(), errorText(e, &warnings).c_str());
        failures++;
        continue;
      }
      project.scenes.push_back(SceneDef_FromData(scene, componentName(asset.path), asset.path));
    } else {
      ambervane::AnimationSetData set;
      if (auto e = ambervane::ParseAnimationSet(bytes, set); e != ambervane::ProjectError::None) {
        std::fprintf(stderr, "%s isn't an animation file (%s)\n", asset.path.c_str(), errorText(e, nullptr).c_str());
        failures++;
        continue;
      }
      project.animationSets.push_back(AnimationSetDef_FromData(set, asset.path));
    }
  }

  std::vector<Output> outputs;
  outputs.push_back({"project.xml", ProjectToXML(project), "the project file"});
  size_t sceneIndex = 0;
  for (const auto& s : project.scenes) {
    if (s.component.empty()) {
      std::string from = "scene \"" + s.name + "\" (" + project.sceneFiles[sceneIndex++] + ")";
      outputs.push_back({"scenes/" + s.name + ".scene.xml", SceneToXML(s), from});
    } else {
      outputs.push_back({s.component, SceneToXML(s), "component " + s.component});
    }
  }
  for (const auto& set : project.animationSets)
    outputs.push_back({set.path, AnimationSetToXML(set), "animation set " + set.path});
  if (refuseCollisions(outputs)) return 1;
  for (const Output& o : outputs) writeOut(out, o.rel, o.text);
  return failures ? 1 : 0;
}

// Nothing escapes the tool: an exception (out of memory, a file system
// error) is a message and exit status 1, not an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", "ambervane-resave", e.what());
    return 1;
  }
}
