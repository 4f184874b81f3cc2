// Whole-file saves through the shared atomic replacement.
#include "editor/project/file_save.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/whole_file.h"

namespace ambervane_editor {

std::string File_Save(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fmt::format("Couldn't write {}: can't make its folder: {}", path, ec.message());
  }
  if (int err = ambervane::File_WriteAtomic(path, bytes))
    return fmt::format("Couldn't write {}: {}", path, std::strerror(err));
  return {};
}

bool File_HasBytes(const std::string& path, std::string_view bytes) {
  // A longer file cannot hold exactly these bytes: the limit is their size,
  // and a FIFO or device at the path is refused instead of read.
  std::string have;
  return ambervane::File_ReadWhole(path, have, bytes.size()) && have == bytes;
}

}  // namespace ambervane_editor
