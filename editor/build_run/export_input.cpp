// The export's input: the files a game carries, the build folders and the
// tools found for the target.
#include "editor/build_run/export_plan.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <unordered_set>

#include "editor/build_run/export_destination.h"
#include "editor/build_run/player_build.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/asset_usage.h"
#include "editor/project/component_edit.h"
#include "editor/project/project_paths.h"
#include "editor/project/node_label.h"
#include "editor/project/script_files.h"
#include "editor/project/write_target.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

bool isRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates the folder with its parents and returns its absolute form.
std::string makeFolder(const std::string& rel) {
  std::error_code ec;
  std::filesystem::create_directories(rel, ec);
  return Export_AbsolutePath(rel);
}

}  // namespace

std::vector<std::string> Export_ProjectFiles(const Project& project, std::vector<std::string>* refused) {
  std::vector<std::string> files;
  // Names are listed cleaned ("assets//a.png" and "./assets/a.png" are
  // "assets/a.png"): the name the data folder's copy and the pack get, and
  // the key the game asks the pack for. Each is listed once, however many
  // times the project names it (a font naming one page picture for every
  // page, an asset that is an atlas image too): every copy or pack of a
  // repeat would write the same bytes again.
  PathSet listed;
  auto add = [&](const std::string& path) {
    if (!Path_StaysInside(path)) {
      if (refused) refused->push_back(path);
      return;
    }
    if (listed.insert(path)) files.push_back(ambervane::Path_Clean(path));
  };
  // Each scene's own file: the exported project.xml names the same ones.
  for (const SceneDef& s : project.scenes)
    if (s.component.empty()) add(Scene_OwnFile(s));
  for (const AssetDef& a : project.assets) add(a.path);
  for (const AssetDef& a : project.assets)
    if (a.kind == AssetKind::Shader) add(a.path + ".shader");
  for (const AssetDef& a : project.assets) {
    if (a.kind != AssetKind::Font || !Path_StaysInside(a.path)) continue;
    if (a.msdf) {
      add(a.path + ".msdf.json");
      add(a.path + ".msdf.bmp");
    }
    for (const std::string& page : Asset_CompanionFiles(project.folder, a)) add(page);
  }
  for (const AtlasDef& atlas : project.atlases)
    if (!atlas.data.image.empty()) add(atlas.data.image);
  for (const AssetDef& a : project.assets)
    if (a.kind == AssetKind::LDtk)
      for (const std::string& dep : Asset_CompanionFiles(project.folder, a)) add(dep);
  return files;
}

std::vector<std::string> Export_UnlistedUses(const Project& project, const std::vector<std::string>& files) {
  std::unordered_set<std::string> carried;
  for (const std::string& f : files) carried.insert(ambervane::Path_Clean(f));
  // Only a file the game would look for and Play finds: a text that names
  // no file here is no file use (a script's value; a missing picture shows
  // as missing in the editor and in Play alike).
  auto leftOut = [&](std::string_view named, std::string* rel) {
    if (!Path_StaysInside(named)) return false;
    *rel = ambervane::Path_Clean(named);
    return !carried.count(*rel) && isRegular(ambervane::JoinPath(project.folder, *rel));
  };
  std::vector<std::string> out;
  std::string rel;
  if (leftOut(project.uiTheme, &rel))
    out.push_back(fmt::format("The project's UI theme {} isn't in the project's assets", rel));
  std::unordered_set<std::string> told;  // one line per node and file
  for (const SceneDef& scene : project.scenes) {
    const std::string where =
        scene.component.empty() ? "Scene " + scene.name : "Component " + ComponentName(scene.component);
    for (const NodeDef& node : scene.nodes)
      NodeDef_EachNamedFile(node, [&](std::string_view named, FileUse) {
        if (!leftOut(named, &rel)) return;
        std::string line = fmt::format("{}: the {} uses {}, which isn't in the project's assets", where,
                                       Node_KindAndName(ambervane::Enum_Name(node.kind), node.name), rel);
        if (told.insert(line).second) out.push_back(std::move(line));
      });
  }
  return out;
}

std::string Export_BuildFolderName(const std::string& projectDir) {
  uint32_t h = Fnv1a32(projectDir);
  std::string clean = ambervane::Path_Clean(projectDir);
  size_t slash = clean.find_last_of('/');
  std::string base = slash == std::string::npos ? clean : clean.substr(slash + 1);
  if (base.empty()) base = ".";
  return Build_FolderName(base, h);
}

ExportInput Export_Input(const Project& project, ExportTarget target, std::string_view odinPath,
                         const std::string& workDir) {
  ExportInput in;
  in.target = target;
  in.settings = project.exports[size_t(target)];
  in.projectDir = Export_AbsolutePath(project.folder);
  in.projectName = project.name;
  std::vector<std::string> scripts = Project_ScriptFiles(project);
  in.hasScripts = Scripts_HaveOwn(project.folder, scripts);
  in.keptFiles = {"project.xml", "export.ini", ".editor/guides.ini"};
  in.keptFiles.insert(in.keptFiles.end(), scripts.begin(), scripts.end());
  in.files = Export_ProjectFiles(project, &in.refused);
  in.unlisted = Export_UnlistedUses(project, in.files);
  if (in.hasScripts) in.scriptsOutside = Project_ScriptsOutsideReason(project.folder);
  in.ownFolders = Toolchain_OwnFolders();
  // The exported game never draws physics debug shapes.
  Project shipped = project;
  shipped.physics.debugDraw = false;
  in.projectXml = ProjectToXML_OwnSceneFiles(shipped);
  ToolLookup engine = Toolchain_EngineDir();
  in.engineDir = engine.path;
  in.emsdkDir = Toolchain_EmsdkDir().path;
  in.sdlMixerDir = Toolchain_SDLMixerDir().path;
  in.webMixerScript = Toolchain_WebMixerScript();
  in.buildDir = makeFolder(ambervane::JoinPath(workDir, "build/exports/" + Export_BuildFolderName(in.projectDir)));
  in.webBuildDir = makeFolder(ambervane::JoinPath(workDir, "build/web"));
  in.webMixerBuilt = isRegular(ambervane::JoinPath(in.webBuildDir, "libSDL3_mixer.a"));
  in.box2dWebBuilt = isRegular(ambervane::JoinPath(in.engineDir, "box2d/lib/box2d_web.o"));
  in.odin = Toolchain_Odin(odinPath);
  in.prebuiltPlayer = Toolchain_PrebuiltPlayer(target);
  in.staticSDL = Export_StaticSDLBuilt(in.engineDir, target);
  in.host = ExportTarget::Linux_x64;
  return in;
}

}  // namespace ambervane_editor
