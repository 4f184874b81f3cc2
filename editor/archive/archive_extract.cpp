// Unpacking a project archive into a new folder. Every name is judged before
// anything is written; sizes are bounded before the first write; files are
// written through folder handles opened without following links, each to a
// temporary name renamed into place when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fmt/format.h>
#include <random>

#include "base/open_below.h"
#include "editor/archive/archive_paths.h"
#include "editor/archive/project_archive.h"
#include "editor/archive/zip_format.h"
#include "editor/archive/zip_reader.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// Where the project lies in the archive: `prefix` empty for the top, else
// "<top>/". False when the archive holds no project.
bool findProject(const std::vector<ZipItem>& items, std::string& prefix, std::string& top) {
  for (const ZipItem& it : items)
    if (it.name == "project.xml") {
      prefix.clear();
      top.clear();
      return true;
    }
  for (const ZipItem& it : items) {
    std::string_view n = it.name;
    size_t slash = n.find('/');
    if (slash != std::string_view::npos && slash > 0 && n.substr(slash) == "/project.xml") {
      top = std::string(n.substr(0, slash));
      prefix = top + "/";
      return true;
    }
  }
  return false;
}

// One folder handle at a time, reused while entries stay in the same folder.
struct Writer {
  int rootFd = -1;
  std::string root;
  std::string openRel;  // folder of dirFd, relative to the root ("" for the root)
  int dirFd = -1;
  std::mt19937_64 rng{std::random_device{}()};

  ~Writer() {
    if (dirFd >= 0 && dirFd != rootFd) ::close(dirFd);
    if (rootFd >= 0) ::close(rootFd);
  }

  // Opens (creating as needed) the folder `rel` part by part; a part that is
  // a link or a file fails instead of being followed.
  int folder(const std::string& rel, int& err) {
    if (dirFd >= 0 && rel == openRel) return dirFd;
    if (dirFd >= 0 && dirFd != rootFd) ::close(dirFd);
    size_t failedEnd = 0;
    dirFd = -1;
    int fd = ambervane::Folder_OpenBelow(rootFd, rel, true, &failedEnd);
    err = errno;
    if (fd < 0) return -1;
    dirFd = fd;
    openRel = rel;
    return fd;
  }
};

struct FdSink {
  int fd;
  int err = 0;
  static bool write(void* user, const uint8_t* p, size_t n) {
    auto* s = static_cast<FdSink*>(user);
    while (n > 0) {
      ssize_t w = ::write(s->fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        s->err = w < 0 ? errno : ENOSPC;
        return false;
      }
      p += w;
      n -= size_t(w);
    }
    return true;
  }
};

// Writes one entry at `rel` under the new folder. Returns a problem.
std::string writeEntry(Writer& w, const ZipArchive& a, const ZipItem& item, const std::string& name) {
  const std::string path = ambervane::JoinPath(w.root, name);
  const std::string root = ambervane::Path_Clean(w.root);
  // The names were judged safe; the lexical check guards the join itself.
  if (!ambervane::Path_IsInside(root, path) || path == root)
    return fmt::format("{} would go outside {}", item.name, w.root);
  // The folders are walked by the cleaned path: no "." or ".." part is ever opened.
  const std::string rel = root == "." ? path : path.substr(root == "/" ? 1 : root.size() + 1);
  const size_t slash = rel.rfind('/');
  const std::string folderRel = slash == std::string::npos ? "" : rel.substr(0, slash);
  const std::string file = slash == std::string::npos ? rel : rel.substr(slash + 1);
  int err = 0;
  int dfd = w.folder(folderRel, err);
  if (dfd < 0) return fmt::format("can't write {}: {}", path, Zip_ErrorText(err));
  std::string tmp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 16; tries++) {
    tmp = fmt::format(".{}.{:016x}.partial", file.substr(0, 200), w.rng());
    fd = ::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fmt::format("can't write {}: {}", path, Zip_ErrorText(errno));
  FdSink sink{fd};
  bool sinkFailed = false;
  std::string problem = Zip_ReadTo(a, item, ZipSink{&FdSink::write, &sink}, &sinkFailed);
  if (problem.empty() && sinkFailed) problem = fmt::format("can't write {}: {}", path, Zip_ErrorText(sink.err));
  if (::close(fd) != 0 && problem.empty()) problem = fmt::format("can't write {}: {}", path, Zip_ErrorText(errno));
  // renameat replaces a link at the name itself; it never writes through it.
  if (problem.empty() && ::renameat(dfd, tmp.c_str(), dfd, file.c_str()) != 0)
    problem = fmt::format("can't write {}: {}", path, Zip_ErrorText(errno));
  if (!problem.empty()) ::unlinkat(dfd, tmp.c_str(), 0);
  return problem;
}

// Checks made before anything is written: sizes, methods, totals and
// overlapping data. An entry's own problem names the entry, as reading it
// would; the archive's problems name the archive file.
std::string checkEntries(const ZipArchive& a, const std::vector<const ZipItem*>& todo, const ExtractLimits& limits,
                         const std::string& file) {
  uint64_t total = 0;
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  ranges.reserve(todo.size());
  for (const ZipItem* it : todo) {
    std::string problem = Zip_CheckItem(*it);
    if (!problem.empty()) return problem;
    uint64_t start = 0;
    problem = Zip_DataStart(a, *it, start);
    if (!problem.empty()) return problem;
    total += it->size;  // at most 65,535 sizes below 2^32: no overflow
    if (total > limits.maxTotalBytes)
      return fmt::format("{}: refused, it would unpack to more than {} bytes", file, limits.maxTotalBytes);
    ranges.emplace_back(it->offset, start + it->compressedSize);
  }
  // Entries sharing their data (the same file counted many times over) are
  // how small archives claim huge contents.
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); i++)
    if (ranges[i].first < ranges[i - 1].second)
      return fmt::format("{}: the zip is damaged (its entries overlap)", file);
  return {};
}

}  // namespace

