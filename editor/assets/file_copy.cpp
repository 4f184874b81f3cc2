// File copies into the project, regular files only, whole or not at all.
#include "editor/assets/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/atomic_file.h"
#include "base/copy_bytes.h"

namespace ambervane_editor {

bool File_IsRegular(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileCopyResult File_CopyRegular(const std::string& from, const std::string& to, uint64_t limit) {
  FileCopyResult r;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in < 0) {
    r.sysError = errno;
    return r;
  }
  struct stat st {};
  if (fstat(in, &st) != 0) {
    r.sysError = errno;
    close(in);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.notRegular = true;
    close(in);
    return r;
  }
  if (uint64_t(st.st_size) > limit) {
    r.tooLarge = true;
    close(in);
    return r;
  }
  // Back to blocking reads for the regular file.
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  ambervane::AtomicFile f;
  int err = ambervane::AtomicFile_Prepare(to, f);
  if (err != 0) {
    r.sysError = err;
    close(in);
    return r;
  }
  int out = open(f.temp.c_str(), ambervane::ATOMIC_FILE_OPEN_FLAGS, ambervane::ATOMIC_FILE_MODE);
  if (out < 0) {
    r.sysError = errno;
    close(in);
    return r;
  }
  err = ambervane::File_CopyContents(in, out, uint64_t(st.st_size));
  // The copy is renamed into place only once it is whole, and the folder is
  // flushed with the rename; its bytes are not forced to disk first, which
  // would make an import several times slower than cp for a new file that
  // replaces nothing.
  if (close(out) != 0 && err == 0) err = errno;
  close(in);
  r.sysError = ambervane::AtomicFile_Commit(f, err);
  return r;
}

std::string FileCopy_Describe(const FileCopyResult& r) {
  if (r.notRegular) return "not a regular file";
  if (r.tooLarge) return "larger than the 4 GiB limit for an asset";
  return std::strerror(r.sysError);
}

}  // namespace ambervane_editor
