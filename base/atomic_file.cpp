// Atomic whole-file replacement: temporary file in the same folder, fsync,
// rename, fsync of the folder; one file at a time or many in a batch.
#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace ambervane {

const int ATOMIC_FILE_OPEN_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;

namespace {

std::atomic<uint64_t> tempCounter{0};
std::atomic<AtomicFile_FaultHook> faultHook{nullptr};
std::atomic<void*> faultUser{nullptr};
std::atomic<AtomicFile_StepHook> stepHook{nullptr};
std::atomic<void*> stepUser{nullptr};

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The rename is durable only once the folder's entry is on disk.
int syncFolder(const std::string& file) {
  std::string dir = folderOf(file);
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  // Some file systems cannot flush a folder; the data itself is flushed.
  if (err == EINVAL || err == EROFS) err = 0;
  ::close(fd);
  return err;
}

// `throughLink`: a symbolic link at `path` stands for the file it leads to;
// otherwise the link itself is what gets replaced.
int prepare(const std::string& path, AtomicFile& f, bool throughLink) {
  f = AtomicFile{};
  if (path.empty()) return ENOENT;
  f.target = path;
  // Writing through a symbolic link replaces the file it points to, not the link.
  struct stat lst {};
  if (throughLink && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      f.target = real;
      std::free(real);
    }
  }
  struct stat st {};
  if ((throughLink ? ::stat(f.target.c_str(), &st) : ::lstat(f.target.c_str(), &st)) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode)) {
      // A file its owner made read-only is not replaced behind its back:
      // the rename would need only the folder's permission.
      if (::faccessat(AT_FDCWD, f.target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) return EACCES;
      f.keepMode = true;
      f.mode = st.st_mode & 07777;
    }
  }
  char name[64];
  std::snprintf(name, sizeof name, ".ambervane-%d-%llu.tmp", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(tempCounter.fetch_add(1)));
  f.temp = folderOf(f.target) + name;
  return 0;
}

}  // namespace

int AtomicFile_Prepare(const std::string& path, AtomicFile& f) { return prepare(path, f, true); }

void AtomicFile_KeepMode(const AtomicFile& f, int fd) {
  if (f.keepMode) (void)::fchmod(fd, f.mode);
}

int AtomicFile_Commit(const AtomicFile& f, int err) {
  if (err == 0)
    if (AtomicFile_FaultHook hook = faultHook.load()) err = hook(f.target, faultUser.load());
  if (err == 0 && ::rename(f.temp.c_str(), f.target.c_str()) != 0) err = errno;
  if (err != 0) {
    (void)::unlink(f.temp.c_str());
    return err;
  }
  AtomicFile_NoteStep(f, AtomicStep::Rename);
  err = syncFolder(f.target);
  if (err == 0) AtomicFile_NoteStep(f, AtomicStep::Sync_Folder);
  return err;
}

namespace {

// Creates the prepared temporary file and writes the bytes into it. Returns
// 0 with the file open in `fd`, or an errno value with nothing open (the
// temporary file stays for the caller to commit or remove).
int openTemp(const AtomicFile& f, std::string_view bytes, int& fd) {
  fd = ::open(f.temp.c_str(), ATOMIC_FILE_OPEN_FLAGS, ATOMIC_FILE_MODE);
  if (fd < 0) return errno;
  AtomicFile_KeepMode(f, fd);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      fd = -1;
      return err;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  AtomicFile_NoteStep(f, AtomicStep::Write);
  return 0;
}

// Flushes and closes the open temporary file. Returns 0 or an errno value.
int flushTemp(const AtomicFile& f, int fd) {
  int err = 0;
  if (::fsync(fd) != 0)
    err = errno;
  else
    AtomicFile_NoteStep(f, AtomicStep::Sync_File);
  if (::close(fd) != 0) {
    if (err == 0) err = errno;
  } else if (err == 0) {
    AtomicFile_NoteStep(f, AtomicStep::Close);
  }
  return err;
}

// Writes, flushes and closes the prepared temporary file. Returns 0 or an
// errno value; the temporary file stays for the caller to commit or remove.
int writeTemp(const AtomicFile& f, std::string_view bytes) {
  int fd = -1;
  if (int err = openTemp(f, bytes, fd)) return err;
  return flushTemp(f, fd);
}

}  // namespace

