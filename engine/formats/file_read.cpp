// Whole-file reads: a regular-file check before and after opening, a size
// limit checked against the open file, and the reason for a failure.
#include "engine/formats/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ambervane {

static FileReadResult failure(FileReadError e, int sysError = 0, uint64_t limit = 0) {
  return FileReadResult{e, sysError, limit};
}

static FileReadResult kindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return failure(FileReadError::Is_Folder);
  if (!S_ISREG(st.st_mode)) return failure(FileReadError::Not_Regular);
  return {};
}

static FileReadResult openFailure(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return failure(FileReadError::Not_Found, e);
    case EACCES:
    case EPERM: return failure(FileReadError::No_Access, e);
    case EISDIR: return failure(FileReadError::Is_Folder, e);
    default: return failure(FileReadError::Read_Failed, e);
  }
}

FileReadResult File_ReadWhole(const std::string& path, std::string& out, uint64_t maxBytes) {
  out.clear();
  // A look before opening keeps devices and FIFOs from being opened at all;
  // the fstat after opening is the one that counts (the path may change in
  // between).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return openFailure(errno);
  if (FileReadResult k = kindOf(st); !k) return k;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return openFailure(errno);
  FileReadResult r;
  if (::fstat(fd, &st) != 0) {
    r = failure(FileReadError::Read_Failed, errno);
  } else if (r = kindOf(st); r) {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > maxBytes) {
      r = failure(FileReadError::Too_Large, 0, maxBytes);
    } else {
      // The size is a hint: a file that grows while it is read still stops
      // at the limit.
      // One byte more than the size, so that the end shows without growing.
      out.resize(static_cast<size_t>(size) + 1);
      size_t have = 0;
      while (true) {
        if (have == out.size()) {
          if (have > maxBytes) {
            r = failure(FileReadError::Too_Large, 0, maxBytes);
            break;
          }
          out.resize(out.size() + 65536);
        }
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
          if (errno == EINTR) continue;
          r = failure(FileReadError::Read_Failed, errno);
          break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
      }
      out.resize(have);
      if (r && have > maxBytes) r = failure(FileReadError::Too_Large, 0, maxBytes);
    }
  }
  ::close(fd);
  if (!r) out.clear();
  return r;
}

std::string FileRead_Describe(const FileReadResult& r) {
  switch (r.error) {
    case FileReadError::None: return "read";
    case FileReadError::Not_Found: return "no such file";
    case FileReadError::Is_Folder: return "a folder, not a file";
    case FileReadError::Not_Regular: return "not a regular file (a device, FIFO or socket)";
    case FileReadError::No_Access: return "permission denied";
    case FileReadError::Too_Large:
      return "larger than the " + std::to_string(r.limit >> 20) + " MiB limit for this kind of file";
    case FileReadError::Read_Failed: break;
  }
  return std::string("read failed: ") + std::strerror(r.sysError);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  return bool(File_ReadWhole(path, out, kMaxSceneFileBytes));
}

}  // namespace ambervane
