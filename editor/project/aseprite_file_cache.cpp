// The editor's cache of parsed Aseprite files, keyed by full path and
// checked against the file's modification time and size on every lookup.
#include "editor/project/aseprite_file_cache.h"

#include <sys/stat.h>

#include <unordered_map>
#include <vector>

#include "base/whole_file.h"
#include "editor/project/project_from_data.h"
#include "editor/project/project_paths.h"
#include "engine/formats/aseprite_animations.h"
#include "engine/resources/aseprite_cache.h"

namespace ambervane_editor {

namespace {

struct FileStamp {
  int64_t time = 0, size = -1, inode = 0;
  bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
  std::string full;  // the file's path inside the project, checked when the entry was filled
  FileStamp stamp;
  AsepriteRef file;   // null: the file at this stamp could not be parsed
  uint64_t used = 0;  // the lookup count when it was last asked for
};

uint64_t g_lookups = 0;

// Keyed by the project folder and the path as callers give them, so a hit
// costs one key, one probe and one stat: the path's checks (inside the
// folder, links included) run again only when the file's stamp changes,
// and a link moved to another file changes the stamp (its inode).
std::unordered_map<std::string, CachedFile>& cache() {
  static std::unordered_map<std::string, CachedFile> c;
  return c;
}

std::string keyOf(std::string_view folder, std::string_view path) {
  std::string key;
  key.reserve(folder.size() + 1 + path.size());
  key.append(folder).push_back('\0');
  key.append(path);
  return key;
}

bool stampOf(const std::string& full, FileStamp* out) {
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out->time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out->size = int64_t(st.st_size);
  out->inode = int64_t(st.st_ino);
  return true;
}

AsepriteRef parse(const std::string& full) {
  std::vector<uint8_t> bytes;
  if (!ambervane::File_ReadWhole(full, bytes, ambervane::kMaxAsepriteFileBytes)) return nullptr;
  ambervane::AsepriteError error = ambervane::AsepriteError::None;
  ambervane::Aseprite* ase = ambervane::Aseprite_Parse(bytes, &error, int64_t(kAsepriteEditCacheBytes));
  if (!ase) return nullptr;
  return AsepriteRef(
      ase, [](const ambervane::Aseprite* a) { ambervane::Aseprite_Destroy(const_cast<ambervane::Aseprite*>(a)); });
}

uint64_t decodedBytes(const CachedFile& c) { return c.file ? uint64_t(c.file->decodedBytes) : 0; }

// Files not asked for the longest, and held by no one else, give their
// records up until the cache's images fit its budget again; `keep` (the
// record just read) stays. A dropped file is read again when next asked.
void fitBudget(const CachedFile* keep) {
  uint64_t total = 0;
  for (const auto& [key, c] : cache()) total += decodedBytes(c);
  while (total > kAsepriteEditCacheBytes) {
    auto oldest = cache().end();
    for (auto it = cache().begin(); it != cache().end(); ++it)
      if (&it->second != keep && it->second.file && it->second.file.use_count() == 1 &&
          (oldest == cache().end() || it->second.used < oldest->second.used))
        oldest = it;
    if (oldest == cache().end()) return;
    total -= decodedBytes(oldest->second);
    cache().erase(oldest);
  }
}

// The entry of the file as it is now, or null when it can't be found.
CachedFile* current(std::string_view folder, std::string_view path) {
  if (path.empty()) return nullptr;
  std::string key = keyOf(folder, path);
  auto it = cache().find(key);
  FileStamp stamp;
  ++g_lookups;
  if (it != cache().end() && stampOf(it->second.full, &stamp) && stamp == it->second.stamp) {
    it->second.used = g_lookups;
    return &it->second;
  }
  std::string full = JoinPath_Inside(folder, path);
  if (full.empty() || !stampOf(full, &stamp)) {
    if (it != cache().end()) cache().erase(it);
    return nullptr;
  }
  CachedFile& c = it != cache().end() ? it->second : cache()[key];
  c.used = g_lookups;
  // A changed file gets a new record; the old one lives on in whoever still
  // holds it.
  if (!(c.stamp == stamp) || c.full != full) {
    c.full = std::move(full);
    c.stamp = stamp;
    c.file = nullptr;
    c.file = parse(c.full);
    fitBudget(&c);
  }
  return &c;
}

}  // namespace

AsepriteRef AsepriteEdit_File(std::string_view folder, std::string_view path) {
  CachedFile* c = current(folder, path);
  return c ? c->file : nullptr;
}

int64_t AsepriteEdit_FileTime(std::string_view folder, std::string_view path) {
  CachedFile* c = current(folder, path);
  return c ? c->stamp.time : 0;
}

void AsepriteEdit_ClearCache() { cache().clear(); }

uint64_t AsepriteEdit_CachedBytes() {
  uint64_t total = 0;
  for (const auto& [key, c] : cache()) total += decodedBytes(c);
  return total;
}

std::optional<AnimationSetDef> AsepriteEdit_AnimationSet(const std::string& folder, std::string_view rel) {
  AsepriteRef ase = AsepriteEdit_File(std::string_view(folder), rel);
  if (!ase) return std::nullopt;
  return AnimationSetDef_FromData(ambervane::AnimationSet_FromAseprite(*ase, rel), rel);
}

}  // namespace ambervane_editor
