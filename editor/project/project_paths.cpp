// Project paths: kept inside the project folder, and made absolute.
#include "editor/project/project_paths.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "base/case_fold.h"
#include "base/utf8.h"
#include "editor/project/scene_def.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

// Works out where paths given by a project really lead, and words the refusals and warnings for
// links that lead out of its folder. Path_StaysInside judges the text of a path alone, while
// JoinPath_Inside also resolves links on disk. Project_LinkOutside builds on the latter, and
// Project_LinksOutside gathers its findings for the scenes and scripts entries. The script filter
// and Project_LinkThrough both start from that list, so they look at the disk afresh on each call.
// In the functions that return text, an empty string means a refused path or nothing to report,
// depending on the function.
bool Path_EndsWithNoCase(std::string_view path, std::string_view ending) {
  if (path.size() < ending.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  std::string_view tail = path.substr(path.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i)
    if (lower(tail[i]) != lower(ending[i])) return false;
  return true;
}

// stat follows links, so a link and its target give the same device and inode pair, as do two hard
// links to one file.
std::optional<FileId> Path_FileId(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

bool Path_SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileId> x = Path_FileId(a);
  // The test of x matters: two empty optionals compare equal, so without it two missing files
  // would count as the same one.
  return x && x == Path_FileId(b);
}

std::string Project_FilePath(std::string_view folder, std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  return ambervane::Path_Absolute(ambervane::JoinPath(folder, path));
}

// Returns the joined path with its links unresolved; the resolved forms serve only for the check.
// Empty means refused.
std::string JoinPath_Inside(std::string_view base, std::string_view rel) {
  if (rel.empty() || rel.front() == '/') return {};
  // Read as unsigned char so that UTF-8 bytes from 0x80 up don't turn negative and fall below
  // 0x20.
  for (unsigned char c : rel)
    if (c < 0x20 || c == 0x7f) return {};
  const std::string cleanBase = ambervane::Path_Clean(base);
  const std::string joined = ambervane::JoinPath(cleanBase, rel);
  if (joined == cleanBase || !ambervane::Path_IsInside(cleanBase, joined)) return {};
  // Links: the deepest existing part decides where the path really leads.
  std::error_code ec;
  fs::path realBase = fs::weakly_canonical(fs::path(cleanBase), ec);
  if (ec) return {};
  // weakly_canonical accepts a path whose last parts don't exist yet, so a file about to be
  // created can be checked too.
  fs::path real = fs::weakly_canonical(fs::path(joined), ec);
  if (ec) return {};
  // With base /p and /p/scenes linked to /q/s, the relative form is ../q/s, and its first part
  // gives it away. A link back to the folder itself gives "." and is refused as well.
  fs::path inside = real.lexically_relative(realBase);
  if (inside.empty() || inside == "." || *inside.begin() == "..") return {};
  return joined;
}

bool Path_StaysInside(std::string_view rel) {
  if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return false;
  if (rel.size() >= 2 && rel[1] == ':') return false;
  std::string clean = ambervane::Path_Clean(rel);
  // Tests for ".." as a whole part, so a name such as "..notes" is still accepted.
  return clean != ".." && !clean.starts_with("../") && clean != ".";
}

std::string Scene_OwnFile(const SceneDef& scene) {
  // An empty savedFile fails the test too, so a scene without one gets the file its name gives.
  if (Path_StaysInside(scene.savedFile)) return ambervane::Path_Clean(scene.savedFile);
  return Scene_FileForName(scene.name);
}

std::pair<size_t, bool> PathSet::add(std::string_view path, size_t index) {
  // try_emplace leaves an existing entry alone: a repeated path gives back the index of its first
  // use, and false.
  auto [at, fresh] = first_.try_emplace(ambervane::Path_Clean(path), index);
  return {at->second, fresh};
}

std::string Project_LinkOutside(std::string_view base, std::string_view rel) {
  const std::string joined = ambervane::JoinPath(ambervane::Path_Clean(base), rel);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(joined, ec)) || !JoinPath_Inside(base, rel).empty()) return {};
  fs::path real = fs::weakly_canonical(fs::path(joined), ec);
  // An error here still has to give a non-empty answer, since empty would tell the caller there is
  // no such link.
  return ec ? joined : real.string();
}

std::vector<OutsideLink> Project_LinksOutside(std::string_view folder) {
  std::vector<OutsideLink> out;
  auto check = [&](std::string rel) {
    if (std::string target = Project_LinkOutside(folder, rel); !target.empty())
      out.push_back({std::move(rel), std::move(target)});
  };
  check("scenes");
  // Counted after the scenes check, so that only a scripts link ends the search early.
  size_t before = out.size();
  check("scripts");
  // Inside a scripts folder that leads out, every file does too: the
  // folder's line says it for them.
  if (out.size() > before) return out;
  std::vector<std::string> names = {"assets.odin", "ols.json"};
  const std::string dir = ambervane::JoinPath(ambervane::Path_Clean(folder), "scripts");
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    // assets.odin is already in the list, and adding it again would report it twice.
    if (it->is_symlink(ec) && n.ends_with(".odin") && n != "assets.odin") names.push_back(n);
  }
  // Directory order is unspecified; sorting after the two fixed names gives the same order of
  // warnings each time.
  std::sort(names.begin() + 2, names.end());
  for (const std::string& n : names) check("scripts/" + n);
  return out;
}

