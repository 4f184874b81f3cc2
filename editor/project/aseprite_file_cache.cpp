// The editor's cache of parsed Aseprite files, keyed by full path and
// checked against the file's modification time and size on every lookup.
#include "editor/project/aseprite_file_cache.h"

#include <sys/stat.h>

#include <unordered_map>
#include <vector>

#include "base/whole_file.h"
#include "editor/project/project_paths.h"
#include "engine/resources/aseprite_cache.h"

namespace ambervane_editor {

namespace {

struct FileStamp {
  int64_t time = 0, size = -1, inode = 0;
  bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
  FileStamp stamp;
  AsepriteRef file;  // null: the file at this stamp could not be parsed
};

std::unordered_map<std::string, CachedFile>& cache() {
  static std::unordered_map<std::string, CachedFile> c;
  return c;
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
  ambervane::Aseprite* ase = ambervane::Aseprite_Parse(bytes, &error);
  if (!ase) return nullptr;
  return AsepriteRef(
      ase, [](const ambervane::Aseprite* a) { ambervane::Aseprite_Destroy(const_cast<ambervane::Aseprite*>(a)); });
}

}  // namespace

AsepriteRef AsepriteEdit_File(std::string_view folder, std::string_view path) {
  if (path.empty()) return nullptr;
  std::string full = JoinPath_Inside(folder, path);
  if (full.empty()) return nullptr;
  FileStamp stamp;
  if (!stampOf(full, &stamp)) {
    cache().erase(full);
    return nullptr;
  }
  CachedFile& c = cache()[full];
  // A changed file gets a new record; the old one lives on in whoever still
  // holds it.
  if (!(c.stamp == stamp)) {
    c.stamp = stamp;
    c.file = parse(full);
  }
  return c.file;
}

int64_t AsepriteEdit_FileTime(std::string_view folder, std::string_view path) {
  std::string full = JoinPath_Inside(folder, path);
  FileStamp stamp;
  if (full.empty() || !stampOf(full, &stamp)) return 0;
  return stamp.time;
}

void AsepriteEdit_ClearCache() { cache().clear(); }

}  // namespace ambervane_editor
