// Whole-file saves through the shared atomic replacement.
#include "editor/project/file_save.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/atomic_file.h"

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
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string have((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return have == bytes;
}

}  // namespace ambervane_editor
