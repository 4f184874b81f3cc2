// Atomic whole-file saves: temp file in the same folder, fsync, rename.
#include "editor/project/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

namespace ambervane_editor {

std::string File_WriteAtomic(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fmt::format("Couldn't write {}: can't make its folder: {}", path, ec.message());
  }
  std::string tmpl = path + ".tmp-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return fmt::format("Couldn't write {}: {}", path, std::strerror(errno));
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmpl.c_str());
      return fmt::format("Couldn't write {}: {}", path, std::strerror(e));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // mkstemp makes the file private: keep the mode of the file being replaced,
  // or give a new one the usual mode.
  struct stat st {};
  ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int e = errno;
    ::unlink(tmpl.c_str());
    return fmt::format("Couldn't write {}: {}", path, std::strerror(e));
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmpl.c_str());
    return fmt::format("Couldn't write {}: {}", path, std::strerror(e));
  }
  return {};
}

bool File_HasBytes(const std::string& path, std::string_view bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string have((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return have == bytes;
}

}  // namespace ambervane_editor
