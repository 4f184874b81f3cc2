// Where a tool may write a file the project names: the project's own files,
// the files assets bring along, the index that finds one among them, and
// the check of one write.
#include "editor/project/write_target.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>

#include "editor/project/component_edit.h"
#include "editor/project/script_files.h"
#include "base/whole_file.h"
#include "engine/formats/ldtk_reader.h"
#include "engine/text/glyph_font.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

// Decides whether a tool may write a path the project names, and gives the absolute file if so.
// Project_OwnFiles lists what the project holds, WriteCheck joins those paths to the folder and
// indexes them, and its file() looks a target up there, passing over entries that share the
// target's role, owner and, for assets, kind. A position in the index is also the position in the
// list, so a hit leads straight to the entry's message text. The files that fonts and LDtk
// projects name are read only once a made target turns out to exist.
ProjectFileIndex::ProjectFileIndex(const std::vector<std::string>& files) {
  files_.reserve(files.size());
  for (const std::string& f : files) {
    files_.push_back(ambervane::Path_Clean(f));
    // One spelling may be listed several times, so every position is kept, in ascending order;
    // find() relies on that when it takes the front one.
    byPath_[files_.back()].push_back(files_.size() - 1);
  }
}

std::vector<size_t> ProjectFileIndex::findAll(const std::string& path) const {
  std::vector<size_t> out;
  if (auto it = byPath_.find(ambervane::Path_Clean(path)); it != byPath_.end()) out = it->second;
  if (const std::optional<FileId> id = Path_FileId(path)) {
    // Filled once, inside a const method, and then kept: later changes on disk don't reach it, and
    // two threads must not share one index without a lock.
    if (!byId_) {
      byId_.emplace();
      for (size_t i = 0; i < files_.size(); ++i)
        if (std::optional<FileId> other = Path_FileId(files_[i])) (*byId_)[*other].push_back(i);
    }
    if (auto it = byId_->find(*id); it != byId_->end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
      // A file found by spelling usually turns up by id too: {2} joined with {0, 2} is {2, 0, 2},
      // sorted {0, 2, 2}, then {0, 2}. The sort has to come first, since std::unique drops only
      // neighbouring duplicates.
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
    }
  }
  return out;
}

int64_t ProjectFileIndex::find(const std::string& path) const {
  // A spelling match answers before any file id is asked for, so it wins even over an earlier
  // entry that is the same file under another name.
  if (auto it = byPath_.find(ambervane::Path_Clean(path)); it != byPath_.end()) return int64_t(it->second.front());
  std::vector<size_t> all = findAll(path);
  return all.empty() ? -1 : int64_t(all.front());
}

// Duplicates stay in the list on purpose of the lookup: each entry carries its own role and owner,
// and WriteCheck refuses a target if even one matching entry isn't the target's own.
std::vector<ProjectOwnFile> Project_OwnFiles(const Project& p) {
  std::vector<ProjectOwnFile> out;
  auto add = [&](std::string_view rel, std::string what, OwnFileRole role = OwnFileRole::File,
                 std::string_view owner = {}, AssetKind kind = AssetKind::Image) {
    // An unset path, such as a project without an icon or theme, names no file and gets no entry.
    if (rel.empty()) return;
    out.push_back({ambervane::Path_Clean(rel), std::move(what), role, std::string(owner), kind});
  };
  for (std::string_view own : {"project.xml", "export.ini", ".editor/guides.ini"})
    add(own, fmt::format("the project's {}", own));
  for (const SceneDef& s : p.scenes) {
    if (!s.component.empty()) {
      add(s.component, fmt::format("the component {}'s file", ComponentName(s.component)), OwnFileRole::Asset,
          s.component, AssetKind::Component);
      continue;
    }
    add(Scene_OwnFile(s), fmt::format("the scene {}'s file", s.name));
    add(Scene_FileForName(s.name), fmt::format("the scene {}'s file", s.name));
  }
  for (const std::string& rel : p.sceneFiles) add(rel, fmt::format("the scene file {}", rel));
  for (const AssetDef& a : p.assets) {
    // The path is cleaned for the lookup but the owner keeps the project's spelling. isSelf
    // compares owners as plain text, so a target has to carry the same spelling.
    add(a.path, fmt::format("the asset {}", a.path), OwnFileRole::Asset, a.path, a.kind);
    if (a.kind == AssetKind::Shader)
      add(a.path + ".shader", fmt::format("the bundle of the shader {}", a.path), OwnFileRole::ShaderBundle, a.path);
    if (a.kind == AssetKind::Font && a.msdf)
      for (std::string_view ending : {".msdf.json", ".msdf.bmp"})
        add(a.path + std::string(ending), fmt::format("the MSDF atlas of the font {}", a.path), OwnFileRole::FontAtlas,
            a.path);
  }
  for (const AtlasDef& atlas : p.atlases) {
    add(atlas.data.image, fmt::format("the picture of the atlas {}", atlas.path), OwnFileRole::AtlasPicture,
        atlas.path);
    for (const ambervane::AtlasRegion& r : atlas.data.regions)
      add(r.source, fmt::format("the image {} of the atlas {}", r.source, atlas.path));
  }
  // Assets by what the project makes of them, whether listed or not.
  add(p.uiTheme, fmt::format("the project's UI theme {}", p.uiTheme), OwnFileRole::Asset, p.uiTheme, AssetKind::Theme);
  add(p.icon, fmt::format("the project's icon {}", p.icon), OwnFileRole::Asset, p.icon, AssetKind::Image);
  for (const std::string& rel : Project_ScriptFiles(p)) add(rel, fmt::format("the script {}", rel));
  for (std::string_view generated : {"scripts/assets.odin", "scripts/ols.json"})
    add(generated, fmt::format("the project's {}", generated));
  return out;
}

