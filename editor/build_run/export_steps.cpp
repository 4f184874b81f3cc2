// The export's file steps and the synchronous command runner.
#include "editor/build_run/export_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "base/atomic_file.h"
#include "base/copy_bytes.h"
#include "base/open_below.h"
#include "base/parallel_for.h"
#include "base/process.h"
#include "base/text_lines.h"
#include "base/whole_file.h"
#include "engine/core/join_path.h"
#include "engine/resources/pack.h"

namespace ambervane_editor {

namespace {

// A Windows program the export touches is a player: far below this.
constexpr uint64_t kMaxProgramBytes = uint64_t{1} << 30;
constexpr int kMaxWalkDepth = 64;
// Files copied side by side in a Copy_Project_Files step, and the fewest
// files that make another worker worth starting.
constexpr unsigned kCopyWorkers = 4;
constexpr size_t kFilesPerCopyWorker = 16;

std::string errnoText(int e) { return std::strerror(e); }

// Creates the folder with its parents; the empty text when it exists after.
std::string makeDirs(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  return ec ? ec.message() : std::string("not a folder");
}

bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w, n -= size_t(w);
  }
  return true;
}

// A descriptor closed when it goes.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd, o.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// `path` below `base` (both cleaned, `path` inside `base`) as a relative path.
std::string relativeTo(const std::string& base, const std::string& path) {
  if (path == base) return {};
  if (base == ".") return path;
  return path.substr(base == "/" ? 1 : base.size() + 1);
}

// Why opening `rel` below `base` failed at the part ending at `end`; the
// part is named unless it is the whole path, which the caller names.
std::string belowError(const std::string& base, const std::string& rel, size_t end, int e, const char* whole) {
  std::string part = ambervane::JoinPath(base, rel.substr(0, end));
  bool last = end >= rel.size();
  if (e == ELOOP) return last ? fmt::format("a link, not a {}", whole) : part + " is a link, not a folder";
  if (e == ENOTDIR) return last ? std::string("not a folder") : part + " isn't a folder";
  if (e == EINVAL) return "not a plain relative path";
  return errnoText(e);
}

// Opens the folder `folder` the export writes into, making what is missing.
// `root` (empty: the folder itself) and its parents are made as their path
// says; below it every part must be a real folder, never a link, so nothing
// a project ships in the output tree can lead a write elsewhere.
Fd openOutputFolder(const std::string& root, const std::string& folder, std::string* error) {
  std::string base = ambervane::Path_Clean(root.empty() ? folder : root), dir = ambervane::Path_Clean(folder);
  if (!ambervane::Path_IsInside(base, dir)) {
    *error = fmt::format("couldn't create {}: it lies outside the output folder {}", folder, base);
    return Fd{};
  }
  if (std::string e = makeDirs(base); !e.empty()) {
    *error = fmt::format("couldn't create {}: {}", base, e);
    return Fd{};
  }
  Fd baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (baseFd.fd < 0) {
    *error = fmt::format("couldn't create {}: {}", base, errnoText(errno));
    return Fd{};
  }
  std::string rel = relativeTo(base, dir);
  size_t end = 0;
  Fd fd(ambervane::Folder_OpenBelow(baseFd.fd, rel, true, &end));
  if (fd.fd < 0) *error = fmt::format("couldn't create {}: {}", dir, belowError(base, rel, end, errno, "folder"));
  return fd;
}

// The step's root for writes, or `fallback` (the folder it writes in).
const std::string& rootOr(const ExportStep& s, const std::string& fallback) {
  return s.root.empty() ? fallback : s.root;
}

// A file of this machine (a library ldd names, the prebuilt player), open
// for reading. Its links are followed: a system library's path is a soname
// link to the versioned file. What opens must be a regular file.
Fd openSystemFile(const std::string& path, struct stat* st, std::string* error) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.fd < 0) {
    *error = errnoText(errno);
    return Fd{};
  }
  if (::fstat(fd.fd, st) != 0 || !S_ISREG(st->st_mode)) {
    *error = "not a regular file";
    return Fd{};
  }
  return fd;
}

