// The kernel's ways of copying a file, tried best first.
#include "base/copy_bytes.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace ambervane {

namespace {

// A reflink of the whole source: only when the copy starts at its start and
// the source is exactly `size` bytes, so the clone is the copy asked for.
bool cloned(int in, int out, uint64_t size) {
  if (size == 0 || ::lseek(in, 0, SEEK_CUR) != 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || uint64_t(st.st_size) != size) return false;
  if (::ioctl(out, FICLONE, in) != 0) return false;  // not shared by this file system: copy
  // The clone holds what the source held at that moment; both offsets move
  // past it as a copy's would.
  ::lseek(in, off_t(size), SEEK_SET);
  ::lseek(out, off_t(size), SEEK_SET);
  return true;
}

}  // namespace

int File_CopyContents(int in, int out, uint64_t size) {
  if (cloned(in, out, size)) return 0;
  uint64_t done = 0;
  bool useRange = true, useSendfile = true;
  std::vector<char> buf;
  while (done < size) {
    size_t want = size_t(std::min<uint64_t>(size - done, uint64_t{1} << 30));
    ssize_t n = -1;
    if (useRange) {
      n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        useRange = false;
        continue;
      }
    } else if (useSendfile) {
      n = ::sendfile(out, in, nullptr, want);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        useSendfile = false;
        continue;
      }
    } else {
      if (buf.empty()) buf.resize(size_t{1} << 20);
      n = ::read(in, buf.data(), std::min(buf.size(), want));
      for (ssize_t w = 0; n > 0 && w < n;) {
        ssize_t k = ::write(out, buf.data() + w, size_t(n - w));
        if (k < 0) {
          if (errno == EINTR) continue;
          return errno;
        }
        w += k;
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

}  // namespace ambervane
