// Asset import: the kind from the name, inside or outside the project, the
// copy (an LDtk project with its dependencies), the records of their own,
// the asset record. Copies made by a call that then fails are removed again.
#include "editor/assets/asset_import.h"
#include "editor/assets/yarn_import.h"
#include "editor/project/dialogue_files.h"
#include "editor/project/theme_file.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "base/atomic_file.h"
#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/assets/dragonbones_import.h"
#include "editor/assets/file_copy.h"
#include "editor/project/component_edit.h"
#include "editor/project/data_resources.h"
#include "editor/project/modified_mark.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/project/project_paths.h"
#include "engine/core/join_path.h"
#include "engine/formats/file_read.h"

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 10> kImageExts{".png", ".jpg", ".jpeg", ".webp",     ".bmp",
                                                      ".gif", ".tga", ".qoi",  ".aseprite", ".ase"};
constexpr std::array<std::string_view, 4> kAudioExts{".wav", ".ogg", ".mp3", ".flac"};
constexpr std::array<std::string_view, 9> kConvertExts{".m4a", ".aac", ".opus", ".wma", ".webm",
                                                       ".mp4", ".m4b", ".amr",  ".ac3"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// From the last '.' after the last '/', lower-cased; empty without one.
std::string extensionOf(std::string_view path) {
  std::string_view name = Asset_FileName(path);
  if (path.empty()) return {};
  size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : lower(name.substr(dot));
}

template <size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view e) {
  for (std::string_view x : list)
    if (x == e) return true;
  return false;
}

// The path made absolute and cleaned; with links resolved when `real` (for
// the containment test, so a project reached through a link still holds
// its own files).
std::string absolutePath(const std::string& path, bool real) {
  if (real) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
  }
  return ambervane::Path_Absolute(path);
}

// The relative path from `folder` to `file`, both absolute and clean; empty
// when none can be made.
std::string relativeTo(const std::string& folder, const std::string& file) {
  std::error_code ec;
  fs::path rel = fs::path(file).lexically_relative(folder);
  if (rel.empty()) return {};
  return rel.generic_string();
}

bool outsideRel(const std::string& rel) { return rel.empty() || rel.starts_with(".."); }