// Makes `name` in the open folder `dir` with `mode`, its bytes written by
// `fill` into a temporary file beside it that is renamed into place: a file
// that stops half-way never stands under the final name, and a link at the
// name is replaced, never written through. No flush to the device per file
// (an export copies thousands).
template <class Fill>
std::string placeFile(int dir, const std::string& name, int mode, Fill fill) {
  std::string part = name + ".part";
  int out = ::openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) return errnoText(errno);
  int err = fill(out) ? 0 : (errno ? errno : EIO);
  if (err == 0 && ::fchmod(out, mode_t(mode)) != 0) err = errno;
  if (::close(out) != 0 && err == 0) err = errno;
  if (err == 0 && ::renameat(dir, part.c_str(), dir, name.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlinkat(dir, part.c_str(), 0);
    return errnoText(err);
  }
  return {};
}

std::string copyInto(int in, const struct stat& st, int dir, const std::string& name, int mode) {
  return placeFile(dir, name, mode, [&](int out) {
    errno = ambervane::File_CopyContents(in, out, uint64_t(st.st_size));
    return errno == 0;
  });
}

// Copies a file of this machine to `to`, below the step's root.
std::string copySystemFile(const ExportStep& s, const std::string& from, const std::string& to) {
  std::string folder = Export_ParentFolder(to), e;
  Fd dir = openOutputFolder(rootOr(s, folder), folder, &e);
  if (dir.fd < 0) return e;
  struct stat st {};
  Fd in = openSystemFile(from, &st, &e);
  if (in.fd >= 0) e = copyInto(in.fd, st, dir.fd, Export_BaseName(to), 0755);
  return e.empty() ? e : fmt::format("couldn't copy {}: {}", from, e);
}

// Whether the file `name` in `dir` (never a link) holds exactly `data`.
bool holds(int dir, const std::string& name, const std::string& data) {
  Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != data.size())
    return false;
  std::string old(data.size() + 1, '\0');
  size_t have = 0;
  while (have < old.size()) {
    ssize_t n = ::read(fd.fd, old.data() + have, old.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += size_t(n);
  }
  return have == data.size() && old.compare(0, have, data) == 0;
}

std::string writeFileStep(const ExportStep& s) {
  std::string folder = Export_ParentFolder(s.path), e;
  Fd dir = openOutputFolder(rootOr(s, folder), folder, &e);
  if (dir.fd < 0) return e;
  std::string name = Export_BaseName(s.path);
  if (holds(dir.fd, name, s.data)) return {};
  e = placeFile(dir.fd, name, 0644, [&](int out) { return writeAll(out, s.data.data(), s.data.size()); });
  return e.empty() ? e : fmt::format("couldn't write {}: {}", s.path, e);
}

// The folders one worker of a copy has open, by path: the last few are kept,
// since a project's files come many to a folder, so each folder's parts are
// checked and made once rather than once per file, and a project of many
// folders still holds only a few descriptors.
class FolderCache {
 public:
  template <class Open>
  int get(const std::string& path, std::string* error, Open open) {
    for (Entry& e : entries_)
      if (e.fd.fd >= 0 && e.path == path) return e.fd.fd;
    Fd fd = open(path, error);
    if (fd.fd < 0) return -1;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kKept;
    e.path = path;
    e.fd = std::move(fd);
    return e.fd.fd;
  }

 private:
  static constexpr size_t kKept = 16;
  struct Entry {
    std::string path;
    Fd fd;
  };
  Entry entries_[kKept];
  size_t next_ = 0;
};

// One worker of a Copy_Project_Files step: the project's folder, and the
// folders it read from and wrote into last.
struct ProjectCopier {
  const ExportStep& s;
  std::string source;  // the project folder, cleaned
  Fd root;
  int rootError = 0;
  bool rootOpened = false;
  FolderCache from, into;

