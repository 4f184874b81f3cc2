// Where a tool may write a file whose path the project names (an atlas's
// picture, a shader's bundle, a font's MSDF atlas, a sound's conversion, a
// resource saved back): inside the project folder after links, with the
// ending of what it writes, and never over another of the project's own
// files. A received project's files choose these paths, so a picture path
// naming a scene would otherwise pack the picture over the scene.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/project/project.h"
#include "editor/project/project_paths.h"

namespace ambervane_editor {

// Finds which of a list of files a path to be written is: the same cleaned
// spelling, or, when both are on disk, the same file (a link to it, a letter
// case the file system ignores, a hard link). A file not there yet is no
// loss, so only its spelling counts. The export asks it of every name it
// writes; the tools of the one file they write.
class ProjectFileIndex {
 public:
  // `files` are absolute paths (cleaned here).
  explicit ProjectFileIndex(const std::vector<std::string>& files);
  // The index of the first of them that `path` (absolute) is, or -1.
  int64_t find(const std::string& path) const;
  // Every one of them that `path` is, in their order.
  std::vector<size_t> findAll(const std::string& path) const;

 private:
  std::vector<std::string> files_;
  std::unordered_map<std::string, std::vector<size_t>> byPath_;
  // Built at the first path that is on disk: a path that isn't needs no
  // look at the others.
  mutable std::optional<std::map<FileId, std::vector<size_t>>> byId_;
};

// What a file of the project is to the tool that writes it.
enum class OwnFileRole : uint8_t {
  File,          // project.xml, export.ini, a scene, a script, an atlas's image
  Asset,         // an asset's own file (`owner` its path, `kind` its kind)
  AtlasPicture,  // the picture an atlas packs (`owner` the atlas file)
  ShaderBundle,  // the bundle a shader compiles to (`owner` the shader)
  FontAtlas,     // an MSDF font's atlas picture and JSON (`owner` the font)
};

// A file the project holds or makes, by its path in the project folder.
struct ProjectOwnFile {
  std::string rel;   // cleaned
  std::string what;  // for a message: "the scene Main's file", "the asset img/a.png"
  OwnFileRole role = OwnFileRole::File;
  std::string owner;
  AssetKind kind = AssetKind::Image;
};

// Every file of the project a tool must not write over: project.xml,
// export.ini and the editor's files in the folder, each scene's and
// component's file, every asset, the scripts (the folder's .odin files and
// the generated ones), each atlas's picture and images, each shader's
// bundle and each MSDF font's atlas. Lists the scripts folder; reads no
// other file.
std::vector<ProjectOwnFile> Project_OwnFiles(const Project& p);

// The files an asset brings along, by their paths in the project folder: a
// BMFont's (".fnt") page pictures as it names them (joined to its folder,
// cleaned, not checked to stay inside), and the level files and pictures an
// LDtk project names that are in the project folder. Reads the asset's
// file (at most kCompanionListBytes); none for other kinds.
inline constexpr uint64_t kCompanionListBytes = uint64_t{64} << 20;
std::vector<std::string> Asset_CompanionFiles(std::string_view folder, const AssetDef& asset);

// A file a tool is about to write at a path the project names.
struct WriteTarget {
  std::string rel;                   // as the project names it
  std::string field;                 // what names it: "The picture of atlases/x.atlas.xml"
  std::vector<std::string> endings;  // what its name may end with (any letter case)
  // The entry of the project's files that this very file is (the atlas's
  // own picture, the shader's own bundle): the writer's own to replace.
  OwnFileRole role = OwnFileRole::File;
  std::string owner;
  AssetKind kind = AssetKind::Image;
  // A file the tool makes rather than one read back: when it is there
  // already it must be none of the files assets bring along either (a
  // font's page picture, an LDtk project's tileset), which are read for it.
  bool made = false;
};

// What each tool writes, with the endings it may have:
// the picture an atlas packs: a ".png";
WriteTarget WriteTarget_AtlasPicture(const AtlasDef& atlas);
// a record written back to its own file (an animation set, theme, dialogue,
// atlas file, physics material: ".xml"; a data resource: ".json"); the
// editor names new ones with their kind's ending, and a hand-named file
// of the same format is kept;
WriteTarget WriteTarget_Resource(AssetKind kind, std::string_view path);
// the bundle a shader compiles to: its path and ".shader";
WriteTarget WriteTarget_ShaderBundle(std::string_view shader);
// the MSDF atlas of a font: its path and ".msdf.json", then ".msdf.bmp";
std::vector<WriteTarget> WriteTarget_FontAtlas(std::string_view font);
// a sound's conversion: an ".ogg" beside its source.
WriteTarget WriteTarget_SoundConversion(std::string_view output, std::string_view source);

// The check of the writes of one save or one job: the project's files
// listed and looked up once, however many files it writes.
class WriteCheck {
 public:
  // `own`: Project_OwnFiles of the project (a worker gets the UI thread's).
  WriteCheck(std::string_view folder, std::vector<ProjectOwnFile> own);
  explicit WriteCheck(const Project& p);
  // The absolute file to write, or empty with `*problem` saying why, naming
  // the field and the path: outside the project folder (a link leading out
  // too), another of the project's files (for a made file that is there
  // already, one an asset brings along too), a wrong ending, or something
  // there that isn't a regular file.
  std::string file(const WriteTarget& t, std::string* problem) const;

 private:
  std::string folder_;
  std::vector<ProjectOwnFile> own_;
  ProjectFileIndex index_;
  // The files the assets bring along, read at the first made file that is
  // there already.
  mutable std::optional<std::pair<std::vector<ProjectOwnFile>, ProjectFileIndex>> companions_;
};

// One write checked against the project's files now.
std::string Project_WriteTargetFile(const Project& p, const WriteTarget& t, std::string* problem);

}  // namespace ambervane_editor
