// The fingerprint of a project's plugin sources that the user's trust is
// kept for: every entry of every plugin folder, sub-folders included, by
// name, kind and (for files) the SHA-256 of the bytes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "editor/build_run/sha256.h"
#include "editor/plugins/plugin_host.h"

namespace ambervane_editor {

namespace {

// Far above any plugin's sources; past them the sources are not checked at
// all (and so never trusted), rather than checked in part.
constexpr int64_t kMaxEntries = 50000;
constexpr uint64_t kMaxBytes = uint64_t{256} << 20;
constexpr int kMaxDepth = 64;

// What a file was when its bytes were last summed: a file that still has all
// of it (the change time included, which no write can set back) still has
// the same bytes, so the tick does not read the sources again every time.
// The change time is kept by a coarse clock, so a file changed shortly
// before it was summed is summed again until that change is well past.
constexpr int64_t kSettledNs = 2'000'000'000;
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0, changed = 0;
  bool operator==(const FileIdentity&) const = default;
};
struct SummedFile {
  FileIdentity id;
  int64_t summedAt = 0;  // the system clock's time, ns
  std::string digest;
};

int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
std::unordered_map<std::string, SummedFile> g_summed;

FileIdentity identityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::vector<std::string> sortedNames(const std::string& dir, bool* readable) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  *readable = d != nullptr;
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

std::string linkTarget(const std::string& path) {
  char buf[4096];
  ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// Every entry becomes a kind letter, its path under plugins/ and its detail,
// each ended by a NUL (which no name holds), so two different trees never
// give the same manifest.
struct SourceWalk {
  std::string manifest;
  std::unordered_map<std::string, SummedFile> summed;
  int64_t entries = 0;
  uint64_t bytes = 0;
  std::string problem;

  void entry(char kind, const std::string& rel, std::string_view detail) {
    manifest += kind;
    manifest += '\0';
    manifest += rel;
    manifest += '\0';
    manifest += detail;
    manifest += '\0';
  }

  void file(const std::string& path, const std::string& rel, const struct stat& st) {
    bytes += uint64_t(st.st_size);
    if (bytes > kMaxBytes) {
      problem = fmt::format("plugins/{}: the plugins' sources are over {} MiB", rel, kMaxBytes >> 20);
      return;
    }
    FileIdentity id = identityOf(st);
    auto known = g_summed.find(path);
    SummedFile sum;
    if (known != g_summed.end() && known->second.id == id &&
        known->second.summedAt - std::max(id.changed, id.modified) > kSettledNs) {
      sum = known->second;
    } else {
      sum = {id, nowNs(), {}};
      // Not readable now (nor by the compiler): its name stands for it, and
      // the bytes count once they can be read.
      if (!Sha256_File(path, &sum.digest)) return entry('u', rel, {});
    }
    entry('f', rel, sum.digest);
    summed[path] = std::move(sum);
  }

  // Links are never followed: one that leads inside the plugin folder leads
  // to entries summed where they are, and one that leads out counts by
  // where it points. Other kinds (pipes, devices) count by name and kind,
  // and are never opened.
  void folder(const std::string& dir, const std::string& rel, int depth) {
    bool readable = false;
    for (const std::string& name : sortedNames(dir, &readable)) {
      if (!problem.empty()) return;
      if (++entries > kMaxEntries) {
        problem = fmt::format("plugins/{}: the plugins' sources are over {} files and folders", rel, kMaxEntries);
        return;
      }
      std::string path = dir + "/" + name, sub = rel + "/" + name;
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) {
        entry('u', sub, {});
      } else if (S_ISLNK(st.st_mode)) {
        entry('l', sub, linkTarget(path));
      } else if (S_ISDIR(st.st_mode)) {
        if (depth >= kMaxDepth) {
          problem = fmt::format("plugins/{}: the plugins' folders nest over {} deep", sub, kMaxDepth);
          return;
        }
        entry('d', sub, {});
        folder(path, sub, depth + 1);
      } else if (S_ISREG(st.st_mode)) {
        file(path, sub, st);
      } else {
        entry('o', sub, fmt::format("{:o}", unsigned(st.st_mode & S_IFMT)));
      }
    }
    if (!readable) entry('u', rel + "/", {});
  }
};

}  // namespace

PluginSourcePrint Plugins_SourceFingerprint(const std::string& pluginsFolder) {
  SourceWalk w;
  bool readable = false;
  for (const std::string& name : sortedNames(pluginsFolder, &readable)) {
    std::string path = pluginsFolder + "/" + name;
    struct stat st {
    }, own{};
    // Each folder here is a plugin, also when it is a link to one (the tick
    // builds what it leads to, so that is what is summed); files directly in
    // plugins/ are no plugin's.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::lstat(path.c_str(), &own) != 0) continue;
    w.entry(S_ISLNK(own.st_mode) ? 'L' : 'P', name, S_ISLNK(own.st_mode) ? linkTarget(path) : std::string());
    w.folder(path, name, 1);
    if (!w.problem.empty()) break;
  }
  if (!w.problem.empty()) return {{}, w.problem};
  g_summed = std::move(w.summed);
  return {Sha256_Hex(w.manifest), {}};
}

}  // namespace ambervane_editor