// Gives an empty list, not an error, when the asset's path leaves the folder, its file can't be
// read or a font doesn't parse.
std::vector<std::string> Asset_CompanionFiles(std::string_view projectFolder, const AssetDef& a) {
  std::vector<std::string> out;
  const bool fnt = a.kind == AssetKind::Font && Path_EndsWithNoCase(a.path, ".fnt");
  if ((!fnt && a.kind != AssetKind::LDtk) || !Path_StaysInside(a.path)) return out;
  std::string text;
  if (!ambervane::File_ReadWhole(ambervane::JoinPath(projectFolder, a.path), text, kCompanionListBytes)) return out;
  const size_t slash = a.path.find_last_of('/');
  // Keeps the trailing slash so that names can simply be appended: "fonts/a.fnt" gives "fonts/",
  // and "a.fnt" gives an empty text.
  const std::string folder = slash == std::string::npos ? std::string() : a.path.substr(0, slash + 1);
  if (fnt) {
    ambervane::BMFontData font;
    if (!ambervane::ParseBMFont(text, &font)) return out;
    // Ids the font skips leave empty pages: no file.
    for (const std::string& page : font.pages)
      if (!page.empty()) out.push_back(folder + page);
    return out;
  }
  // Those beside the LDtk file and those above it, in the game project or not.
  std::vector<std::string> above;
  std::vector<std::string> deps = ambervane::LDtk_Dependencies(text, &above);
  deps.insert(deps.end(), above.begin(), above.end());
  const std::string ldtkFolder = ambervane::JoinPath(projectFolder, folder.empty() ? std::string(".") : folder);
  // A copy, because LDtk_CheckPath gets the name as the LDtk file spells it and the backslashes
  // are turned only afterwards.
  for (std::string dep : deps) {
    // What the game's reader opens: inside the project folder by name and
    // after links, and a regular file. Anything else is left out without a
    // word (an LDtk project names what its author's disk held).
    if (ambervane::LDtk_CheckPath(std::string(projectFolder), ldtkFolder, dep).state !=
        ambervane::LDtkPathState::Inside)
      continue;
    for (char& c : dep)
      if (c == '\\') c = '/';
    std::string rel = ambervane::Path_Clean(folder + dep);
    struct stat st {};
    // stat follows links, so a link to a regular file counts and a missing file is left out.
    if (!Path_StaysInside(rel) || ::stat(ambervane::JoinPath(projectFolder, rel).c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    out.push_back(std::move(rel));
  }
  return out;
}

namespace {

// One ending stands alone, two give ".a or .b", three give ".a, .b or .c".
std::string endingsText(const std::vector<std::string>& endings) {
  std::string out;
  for (size_t i = 0; i < endings.size(); ++i)
    out += (i == 0 ? "" : i + 1 == endings.size() ? " or " : ", ") + endings[i];
  return out;
}

// An entry with the role File is nobody's own, so a target left at the default role can't claim
// project.xml or a script. The kind counts for assets only: a Theme record aimed at a path listed
// as Data is refused.
bool isSelf(const ProjectOwnFile& f, const WriteTarget& t) {
  return f.role != OwnFileRole::File && f.role == t.role && f.owner == t.owner &&
         (f.role != OwnFileRole::Asset || f.kind == t.kind);
}

}  // namespace

namespace {

std::vector<std::string> ownPaths(std::string_view folder, const std::vector<ProjectOwnFile>& own) {
  std::vector<std::string> paths;
  paths.reserve(own.size());
  for (const ProjectOwnFile& f : own) paths.push_back(ambervane::JoinPath(folder, f.rel));
  return paths;
}

}  // namespace

// The index is built from the member own_, as the parameter has been moved from by then. This
// needs own_ declared before index_, since members are initialised in declaration order.
WriteCheck::WriteCheck(std::string_view folder, std::vector<ProjectOwnFile> own)
    : folder_(folder), own_(std::move(own)), index_(ownPaths(folder, own_)) {}

WriteCheck::WriteCheck(const Project& p) : WriteCheck(p.folder, Project_OwnFiles(p)) {}

// The first failing test gives the reason. `problem` must not be null; it is cleared on success.
std::string WriteCheck::file(const WriteTarget& t, std::string* problem) const {
  auto refuse = [&](std::string why) {
    *problem = fmt::format("{}, {}, {}: nothing was written", t.field, t.rel.empty() ? "(none)" : t.rel, why);
    return std::string();
  };
  const std::string file = JoinPath_Inside(folder_, t.rel);
  if (file.empty()) return refuse("is not a path inside the project folder (after links)");
  // The writer's own entry is its to replace, under any spelling.
  for (size_t i : index_.findAll(file))
    if (!isSelf(own_[i], t)) return refuse(fmt::format("is {}, which writing there would replace", own_[i].what));
  struct stat st {};
  // `st` is filled only when this is true, so the file type test further down asks `there` first.
  const bool there = ::stat(file.c_str(), &st) == 0;
  if (t.made && there) {
    if (!companions_) {
      std::vector<ProjectOwnFile> brought;
      for (const ProjectOwnFile& f : own_)
        if (f.role == OwnFileRole::Asset && (f.kind == AssetKind::Font || f.kind == AssetKind::LDtk))
          for (std::string& rel : Asset_CompanionFiles(folder_, {f.owner, f.kind}))
            brought.push_back({ambervane::Path_Clean(rel), fmt::format("a file {} names", f.owner)});
      // Taken before `brought` is moved into the pair, and in the same order, so that a hit in the
      // index also finds its message.
      std::vector<std::string> paths = ownPaths(folder_, brought);
      companions_.emplace(std::move(brought), ProjectFileIndex(paths));
    }
    // One hit is enough here, unlike above: no companion file counts as the writer's own.
    if (int64_t hit = companions_->second.find(file); hit >= 0)
      return refuse(fmt::format("is {}, which writing there would replace", companions_->first[size_t(hit)].what));
  }
  // A target without endings accepts any name. The test reads the name as the project spells it,
  // not the resolved file.
  bool ends = t.endings.empty();
  for (const std::string& e : t.endings) ends = ends || Path_EndsWithNoCase(t.rel, e);
  if (!ends) return refuse(fmt::format("must end with {}", endingsText(t.endings)));
  if (there && !S_ISREG(st.st_mode)) return refuse(S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
  problem->clear();
  return file;
}

// Role and owner repeat what Project_OwnFiles gives this atlas's picture, so it may replace that
// one but not another atlas's.
WriteTarget WriteTarget_AtlasPicture(const AtlasDef& atlas) {
  return {.rel = atlas.data.image,
          .field = fmt::format("The picture of the atlas {}", atlas.path),
          .endings = {".png"},
          .role = OwnFileRole::AtlasPicture,
          .owner = atlas.path,
          .made = true};
}

// `made` stays false: a record saved over its own file is not held against the companion files.
WriteTarget WriteTarget_Resource(AssetKind kind, std::string_view path) {
  return {.rel = std::string(path),
          .field = fmt::format("The {} file", AssetKind_Name(kind)),
          .endings = {kind == AssetKind::Data ? ".json" : ".xml"},
          .role = OwnFileRole::Asset,
          .owner = std::string(path),
          .kind = kind};
}

WriteTarget WriteTarget_ShaderBundle(std::string_view shader) {
  return {.rel = std::string(shader) + ".shader",
          .field = fmt::format("The bundle of the shader {}", shader),
          .endings = {".shader"},
          .role = OwnFileRole::ShaderBundle,
          .owner = std::string(shader),
          .made = true};
}

// Both targets match both atlas entries in isSelf, as these share role and owner; the single
// ending each one allows tells them apart.
std::vector<WriteTarget> WriteTarget_FontAtlas(std::string_view font) {
  std::vector<WriteTarget> out;
  for (std::string_view ending : {".msdf.json", ".msdf.bmp"})
    out.push_back({.rel = std::string(font) + std::string(ending),
                   .field = fmt::format("The MSDF atlas of the font {}", font),
                   .endings = {std::string(ending)},
                   .role = OwnFileRole::FontAtlas,
                   .owner = std::string(font),
                   .made = true});
  return out;
}

// The role stays File, so an output that is any listed file of the project is refused, even an
// asset. The source serves only the message.
WriteTarget WriteTarget_SoundConversion(std::string_view output, std::string_view source) {
  return {.rel = std::string(output),
          .field = fmt::format("The conversion of {}", source),
          .endings = {".ogg"},
          .made = true};
}

// Lists and indexes the project anew on every call; for several writes, keep one WriteCheck.
std::string Project_WriteTargetFile(const Project& p, const WriteTarget& t, std::string* problem) {
  return WriteCheck(p).file(t, problem);
}

}  // namespace ambervane_editor