int File_WriteAtomic(const std::string& path, std::string_view bytes) {
  AtomicFile f;
  if (int err = AtomicFile_Prepare(path, f)) return err;
  return AtomicFile_Commit(f, writeTemp(f, bytes));
}

int File_WriteAtomicOverLink(const std::string& path, std::string_view bytes) {
  AtomicFile f;
  if (int err = prepare(path, f, false)) return err;
  return AtomicFile_Commit(f, writeTemp(f, bytes));
}

int File_WriteAtomicPair(const std::string& firstPath, std::string_view first, const std::string& secondPath,
                         std::string_view second) {
  AtomicFile a, b;
  if (int err = AtomicFile_Prepare(firstPath, a)) return err;
  if (int err = AtomicFile_Prepare(secondPath, b)) return err;
  int err = writeTemp(a, first);
  if (err == 0) err = writeTemp(b, second);
  // Both files are on disk before either replaces its target; a failure up
  // to here (the fault hook counts) leaves both old files as they were.
  if (err == 0)
    if (AtomicFile_FaultHook hook = faultHook.load()) err = hook(a.target, faultUser.load());
  if (err == 0)
    if (AtomicFile_FaultHook hook = faultHook.load()) err = hook(b.target, faultUser.load());
  if (err != 0) {
    (void)::unlink(a.temp.c_str());
    (void)::unlink(b.temp.c_str());
    return err;
  }
  if (::rename(a.temp.c_str(), a.target.c_str()) != 0) {
    err = errno;
    (void)::unlink(a.temp.c_str());
    (void)::unlink(b.temp.c_str());
    return err;
  }
  AtomicFile_NoteStep(a, AtomicStep::Rename);
  if (::rename(b.temp.c_str(), b.target.c_str()) != 0) {
    err = errno;
    (void)::unlink(b.temp.c_str());
    return err;
  }
  AtomicFile_NoteStep(b, AtomicStep::Rename);
  err = syncFolder(a.target);
  if (err == 0) AtomicFile_NoteStep(a, AtomicStep::Sync_Folder);
  int err2 = syncFolder(b.target);
  if (err2 == 0) AtomicFile_NoteStep(b, AtomicStep::Sync_Folder);
  return err ? err : err2;
}

