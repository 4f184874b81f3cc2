// File copies into the project, regular files only, whole or not at all.
#include "editor/assets/file_copy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/atomic_file.h"

namespace ambervane_editor {

namespace {

// Moves the whole source into the open target: copy_file_range lets the
// kernel (or the file system, by sharing extents) do it without a trip
// through user memory; sendfile and plain reads are the fallbacks.
int copyAll(int in, int out, uint64_t size) {
  uint64_t done = 0;
  bool useRange = true, useSendfile = true;
  std::vector<char> buf;
  while (done < size) {
    size_t want = size_t(std::min<uint64_t>(size - done, uint64_t{1} << 30));
    ssize_t n = -1;
    if (useRange) {
      n = copy_file_range(in, nullptr, out, nullptr, want, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        useRange = false;
        continue;
      }
    } else if (useSendfile) {
      n = sendfile(out, in, nullptr, want);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        useSendfile = false;
        continue;
      }
    } else {
      if (buf.empty()) buf.resize(size_t{1} << 20);
      n = read(in, buf.data(), std::min(buf.size(), want));
      if (n > 0) {
        for (ssize_t w = 0; w < n;) {
          ssize_t k = write(out, buf.data() + w, size_t(n - w));
          if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
          }
          w += k;
        }
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;  // the source shrank while being copied: take what is there
    done += uint64_t(n);
  }
  return 0;
}

}  // namespace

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
  err = copyAll(in, out, uint64_t(st.st_size));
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
