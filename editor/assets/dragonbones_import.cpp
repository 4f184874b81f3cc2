// DragonBones import: the texture file and picture found beside the
// skeleton, free names for the atlas and its picture, the conversion, the
// copies and files written, and the records the project gains.
#include "editor/assets/dragonbones_import.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "base/atomic_file.h"
#include "base/reader_budget.h"
#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/assets/file_copy.h"
#include "editor/project/component_edit.h"
#include "editor/project/free_path.h"
#include "editor/project/project_from_data.h"
#include "editor/project/project_paths.h"
#include "engine/core/join_path.h"
#include "engine/formats/dragonbones.h"

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSkeletonEnding = "_ske.json";
constexpr std::string_view kAtlasEnding = ".atlas.xml";

// The folder part of a path ("." when it has none).
std::string folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The "imagePath" value as the texture file's text has it, found by plain
// text search: from the key to the next double quote, then to the one after
// that. No escapes are decoded; empty when either quote is missing.
std::string imagePathText(std::string_view tex) {
  size_t key = tex.find("\"imagePath\"");
  if (key == std::string_view::npos) return {};
  size_t open = tex.find('"', key + 11);
  if (open == std::string_view::npos) return {};
  size_t close = tex.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(tex.substr(open + 1, close - open - 1));
}

bool isPng(const std::string& file) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> head;
  if (!ambervane::File_ReadStart(file, head, sizeof kSignature)) return false;
  return head.size() == sizeof kSignature && std::memcmp(head.data(), kSignature, sizeof kSignature) == 0;
}

// The picture of the export, or the problem with it: the texture file's
// imagePath (inside the skeleton's folder, a PNG), else NAME_tex.png.
struct Picture {
  std::string path, problem;
};
Picture findPicture(std::string_view skeletonPath, std::string_view base, std::string_view tex) {
  Picture pic{fmt::format("{}_tex.png", base), {}};
  std::string named = imagePathText(tex);
  if (!named.empty()) {
    std::string folder = folderOf(skeletonPath);
    // A picture elsewhere on the disk is not part of the export: a path
    // that is absolute or climbs out of the export's folder is refused
    // before anything is copied.
    pic.path = named.front() == '/' ? std::string() : JoinPath_Inside(folder, named);
    if (pic.path.empty()) {
      pic.problem = fmt::format("The atlas's picture isn't in the export's folder: {}", named);
      return pic;
    }
  }
  if (!File_IsRegular(pic.path))
    pic.problem = fmt::format("The atlas's picture isn't there: {}", pic.path);
  else if (!isPng(pic.path))
    pic.problem = fmt::format("The atlas's picture isn't a PNG file: {}", pic.path);
  return pic;
}

// An atlas path whose picture copy is free too: neither file may be
// overwritten by an import.
bool atlasPairTaken(const Project& p, const std::string& atlasPath) {
  if (Project_FindAtlas(p, atlasPath) >= 0 || Project_PathTaken(p, atlasPath)) return true;
  std::string png = atlasPath.substr(0, atlasPath.size() - kAtlasEnding.size()) + ".png";
  return Project_PathTaken(p, png);
}

std::string freeAtlasPath(const Project& p, std::string_view stem) {
  // Cut so that the atlas's file name, a number with it, fits in a file name
  // (its picture's name, ending in ".png", is shorter).
  const size_t max = FileName_MaxFor(kAtlasEnding);
  std::string path = fmt::format("atlases/{}{}", Name_FitBytes(stem, max), kAtlasEnding);
  // Each taken candidate is a record or a file, so a free one comes within
  // their count; the bound only keeps a damaged folder from looping forever.
  const int64_t limit = int64_t(p.assets.size() + p.atlases.size()) + 100000;
  for (int64_t k = 2; atlasPairTaken(p, path) && k <= limit; ++k) {
    const std::string number = fmt::format("_{}", k);
    path = fmt::format("atlases/{}{}{}", Name_FitBytes(stem, max - number.size()), number, kAtlasEnding);
  }
  return path;
}

DragonBonesImport failed(std::string problem) {
  DragonBonesImport r;
  r.problem = std::move(problem);
  return r;
}

}  // namespace

bool DragonBones_IsSkeleton(std::string_view path) { return Path_EndsWithNoCase(path, kSkeletonEnding); }

DragonBonesImport DragonBones_Import(Project& p, const std::string& skeletonPath) {
  std::string skeleton;
  if (!ambervane::File_ReadWhole(skeletonPath, skeleton, ambervane::kDragonBonesFileBudget.bytes))
    return failed(fmt::format("Couldn't read {}", skeletonPath));
  std::string_view base = skeletonPath;
  if (base.ends_with(kSkeletonEnding)) base.remove_suffix(kSkeletonEnding.size());
  const std::string name(Asset_FileName(base));
  const std::string fileName(Asset_FileName(skeletonPath));
  std::string tex;
  if (!ambervane::File_ReadWhole(fmt::format("{}_tex.json", base), tex, ambervane::kDragonBonesFileBudget.bytes))
    return failed(fmt::format("{} needs its texture atlas beside it: {}_tex.json", fileName, name));
  Picture picture = findPicture(skeletonPath, base, tex);
  if (!picture.problem.empty()) return failed(std::move(picture.problem));

  const std::string atlasPath = freeAtlasPath(p, Name_FileSafe(name));
  const std::string pictureCopy = atlasPath.substr(0, atlasPath.size() - kAtlasEnding.size()) + ".png";
  ambervane::DragonBonesResult converted = ambervane::DragonBones_Convert(skeleton, tex, atlasPath, pictureCopy);
  if (!converted.ok)
    return failed(fmt::format("{}: {}", fileName,
                              converted.warnings.empty() ? "not a DragonBones file" : converted.warnings.front()));

  // The component goes in the components folder, apart from the atlas, so
  // its name is free whether the atlas is in the project yet or not.
  const std::string componentPath = ComponentPathFor(p, name);
  std::string sceneName(ComponentName(componentPath));
  SceneDef scene = SceneDef_FromData(converted.scene, sceneName, componentPath);
  if (!scene.nodes.empty()) scene.nodes.front().name = sceneName;
  // A component that can't be written (bones nested deeper than a scene
  // file holds) fails the import before any file is copied or written.
  if (std::string problem = Component_WriteProblem(scene); !problem.empty()) return failed(std::move(problem));

  const std::string copyFile = JoinPath_Inside(p.folder, pictureCopy);
  const std::string atlasFile = JoinPath_Inside(p.folder, atlasPath);
  std::error_code ec;
  fs::create_directories(fs::path(copyFile).parent_path(), ec);
  if (FileCopyResult cr = File_CopyRegular(picture.path, copyFile); !cr)
    return failed(fmt::format("Couldn't copy {}: {}", picture.path, FileCopy_Describe(cr)));
  if (ambervane::File_WriteAtomic(atlasFile, ambervane::FormatAtlas(converted.atlas)) != 0)
    return failed(fmt::format("Couldn't write {}", atlasPath));
  p.assets.push_back(AssetDef{atlasPath, AssetKind::Atlas, ambervane::TextureFilter::Default, false});
  p.atlases.push_back(AtlasDef{atlasPath, std::move(converted.atlas), {}, {}});

  ComponentResult added = addComponent(p, std::move(scene));
  if (!added.error.empty()) return failed(std::move(added.error));
  DragonBonesImport r;
  r.asset = int64_t(p.assets.size()) - 1;
  r.warnings = std::move(converted.warnings);
  return r;
}

}  // namespace ambervane_editor
