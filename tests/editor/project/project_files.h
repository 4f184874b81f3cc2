// File helpers of the project-folder tests, over the shared test support.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "support/files.h"

namespace project_files {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& p) { return test_support::read_file(p.string()); }

// Writes the file, making its folders first.
inline void writeAll(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  test_support::write_file(p.string(), text);
}

// Every regular file under a folder: relative path -> bytes.
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[fs::relative(e.path(), dir).string()] = readAll(e.path());
  return m;
}

}  // namespace project_files
