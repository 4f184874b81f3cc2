// Loading a project folder: project.xml, scenes, resource files, components.
#include "editor/project/project_load.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>

#include <fmt/format.h>

#include <filesystem>
#include <unordered_map>

#include "base/heap_trim.h"
#include "base/parallel_for.h"
#include "editor/project/anim_writer.h"
#include "editor/project/export_settings.h"
#include "editor/project/component_edit.h"
#include "editor/project/project_paths.h"
#include "editor/project/data_resources.h"
#include "editor/project/guides.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_from_data.h"
#include "editor/project/project_refused.h"
#include "editor/project/project_save.h"
#include "editor/project/scene_list.h"
#include "editor/project/theme_file.h"
#include "engine/formats/animation_set_reader.h"
#include "editor/project/dialogue_files.h"
#include "engine/formats/atlas_file.h"
#include "engine/formats/file_read.h"
#include "engine/formats/physics_material.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_read.h"

namespace ambervane_editor {

namespace fs = std::filesystem;
using ambervane::Enum_Name;
using ambervane::ProjectError;

namespace {

constexpr std::string_view kOutside = "it is outside the project folder";

// Scene names come from project.xml and become file names when saved: a name
// that could leave the scenes folder or names another scene (ignoring case)
// is replaced before the scene joins the project.
void checkSceneName(Project& p, SceneNamer& names, SceneDef& scene, std::vector<std::string>& warnings) {
  std::string problem = names.problem(scene.name);
  if (problem.empty()) return;
  std::string name = names.unique(scene.name);
  warnings.push_back(fmt::format("Scene \"{}\" was renamed to \"{}\": {}", scene.name, name, problem));
  // The start and loading scenes follow the rename, unless an earlier scene
  // has exactly that name: they named that one (the first of the name).
  auto earlierHasIt = [&] {
    return std::any_of(p.scenes.begin(), p.scenes.end(), [&](const SceneDef& o) { return o.name == scene.name; });
  };
  const bool start = p.startScene == scene.name, loading = p.loadingScene == scene.name;
  if ((start || loading) && !earlierHasIt()) {
    if (start) p.startScene = name;
    if (loading) p.loadingScene = name;
  }
  scene.name = std::move(name);
}

// What all the scene and component files of one project may hold together,
// so that many entries naming one large file (each within the one-file
// limits) can't add up to gigabytes. Bytes are taken before a file is read
// and nodes (its node elements, counted in the text) before it is parsed;
// the first file that goes over stops the load. Safe across the reading
// threads.
// Projects of at least this many nodes give the reading's freed memory back
// to the system when loaded (smaller ones leave too little to matter).
constexpr uint64_t kTrimAfterNodes = 20000;

struct ProjectBudget {
  std::atomic<uint64_t> bytes{0};
  std::atomic<uint64_t> nodes{0};
  std::atomic<bool> over{false};

