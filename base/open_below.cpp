// Opening below a folder part by part with openat and O_NOFOLLOW.
#include "base/open_below.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace ambervane {

namespace {

bool plainPart(std::string_view part) { return !part.empty() && part != "." && part != ".."; }

}  // namespace

int Folder_OpenBelow(int base, std::string_view rel, bool create, size_t* failedEnd) {
  *failedEnd = 0;
  // The walk closes each folder as it steps to the next, so it starts on a duplicate: `base` stays
  // open for the caller, and an empty `rel` still yields a descriptor of its own.
  int fd = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -1;
  size_t i = 0;
  while (i < rel.size()) {
    size_t j = rel.find('/', i);
    if (j == std::string_view::npos) j = rel.size();
    std::string part(rel.substr(i, j - i));
    *failedEnd = j;
    // "a//b" fails at its empty second part with `*failedEnd` 2; "a/" passes, as the loop ends
    // before an empty last part.
    if (!plainPart(part)) {
      ::close(fd);
      errno = EINVAL;
      return -1;
    }
    // EEXIST says nothing about what is there; the openat below settles whether it is a folder.
    if (create && ::mkdirat(fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
      int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    // O_NOFOLLOW guards just the last component of a path, hence one part per call.
    int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, since fstatat and close may overwrite errno.
    int e = errno;
    // A link opened as a folder without following reports ENOTDIR, as a file does.
    struct stat st {};
    if (next < 0 && e == ENOTDIR && ::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      e = ELOOP;
    ::close(fd);
    if (next < 0) {
      errno = e;
      return -1;
    }
    fd = next;
    i = j + 1;
  }
  *failedEnd = 0;
  return fd;
}

int File_OpenBelow(int base, std::string_view rel, size_t* failedEnd) {
  size_t slash = rel.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view{} : rel.substr(0, slash);
  std::string name(slash == std::string_view::npos ? rel : rel.substr(slash + 1));
  int dir = Folder_OpenBelow(base, folder, false, failedEnd);
  // `folder` is a prefix of `rel`, so the `*failedEnd` set there holds for `rel` too.
  if (dir < 0) return -1;
  *failedEnd = rel.size();
  int fd = File_OpenIn(dir, name);
  int e = errno;
  ::close(dir);
  if (fd < 0) {
    errno = e;
    return -1;
  }
  *failedEnd = 0;
  return fd;
}

int File_OpenIn(int dir, std::string_view name) {
  if (!plainPart(name) || name.find('/') != std::string_view::npos) {
    errno = EINVAL;
    return -1;
  }
  std::string part(name);
  return ::openat(dir, part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace ambervane
