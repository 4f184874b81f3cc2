/*
 * Reads and writes whole files, builds paths under compiled-in roots and manages temporary
 * folders. Failures show in the result, as an empty string, false or an empty path.
 * temp_dir_until_exit keeps Temp_Dir objects alive, so both share one cleanup.
 */
#include "support/files.h"

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

namespace test_support {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool write_file(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

bool write_file_in_tree(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  // The error is dropped: without the folder the write below fails and reports it, and a bare file
  // name has no parent to make.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return write_file(path, bytes);
}

std::string source_path(std::string_view rel) { return std::string(AMBERVANE_SOURCE_DIR) + "/" + std::string(rel); }
std::string fixture_path(std::string_view rel) { return source_path("tests/fixtures/" + std::string(rel)); }
std::string samples_path(std::string_view rel) {
  const char* env = std::getenv("AMBERVANE_SAMPLES");
  // A variable set to an empty string counts as unset.
  std::string root = env && *env ? env : AMBERVANE_SAMPLES_DIR;
  return rel.empty() ? root : root + "/" + std::string(rel);
}

bool samples_present() {
  std::error_code ec;
  return std::filesystem::is_directory(samples_path("aseprite"), ec);
}

std::string built_program(std::string_view name) {
  return std::string(AMBERVANE_BINARY_DIR) + "/bin/" + std::string(name);
}

Temp_Dir::Temp_Dir(std::string_view prefix) {
  std::string tmpl = "/tmp/" + std::string(prefix) + "_XXXXXX";
  // mkdtemp fills in the X's inside tmpl; on failure path stays empty, which the destructor
  // checks.
  if (mkdtemp(tmpl.data())) path = tmpl;
}

Temp_Dir::~Temp_Dir() {
  if (path.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Rights are restored before increment() enters a folder, so a locked one can still be emptied.
  // Links are skipped because the change would reach their target.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, ec);
  fs::remove_all(path, ec);
}

std::filesystem::path temp_dir_until_exit(std::string_view prefix) {
  // Temp_Dir can't be copied or moved, so the vector holds pointers.
  static std::vector<std::unique_ptr<Temp_Dir>> made;
  return made.emplace_back(std::make_unique<Temp_Dir>(prefix))->path;
}

}  // namespace test_support
