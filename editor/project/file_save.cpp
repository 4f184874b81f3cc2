// Whole-file saves through the shared atomic replacement, one file or a batch.
#include "editor/project/file_save.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>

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

int SaveBatch_Write(SaveBatch& b, const std::string& path, std::string_view bytes, SaveBatchFile file) {
  if (int err = ambervane::AtomicBatch_Write(b.files, path, bytes)) return err;
  b.entries.push_back(std::move(file));
  return 0;
}

int SaveBatch_WriteOverLink(SaveBatch& b, const std::string& path, std::string_view bytes, SaveBatchFile file) {
  if (int err = ambervane::AtomicBatch_WriteOverLink(b.files, path, bytes)) return err;
  b.entries.push_back(std::move(file));
  return 0;
}

std::string SaveBatch_Commit(SaveBatch& b) {
  size_t placed = 0;
  const int err = ambervane::AtomicBatch_Commit(b.files, placed);
  std::vector<SaveBatchFile> entries = std::move(b.entries);
  b.entries.clear();
  for (size_t i = 0; i < placed && i < entries.size(); ++i)
    if (entries[i].placed) entries[i].placed();
  if (err == 0) return {};
  return fmt::format("Couldn't write {}: {}", placed < entries.size() ? entries[placed].shown : "a file",
                     std::strerror(err));
}

}  // namespace ambervane_editor