// What one import copied, removed again when the import fails.
struct Copies {
  std::vector<std::string> files;
  std::string folder;  // a folder the import made (an LDtk copy's), removed whole
  void undo() {
    std::error_code ec;
    for (const std::string& f : files) fs::remove(f, ec);
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

bool existsAny(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Replaces every `from` in quotes by `to` in quotes.
void replaceQuoted(std::string& text, std::string_view from, std::string_view to) {
  std::string a = "\"" + std::string(from) + "\"", b = "\"" + std::string(to) + "\"";
  for (size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size()))
    text.replace(at, a.size(), b);
}

std::string escapedSlashes(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

// The kinds of file an LDtk project may name: pictures and level files.
bool ldtkDependencyKind(std::string_view dep) {
  std::string e = extensionOf(dep);
  return among(kImageExts, e) || e == ".ldtkl";
}

struct LDtkCopy {
  std::string assetPath;
  std::string error;
};

// Copies an outside .ldtk file into assets/<stem>/ with what it names.
LDtkCopy copyLDtk(const Project& project, const std::string& source, std::string_view fileName, Copies& copies,
                  std::vector<std::string>& notes) {
  LDtkCopy out;
  std::string text;
  ambervane::FileReadResult rr = ambervane::File_ReadWhole(source, text, ambervane::kLDtkFileBudget.bytes);
  if (!rr) {
    out.error = "Couldn't read " + std::string(fileName) + ": " + ambervane::FileRead_Describe(rr);
    return out;
  }
  std::string assets = ambervane::JoinPath(project.folder, "assets");
  size_t dot = fileName.find_last_of('.');
  std::string stem(dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
  std::string name = stem;
  for (int n = 2; existsAny(ambervane::JoinPath(assets, name)); ++n) name = stem + "_" + std::to_string(n);
  std::string folder = ambervane::JoinPath(assets, name);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    out.error = "Couldn't create " + folder + ": " + ec.message();
    return out;
  }
  copies.folder = folder;
  std::string ldtkFolder = fs::path(source).parent_path().string();
  std::set<std::string> externalNames;
  for (const std::string& written : LDtk_Dependencies(text)) {
    // An absolute dependency is its own source; any other is relative to
    // the LDtk file's folder.
    std::string from =
        written.starts_with('/') ? ambervane::Path_Clean(written) : ambervane::JoinPath(ldtkFolder, toSlashes(written));
    if (!existsAny(from)) continue;
    if (!ldtkDependencyKind(written) || !File_IsRegular(from)) {
      notes.push_back("Left out " + written + " of " + std::string(fileName) + ": not a picture or level file");
      continue;
    }
    std::string dep = written;
    if (LDtk_DependencyOutside(written)) {
      // Outside files gather in external/; two of one name get distinct names.
      std::string base(Asset_FileName(toSlashes(written)));
      std::string unique = base;
      size_t d = base.find_last_of('.');
      std::string bstem = d == std::string::npos ? base : base.substr(0, d);
      std::string bext = d == std::string::npos ? std::string() : base.substr(d);
      for (int n = 2; externalNames.count(unique); ++n) unique = bstem + "_" + std::to_string(n) + bext;
      externalNames.insert(unique);
      dep = "external/" + unique;
      replaceQuoted(text, written, dep);
      replaceQuoted(text, escapedSlashes(written), dep);
      notes.push_back("Copied " + from + " from outside " + std::string(fileName) + "'s folder into " +
                      ambervane::JoinPath("assets/" + name, dep));
    }
    std::string target = JoinPath_Inside(folder, dep);
    if (target.empty()) {
      out.error = "Couldn't copy " + written + ": it would leave the level project's folder";
      return out;
    }
    fs::create_directories(fs::path(target).parent_path(), ec);
    FileCopyResult cr = File_CopyRegular(from, target);
    if (!cr) {
      out.error = "Couldn't copy " + written + ": " + FileCopy_Describe(cr);
      return out;
    }
  }
  int err = ambervane::File_WriteAtomic(ambervane::JoinPath(folder, fileName), text);
  if (err != 0) {
    out.error = "Couldn't write the copy of " + std::string(fileName) + ": " + std::strerror(err);
    return out;
  }
  out.assetPath = "assets/" + name + "/" + std::string(fileName);
  return out;
}

// Loads the record a kind keeps besides its asset; a problem text on failure.
std::string loadOwnRecord(Project& p, AssetKind kind, const std::string& path) {
  std::string problem;
  switch (kind) {
    case AssetKind::Data: {
      DataDef d;
      problem = Project_LoadData(p.folder, path, d);
      if (problem.empty()) p.data.push_back(std::move(d));
      break;
    }
    case AssetKind::Animation: {
      AnimationSetDef a;
      problem = Project_LoadAnimationSet(p.folder, path, a);
      if (problem.empty()) p.animationSets.push_back(std::move(a));
      break;
    }
    case AssetKind::Atlas: {
      AtlasDef d;
      problem = Project_LoadAtlas(p.folder, path, d);
      if (problem.empty()) p.atlases.push_back(std::move(d));
      break;
    }
    case AssetKind::PhysicsMaterial: {
      MaterialDef m;
      problem = Project_LoadMaterial(p.folder, path, m);
      if (problem.empty()) p.materials.push_back(std::move(m));
      break;
    }
    case AssetKind::Theme: {
      ThemeDef t;
      problem = Project_LoadTheme(p.folder, path, t);
      if (problem.empty()) p.themes.push_back(std::move(t));
      break;
    }
    case AssetKind::Dialogue: {
      DialogueDef d;
      problem = Project_LoadDialogue(p.folder, path, d);
      if (problem.empty()) p.dialogues.push_back(std::move(d));
      break;
    }
    case AssetKind::Component: {
      // Its component scene, as the project's open makes one: instances,
      // the preview and its tab need it at once, not after a reopen.
      if (Project_FindComponentIndex(p, path) >= 0) break;
      SceneDef c;
      problem = Project_LoadComponent(p.folder, path, c);
      if (problem.empty()) {
        Scene_MarkLoaded(c);
        p.scenes.push_back(std::move(c));
      }
      break;
    }
    default: break;
  }
  // A file imported over one the project had is the editor's own as read.
  if (problem.empty()) Project_StampFile(p, path);
  return problem;
}

}  // namespace

ImportKind Asset_KindForPath(std::string_view path) {
  std::string e = extensionOf(path);
  std::string low = lower(path);
  auto asset = [](AssetKind k) { return ImportKind{ImportRoute::Asset, k}; };
  if (among(kImageExts, e)) return asset(AssetKind::Image);
  if (among(kAudioExts, e) || among(kConvertExts, e)) return asset(AssetKind::Audio);
  if (e == ".ttf" || e == ".otf" || e == ".fnt") return asset(AssetKind::Font);
  if (e == ".json") {
    if (low.ends_with(".data.json")) return asset(AssetKind::Data);
    if (DragonBones_IsSkeleton(path)) return {ImportRoute::DragonBones, AssetKind::Component};
    return {};
  }
  if (e == ".xml") {
    static constexpr std::pair<std::string_view, AssetKind> kXml[] = {
        {".component.xml", AssetKind::Component}, {".anim.xml", AssetKind::Animation},
        {".theme.xml", AssetKind::Theme},         {".material.xml", AssetKind::PhysicsMaterial},
        {".atlas.xml", AssetKind::Atlas},         {".dialogue.xml", AssetKind::Dialogue}};
    for (const auto& [ending, kind] : kXml)
      if (low.ends_with(ending)) return asset(kind);
    return {};
  }
  if (e == ".yarn") return {ImportRoute::Yarn, AssetKind::Dialogue};
  if (e == ".ldtk") return asset(AssetKind::LDtk);
  if (e == ".csv") return asset(AssetKind::Translation);
  if (e == ".frag") return asset(AssetKind::Shader);
  return {};
}

bool Asset_NeedsConversion(std::string_view path) { return among(kConvertExts, extensionOf(path)); }

AssetImportResult Project_ImportAsset(Project& p, const std::string& path) {
  AssetImportResult r;
  std::string fileName(Asset_FileName(path));
  ImportKind k = Asset_KindForPath(path);
  if (k.route == ImportRoute::Unsupported) {
    r.error = fileName + " isn't a supported image, audio or font file";
    return r;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    r.error = path + " doesn't exist";
    return r;
  }
  // A folder, FIFO or device named like an asset: refused before anything
  // opens it, so nothing blocks.
  if (!S_ISREG(st.st_mode)) {
    r.error = fileName + " isn't a regular file";
    return r;
  }
  if (k.route == ImportRoute::Yarn) {
    YarnImportResult y = Yarn_Import(p, path);
    r.error = std::move(y.problem);
    r.index = y.assetIndex;
    r.warnings = std::move(y.warnings);
    r.yarn = true;
    return r;
  }
  if (k.route == ImportRoute::DragonBones) {
    // The export is read where it lies; the atlas, its picture and the
    // component are new files of the project.
    DragonBonesImport d = DragonBones_Import(p, path);
    r.error = std::move(d.problem);
    r.index = d.asset;
    r.warnings = std::move(d.warnings);
    r.dragonBones = true;
    return r;
  }
  std::string folder = absolutePath(p.folder, false), file = absolutePath(path, false);
  std::string rel = relativeTo(folder, file);
  if (outsideRel(rel)) {
    // A project folder reached through a link still holds its own files.
    std::string realRel = relativeTo(absolutePath(p.folder, true), absolutePath(path, true));
    if (!outsideRel(realRel)) rel = realRel;
  }
  Copies copies;
  std::string assetPath;
  if (!outsideRel(rel)) {
    assetPath = toSlashes(rel);
  } else if (k.kind == AssetKind::LDtk) {
    LDtkCopy c = copyLDtk(p, path, fileName, copies, r.notes);
    if (!c.error.empty()) {
      copies.undo();
      r.notes.clear();
      r.error = c.error;
      return r;
    }
    assetPath = c.assetPath;
  } else {
    std::string assets = ambervane::JoinPath(p.folder, "assets");
    std::error_code ec;
    fs::create_directories(assets, ec);
    std::string name = uniqueFileName(assets, fileName);
    std::string target = ambervane::JoinPath(assets, name);
    FileCopyResult cr = File_CopyRegular(path, target);
    if (!cr) {
      r.error = "Couldn't copy " + fileName + " into the project: " + FileCopy_Describe(cr);
      return r;
    }
    copies.files.push_back(target);
    assetPath = "assets/" + name;
  }
  for (size_t i = 0; i < p.assets.size(); ++i)
    if (p.assets[i].path == assetPath) {
      r.index = int64_t(i);
      return r;
    }
  std::string problem = loadOwnRecord(p, k.kind, assetPath);
  if (!problem.empty()) {
    copies.undo();
    r.notes.clear();
    r.error = problem;
    return r;
  }
  p.assets.push_back(AssetDef{assetPath, k.kind, ambervane::TextureFilter::Default, false});
  r.index = int64_t(p.assets.size()) - 1;
  return r;
}

}  // namespace ambervane_editor
