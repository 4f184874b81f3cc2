// LDtk projects in the editor: the project cache, IntGrid collision kinds,
// entity rules and the browser's lines about a project.
#include "editor/ldtk/model/ldtk_project.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include <fmt/format.h>

#include "editor/project/project_paths.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

struct CacheEntry {
  int64_t modified = 0;
  LDtkRef project;  // null: the file failed at this time
  // A failed load's level files, up to the one that failed: mending that
  // one alone is a change too.
  std::vector<std::string> triedLevelFiles;
  std::string error;  // why it failed
  const std::vector<std::string>& levelFiles() const { return project ? project->levelFiles : triedLevelFiles; }
};

std::unordered_map<std::string, CacheEntry>& cache() {
  static std::unordered_map<std::string, CacheEntry> c;
  return c;
}

bool holds(const std::vector<int64_t>& list, int64_t v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

LDtkCollisionKind LDtkEdit_ValueKind(const ambervane::LDtkLevelSettings& st, int64_t v) {
  if (v == 0) return LDtkCollisionKind::None;
  if (holds(st.oneWayValues, v)) return LDtkCollisionKind::One_Way;
  if (holds(st.areaValues, v)) return LDtkCollisionKind::Area;
  if (st.collisionValues.empty() || holds(st.collisionValues, v)) return LDtkCollisionKind::Solid;
  return LDtkCollisionKind::None;
}

ambervane::LDtkEntityComponent& ldtkRule(ambervane::LDtkLevelSettings& st, std::string_view entity) {
  for (auto& r : st.entityComponents)
    if (r.entity == entity) return r;
  ambervane::LDtkEntityComponent r;
  r.entity = std::string(entity);
  st.entityComponents.push_back(std::move(r));
  return st.entityComponents.back();
}

void ldtkDropDefaultRules(ambervane::LDtkLevelSettings& st) {
  auto& rules = st.entityComponents;
  for (size_t i = rules.size(); i-- > 0;) {
    const auto& r = rules[i];
    if (r.make == ambervane::LDtkEntityMake::Auto && r.component.empty() && r.script.empty() && !r.noScript)
      rules.erase(rules.begin() + std::ptrdiff_t(i));
  }
}

namespace {

// The entry of the file, read again when it or a level file it read has
// changed on disk; null for an empty path or one that leaves the folder.
const CacheEntry* lookUp(std::string_view folder, std::string_view file) {
  if (file.empty()) return nullptr;
  std::string full = JoinPath_Inside(folder, file);
  if (full.empty()) return nullptr;
  auto it = cache().find(full);
  if (it != cache().end() && it->second.modified == ambervane::LDtk_FilesStamp(full, it->second.levelFiles()))
    return &it->second;
  std::string error;
  std::vector<std::string> tried;
  // Every path the project names stays inside the project folder.
  ambervane::LDtkProject* p =
      ambervane::LDtk_FilesStamp(full, nullptr) ? ambervane::LDtk_LoadFile(full, &error, {}, &tried, folder) : nullptr;
  if (!p && error.empty()) error = "can't read " + full + ": no such file";
  LDtkRef ref(p,
              [](const ambervane::LDtkProject* q) { ambervane::LDtk_Destroy(const_cast<ambervane::LDtkProject*>(q)); });
  if (!p) ref.reset();
  // The entry is replaced; a project handed out before lives on in its
  // holders.
  CacheEntry& e = cache()[full];
  e = CacheEntry{0, ref, p ? std::vector<std::string>{} : std::move(tried), p ? std::string() : std::move(error)};
  e.modified = ambervane::LDtk_FilesStamp(full, e.levelFiles());
  return &e;
}

}  // namespace

LDtkRef LDtkEdit_Project(std::string_view folder, std::string_view file) {
  const CacheEntry* e = lookUp(folder, file);
  return e ? e->project : nullptr;
}

int64_t LDtkEdit_FilesStamp(std::string_view folder, std::string_view file) {
  const CacheEntry* e = lookUp(folder, file);
  return e ? e->modified : 0;
}

std::string LDtkEdit_Error(std::string_view folder, std::string_view file) {
  if (file.empty()) return {};
  const CacheEntry* e = lookUp(folder, file);
  if (!e) return fmt::format("{} is outside the project folder", file);
  return e->error;
}

size_t LDtkEdit_CacheSize() { return cache().size(); }

std::vector<std::string> LDtkEdit_PreviewLines(const ambervane::LDtkProject& project) {
  static constexpr const char* kLayouts[] = {"Free", "GridVania", "LinearHorizontal", "LinearVertical"};
  size_t levels = 0;
  for (const auto& w : project.worlds) levels += w.levels.size();
  const size_t tilesets = project.tilesets.size();
  std::vector<std::string> lines{fmt::format("LDtk {} \u00B7 {} level{} \u00B7 {} tileset{}", project.jsonVersion,
                                             levels, levels == 1 ? "" : "s", tilesets, tilesets == 1 ? "" : "s")};
  for (const auto& w : project.worlds) {
    if (project.worlds.size() > 1)
      lines.push_back(fmt::format("{} ({})", w.identifier, kLayouts[std::min<size_t>(size_t(w.layout), 3)]));
    for (const auto& l : w.levels) {
      size_t entities = 0;
      for (const auto& layer : l.layers) entities += layer.entities.size();
      lines.push_back(fmt::format("{}  {:.0f} x {:.0f} \u00B7 {} layers \u00B7 {} entities", l.identifier, l.size.x,
                                  l.size.y, l.layers.size(), entities));
    }
  }
  return lines;
}

}  // namespace ambervane_editor
