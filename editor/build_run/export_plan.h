// Exporting a game: the targets' table (names, groups, notes), the input an
// export starts from, and the plan: the ordered steps (outside commands and
// file operations) that turn a project into a game for one target. Planning
// looks at nothing on disk and writes nothing; the first problem it finds is
// its answer, as one sentence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/export_settings.h"
#include "editor/project/project.h"

namespace ambervane_editor {

enum class ExportGroup : int64_t { Desktop, Web, Store, Console };

struct ExportTargetInfo {
  std::string_view name;  // display name ("Linux x86_64")
  ExportGroup group;
  std::string_view note;
};
extern const ExportTargetInfo EXPORT_TARGETS[kExportTargetCount];

// The target whose value name is exactly `name` (case matters); false when none.
bool ExportTarget_FromName(std::string_view name, ExportTarget* out);
// Every character outside 0-9, A-Z, a-z and "-" becomes "_" (byte by byte).
std::string Export_Sanitize(std::string_view name);
// The folder holding a path ("." without one) and its last part ("." when empty).
std::string Export_ParentFolder(const std::string& path);
std::string Export_BaseName(const std::string& path);
// The executable name (Executable_Name) or page title (Page_Title).
std::string Export_Name(const ExportTargetSettings& settings, ExportField field, std::string_view projectName);
// Why a target can't be exported from this machine.
std::string Export_NotImplementedReason(ExportTarget target);

// Everything a plan needs, gathered before planning.
struct ExportInput {
  ExportTarget target = ExportTarget::Linux_x64;
  ExportTargetSettings settings;
  std::string projectDir, projectName;
  bool hasScripts = false;
  std::vector<std::string> files;  // relative to projectDir, "/" separated
  // Asset paths of the project that are absolute or lead out of its folder:
  // never shipped; a plan with any of them fails naming the first.
  std::vector<std::string> refused;
  // Nodes naming a file of the project folder that the game doesn't carry
  // (Export_UnlistedUses): Play reads it from the folder, the exported game
  // would find nothing; a plan with any of them fails naming the first.
  std::vector<std::string> unlisted;
  // Why the scripts can't go into the game (a link leading out of the
  // project folder); empty when they can.
  std::string scriptsOutside;
  // The editor's own folders (Toolchain_OwnFolders): no output goes there.
  std::vector<std::string> ownFolders;
  // The project's files the game doesn't carry (project.xml, export.ini,
  // the scripts), relative to projectDir: an export writes over none of
  // them, nor over any of `files`.
  std::vector<std::string> keptFiles;
  std::string projectXml;
  std::string engineDir, emsdkDir, sdlMixerDir, webMixerScript, webBuildDir;
  bool webMixerBuilt = false, box2dWebBuilt = false;
  std::string odin, prebuiltPlayer;
  bool staticSDL = false;
  std::string buildDir;
  ExportTarget host = ExportTarget::Linux_x64;
  std::vector<std::string> sdlLibraries;
};

// The files the exported game carries (scenes, assets, compiled shaders,
// font atlases and pages, atlas images, LDtk dependencies), relative to the
// project folder; asset paths that are absolute or leave the folder go to
// `refused` instead.
std::vector<std::string> Export_ProjectFiles(const Project& project, std::vector<std::string>* refused);
// One line per node of the project's scenes and components that names a
// file of the project folder missing from `files` (an asset removed from the
// project while a node still uses it): "Scene Title: the DialogueBox Talk
// uses dialogues/a.dialogue.xml, which isn't in the project's assets".
std::vector<std::string> Export_UnlistedUses(const Project& project, const std::vector<std::string>& files);
// The export's build folder name: the folder's base name sanitized, "-", and
// the FNV-1a hash of the absolute project path in hexadecimal.
std::string Export_BuildFolderName(const std::string& projectDir);
// Gathers the input from a loaded project: creates the build folders under
// `workDir` ("build/exports/<name>", "build/web"); `odinPath` is the setting.
ExportInput Export_Input(const Project& project, ExportTarget target, std::string_view odinPath,
                         const std::string& workDir = ".");

enum class ExportStepKind : int64_t {
  Run,
  Write_File,
  Copy_Project_Files,
  Copy_Libraries,
  Remove_Tree,
  Make_Dir,
  Copy_File,
  Pack,
  Hide_Console,
  Copy_Dlls,
  Zip
};

struct ExportStep {
  ExportStepKind kind = ExportStepKind::Run;
  std::string label;
  std::vector<std::string> argv;
  std::string dir;
  bool capture = false;
  std::string path;
  std::string data;
  std::string source;
  // Relative names (Copy_Project_Files, Pack; for Zip the files below
  // `source` it holds, every file there when empty) or file paths (Copy_Dlls).
  std::vector<std::string> files;
  // The folder below which the step's writes follow no link: a link there
  // is refused, never written through (empty: below the folder it writes
  // in). The plan sets the project folder when the output folder lies
  // inside it, else the output folder.
  std::string root;
};

struct ExportPlan {
  ExportTarget target = ExportTarget::Linux_x64;
  std::string outputDir;
  std::string archive;
  std::vector<ExportStep> steps;
};

// The plan, or an empty plan and the problem.
ExportPlan Export_Plan(const ExportInput& in, std::string* error);
std::string Export_MacInfoPlist(std::string_view name, std::string_view identifier);
std::string Export_WebShell(std::string_view title);

// The generated main package of a game with scripts (its main.odin).
extern const std::string_view kExportMainOdin;

}  // namespace ambervane_editor