  // A file the project ships, open for reading: `rel` below the project's
  // folder with no link on the way or in its place (a project someone sent
  // is not trusted to stay in its folder otherwise), and a regular file.
  Fd open(const std::string& rel, struct stat* st, std::string* error) {
    if (!rootOpened) {
      root = Fd(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      rootError = root.fd < 0 ? errno : 0;
      rootOpened = true;
    }
    if (root.fd < 0) {
      *error = errnoText(rootError);
      return Fd{};
    }
    size_t slash = rel.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
    int dir = from.get(folder, error, [&](const std::string& f, std::string* e) {
      size_t end = 0;
      Fd fd(ambervane::Folder_OpenBelow(root.fd, f, false, &end));
      if (fd.fd < 0) *e = belowError(source, rel, end, errno, "file");
      return fd;
    });
    if (dir < 0) return Fd{};
    Fd fd(ambervane::File_OpenIn(dir, slash == std::string::npos ? rel : rel.substr(slash + 1)));
    if (fd.fd < 0) {
      *error = belowError(source, rel, rel.size(), errno, "file");
      return Fd{};
    }
    if (::fstat(fd.fd, st) != 0 || !S_ISREG(st->st_mode)) {
      *error = "not a regular file";
      return Fd{};
    }
    return fd;
  }

  // Copies one file of the list; the error as the step reports it.
  std::string copy(const std::string& name) {
    std::string from = ambervane::JoinPath(s.source, name), to = ambervane::JoinPath(s.path, name);
    // The list names files inside the project only; checked again here
    // since a step is a plain record anyone could fill.
    if (!ambervane::Path_IsInside(s.source, from) || !ambervane::Path_IsInside(s.path, to))
      return fmt::format("couldn't copy {}: it lies outside the project folder", from);
    // The source first: a file refused makes no folder in the output.
    std::string e;
    struct stat st {};
    Fd in = open(relativeTo(source, from), &st, &e);
    if (in.fd < 0) return fmt::format("couldn't copy {}: {}", from, e);
    int dir = into.get(Export_ParentFolder(to), &e, [&](const std::string& folder, std::string* error) {
      return openOutputFolder(rootOr(s, s.path), folder, error);
    });
    if (dir < 0) return e;
    if (e = copyInto(in.fd, st, dir, Export_BaseName(to), 0644); !e.empty())
      return fmt::format("couldn't copy {}: {}", from, e);
    return {};
  }
};

// A few files at a time: each copy waits on the file system (its opens,
// renames and the kernel's copy), so a few workers keep it busy. The step
// fails with the first file of the list that fails, as one by one; once a
// file failed no worker starts another after it.
std::string copyProjectFiles(const ExportStep& s) {
  const size_t n = s.files.size();
  const unsigned workers = ambervane::Parallel_Workers(n, kFilesPerCopyWorker, kCopyWorkers);
  std::vector<std::unique_ptr<ProjectCopier>> copiers;
  for (unsigned w = 0; w < workers; ++w)
    copiers.push_back(std::make_unique<ProjectCopier>(ProjectCopier{s, ambervane::Path_Clean(s.source)}));
  // A file named twice is copied once: two workers never write one file.
  std::vector<size_t> order;
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < n; ++i)
    if (seen.insert(ambervane::JoinPath(s.path, s.files[i])).second) order.push_back(i);
  std::atomic<size_t> firstFailed{n};
  std::mutex failedLock;
  std::string failure;
  ambervane::Parallel_For(order.size(), workers, [&](unsigned w, size_t k) {
    const size_t i = order[k];
    if (i > firstFailed.load(std::memory_order_relaxed)) return;
    std::string e = copiers[w]->copy(s.files[i]);
    if (e.empty()) return;
    std::lock_guard<std::mutex> hold(failedLock);
    if (i < firstFailed.load(std::memory_order_relaxed)) {
      firstFailed.store(i, std::memory_order_relaxed);
      failure = std::move(e);
    }
  });
  return failure;
}