ExtractResult ProjectArchive_Extract(const std::string& archivePath, const std::string& into,
                                     const ExtractLimits& limits) {
  ExtractResult r;
  const std::string file = Archive_LastElement(archivePath);
  ZipArchive a;
  if (std::string p = Zip_OpenFile(archivePath, a); !p.empty()) return r.problem = p, r;
  if (std::string p = Zip_List(a); !p.empty()) return r.problem = fmt::format("{}: {}", file, p), r;
  for (const ZipItem& it : a.items) {
    if (!Zip_SafeName(it.name))
      return r.problem = fmt::format("{} holds a file that would go outside its folder ({})", file, it.name), r;
    if (Zip_IsSpecial(it))
      return r.problem = fmt::format("{} holds a link or special file ({}), which isn't unpacked", file, it.name), r;
  }
  std::string prefix, top;
  if (!findProject(a.items, prefix, top))
    return r.problem = fmt::format("{} has no project in it (no project.xml)", file), r;
  std::string name = top;
  if (prefix.empty()) {
    size_t dot = file.rfind('.');
    name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  }
  if (name.empty() || name == "." || name == "..") name = "project";
  std::vector<const ZipItem*> todo;
  for (const ZipItem& it : a.items) {
    if (it.name.substr(0, prefix.size()) != prefix) {
      r.ignored++;
      continue;
    }
    if (it.name.back() == '/') continue;
    todo.push_back(&it);
  }
  if (std::string p = checkEntries(a, todo, limits, file); !p.empty()) return r.problem = p, r;

  struct stat st {};
  if (::stat(into.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return r.problem = fmt::format("{} isn't a folder", into), r;
  uint64_t total = 0;
  for (const ZipItem* it : todo) total += it->size;
  struct statvfs fsInfo {};
  if (::statvfs(into.c_str(), &fsInfo) == 0 && total > uint64_t(fsInfo.f_bavail) * fsInfo.f_frsize)
    return r.problem = fmt::format("{} needs {} bytes but {} has {} free", file, total, into,
                                   uint64_t(fsInfo.f_bavail) * fsInfo.f_frsize),
           r;
  std::string folder = ambervane::JoinPath(into, name);
  for (int k = 2;; k++) {
    if (::lstat(folder.c_str(), &st) != 0) {
      if (::mkdir(folder.c_str(), 0777) == 0) break;
      if (errno != EEXIST) return r.problem = fmt::format("can't create {}: {}", folder, Zip_ErrorText(errno)), r;
    }
    folder = ambervane::JoinPath(into, fmt::format("{}_{}", name, k));
  }
  r.root = folder;
  Writer w;
  w.root = folder;
  w.rootFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (w.rootFd < 0) return r.problem = fmt::format("can't create {}: {}", folder, Zip_ErrorText(errno)), r;
  for (const ZipItem* it : todo) {
    std::string problem = writeEntry(w, a, *it, std::string(it->name.substr(prefix.size())));
    if (!problem.empty()) return r.problem = std::move(problem), r;
    r.files++;
  }
  return r;
}

ArchiveExtracted ProjectArchive_ExtractJob(ExtractJob job) {
  ArchiveExtracted done;
  done.result = ProjectArchive_Extract(job.archive, job.into);
  done.archive = std::move(job.archive);
  return done;
}

CommandLineArchive ProjectArchive_FromCommandLine(const std::string& projectPath) {
  CommandLineArchive out{projectPath, {}};
  const std::string ext = Archive_Lower(Archive_Extension(projectPath));
  if (ext != ".zip" && ext != ".zentari") return out;
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(projectPath, ec).string();
  if (ec || absolute.empty()) absolute = projectPath;
  const size_t cut = absolute.rfind('/');
  std::string into = cut == std::string::npos ? "" : cut == 0 ? "/" : absolute.substr(0, cut);
  if (into.empty()) into = ".";
  ExtractResult r = ProjectArchive_Extract(projectPath, into);
  if (!r.problem.empty()) {
    out.lines.push_back({ArchiveLine::Error, fmt::format("Couldn't open the archive {}: {}", projectPath, r.problem)});
    return out;
  }
  out.lines.push_back({ArchiveLine::Info, fmt::format("Unpacked {} into {}", projectPath, r.root)});
  out.projectPath = r.root;
  return out;
}

std::string Archive_WriteEntryUnder(const std::string& root, const std::string& rel, const ZipArchive& archive,
                                    const ZipItem& item) {
  Writer w;
  w.root = root;
  w.rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (w.rootFd < 0) return fmt::format("can't write {}: {}", root, Zip_ErrorText(errno));
  return writeEntry(w, archive, item, rel);
}

std::vector<ArchiveLine> ProjectArchive_ExtractedLines(std::string_view archive, const ExtractResult& r) {
  std::vector<ArchiveLine> lines;
  if (!r.problem.empty()) {
    lines.push_back({ArchiveLine::Error, fmt::format("Open Project Archive failed: {}", r.problem)});
    return lines;
  }
  lines.push_back({ArchiveLine::Info,
                   fmt::format("Unpacked {} into {} ({} files)", Archive_LastElement(archive), r.root, r.files)});
  if (r.ignored > 0)
    lines.push_back({ArchiveLine::Info, fmt::format("{} entr{} outside the project's folder {} not unpacked", r.ignored,
                                                    r.ignored == 1 ? "y" : "ies", r.ignored == 1 ? "was" : "were")});
  return lines;
}

}  // namespace ambervane_editor
