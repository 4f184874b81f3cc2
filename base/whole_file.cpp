// Whole-file reads: a regular-file check before and after opening, the size
// limit checked on the open file, and the reason for a failure.
#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ambervane {
namespace {

FileReadResult failure(FileReadError e, int sysError = 0, uint64_t limit = 0) {
  return FileReadResult{e, sysError, limit};
}

FileReadResult kindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return failure(FileReadError::Is_Folder);
  if (!S_ISREG(st.st_mode)) return failure(FileReadError::Not_Regular);
  return {};
}

FileReadResult openFailure(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return failure(FileReadError::Not_Found, e);
    case EACCES:
    case EPERM: return failure(FileReadError::No_Access, e);
    case EISDIR: return failure(FileReadError::Is_Folder, e);
    default: return failure(FileReadError::Read_Failed, e);
  }
}

// Reads the open regular file of `size` bytes into `out`. The size is a
// hint: one byte more shows the end without growing, and a file that grows
// while it is read still stops at the limit.
template <class Buffer>
FileReadResult readOpen(int fd, uint64_t size, Buffer& out, uint64_t maxBytes) {
  out.resize(static_cast<size_t>(size) + 1);
  size_t have = 0;
  while (true) {
    if (have == out.size()) {
      if (have > maxBytes) return failure(FileReadError::Too_Large, 0, maxBytes);
      out.resize(out.size() + 65536);
    }
    ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(FileReadError::Read_Failed, errno);
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  out.resize(have);
  if (have > maxBytes) return failure(FileReadError::Too_Large, 0, maxBytes);
  return {};
}

// Reads at most `count` bytes from the start of the open file.
FileReadResult readStart(int fd, std::vector<uint8_t>& out, size_t count) {
  out.resize(count);
  size_t have = 0;
  while (have < count) {
    ssize_t n = ::read(fd, out.data() + have, count - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(FileReadError::Read_Failed, errno);
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  out.resize(have);
  return {};
}

// Opens `path` for reading when it is a regular file: -1 and the reason
// otherwise. `st` holds the open file's status.
int openRegular(const std::string& path, struct stat& st, FileReadResult& r) {
  // A look before opening keeps devices and FIFOs from being opened at all
  // (opening some devices does something); the fstat after opening is the
  // check that counts.
  if (::stat(path.c_str(), &st) != 0) return r = openFailure(errno), -1;
  if (r = kindOf(st); !r) return -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return r = openFailure(errno), -1;
  if (::fstat(fd, &st) != 0)
    r = failure(FileReadError::Read_Failed, errno);
  else
    r = kindOf(st);
  if (!r) {
    ::close(fd);
    return -1;
  }
  return fd;
}

template <class Buffer>
FileReadResult readWhole(const std::string& path, Buffer& out, uint64_t maxBytes) {
  out.clear();
  struct stat st {};
  FileReadResult r;
  int fd = openRegular(path, st, r);
  if (fd < 0) return r;
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    r = failure(FileReadError::Too_Large, 0, maxBytes);
  else
    r = readOpen(fd, static_cast<uint64_t>(st.st_size), out, maxBytes);
  ::close(fd);
  if (!r) Buffer().swap(out);
  return r;
}

}  // namespace

FileReadResult File_ReadWhole(const std::string& path, std::string& out, uint64_t maxBytes) {
  return readWhole(path, out, maxBytes);
}

FileReadResult File_ReadWhole(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
  return readWhole(path, out, maxBytes);
}

FileReadResult File_ReadStart(const std::string& path, std::vector<uint8_t>& out, size_t count) {
  out.clear();
  struct stat st {};
  FileReadResult r;
  int fd = openRegular(path, st, r);
  if (fd < 0) return r;
  r = readStart(fd, out, count);
  ::close(fd);
  if (!r) std::vector<uint8_t>().swap(out);
  return r;
}

const char* FileRead_Name(FileReadError e) {
  switch (e) {
    case FileReadError::None: return "None";
    case FileReadError::Not_Found: return "Not_Found";
    case FileReadError::Is_Folder: return "Is_Folder";
    case FileReadError::Not_Regular: return "Not_Regular";
    case FileReadError::No_Access: return "No_Access";
    case FileReadError::Too_Large: return "Too_Large";
    case FileReadError::Read_Failed: return "Read_Failed";
  }
  return "?";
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

}  // namespace ambervane