  bool takeBytes(const std::string& path) {
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return true;  // the read says what is wrong with it
    return take(bytes, size, kProjectFileBytesBudget);
  }
  bool takeNodes(std::string_view text) {
    uint64_t count = 0;
    for (size_t at = text.find("<node"); at != std::string_view::npos; at = text.find("<node", at + 5)) count++;
    return take(nodes, count, kProjectNodesBudget);
  }
  bool take(std::atomic<uint64_t>& total, uint64_t amount, uint64_t limit) {
    if (total.fetch_add(amount) + amount <= limit) return true;
    over = true;
    return false;
  }
  std::string problem() const {
    if (bytes.load() > kProjectFileBytesBudget)
      return fmt::format("its scene and component files take more than {} MiB together, the limit for one project",
                         kProjectFileBytesBudget >> 20);
    return fmt::format("its scenes and components hold more than {} nodes together, the limit for one project",
                       kProjectNodesBudget);
  }
};

struct SceneRead {
  ProjectError error = ProjectError::None;
  std::string readProblem;  // set when the file itself couldn't be read
  std::string path;         // the file read
  bool outside = false;
  SceneDef scene;
  ambervane::ReadWarnings warnings;  // what the reader passed over or mended
};

// Reads and converts every scene file of the list. Touches nothing but its
// own slot, so the slots fill in parallel. Each worker reads into its own
// text and engine records, reused from file to file: the reader then resets
// records instead of making them, and the threads never wait on each other
// to map and unmap the large blocks a scene's records take.
std::vector<SceneRead> readScenes(const std::string& folder, const std::vector<ambervane::ProjectSceneData>& entries,
                                  ProjectBudget& budget) {
  std::vector<SceneRead> out(entries.size());
  struct Scratch {
    ambervane::SceneData scene;
    std::string text;
  };
  const unsigned workers = ambervane::Parallel_Workers(entries.size(), 16);
  std::vector<Scratch> scratch(workers);
  ambervane::Parallel_For(entries.size(), workers, [&](unsigned worker, size_t i) {
    SceneRead& sr = out[i];
    sr.path = Project_ReadPath(folder, entries[i].path, sr.outside);
    if (budget.over || !budget.takeBytes(sr.path)) return;
    ambervane::SceneData& scene = scratch[worker].scene;
    std::string& text = scratch[worker].text;
    try {
      if (ambervane::FileReadResult got = ambervane::File_ReadWhole(sr.path, text, ambervane::kMaxSceneFileBytes);
          !got) {
        sr.error = ProjectError::File_Not_Found;
        sr.readProblem = Project_ReadFailure(got);
        return;
      }
    } catch (...) {
      sr.error = ProjectError::Too_Large;
      return;
    }
    if (budget.over || !budget.takeNodes(text)) return;
    sr.error = ambervane::SceneData_Parse(text, scene, &sr.warnings);
    // Text that isn't XML the readers take is named with its first problem
    // and where it is (elements nested too deeply, a tag left open).
    if (sr.error == ProjectError::Invalid_XML) {
      if (std::string why = ambervane::Xml_ErrorText(text); !why.empty())
        sr.readProblem = fmt::format("{} at {}", Enum_Name(sr.error), why);
    }
    if (sr.error == ProjectError::None) {
      sr.scene = SceneDef_FromData(scene, entries[i].name, "");
      sr.scene.savedFile = entries[i].path;
    }
  });
  return out;
}

}  // namespace

std::string Project_ReadFailure(const ambervane::FileReadResult& r) {
  if (r.error == ambervane::FileReadError::Not_Found) return std::string(Enum_Name(ProjectError::File_Not_Found));
  return "can't be read: " + ambervane::FileRead_Describe(r);
}

std::string Project_ReadPath(const std::string& folder, const std::string& rel, bool& outside) {
  std::string inside = JoinPath_Inside(folder, rel);
  outside = inside.empty();
  return outside ? ambervane::JoinPath(folder, rel) : inside;
}

std::string Project_LoadAnimationSet(const std::string& folder, const std::string& path, AnimationSetDef& out) {
  out = AnimationSetDef{};
  out.path = path;
  // A set is edited and written back, so a path that is absolute or climbs
  // out of the folder is refused before anything is read.
  if (JoinPath_Inside(folder, path).empty()) {
    out.notSaved = std::string(kOutside);
    return fmt::format("{} is outside the project folder: its animations were not loaded", path);
  }
  bool outside = false;
  std::string text;
  if (!ambervane::File_ReadWhole(Project_ReadPath(folder, path, outside), text, ambervane::kMaxAnimationFileBytes)) {
    out.notSaved = "it could not be read";
    return fmt::format("Couldn't read {}", path);
  }
  ambervane::AnimationSetData set;
  ambervane::RefusedValues refused;
  if (auto e = ambervane::ParseAnimationSet(text, set, &refused); e != ProjectError::None) {
    out.notSaved = fmt::format("it isn't an animation file ({})", Enum_Name(e));
    return fmt::format("{} isn't an animation file ({})", path, Enum_Name(e));
  }
  out = AnimationSetDef_FromData(set, path);
  out.refused = Refused_FromRead(refused, text, [&] { return AnimationSetToXML(out); });
  if (outside) out.notSaved = kOutside;
  return {};
}

std::string Project_LoadAtlas(const std::string& folder, const std::string& path, AtlasDef& out) {
  out = AtlasDef{};
  out.path = path;
  if (JoinPath_Inside(folder, path).empty()) {
    out.notLoaded = std::string(kOutside);
    return fmt::format("{} is outside the project folder: the atlas was not loaded", path);
  }
  bool outside = false;
  std::string text;
  if (!ambervane::File_ReadWhole(Project_ReadPath(folder, path, outside), text, ambervane::kMaxDataFileBytes)) {
    out.notLoaded = "it could not be read";
    return fmt::format("Couldn't read {}", path);
  }
  ambervane::AtlasData data;
  if (auto e = ambervane::ParseAtlas(text, &data); e != ProjectError::None) {
    out.notLoaded = fmt::format("it isn't an atlas file ({})", Enum_Name(e));
    return fmt::format("{} isn't an atlas file ({})", path, Enum_Name(e));
  }
  // Packing writes the picture and reads every source: none of them may
  // lie outside the project.
  auto refused = [&](const std::string& rel) { return !rel.empty() && JoinPath_Inside(folder, rel).empty(); };
  std::string bad = refused(data.image) ? data.image : std::string();
  for (const ambervane::AtlasRegion& r : data.regions)
    if (bad.empty() && refused(r.source)) bad = r.source;
  if (outside) bad = path;
  if (!bad.empty()) {
    out.notLoaded = std::string(kOutside);
    return fmt::format("{} names {}, which is outside the project folder: the atlas was not loaded", path, bad);
  }
  out.data = std::move(data);
  return {};
}

std::string Project_LoadMaterial(const std::string& folder, const std::string& path, MaterialDef& out) {
  out = MaterialDef{};
  out.path = path;
  bool outside = false;
  std::string text;
  if (!ambervane::File_ReadWhole(Project_ReadPath(folder, path, outside), text, ambervane::kMaxDataFileBytes)) {
    out.notSaved = "it could not be read";
    return fmt::format("Couldn't read {}", path);
  }
  ambervane::PhysicsMaterial m;
  ambervane::RefusedValues refused;
  if (auto e = ambervane::ParsePhysicsMaterial(text, m, &refused); e != ProjectError::None) {
    out.notSaved = fmt::format("it isn't a physics material file ({})", Enum_Name(e));
    return fmt::format("{} isn't a physics material file ({})", path, Enum_Name(e));
  }
  // The file's values as the reader gives them (it holds them to its own
  // bounds; the editor's slider ranges bound only what a slider sets, so a
  // friction of 3 stays 3 through a save), but only finite ones: an
  // infinite value keeps the default (and a NaN could never compare equal
  // to itself and would make every undo snapshot differ); the reader names
  // it among the refused values.
  auto finite = [](float v, float def) { return std::isfinite(v) ? v : def; };
  const ambervane::PhysicsMaterial d = ambervane::kPhysicsMaterialDefaults;
  out.material = {finite(m.friction, d.friction), finite(m.restitution, d.restitution), finite(m.density, d.density)};
  out.refused = Refused_FromRead(refused, text, [&] { return MaterialDef_ToText(out); });
  if (outside) out.notSaved = kOutside;
  return {};
}

std::string MaterialDef_ToText(const MaterialDef& m) {
  return ambervane::FormatPhysicsMaterial({m.material.friction, m.material.restitution, m.material.density});
}

namespace {

std::string loadComponent(const std::string& folder, const std::string& path, SceneDef& out, ProjectBudget* budget,
                          std::vector<std::string>* warnings = nullptr) {
  out = SceneDef{};
  out.name = ComponentName(path);
  out.component = path;
  bool outside = false;
  std::string text;
  const std::string file = Project_ReadPath(folder, path, outside);
  if (budget && !budget->takeBytes(file)) return "over the project's budget";
  if (!ambervane::File_ReadWhole(file, text, ambervane::kMaxSceneFileBytes)) {
    out.notSaved = "it could not be read";
    out.unread = true;
    return fmt::format("Couldn't read component {}", path);
  }
  if (budget && !budget->takeNodes(text)) return "over the project's budget";
  ambervane::SceneData data;
  ambervane::ReadWarnings read;
  if (auto e = ambervane::ParseComponent(text, data, &read); e != ProjectError::None) {
    out.notSaved = fmt::format("it isn't a component ({})", Enum_Name(e));
    out.unread = true;
    return fmt::format("{} isn't a component ({})", path, Enum_Name(e));
  }
  out = SceneDef_FromData(data, ComponentName(path), path);
  out.savedFile = path;
  if (outside) out.notSaved = kOutside;
  if (warnings)
    for (const std::string& w : read) warnings->push_back(fmt::format("Component {}: {}", path, w));
  return {};
}

}  // namespace

std::string Project_LoadComponent(const std::string& folder, const std::string& path, SceneDef& out) {
  return loadComponent(folder, path, out, nullptr);
}

namespace {

// An asset listed twice (perhaps spelled another way: "data/./x", "a/../a/x")
// would load two records of one file, and the save would write both, the
// one left untouched last, over the user's edit of the other: the first
// entry is kept, and each later one is dropped with a warning.
void dropRepeatedAssets(Project& p, std::vector<std::string>& warnings) {
  PathSet seen;
  std::vector<AssetDef> kept;
  kept.reserve(p.assets.size());
  for (AssetDef& a : p.assets) {
    auto [at, fresh] = seen.add(a.path, kept.size());
    if (!fresh) {
      const std::string& first = kept[at].path;
      warnings.push_back(first == a.path
                             ? fmt::format("project.xml lists {} twice; the second entry is dropped", a.path)
                             : fmt::format("project.xml lists {} twice (also as {}); the second entry "
                                           "is dropped",
                                           first, a.path));
      continue;
    }
    kept.push_back(std::move(a));
  }
  p.assets = std::move(kept);
}

// export.ini, from the folder on disk; a missing file is no problem. One the
// editor can't use whole is kept as it was and not written back.
void readExportSettings(const std::string& folder, Project& p, std::vector<std::string>& warnings) {
  std::string ini;
  if (!ambervane::File_ReadWhole(ambervane::JoinPath(folder, "export.ini"), ini, ambervane::kMaxDataFileBytes)) return;
  std::vector<std::string> problems = ExportSettings_Parse(ini, p.exports);
  for (const std::string& e : problems) warnings.push_back(fmt::format("export.ini: {}", e));
  if (!problems.empty()) {
    p.exportsNotSaved = "it has entries the editor can't use";
    p.exportsAsLoaded = p.exports;
    p.exportsText = std::move(ini);
  }
}

// The resource files of the assets, in file order.
void readAssetFiles(const std::string& folder, Project& p, std::vector<std::string>& warnings) {
  for (const AssetDef& a : p.assets) {
    std::string problem;
    std::string kept;  // what the file holds that the reader refused
    switch (a.kind) {
      case AssetKind::Data: {
        DataDef d;
        problem = Project_LoadData(folder, a.path, d);
        p.data.push_back(std::move(d));
        break;
      }
      case AssetKind::Animation: {
        AnimationSetDef s;
        problem = Project_LoadAnimationSet(folder, a.path, s);
        kept = Refused_Warning(a.path, s.refused);
        p.animationSets.push_back(std::move(s));
        break;
      }
      case AssetKind::PhysicsMaterial: {
        MaterialDef m;
        problem = Project_LoadMaterial(folder, a.path, m);
        kept = Refused_Warning(a.path, m.refused);
        p.materials.push_back(std::move(m));
        break;
      }
      // The project's save writes neither of these: the atlas editor and
      // the Dialogue tab write their own files.
      case AssetKind::Atlas: {
        AtlasDef d;
        problem = Project_LoadAtlas(folder, a.path, d);
        p.atlases.push_back(std::move(d));
        break;
      }
      case AssetKind::Dialogue: {
        DialogueDef d;
        problem = Project_LoadDialogue(folder, a.path, d);
        p.dialogues.push_back(std::move(d));
        break;
      }
      case AssetKind::Theme: {
        ThemeDef t;
        problem = Project_LoadTheme(folder, a.path, t);
        kept = Refused_Warning(a.path, t.refused);
        p.themes.push_back(std::move(t));
        break;
      }
      default: break;
    }
    if (!problem.empty()) warnings.push_back(std::move(problem));
    if (!kept.empty()) warnings.push_back(std::move(kept));
  }
}

// The scenes read, joined in file order with their names checked as they
// join; the error of the first scene that couldn't be read, or empty.
std::string addScenes(const std::string& folder, const std::vector<ambervane::ProjectSceneData>& entries,
                      std::vector<SceneRead>& read, Project& p, std::vector<std::string>& warnings) {
  // A folder or file the editor writes in that a link takes outside: said
  // once for each, before its scenes.
  const std::vector<OutsideLink> links = Project_LinksOutside(folder);
  bool scenesOutside = false;
  for (const OutsideLink& l : links) {
    warnings.push_back(OutsideLink_Warning(l));
    scenesOutside = scenesOutside || l.rel == "scenes";
  }
  SceneNamer names(p);
  for (size_t i = 0; i < read.size(); ++i) {
    SceneRead& sr = read[i];
    if (sr.error != ProjectError::None)
      return fmt::format("Couldn't load scene {}: {}", sr.path,
                         sr.readProblem.empty() ? std::string(Enum_Name(sr.error)) : sr.readProblem);
    for (const std::string& w : sr.warnings) warnings.push_back(fmt::format("Scene {}: {}", entries[i].path, w));
    // A scene file of its own outside (a link, say) is saved into the
    // scenes folder; with that folder outside too, its line says it all.
    if (sr.outside && !scenesOutside)
      warnings.push_back(
          fmt::format("Scene {} is outside the project folder; it is saved into scenes", entries[i].path));
    checkSceneName(p, names, sr.scene, warnings);
    p.scenes.push_back(std::move(sr.scene));
    p.sceneFiles.push_back(entries[i].path);
    names.added(p.scenes.back().name, p.sceneFiles.back());
  }
  return {};
}

// Component scenes, kept (empty) even when their file failed. False when the
// project's budget ran out.
bool addComponents(const std::string& folder, Project& p, ProjectBudget& budget, std::vector<std::string>& warnings) {
  for (const AssetDef& a : p.assets) {
    if (a.kind != AssetKind::Component) continue;
    SceneDef s;
    std::string problem = loadComponent(folder, a.path, s, &budget, &warnings);
    if (budget.over) return false;
    if (!problem.empty()) warnings.push_back(std::move(problem));
    p.scenes.push_back(std::move(s));
  }
  return true;
}

// A scene is saved to the file named after it: one there that the project
// doesn't own, or a component's, is never replaced, so every save is
// refused until the scene or the file is renamed. Said now, not first at
// the save.
void warnUnsavableScenes(const Project& p, std::vector<std::string>& warnings) {
  const SceneFileCheck check(p);
  for (const SceneDef& s : p.scenes)
    if (s.component.empty())
      if (std::string taken = check.problem(s.name); !taken.empty())
        warnings.push_back(fmt::format("Scene {} can't be saved until it or the file is renamed: {}", s.name, taken));
}

// A component that holds an instance of itself, directly or through
// others, is refused where it would be expanded (the builder makes that
// instance a plain node); say so once per component. Each distinct
// component an instance names is checked once. Chains of components past
// the nesting limit are refused the same way without holding themselves:
// one line says so for all of them.
void warnComponentsHoldingThemselves(const Project& p, std::vector<std::string>& warnings) {
  std::vector<std::string_view> tooDeep;
  for (const SceneDef& c : p.scenes) {
    if (c.component.empty()) continue;
    std::unordered_set<std::string_view> checked;
    for (const NodeDef& n : c.nodes) {
      if (n.kind != ambervane::SceneNodeKind::Component || n.component().empty()) continue;
      if (!checked.insert(n.component()).second) continue;
      bool deep = false;
      if (!Project_ComponentContains(p, n.component(), c.component, &deep)) continue;
      if (deep)
        tooDeep.push_back(c.component);
      else
        warnings.push_back(
            fmt::format("Component {} holds an instance of itself ({}): that instance is built as a "
                        "plain node",
                        c.component, n.name));
      break;
    }
  }
  if (!tooDeep.empty())
    warnings.push_back(
        fmt::format("Component {}{} nest{} components more than {} deep: the instances past that "
                    "depth are built as plain nodes",
                    tooDeep[0], tooDeep.size() == 1 ? "" : fmt::format(" and {} more", tooDeep.size() - 1),
                    tooDeep.size() == 1 ? "s" : "", kComponentNestingLimit));
}

// Project_Load's work; `nodesRead` is the number of nodes its scene files
// held.
ProjectLoadResult loadProject(const std::string& folder, uint64_t& nodesRead) {
  ProjectLoadResult r;
  // The project file.
  const std::string projectPath = ambervane::JoinPath(folder, "project.xml");
  std::string text;
  ambervane::ProjectData data;
  if (ambervane::FileReadResult got = ambervane::File_ReadWhole(projectPath, text, ambervane::kMaxProjectFileBytes);
      !got) {
    r.error = fmt::format("Couldn't load {}: {}", projectPath, Project_ReadFailure(got));
    return r;
  }
  ambervane::RefusedValues refused;
  if (ProjectError err = ambervane::ParseProject(text, data, &refused); err != ProjectError::None) {
    r.error = fmt::format("Couldn't load {}: {}", projectPath, Enum_Name(err));
    return r;
  }
  // Settings, buses, actions and globals (the conversion does all of them).
  Project p = Project_FromData(data, folder);
  std::vector<std::string>& warnings = r.warnings;
  dropRepeatedAssets(p, warnings);
  // project.xml is written by every save: the record keeps the texts its
  // reader refused, which the saves put back in their places until the user
  // sets those values, and the user hears of each at open.
  if (!refused.empty())
    for (std::string& w : Project_RefusedWarnings(Project_KeepRefused(p, data, refused)))
      warnings.push_back(std::move(w));
  readExportSettings(folder, p, warnings);
  readAssetFiles(folder, p, warnings);

  // A failure past this point leaves no project and no warnings behind.
  auto fail = [&](std::string error) {
    r.project = Project{};
    r.warnings.clear();
    r.error = std::move(error);
    return std::move(r);
  };
  // Scenes, in file order: read and converted on worker threads, then
  // checked and added one by one, so names and warnings come out as from a
  // single pass.
  ProjectBudget budget;
  std::vector<SceneRead> read = readScenes(folder, data.scenes, budget);
  if (budget.over) return fail(fmt::format("Couldn't load {}: {}", projectPath, budget.problem()));
  if (std::string error = addScenes(folder, data.scenes, read, p, warnings); !error.empty())
    return fail(std::move(error));
  if (!addComponents(folder, p, budget, warnings))
    return fail(fmt::format("Couldn't load {}: {}", projectPath, budget.problem()));
  warnUnsavableScenes(p, warnings);
  warnComponentsHoldingThemselves(p, warnings);
  // A freshly loaded scene is unmodified: its content is its saved state,
  // and that is known for edit version 0.
  ambervane::Parallel_For(p.scenes.size(), ambervane::Parallel_Workers(p.scenes.size(), 16), [&](unsigned, size_t i) {
    SceneDef& s = p.scenes[i];
    Scene_MarkLoaded(s);
    Scene_NoteDirty(s, 0, false);
  });
  // Viewport guides, now that the component scenes are in the list.
  Guides_Load(p);
  // What was read is the editor's own: a save writes over these files only
  // while no other program has changed them.
  Project_StampFiles(p);
  r.project = std::move(p);
  nodesRead = budget.nodes.load();
  return r;
}

}  // namespace

ProjectLoadResult Project_Load(const std::string& folder) {
  uint64_t nodes = 0;
  ProjectLoadResult r = loadProject(folder, nodes);
  // The readers' texts, documents and scratch records are gone now; on a
  // large project they leave tens of megabytes of holes between the
  // scenes' records, resident until handed back.
  if (nodes >= kTrimAfterNodes) ambervane::Heap_ReturnFree();
  return r;
}

}  // namespace ambervane_editor
