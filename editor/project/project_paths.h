// Paths taken from project data: joined with the engine's JoinPath (which
// never drops its base) and contained in the project folder before anything
// is written, renamed or deleted there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/join_path.h"

namespace ambervane_editor {

// The path of `rel` inside the folder `base`, or an empty text when it would
// leave it: absolute, with a ".." that climbs out, empty, holding control
// characters, or, once symbolic links are followed (of the parts that
// exist), outside the folder's canonical path.
std::string JoinPath_Inside(std::string_view base, std::string_view rel);

// A folder or file of the project the editor writes in (scenes, scripts,
// the generated scripts/assets.odin and scripts/ols.json, a script file)
// that a link takes outside the project folder, and where it really leads.
struct OutsideLink {
  std::string rel;     // "scenes", "scripts", "scripts/assets.odin", ...
  std::string target;  // the path it leads to
};
// Where `rel` really leads when a link takes it outside the folder `base`;
// empty when it stays inside or isn't there.
std::string Project_LinkOutside(std::string_view base, std::string_view rel);
// Every such link of the project: scenes and scripts; inside a scripts
// folder that stays in the project, its assets.odin, ols.json and script
// files. The editor writes nothing through them, and the game is never
// built from them.
std::vector<OutsideLink> Project_LinksOutside(std::string_view folder);
// The links among them that would put files from outside into the game:
// the scripts folder and its ".odin" files.
std::vector<OutsideLink> Project_ScriptLinksOutside(std::string_view folder);
// Why the game can't be built from the project's scripts: the first of
// those links, said for Play and Export alike; empty when there is none.
std::string Project_ScriptsOutsideReason(std::string_view folder);
// The link that takes `path` (a file of the project by name) outside the
// project folder, said as "scripts is a link to ..., outside the project
// folder, and the editor writes nothing through it"; empty when none does.
// Every writer of project files asks before it changes one.
std::string Project_LinkThrough(std::string_view folder, std::string_view path);
// Why `path` (a file the user is about to save) must not be written: it
// lies in the project folder by name, but one of those links takes it
// outside; empty when none does.
std::string Project_ThroughLinkOutside(std::string_view folder, std::string_view path);
// What opening the project says of one: what the editor does and what the
// user can do.
std::string OutsideLink_Warning(const OutsideLink& link);

// A path of the project as an absolute, cleaned file path: one starting
// with "/" as given; any other (the empty one too, which gives the folder)
// joined to the project folder and made absolute, or only joined when that
// fails. Two spellings of one file of the project come out equal.
std::string Project_FilePath(std::string_view folder, std::string_view path);

// Whether two paths name one file (a letter case the file system ignores, a
// link): both exist and have the same device and inode.
bool Path_SameFile(const std::string& a, const std::string& b);
// A file's identity on disk (device and inode), links followed: two paths to
// one file have the same one. Empty when the path names nothing.
using FileId = std::pair<uint64_t, uint64_t>;
std::optional<FileId> Path_FileId(const std::string& path);

// Makes `folder` (inside the project folder) and the folders above it, only
// while the project folder itself exists: writing a file of a project whose
// folder is gone never makes the project's folder again. True when `folder`
// is there afterwards.
bool Project_MakeFolder(std::string_view projectFolder, const std::string& folder);

// What every scene file's name ends with.
inline constexpr std::string_view kSceneFileSuffix = ".scene.xml";
// The longest file name, in bytes, that the usual file systems take (one
// part of a path; a longer one can't be created at all).
inline constexpr size_t kFileNameMaxBytes = 255;
// The longest name, in bytes, that a file named NAME followed by `suffix`
// can have.
constexpr size_t FileName_MaxFor(std::string_view suffix) {
  return suffix.size() < kFileNameMaxBytes ? kFileNameMaxBytes - suffix.size() : 0;
}
// The longest scene name, in bytes, whose file name fits.
inline constexpr size_t kSceneNameMaxBytes = FileName_MaxFor(kSceneFileSuffix);
// The start of `name` that fits in `max` bytes, cut between code points and
// with no white space left at its end; all of it when it fits. For names the
// editor makes itself (from a node's name, an imported file's names, a
// number added to tell a copy apart).
std::string_view Name_FitBytes(std::string_view name, size_t max);
// Why a name the user typed can't name the file NAME followed by `suffix`:
// the file system takes no file name longer than kFileNameMaxBytes, so the
// file could never be written. Empty when it fits.
std::string FileName_TooLongProblem(std::string_view name, std::string_view suffix);

// The file of the project's scene named `name`, relative to the project
// folder: "scenes/NAME.scene.xml".
std::string Scene_FileForName(std::string_view name);

// Whether a relative path of the project's data stays inside the project
// folder, purely lexically: not empty, not absolute (no "/", "\\" or drive
// root), and no ".." leading out.
bool Path_StaysInside(std::string_view rel);

// The file a scene of the project's list is in, relative to the project
// folder: the one it was read from or last saved to, when that stays inside
// the folder (cleaned), else the one its name gives. A save writes every
// scene to the file its name gives, so after one the two agree.
struct SceneDef;
std::string Scene_OwnFile(const SceneDef& scene);

// Paths seen so far, each under its cleaned spelling ("assets//a.png",
// "./assets/a.png" and "assets/a.png" are one path): the asset list read
// from project.xml and the file list of an export drop their repeats here.
class PathSet {
 public:
  // Adds the path with `index` when it is new. The index it was first added
  // with, and whether that was now.
  std::pair<size_t, bool> add(std::string_view path, size_t index);
  // True when the path is new (and is now in the set).
  bool insert(std::string_view path) { return add(path, 0).second; }

 private:
  std::unordered_map<std::string, size_t> first_;
};

// Whether a path ends with `ending`, ASCII letters compared without regard
// to case (".ATLAS.XML" ends like ".atlas.xml").
bool Path_EndsWithNoCase(std::string_view path, std::string_view ending);

}  // namespace ambervane_editor
