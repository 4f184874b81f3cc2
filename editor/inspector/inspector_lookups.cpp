// Project lookups for the inspector's rows.
#include "editor/inspector/inspector_lookups.h"

#include <algorithm>

namespace ambervane_editor {

namespace {

// ASCII only, without the locale: file suffixes are compared this way.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  // Without this check the size_t subtraction below would wrap for a path shorter than the suffix,
  // and substr would throw.
  if (s.size() < suffix.size()) return false;
  std::string_view tail = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (lowerAscii(tail[i]) != lowerAscii(suffix[i])) return false;
  return true;
}

std::string_view baseName(std::string_view path) {
  // Both separators count, so "art/ui\\ok.png" gives "ok.png". A path that ends in a separator
  // gives an empty name.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> Asset_DisplayNames(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const std::string& p : paths) out.push_back(p == "(None)" ? p : std::string(Asset_DisplayName(p)));
  return out;
}

std::vector<std::string> Project_AssetsOf(const Project& p, AssetKind kind) {
  std::vector<std::string> out;
  for (const AssetDef& a : p.assets)
    if (a.kind == kind) out.push_back(a.path);
  return out;
}

bool Asset_IsAtlas(const Project& p, std::string_view path) {
  // An atlas record with an empty path must not make an unset path count as an atlas.
  if (path.empty()) return false;
  for (const AtlasDef& a : p.atlases)
    if (a.path == path) return true;
  return false;
}

std::vector<std::string> Atlas_RegionNames(const Project& p, std::string_view path) {
  std::vector<std::string> out;
  int64_t i = Project_FindAtlas(p, path);
  // Tested before the cast to size_t, which would turn a negative index into a huge one.
  if (i < 0) return out;
  for (const ambervane::AtlasRegion& r : p.atlases[size_t(i)].data.regions) out.push_back(r.name);
  return out;
}

std::string Material_Name(std::string_view path) {
  std::string name(baseName(path));
  // "mats/ice.phys.json" becomes "ice.phys", then "ice"; "a.b.phys.json" keeps "a.b". With a
  // single extension the second pass finds no dot and changes nothing.
  for (int i = 0; i < 2; ++i) {
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
  }
  return name;
}

bool Path_IsAseprite(std::string_view path) {
  return endsWithNoCase(path, ".aseprite") || endsWithNoCase(path, ".ase");
}

}  // namespace ambervane_editor
