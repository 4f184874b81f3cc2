// The fingerprint of what a build of the project's own code reads: the
// source folders walked in name order, then what their sources name.
#include "editor/build_run/build_reads.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "base/whole_file.h"
#include "editor/build_run/sha256.h"
#include "editor/project/assets_file.h"
#include "editor/project/ols_config.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// Far above any project's sources; past them the sources are not checked at
// all (and so never trusted), rather than checked in part.
constexpr int64_t kMaxEntries = 50000;
constexpr uint64_t kMaxBytes = uint64_t{256} << 20;
constexpr int kMaxDepth = 64;

// A path a source names, as written, and how the compiler reads it.
struct SourceRef {
  enum Kind { Package, File, Folder, Include, SystemInclude } kind;
  std::string path;
};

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
  bool generated = false;
  std::vector<SourceRef> refs;
  std::string refProblem;
};
std::unordered_map<std::string, SummedFile> g_summed;

int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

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

// The path with every link resolved, or empty when some part is missing.
std::string realPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool endsWith(std::string_view s, std::string_view tail) { return s.size() >= tail.size() && s.ends_with(tail); }
bool odinSource(std::string_view name) { return name.size() >= 5 && endsWith(name, ".odin"); }
bool cSource(std::string_view name) {
  for (std::string_view e : {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".inc"})
    if (endsWith(name, e)) return true;
  return false;
}
// Whether a relative path has a ".." part.
bool climbs(std::string_view path) {
  while (!path.empty()) {
    size_t slash = path.find('/');
    if (path.substr(0, slash) == "..") return true;
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return false;
}

// The Odin sources' reads: `import [name] "path"`, `foreign import [name]
// "path"` or `{ "path", ... }`, and `#load`, `#load_hash`, `#load_or`,
// `#load_directory` with a path first. Comments and other strings are
// skipped the way the compiler's scanner skips them.
struct OdinToken {
  char kind;  // 'i' identifier, 's' string, 'p' punctuation
  std::string text;
};

// Decodes an interpreted string's escapes; false for one a path never needs
// (the path could hide in it).
bool unescape(std::string_view body, std::string* out) {
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i >= body.size()) return false;
    switch (body[i]) {
      case '\\': *out += '\\'; break;
      case '"': *out += '"'; break;
      case '\'': *out += '\''; break;
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case 'x':
        if (i + 2 >= body.size() || !std::isxdigit(static_cast<unsigned char>(body[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(body[i + 2])))
          return false;
        *out += char(std::stoi(std::string(body.substr(i + 1, 2)), nullptr, 16));
        i += 2;
        break;
      default: return false;
    }
  }
  return true;
}

std::vector<OdinToken> odinTokens(std::string_view t) {
  std::vector<OdinToken> out;
  size_t i = 0;
  auto identChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
  while (i < t.size()) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (t.compare(i, 2, "//") == 0) {
      size_t nl = t.find('\n', i);
      i = nl == std::string_view::npos ? t.size() : nl;
    } else if (t.compare(i, 2, "/*") == 0) {
      int depth = 0;
      while (i < t.size()) {
        if (t.compare(i, 2, "/*") == 0) {
          ++depth;
          i += 2;
        } else if (t.compare(i, 2, "*/") == 0) {
          i += 2;
          if (--depth == 0) break;
        } else {
          ++i;
        }
      }
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < t.size() && t[j] != char(c) && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
      std::string text;
      if (c == '"' && !unescape(t.substr(i + 1, std::min(j, t.size()) - i - 1), &text)) text = "\\?";
      if (c == '"') out.push_back({'s', std::move(text)});
      i = j + 1;
    } else if (c == '`') {
      size_t j = t.find('`', i + 1);
      if (j == std::string_view::npos) j = t.size();
      out.push_back({'s', std::string(t.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (identChar(c)) {
      size_t j = i;
      while (j < t.size() && identChar(static_cast<unsigned char>(t[j]))) ++j;
      out.push_back({'i', std::string(t.substr(i, j - i))});
      i = j;
    } else {
      out.push_back({'p', std::string(1, char(c))});
      ++i;
    }
  }
  return out;
}

void odinRefs(std::string_view text, std::vector<SourceRef>& refs) {
  std::vector<OdinToken> tk = odinTokens(text);
  auto is = [&](size_t k, char kind, std::string_view s) {
    return k < tk.size() && tk[k].kind == kind && (s.empty() || tk[k].text == s);
  };
  for (size_t k = 0; k < tk.size(); ++k) {
    bool foreign = is(k, 'i', "foreign") && is(k + 1, 'i', "import");
    if (foreign || (is(k, 'i', "import") && !(k > 0 && is(k - 1, 'i', "foreign")))) {
      size_t at = k + (foreign ? 2 : 1);
      if (is(at, 'i', "")) ++at;
      SourceRef::Kind kind = foreign ? SourceRef::File : SourceRef::Package;
      if (is(at, 's', "")) {
        refs.push_back({kind, tk[at].text});
      } else if (foreign && is(at, 'p', "{")) {
        for (++at; at < tk.size() && !is(at, 'p', "}"); ++at)
          if (is(at, 's', "")) refs.push_back({kind, tk[at].text});
      }
    } else if (is(k, 'p', "#") && is(k + 2, 'p', "(") && is(k + 3, 's', "")) {
      const std::string& d = tk[k + 1].text;
      if (d == "load" || d == "load_hash" || d == "load_or") refs.push_back({SourceRef::File, tk[k + 3].text});
      if (d == "load_directory") refs.push_back({SourceRef::Folder, tk[k + 3].text});
    }
  }
}

// The test compiler's C++ reads: every #include line, whatever the
// preprocessor would keep (a read named in a comment counts too).
void cRefs(std::string_view text, std::vector<SourceRef>& refs) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string_view::npos || line[p] != '#') continue;
    line.remove_prefix(p + 1);
    p = line.find_first_not_of(" \t");
    if (p == std::string_view::npos) continue;
    line.remove_prefix(p);
    std::string_view word;
    for (std::string_view w : {"include_next", "include", "import", "embed"})
      if (line.starts_with(w)) {
        word = w;
        break;
      }
    if (word.empty()) continue;
    line.remove_prefix(word.size());
    p = line.find_first_not_of(" \t");
    if (p == std::string_view::npos) continue;
    line.remove_prefix(p);
    char close = line[0] == '"' ? '"' : line[0] == '<' ? '>' : 0;
    size_t end = close ? line.find(close, 1) : std::string_view::npos;
    if (!close || end == std::string_view::npos) {
      // A name made by a macro: which file it is can't be told here.
      refs.push_back({SourceRef::Include, "\\?"});
      continue;
    }
    refs.push_back(
        {close == '"' ? SourceRef::Include : SourceRef::SystemInclude, std::string(line.substr(1, end - 1))});
  }
}

class Walk {
 public:
  explicit Walk(std::string root) : root_(std::move(root)) {}

  BuildReads run(const std::string& projectFolder) {
    for (const char* top : {"plugins", "scripts"}) {
      std::string path = root_ + "/" + top;
      struct stat own {};
      if (::lstat(path.c_str(), &own) != 0) continue;
      std::string real = path;
      if (S_ISLNK(own.st_mode) && !followLink(path, top, &real)) break;
      struct stat st {};
      if (::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      entry(S_ISLNK(own.st_mode) ? 'L' : 'T', top, S_ISLNK(own.st_mode) ? relOf(real) : std::string());
      walked_.insert(real);
      if (std::string_view(top) == "plugins")
        pluginsFolder(real);
      else
        tree(real, top, 1, true);
      if (!problem_.empty()) break;
    }
    while (problem_.empty() && !pending_.empty()) {
      Pending p = std::move(pending_.front());
      pending_.pop_front();
      flatFolder(p.real, p.shown, p.onlyOdin);
    }
    out_.ownLanguageSettings = problem_.empty() && OlsConfig_ProjectOwn(projectFolder);
    if (!problem_.empty()) return {{}, problem_, out_.scripts, out_.plugins, false};
    g_summed = std::move(summed_);
    out_.digest = Sha256_Hex(manifest_);
    return out_;
  }

 private:
  struct Pending {
    std::string real, shown;
    bool onlyOdin;
  };
  std::string root_;
  std::string manifest_;
  std::unordered_map<std::string, SummedFile> summed_;
  // Folders walked whole (a source tree), folders read flat (a package or
  // loaded folder a source names), files summed.
  std::unordered_set<std::string> walked_, flat_, files_;
  std::deque<Pending> pending_;
  int64_t entries_ = 0;
  uint64_t bytes_ = 0;
  std::string problem_;
  BuildReads out_;

  // Every entry becomes a kind letter, its path in the project and its
  // detail, each ended by a NUL (which no name holds), so two different
  // trees never give the same manifest.
  void entry(char kind, std::string_view shown, std::string_view detail) {
    manifest_ += kind;
    manifest_ += '\0';
    manifest_ += shown;
    manifest_ += '\0';
    manifest_ += detail;
    manifest_ += '\0';
  }

  bool inside(const std::string& real) const {
    return real == root_ ||
           (real.size() > root_.size() && real.compare(0, root_.size(), root_) == 0 && real[root_.size()] == '/');
  }
  std::string relOf(const std::string& real) const {
    return real == root_ ? std::string(".") : real.substr(root_.size() + 1);
  }

  bool counted(std::string_view shown) {
    if (++entries_ <= kMaxEntries) return true;
    problem_ = fmt::format("{}: the project's sources are over {} files and folders", shown, kMaxEntries);
    return false;
  }

  // A link in the sources: where it leads, which must be inside the project.
  bool followLink(const std::string& path, std::string_view shown, std::string* real) {
    *real = realPath(path);
    if (real->empty()) return true;  // leads nowhere: counts by its text
    if (inside(*real)) return true;
    problem_ = fmt::format(
        "{} is a link to {}, outside the project folder, and a build reads only what is inside it. Put the files "
        "themselves in the project in place of the link",
        shown, linkTarget(path));
    return false;
  }

  void pluginsFolder(const std::string& dir) {
    bool readable = false;
    for (const std::string& name : sortedNames(dir, &readable)) {
      std::string path = dir + "/" + name, shown = "plugins/" + name;
      struct stat st {};
      // Files directly in plugins/ are no plugin's; a plugin's sources may
      // still name them, and then they count where they are read.
      if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        struct stat own {};
        if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
          std::string real;
          if (!followLink(path, shown, &real)) return;
        }
        continue;
      }
      ++out_.plugins;
      if (!counted(shown)) return;
      at(path, shown, 0, false);
      if (!problem_.empty()) return;
    }
    if (!readable) entry('u', "plugins/", {});
  }

  // The tree of a source folder, sub-folders included.
  void tree(const std::string& dir, const std::string& shown, int depth, bool scripts) {
    bool readable = false;
    for (const std::string& name : sortedNames(dir, &readable)) {
      if (!problem_.empty() || !counted(shown)) return;
      at(dir + "/" + name, shown + "/" + name, depth, scripts);
    }
    if (!readable) entry('u', shown + "/", {});
  }

  // One entry of a source tree, its kind told without following it first.
  void at(const std::string& path, const std::string& shown, int depth, bool scripts) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) return entry('u', shown, {});
    std::string real = path;
    if (S_ISLNK(own.st_mode)) {
      if (!followLink(path, shown, &real)) return;
      if (real.empty()) return entry('l', shown, linkTarget(path));
    } else {
      real = realPath(path);
      if (real.empty()) return entry('u', shown, {});
    }
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0) return entry('u', shown, {});
    if (S_ISDIR(st.st_mode)) {
      if (depth >= kMaxDepth) {
        problem_ = fmt::format("{}: the project's source folders nest over {} deep", shown, kMaxDepth);
        return;
      }
      // A folder reached a second time (a link back up, or two names for
      // one folder) is summed where it was first seen.
      if (!walked_.insert(real).second) return entry('=', shown, relOf(real));
      entry(S_ISLNK(own.st_mode) ? 'L' : 'd', shown, S_ISLNK(own.st_mode) ? relOf(real) : std::string());
      return tree(real, shown, depth + 1, scripts);
    }
    if (!S_ISREG(st.st_mode)) return entry('o', shown, fmt::format("{:o}", unsigned(st.st_mode & S_IFMT)));
    file(real, shown, st, scripts);
  }

  // A regular file: its bytes summed, and what it names followed.
  void file(const std::string& real, const std::string& shown, const struct stat& st, bool scripts) {
    bytes_ += uint64_t(st.st_size);
    if (bytes_ > kMaxBytes) {
      problem_ = fmt::format("{}: the project's sources are over {} MiB", shown, kMaxBytes >> 20);
      return;
    }
    FileIdentity id = identityOf(st);
    auto known = g_summed.find(real);
    SummedFile sum;
    if (known != g_summed.end() && known->second.id == id &&
        known->second.summedAt - std::max(id.changed, id.modified) > kSettledNs) {
      sum = known->second;
    } else {
      sum = {id, nowNs(), {}, false, {}, {}};
      std::string bytes;
      // Not readable now (nor by the compiler): its name stands for it, and
      // the bytes count once they can be read.
      if (!ambervane::File_ReadWhole(real, bytes, kMaxBytes)) return entry('u', shown, {});
      sum.digest = Sha256_Hex(bytes);
      std::string_view name = std::string_view(shown).substr(shown.rfind('/') + 1);
      // What the editor writes afresh before every build or language-server
      // start is the editor's, whatever the file holds now.
      sum.generated = (shown == "scripts/assets.odin" && bytes.starts_with(ASSETS_FILE_MARKER)) ||
                      (shown == "scripts/ols.json" && OlsConfig_IsGenerated(bytes));
      if (!sum.generated && odinSource(name)) odinRefs(bytes, sum.refs);
      if (!sum.generated && cSource(name)) cRefs(bytes, sum.refs);
    }
    std::string_view name = std::string_view(shown).substr(shown.rfind('/') + 1);
    if (scripts && odinSource(name) && !sum.generated) ++out_.scripts;
    // The editor's own files count not even by name: it makes them when it
    // needs them (a code tab's ols.json), and that is no change to trust.
    if (!sum.generated) entry('f', shown, sum.digest);
    files_.insert(real);
    std::vector<SourceRef> refs = sum.refs;
    summed_[real] = std::move(sum);
    std::string fileDir = real.substr(0, real.rfind('/'));
    std::string shownDir = root_ + "/" + shown.substr(0, shown.rfind('/'));
    for (const SourceRef& r : refs) {
      reference(shown, fileDir, shownDir, r);
      if (!problem_.empty()) return;
    }
  }

  void refused(std::string_view shown, const SourceRef& r, std::string_view why) {
    problem_ = fmt::format("{} reads \"{}\", {}, and a build reads only what is inside the project folder", shown,
                           r.path, why);
  }

  // One path a source names: resolved as the compiler resolves it (beside
  // the source, through the folder it was found by, or in a collection).
  void reference(const std::string& shown, const std::string& fileDir, const std::string& shownDir,
                 const SourceRef& r) {
    if (r.path == "\\?") {
      problem_ = fmt::format(
          "{} names a file to read in a way the editor can't follow (a macro or an escape), so what a build of it "
          "would read is unknown",
          shown);
      return;
    }
    std::string_view path = r.path;
    std::vector<std::string> bases = {fileDir, shownDir};
    if (r.kind == SourceRef::SystemInclude) {
      // Found in the compiler's own folders: only a climb out can reach the
      // project's neighbours.
      if (climbs(path)) refused(shown, r, "which climbs out of the compiler's folders");
      return;
    }
    if (r.kind != SourceRef::Include) {
      size_t colon = path.find(':');
      if (colon != std::string_view::npos && path.find('/') > colon) {
        std::string_view collection = path.substr(0, colon), rest = path.substr(colon + 1);
        if (collection == "system") return;  // a library the linker finds
        if (collection != "project") {
          // The compiler's and the editor's own collections.
          if (climbs(rest)) refused(shown, r, "which climbs out of its collection");
          return;
        }
        bases = {root_};
        path = rest;
      }
    }
    if (!path.empty() && path[0] == '/') bases = {""};
    bool found = false;
    for (const std::string& base : bases) {
      std::string lexical = ambervane::Path_Clean(base.empty() ? std::string(path) : base + "/" + std::string(path));
      if (!inside(lexical)) return refused(shown, r, "outside it");
      std::string real = realPath(lexical);
      if (real.empty()) continue;
      if (!inside(real)) return refused(shown, r, fmt::format("which a link takes to {}", real));
      found = true;
      reached(real, relOf(lexical), r);
      if (!problem_.empty()) return;
    }
    // Not there now: the name counts, so a file made there later asks again.
    if (!found && r.kind != SourceRef::Include) entry('m', shown, r.path);
    if (!found && r.kind == SourceRef::Include && climbs(path)) entry('m', shown, r.path);
  }

  void reached(const std::string& real, const std::string& shown, const SourceRef& r) {
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0) return entry('u', shown, {});
    if (S_ISDIR(st.st_mode)) {
      if (r.kind == SourceRef::Package || r.kind == SourceRef::Folder || r.kind == SourceRef::File) {
        if (!walked_.count(real) && flat_.insert(real).second)
          pending_.push_back({real, shown, r.kind == SourceRef::Package});
      }
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      problem_ = fmt::format("{} is not a regular file, and a build would wait on it", shown);
      return;
    }
    if (!files_.count(real) && counted(shown)) file(real, shown, st, false);
  }

  // A package folder (its .odin files) or a folder #load_directory reads
  // (all its files), without its sub-folders.
  void flatFolder(const std::string& dir, const std::string& shown, bool onlyOdin) {
    entry('r', shown, {});
    bool readable = false;
    for (const std::string& name : sortedNames(dir, &readable)) {
      if (!problem_.empty()) return;
      if (onlyOdin && !odinSource(name)) continue;
      std::string path = dir + "/" + name, sub = shown + "/" + name;
      struct stat own {};
      if (::lstat(path.c_str(), &own) != 0) continue;
      std::string real = path;
      if (S_ISLNK(own.st_mode) && !followLink(path, sub, &real)) return;
      struct stat st {};
      if (real.empty() || ::stat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
      if (!counted(sub)) return;
      if (!S_ISREG(st.st_mode)) {
        problem_ = fmt::format("{} is not a regular file, and a build would wait on it", sub);
        return;
      }
      if (!files_.count(real)) file(real, sub, st, false);
    }
    if (!readable) entry('u', shown + "/", {});
  }
};

}  // namespace

BuildReads BuildReads_Fingerprint(const std::string& projectFolder) {
  std::string root = realPath(projectFolder.empty() ? std::string(".") : projectFolder);
  // No folder, nothing of it to build.
  if (root.empty()) return {Sha256_Hex(""), {}};
  return Walk(root).run(projectFolder);
}

}  // namespace ambervane_editor
