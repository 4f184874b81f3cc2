// Export destinations outside the project folder and their confirmations.
#include "editor/build_run/export_destination.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "editor/build_run/toolchain.h"
#include "editor/project/export_dir.h"
#include "editor/settings/user_marks.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// What the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// Function-local, so it is ready at its first use whatever the order of static initialisation.
// While it is empty, destinationsFile falls back to the data folder.
std::string& destinationsFileOverride() {
  static std::string file;
  return file;
}

// Empty when there is no data folder either; Export_ConfirmDestination turns that into its error
// text.
std::string destinationsFile() {
  if (!destinationsFileOverride().empty()) return destinationsFileOverride();
  std::string dir = Toolchain_DataDir();
  return dir.empty() ? std::string() : dir + "/export-destinations.txt";
}

// FNV-1a 64 of the resolved destination: the line's mark.
std::string destinationMark(const std::string& resolved) {
  // The hash covers the resolved path, so a link later pointed elsewhere yields another mark and
  // the earlier confirmation doesn't carry over.
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : resolved) h = (h ^ c) * 0x100000001b3ull;
  return fmt::format("{:016x}", h);
}

// Pushes the parts of `path` so that the first part is taken first.
void pushParts(std::string_view path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    parts.emplace_back(path.substr(0, slash));
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// Relies on the enumerators' order: a target declared after Web counts as never exported.
bool isDesktopOrWeb(ExportTarget t) { return int(t) <= int(ExportTarget::Web); }

}  // namespace

std::string Export_AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return ambervane::Path_Clean(path);
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return path;
  return ambervane::JoinPath(buf, path);
}

std::string Export_ArchiveFile(ExportTarget target, const std::string& outputDir) {
  switch (target) {
    case ExportTarget::Linux_x64:
    case ExportTarget::Linux_ARM64:
    case ExportTarget::macOS_x64:
    case ExportTarget::macOS_ARM64: return outputDir + ".tar.gz";
    case ExportTarget::Windows_x64:
    case ExportTarget::Windows_ARM64:
    case ExportTarget::Web: return outputDir + ".zip";
    default: return {};
  }
}

std::string Export_ResolvePath(const std::string& path) {
  std::vector<std::string> todo;
  pushParts(Export_AbsolutePath(path), todo);
  std::string done;  // empty: the root
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root find_last_of gives npos, which the min turns into a size of 0, so ".." there
      // stays at the root.
      done.erase(std::min(done.size(), done.find_last_of('/')));
      continue;
    }
    std::string next = done + "/" + part;
    struct stat st {};
    // lstat sees the link itself, so a dangling one is followed too. A part that lstat can't read
    // is joined as written.
    if (::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      ssize_t n = ::readlink(next.c_str(), target, sizeof target);
      // readlink adds no terminator and cuts silently, so a full buffer may hold a shortened
      // target and is refused.
      if (++links > kMaxLinks || n <= 0 || size_t(n) >= sizeof target) return {};
      // A relative target continues from the folder holding the link, which `done` still names
      // because `next` was not taken over.
      if (target[0] == '/') done.clear();
      pushParts(std::string_view(target, size_t(n)), todo);
      continue;
    }
    done = std::move(next);
  }
  return done.empty() ? std::string("/") : done;
}

std::vector<ExportDestination> Export_OutsideDestinations(const std::string& projectDir, ExportTarget target,
                                                          const ExportTargetSettings& settings, bool anyArchive) {
  std::vector<ExportDestination> out;
  if (!isDesktopOrWeb(target)) return out;
  const std::string project = Export_AbsolutePath(projectDir);
  const std::string folder = Export_OutputDir(project, target, settings);
  std::vector<std::string> paths{folder};
  if (settings.archive || anyArchive) paths.push_back(Export_ArchiveFile(target, folder));
  const std::string home = Export_ResolvePath(project);
  for (const std::string& p : paths) {
    std::string resolved = Export_ResolvePath(p);
    // A path that can't be resolved counts as outside, so it needs a confirmation rather than
    // slipping through. The project folder is resolved as well, so a project opened through a link
    // compares by its real location.
    if (home.empty() || resolved.empty() || !ambervane::Path_IsInside(home, resolved))
      out.push_back({p, resolved.empty() ? p : resolved});
  }
  return out;
}

void Export_SetDestinationsFile(const std::string& path) { destinationsFileOverride() = path; }

bool Export_DestinationConfirmed(const std::string& projectDir, const ExportDestination& d) {
  std::string home = Export_ResolvePath(projectDir);
  return !home.empty() && UserMarks_Has(destinationsFile(), destinationMark(d.resolved), home);
}

std::string Export_ConfirmDestination(const std::string& projectDir, const ExportDestination& d) {
  std::string home = Export_ResolvePath(projectDir), file = destinationsFile();
  if (home.empty()) return "the project folder's links loop";
  if (file.empty()) return "the editor has no folder for its own data";
  if (int err = UserMarks_Put(file, destinationMark(d.resolved), home, false))
    return fmt::format("couldn't write {}: {}", file, std::strerror(err));
  return {};
}

std::string Export_ConfirmOutputFolder(const std::string& projectDir, ExportTarget target,
                                       const ExportTargetSettings& settings) {
  // Stops at the first failure; confirmations kept before it remain.
  for (const ExportDestination& d : Export_OutsideDestinations(projectDir, target, settings, true))
    if (!Export_DestinationConfirmed(projectDir, d))
      if (std::string e = Export_ConfirmDestination(projectDir, d); !e.empty()) return e;
  return {};
}

}  // namespace ambervane_editor