std::vector<OutsideLink> Project_ScriptLinksOutside(std::string_view folder) {
  std::vector<OutsideLink> out;
  for (OutsideLink& l : Project_LinksOutside(folder))
    if (l.rel == "scripts" || (l.rel.starts_with("scripts/") && l.rel.ends_with(".odin"))) out.push_back(std::move(l));
  return out;
}

std::string Project_ScriptsOutsideReason(std::string_view folder) {
  std::vector<OutsideLink> links = Project_ScriptLinksOutside(folder);
  if (links.empty()) return {};
  // Names the first link only; further ones show up once it has been replaced.
  return links[0].rel + " is a link to " + links[0].target +
         ", outside the project folder, and the game is built only from files inside it. Put the " +
         (links[0].rel == "scripts" ? "folder" : "file") + " itself in the project in place of the link";
}

std::string Project_LinkThrough(std::string_view folder, std::string_view path) {
  if (folder.empty()) return {};
  std::error_code ec;
  // Both sides are made absolute, so a relative folder and an absolute file can still be compared.
  const std::string base = ambervane::Path_Clean(fs::absolute(fs::path(folder), ec).string());
  const std::string file = ambervane::Path_Clean(fs::absolute(fs::path(path), ec).string());
  // The slash test keeps /p/game2/a from passing as a file of /p/game, and the size test, made
  // first, keeps that index in range.
  if (file.size() <= base.size() + 1 || file.compare(0, base.size(), base) != 0 || file[base.size()] != '/') return {};
  const std::string_view rel = std::string_view(file).substr(base.size() + 1);
  for (const OutsideLink& l : Project_LinksOutside(folder))
    if (rel == l.rel || (rel.size() > l.rel.size() && rel.starts_with(l.rel) && rel[l.rel.size()] == '/'))
      return l.rel + " is a link to " + l.target +
             ", outside the project folder, and the editor writes nothing through it";
  return {};
}

std::string Project_ThroughLinkOutside(std::string_view folder, std::string_view path) {
  std::string link = Project_LinkThrough(folder, path);
  return link.empty() ? link : link + ": use Save As to keep the file elsewhere";
}

std::string OutsideLink_Warning(const OutsideLink& l) {
  if (l.rel == "scenes")
    return "scenes is a link to " + l.target +
           ", outside the project folder: its scenes are read from there, but the editor writes nothing through it, "
           "so Save, Play and Export are refused. To save them, put a folder holding the scenes in the project in "
           "place of the link, or save the project elsewhere with File > Save As";
  if (l.rel == "scripts")
    return "scripts is a link to " + l.target +
           ", outside the project folder: the editor writes nothing there (assets.odin and ols.json included), and "
           "Play won't build the game from it. To play, put a folder holding the scripts in the project in place of "
           "the link";
  // Must come before the general .odin case, which would otherwise catch this file and advise
  // replacing the link instead of removing it.
  if (l.rel == "scripts/assets.odin")
    return l.rel + " is a link to " + l.target +
           ", outside the project folder: the editor writes nothing through it, and Play won't build the game with "
           "it. Remove the link to let the editor write its own";
  if (l.rel.ends_with(".odin"))
    return l.rel + " is a link to " + l.target +
           ", outside the project folder: the editor writes nothing through it, and Play won't build the game with "
           "it. To play, put the file itself in place of the link";
  return l.rel + " is a link to " + l.target +
         ", outside the project folder: the editor writes nothing through it. Remove the link to let the editor write "
         "its own";
}

std::string_view Name_FitBytes(std::string_view name, size_t max) {
  if (name.size() <= max) return name;
  // Cuts at a character boundary: "abcé" is five bytes, so a max of 4 gives "abc", not half a
  // letter. The trim drops a space left at the cut.
  return ambervane::Text_TrimSpace(name.substr(0, ambervane::utf8_floor(name, max)));
}

std::string FileName_TooLongProblem(std::string_view name, std::string_view suffix) {
  const size_t max = FileName_MaxFor(suffix);
  if (name.size() <= max) return {};
  return fmt::format("the name is too long for a file name (at most {} bytes)", max);
}

std::string Scene_FileForName(std::string_view name) {
  std::string rel = "scenes/";
  rel.append(name);
  rel += kSceneFileSuffix;
  return rel;
}

bool Project_MakeFolder(std::string_view projectFolder, const std::string& folder) {
  std::error_code ec;
  // Checked first because create_directories makes missing parents, and would bring back a project
  // folder that is gone.
  if (projectFolder.empty() || !fs::is_directory(fs::path(projectFolder), ec)) return false;
  if (folder.empty()) return true;
  fs::create_directories(folder, ec);
  // Asks the disk, since create_directories also returns false when the folder was already there.
  return fs::is_directory(folder, ec);
}

}  // namespace ambervane_editor