// The libraries ldd names are the machine's: their soname links are
// followed, and each copy takes the library's own (soname) base name.
std::string copyLibraries(const ExportStep& s, const std::vector<std::string>& libs, const ExportLineSink& line) {
  std::string e;
  Fd dir = openOutputFolder(rootOr(s, s.path), s.path, &e);
  if (dir.fd < 0) return e;
  for (const std::string& lib : libs) {
    struct stat st {};
    Fd in = openSystemFile(lib, &st, &e);
    if (in.fd >= 0) e = copyInto(in.fd, st, dir.fd, Export_BaseName(lib), 0755);
    if (!e.empty()) return fmt::format("couldn't copy {}: {}", lib, e);
    if (line) line("  " + Export_BaseName(lib));
  }
  return {};
}

}  // namespace

std::string Export_RemoveAll(const std::string& path) {
  if (path.empty()) return {};
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::string() : errnoText(errno);
  if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> names;
    DIR* d = ::opendir(path.c_str());
    if (!d) return errnoText(errno);
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& n : names)
      if (std::string e = Export_RemoveAll(path + "/" + n); !e.empty()) return e;
    if (::rmdir(path.c_str()) != 0) return errnoText(errno);
    return {};
  }
  if (::unlink(path.c_str()) != 0) return errnoText(errno);
  return {};
}

namespace {
void walkAt(const std::string& folder, const std::string& prefix, int depth, std::vector<ZipEntry>* entries) {
  if (depth > kMaxWalkDepth) return;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string full = folder + "/" + e->d_name, name = prefix + "/" + e->d_name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      walkAt(full, name, depth + 1, entries);
    else if (S_ISREG(st.st_mode))
      entries->push_back(ZipEntry{name, full, {}, false});
  }
  ::closedir(d);
}
}  // namespace

void Export_Walk(const std::string& folder, const std::string& prefix, std::vector<ZipEntry>* entries) {
  walkAt(folder, prefix, 0, entries);
}

bool Export_BaseSystemLibrary(std::string_view name) {
  // By the name before ".so": a library's soname keeps it across versions.
  std::string_view stem = name.substr(0, name.find(".so"));
  static constexpr std::string_view kBase[] = {
      // The C library, its loader and its parts, and the compiler's runtime.
      "linux-vdso", "linux-gate", "ld-linux-x86-64", "ld-linux-aarch64", "ld-linux-armhf", "ld-linux", "libc", "libm",
      "libmvec", "libpthread", "libdl", "librt", "libresolv", "libutil", "libanl", "libnsl", "libgcc_s", "libstdc++",
      // Display and GPU: the X and Wayland clients, the GL, EGL and Vulkan
      // loaders and the kernel's graphics interface, which the drivers match.
      "libGL", "libGLX", "libGLdispatch", "libOpenGL", "libEGL", "libGLESv2", "libvulkan", "libdrm", "libgbm",
      "libxkbcommon", "libxkbcommon-x11",
      // The sound system's clients SDL talks to (ALSA, PulseAudio's, which
      // PipeWire serves too). JACK's and the Wayland title bars' (libdecor)
      // come with some desktops only: they travel with the game.
      "libasound", "libpulse", "libpulse-simple", "libpulsecommon-16.1"};
  for (std::string_view b : kBase)
    if (stem == b) return true;
  // Every X client library (libX11, libXext, libXcursor, ...), the X
  // protocol's (libxcb and its extensions) and Wayland's.
  for (std::string_view family : {"libX", "libxcb", "libwayland-"})
    if (stem.starts_with(family)) return true;
  return false;
}

std::vector<std::string> Export_ParseLdd(std::string_view output) {
  std::vector<std::string> libs;
  const std::string_view space = " \t\r\n\v\f";
  auto trim = [&](std::string_view s) {
    size_t a = s.find_first_not_of(space);
    if (a == std::string_view::npos) return std::string_view{};
    return s.substr(a, s.find_last_not_of(space) - a + 1);
  };
  for (std::string_view line : ambervane::TextLines(output)) {
    line = trim(line);
    size_t arrow = line.find(" => ");
    std::string_view name = line.substr(0, arrow);
    if (arrow == std::string_view::npos || name.empty() || Export_BaseSystemLibrary(name)) continue;
    std::string_view target = line.substr(arrow + 4);
    target = trim(target.substr(0, target.find(" (")));
    if (target.empty() || target == "not found") continue;
    libs.emplace_back(target);
  }
  return libs;
}