// A batch waits for the disk a few times for all its files instead of twice
// for each. A small one keeps its temporary files open, starts each one's
// write-back as soon as it is written and flushes them one by one at the
// commit, the later flushes finding their blocks already there: the save of
// a scene or two waits for its own files only, whatever else is being
// written to the disk. A large one closes each file once written and at the
// commit flushes each file system it wrote to as a whole, one write-back in
// which the disk takes neighbouring files in one go: ten thousand files
// flushed one by one, even started early, take twice as long on a slow disk.
// The renames follow in order, and each folder is flushed once after the
// last of them.
namespace {

// Flushes and closes the batch's open files, keeping each one's error.
void flushOpen(AtomicBatch& b) {
  for (AtomicBatchFile& e : b.files) {
    if (e.fd < 0) continue;
    e.err = flushTemp(e.file, e.fd);
    e.fd = -1;
  }
}

void closeTemp(AtomicBatchFile& e) {
  if (::close(e.fd) != 0)
    e.err = errno;
  else
    AtomicFile_NoteStep(e.file, AtomicStep::Close);
  e.fd = -1;
}

// Each file system the batch writes to is held open by a folder on it from
// before its first temporary file was made, so that the flush of the whole
// file system reports every failed write-back since then.
int holdFileSystem(AtomicBatch& b, const std::string& target) {
  std::string dir = folderOf(target);
  if (dir.empty()) dir = ".";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return errno;
  for (const AtomicBatchFileSystem& fs : b.fileSystems)
    if (fs.device == st.st_dev) return 0;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  b.fileSystems.push_back({st.st_dev, fd});
  return 0;
}

// Flushes the file systems whole (syncfs reports a write-back that failed
// since the folder was opened, on Linux 5.8 and later). When one reports a
// failure, each file is flushed on its own to learn whether it was one of
// them: another program's file on that file system fails nothing here.
void flushFileSystems(AtomicBatch& b) {
  int err = 0;
  for (const AtomicBatchFileSystem& fs : b.fileSystems)
    if (::syncfs(fs.fd) != 0) err = errno;
  for (AtomicBatchFile& e : b.files) {
    if (e.err != 0) continue;
    if (err != 0) {
      int fd = ::open(e.file.temp.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        e.err = errno;
        continue;
      }
      if (::fsync(fd) != 0) e.err = errno;
      ::close(fd);
      if (e.err != 0) continue;
    }
    AtomicFile_NoteStep(e.file, AtomicStep::Sync_File);
  }
}

int batchWrite(AtomicBatch& b, const std::string& path, std::string_view bytes, bool throughLink) {
  AtomicBatchFile e;
  if (int err = prepare(path, e.file, throughLink)) return err;
  if (int err = holdFileSystem(b, e.file.target)) return err;
  if (int err = openTemp(e.file, bytes, e.fd)) {
    (void)::unlink(e.file.temp.c_str());
    return err;
  }
  b.files.push_back(std::move(e));
  if (b.wholeFileSystems) {
    closeTemp(b.files.back());
  } else if (b.files.size() > kAtomicBatchOwnFlushes) {
    // From now on the commit flushes the file systems whole.
    for (AtomicBatchFile& open : b.files) closeTemp(open);
    b.wholeFileSystems = true;
  } else {
    // Only a start: the flush at the commit waits for it and reports its errors.
    (void)::sync_file_range(b.files.back().fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  return 0;
}

}  // namespace

AtomicBatch::~AtomicBatch() { AtomicBatch_Discard(*this); }

int AtomicBatch_Write(AtomicBatch& b, const std::string& path, std::string_view bytes) {
  return batchWrite(b, path, bytes, true);
}

int AtomicBatch_WriteOverLink(AtomicBatch& b, const std::string& path, std::string_view bytes) {
  return batchWrite(b, path, bytes, false);
}

int AtomicBatch_Commit(AtomicBatch& b, size_t& placed) {
  if (b.wholeFileSystems)
    flushFileSystems(b);
  else
    flushOpen(b);
  // Renames in order up to the first file that failed: a flush error, the
  // fault hook standing for one, or the rename itself.
  int err = 0;
  size_t renamed = 0;
  for (; renamed < b.files.size(); ++renamed) {
    const AtomicFile& f = b.files[renamed].file;
    err = b.files[renamed].err;
    if (err == 0)
      if (AtomicFile_FaultHook hook = faultHook.load()) err = hook(f.target, faultUser.load());
    if (err == 0 && ::rename(f.temp.c_str(), f.target.c_str()) != 0) err = errno;
    if (err != 0) break;
    AtomicFile_NoteStep(f, AtomicStep::Rename);
  }
  // Each folder once, in the order the files came; a folder that cannot be
  // flushed fails its first file, and the files are placed up to it.
  placed = renamed;
  std::set<std::string> folders;
  for (size_t i = 0; i < renamed; ++i) {
    const AtomicFile& f = b.files[i].file;
    if (!folders.insert(folderOf(f.target)).second) continue;
    if (int e = syncFolder(f.target); e != 0) {
      if (i < placed) {
        placed = i;
        err = e;
      }
    } else {
      AtomicFile_NoteStep(f, AtomicStep::Sync_Folder);
    }
  }
  b.files.erase(b.files.begin(), b.files.begin() + static_cast<std::ptrdiff_t>(renamed));
  AtomicBatch_Discard(b);
  return err;
}

void AtomicBatch_Discard(AtomicBatch& b) {
  for (AtomicBatchFile& e : b.files) {
    if (e.fd >= 0) ::close(e.fd);
    (void)::unlink(e.file.temp.c_str());
  }
  b.files.clear();
  for (const AtomicBatchFileSystem& fs : b.fileSystems) ::close(fs.fd);
  b.fileSystems.clear();
  b.wholeFileSystems = false;
}

void AtomicFile_SetFaultHook(AtomicFile_FaultHook hook, void* user) {
  faultUser.store(user);
  faultHook.store(hook);
}

void AtomicFile_SetStepHook(AtomicFile_StepHook hook, void* user) {
  stepUser.store(user);
  stepHook.store(hook);
}

void AtomicFile_NoteStep(const AtomicFile& f, AtomicStep step) {
  if (AtomicFile_StepHook hook = stepHook.load()) hook(step, f.target, stepUser.load());
}

const char* AtomicStep_Name(AtomicStep step) {
  switch (step) {
    case AtomicStep::Write: return "write";
    case AtomicStep::Sync_File: return "sync file";
    case AtomicStep::Close: return "close";
    case AtomicStep::Rename: return "rename";
    case AtomicStep::Sync_Folder: return "sync folder";
  }
  return "?";
}

}  // namespace ambervane