std::string Export_SetWindowsSubsystem(const std::string& path) {
  std::string bytes;
  if (ambervane::FileReadResult r = ambervane::File_ReadWhole(path, bytes, kMaxProgramBytes); !r)
    return fmt::format("couldn't read {}: {}", path, ambervane::FileRead_Describe(r));
  if (bytes.size() < 64 || bytes.compare(0, 2, "MZ") != 0) return path + " isn't a Windows program";
  auto u8 = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[i])); };
  uint64_t pe = u8(60) | u8(61) << 8 | u8(62) << 16 | u8(63) << 24;
  if (pe == 0 || bytes.size() < pe + 94 || bytes.compare(size_t(pe), 4, std::string_view("PE\0\0", 4)) != 0)
    return path + " has no PE header";
  bytes[size_t(pe) + 92] = 2;
  bytes[size_t(pe) + 93] = 0;
  if (int e = ambervane::File_WriteAtomic(path, bytes); e != 0)
    return fmt::format("couldn't write {}: {}", path, errnoText(e));
  return {};
}

std::string Export_RunFileStep(const ExportStep& s, const std::string& captured, const ExportLineSink& line) {
  using K = ExportStepKind;
  switch (s.kind) {
    case K::Run: return "a command is not a file step";
    case K::Write_File: return writeFileStep(s);
    case K::Copy_Project_Files: return copyProjectFiles(s);
    case K::Copy_Libraries: {
      // A game whose libraries are all the base system's gets an empty
      // lib/; ldd that listed nothing at all did not run as it should.
      if (captured.find(" => ") == std::string::npos) return "ldd listed no libraries of the game";
      return copyLibraries(s, Export_ParseLdd(captured), line);
    }
    case K::Remove_Tree:
      if (s.path.find("/build/exports/") == std::string::npos) return fmt::format("refusing to delete {}", s.path);
      if (std::string e = Export_RemoveAll(s.path); !e.empty()) return fmt::format("couldn't delete {}: {}", s.path, e);
      return {};
    case K::Make_Dir: {
      std::string e;
      openOutputFolder(rootOr(s, s.path), s.path, &e);
      return e;
    }
    case K::Copy_File: return copySystemFile(s, s.source, s.path);
    case K::Pack: {
      std::string e = ambervane::Pack_Append(s.path, s.source, s.files, {{"project.xml", s.data}});
      return e.empty() ? e : "the data pack: " + e;
    }
    case K::Hide_Console: return Export_SetWindowsSubsystem(s.path);
    case K::Copy_Dlls: return copyLibraries(s, s.files, {});
    case K::Zip: {
      std::vector<ZipEntry> entries;
      std::string base = Export_BaseName(s.source);
      if (base.empty()) base = ".";
      // The files the export wrote, when the plan names them: never what
      // else an earlier export left in the folder. Without names, the folder.
      for (const std::string& name : s.files)
        entries.push_back(ZipEntry{base + "/" + name, ambervane::JoinPath(s.source, name), {}, false});
      if (s.files.empty()) Export_Walk(s.source, base, &entries);
      std::string e = Zip_Write(s.path, entries);
      return e.empty() ? e : "the archive: " + e;
    }
  }
  return {};
}

CommandResult Export_RunCommand(const std::vector<std::string>& argv, const std::string& dir) {
  CommandResult r;
  if (argv.empty()) {
    r.error = "no program";
    return r;
  }
  // Its own process group, as the export's own commands run.
  ambervane::ProcessResult p =
      ambervane::Process_Run({.argv = argv, .dir = dir, .input = ambervane::ProcessStream::Null, .newGroup = true});
  if (!p.started) {
    r.error = p.error;
    return r;
  }
  r.started = true;
  r.out = std::move(p.out);
  r.err = std::move(p.err);
  r.exitCode = p.end.status();
  return r;
}

}  // namespace ambervane_editor
