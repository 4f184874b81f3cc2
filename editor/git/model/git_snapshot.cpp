// The repository snapshot: what the Git tab, the status bar and the
// operations' checks know of the repository, read in one go.
#include "editor/git/model/git_snapshot.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "base/text_lines.h"
#include "editor/git/model/git_run.h"
#include "editor/project/outside_editor.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

int64_t leadingInt(std::string_view s) {
  int64_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Runs the read's command lines, with the repository's settings that name
// programs replaced as read once for the whole read.
struct Runner {
  std::vector<GitSetting> overrides;
  GitRunResult operator()(const std::string& folder, const std::vector<std::string>& args) const {
    return Git_Run(folder, args, 0, &overrides);
  }
};

// First lines of show-toplevel and show-prefix; the third, the absolute git
// directory, into gitDir.
void rootAndPrefix(std::string out, GitSnapshot& snap, std::string& gitDir) {
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  std::vector<std::string_view> lines;
  for (std::string_view line : ambervane::TextLines(out, {.lastEmpty = true})) lines.push_back(line);
  snap.repoRoot = std::string(Git_Trim(lines[0]));
  snap.prefix = lines.size() > 1 ? std::string(Git_Trim(lines[1])) : std::string();
  gitDir = lines.size() > 2 ? std::string(Git_Trim(lines[2])) : std::string();
}

std::string realPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical(path, ec);
  return ec ? ambervane::Path_Clean(path) : p.string();
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// A small file's text, trimmed (a git directory's "gitdir" file).
std::string smallFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 4096) return {};
  std::ifstream f(path, std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  return std::string(Git_Trim(text.str()));
}

// Why the repository git found is not one whose work tree the tab may
// change, or empty. The work tree must be the folder holding the .git git
// took (the project folder, or a folder above it), never one that the
// repository's configuration (core.worktree) names elsewhere: git would
// write files there, outside the project. A .git file may name a git
// directory elsewhere only when that one names this folder back, as those
// of a linked worktree and of a submodule do; a .git file naming another
// repository's would change that repository.
std::string workTreeProblem(const Runner& run, const std::string& folder, const std::string& top,
                            const std::string& gitDir) {
  std::string holder = realPath(folder);
  while (!exists(holder + "/.git")) {
    if (holder == "/" || holder.empty()) {
      holder.clear();
      break;
    }
    holder = std::filesystem::path(holder).parent_path().string();
  }
  const std::string root = realPath(top);
  if (holder.empty() || root != holder)
    return fmt::format(
        "its configuration (core.worktree) puts the work tree at {}, not where its .git is: the tab "
        "runs nothing there",
        root);
  const std::string dotGit = holder + "/.git";
  const std::string real = realPath(gitDir);
  struct stat st {};
  if (stat(dotGit.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (realPath(dotGit) == real) return {};
    return fmt::format("git reads the repository {} for it, not its .git: the tab runs nothing there", real);
  }
  if (ambervane::Path_IsInside(holder, real)) return {};
  // git worktree add writes the .git file's path back into the git directory.
  if (std::string back = smallFile(real + "/gitdir"); !back.empty() && realPath(back) == realPath(dotGit)) return {};
  GitRunResult wt = run(folder, {"git", "config", "--file", real + "/config", "--get", "core.worktree"});
  std::string named(Git_Trim(wt.output));
  if (wt.ok && !named.empty() && realPath(named[0] == '/' ? named : ambervane::JoinPath(real, named)) == holder)
    return {};
  return fmt::format(
      "its .git names the repository {}, which doesn't take this folder as its work tree: the tab runs nothing there",
      real);
}

bool lfsTracked(const std::string& folder) {
  std::ifstream f(folder + "/.gitattributes", std::ios::binary);
  if (!f) return false;
  std::ostringstream text;
  text << f.rdbuf();
  return text.str().find("filter=lfs") != std::string::npos;
}

// A .git of the project folder's own that git does not take as a
// repository: git's error, empty when there is no such .git or git reads it.
std::string ownRepositoryError(const Runner& run, const std::string& folder) {
  struct stat st {};
  if (lstat((folder + "/.git").c_str(), &st) != 0) return {};
  GitRunResult own = run(folder, {"git", "--git-dir=.git", "rev-parse", "--git-dir"});
  if (own.ok) return {};
  std::string_view e = Git_Trim(own.output);
  return e.empty() ? std::string("git can't read it") : std::string(e);
}

// Staged paths outside the project folder, from the repository root.
std::vector<std::string> stagedOutside(const Runner& run, const std::string& folder) {
  GitRunResult r =
      run(folder, {"git", "diff", "--cached", "--name-only", "--no-renames", "-z", "--", ":(top)", ":(exclude)."});
  return r.ok ? Git_ZeroSeparated(r.output) : std::vector<std::string>{};
}

// A name read from one of git's state files, shown as it is: its first
// line, kept only when it holds no control characters.
std::string printable(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
  return std::string(text);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What git is in the middle of, from its own state files. Their places are
// git's to say: a linked worktree keeps them in its own git directory.
void readSequence(const Runner& run, const std::string& folder, GitSnapshot& snap) {
  GitRunResult where =
      run(folder, {"git", "rev-parse", "--git-path", "rebase-merge", "--git-path", "rebase-apply", "--git-path",
                   "MERGE_HEAD", "--git-path", "CHERRY_PICK_HEAD", "--git-path", "REVERT_HEAD"});
  if (!where.ok) return;
  std::vector<std::string> p = Git_NonEmptyLines(where.output);
  if (p.size() != 5) return;
  for (std::string& x : p)
    if (x[0] != '/') x = ambervane::JoinPath(folder, x);
  bool merge = isDirectory(p[0]), apply = isDirectory(p[1]);
  if (merge || apply) {
    const std::string& dir = merge ? p[0] : p[1];
    snap.sequence = !merge && exists(dir + "/applying") ? GitSequence::Apply : GitSequence::Rebase;
    std::string head = printable(smallFile(dir + "/head-name"));
    if (head.starts_with("refs/heads/")) snap.rebaseBranch = head.substr(11);
    std::string onto = printable(smallFile(dir + "/onto"));
    if (onto.size() >= 7 && onto.find_first_not_of("0123456789abcdef") == std::string::npos)
      snap.rebaseOnto = onto.substr(0, 7);
    return;
  }
  if (exists(p[2]))
    snap.sequence = GitSequence::Merge;
  else if (exists(p[3]))
    snap.sequence = GitSequence::Cherry_Pick;
  else if (exists(p[4]))
    snap.sequence = GitSequence::Revert;
}

}  // namespace

std::vector<std::string> Git_ZeroSeparated(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t z = text.find('\0');
    if (z != 0) out.emplace_back(text.substr(0, z));
    if (z == std::string_view::npos) break;
    text.remove_prefix(z + 1);
  }
  return out;
}

std::vector<std::string> Git_NonEmptyLines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view line : ambervane::TextLines(text)) {
    line = Git_Trim(line);
    if (!line.empty()) out.emplace_back(line);
  }
  return out;
}

void Git_ParseBranch(std::string_view h, GitSnapshot& snap) {
  if (startsWith(h, "No commits yet on ")) {
    snap.branch = std::string(h.substr(18));
    return;
  }
  if (startsWith(h, "HEAD (no branch)")) return;
  std::string_view name = h;
  if (size_t b = h.find(" ["); b != std::string_view::npos) {
    name = h.substr(0, b);
    std::string_view counts = h.substr(b + 2);
    if (!counts.empty() && counts.back() == ']') counts.remove_suffix(1);
    while (!counts.empty()) {
      size_t c = counts.find(", ");
      std::string_view part = counts.substr(0, c);
      if (startsWith(part, "ahead ")) snap.ahead = leadingInt(part.substr(6));
      if (startsWith(part, "behind ")) snap.behind = leadingInt(part.substr(7));
      if (c == std::string_view::npos) break;
      counts.remove_prefix(c + 2);
    }
  }
  if (size_t d = name.find("..."); d != std::string_view::npos) {
    snap.branch = std::string(name.substr(0, d));
    snap.upstream = std::string(name.substr(d + 3));
  } else {
    snap.branch = std::string(name);
  }
}

void Git_ParseStatus(std::string_view status, std::string_view prefix, GitSnapshot& snap) {
  std::vector<std::string_view> entries;
  while (!status.empty()) {
    size_t z = status.find('\0');
    entries.push_back(status.substr(0, z));
    if (z == std::string_view::npos) break;
    status.remove_prefix(z + 1);
  }
  snap.changes.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string_view e = entries[i];
    if (e.size() < 3) continue;
    if (startsWith(e, "## ")) {
      Git_ParseBranch(e.substr(3), snap);
      continue;
    }
    if (e.size() == 3) continue;
    char x = e[0], y = e[1];
    std::string_view path = e.substr(3);
    // A rename or copy: the old path follows. A rename keeps it (its
    // Discard brings the old file back) when it lies in the project folder.
    std::string from;
    if (x == 'R' || x == 'C') {
      ++i;
      if (x == 'R' && i < entries.size() && startsWith(entries[i], prefix)) from = entries[i].substr(prefix.size());
    }
    if (!prefix.empty() && startsWith(path, prefix)) path.remove_prefix(prefix.size());
    snap.changes.push_back(GitChange{std::string(path), x, y, std::move(from)});
  }
}

std::vector<GitCommit> Git_ParseLog(std::string_view log) {
  std::vector<GitCommit> out;
  while (!log.empty()) {
    size_t r = log.find('\x1e');
    std::string_view rec = log.substr(0, r);
    while (!rec.empty() && (rec.front() == '\r' || rec.front() == '\n')) rec.remove_prefix(1);
    std::vector<std::string_view> f;
    while (true) {
      size_t u = rec.find('\x1f');
      f.push_back(rec.substr(0, u));
      if (u == std::string_view::npos) break;
      rec.remove_prefix(u + 1);
    }
    if (f.size() >= 4)
      out.push_back(GitCommit{std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3])});
    if (r == std::string_view::npos) break;
    log.remove_prefix(r + 1);
  }
  return out;
}

GitChange Git_ChangeOf(const GitSnapshot& snap, std::string_view path) {
  for (const GitChange& c : snap.changes)
    if (c.path == path) return c;
  return GitChange{};
}

bool GitChange_Conflicted(const GitChange& c) {
  return c.staged == 'U' || c.unstaged == 'U' || (c.staged == 'A' && c.unstaged == 'A') ||
         (c.staged == 'D' && c.unstaged == 'D');
}

// A conflicted entry is unmerged, not staged: its index holds the sides,
// not a version to commit.
bool GitChange_Staged(const GitChange& c) {
  return c.staged != ' ' && c.staged != '?' && c.staged != 0 && !GitChange_Conflicted(c);
}

bool GitChange_SideMissing(const GitChange& c, bool mine) {
  if (!GitChange_Conflicted(c)) return false;
  // DD: both deleted; DU/UA: deleted by us or added by them; UD/AU: the reverse.
  if (c.staged == 'D' && c.unstaged == 'D') return true;
  if (mine) return c.staged == 'D' || (c.staged == 'U' && c.unstaged == 'A');
  return c.unstaged == 'D' || (c.staged == 'A' && c.unstaged == 'U');
}

bool Git_LeavesCommits(const GitSnapshot& snap) {
  return snap.availability == GitAvailability::Repo && snap.branch.empty() && snap.detachedCommits > 0;
}

GitWatched Git_Stamp(const std::string& path) {
  GitWatched w;
  w.path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return w;
  auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + int64_t(t.tv_nsec); };
  w.device = uint64_t(st.st_dev);
  w.inode = uint64_t(st.st_ino);
  w.size = int64_t(st.st_size);
  w.modifiedNs = ns(st.st_mtim);
  w.changedNs = ns(st.st_ctim);
  return w;
}

std::vector<GitWatched> Git_WatchList(const std::string& gitDir, const std::vector<std::string>& paths) {
  std::vector<GitWatched> out;
  if (!gitDir.empty()) out.push_back(Git_Stamp(gitDir));
  // A folder changes with every file made, renamed or removed in it: git
  // writes a ref through a lock file renamed over it, so every branch
  // moved, made or deleted changes its folder.
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    out.push_back(Git_Stamp(paths[i]));
    if (i != 3) continue;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The walk also ends after this many entries, files included (loose
    // refs are files): a refs folder of a million refs is not read whole.
    constexpr size_t kEntriesMax = 20000;
    size_t folders = 0, entries = 0;
    for (fs::recursive_directory_iterator it(paths[i], fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && folders < kGitWatchedFoldersMax && entries++ < kEntriesMax; it.increment(ec)) {
      std::error_code kind;
      if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
      out.push_back(Git_Stamp(it->path().string()));
      ++folders;
    }
  }
  return out;
}

bool Git_WatchChanged(const GitSnapshot& snap) {
  for (const GitWatched& w : snap.watched)
    if (!(Git_Stamp(w.path) == w)) return true;
  return false;
}

void Git_BackgroundPriority() {
  constexpr int kNice = 10;
  const id_t thread = id_t(::gettid());
  errno = 0;
  int now = ::getpriority(PRIO_PROCESS, thread);
  if (errno == 0 && now < kNice) ::setpriority(PRIO_PROCESS, thread, kNice);
}

GitSnapshot Git_ReadSnapshot(const std::string& folder) {
  GitSnapshot snap;
  snap.folder = folder;
  if (!Script_FindEditorProgram("git").found) {
    snap.availability = GitAvailability::Missing;
    return snap;
  }
  const Runner run{Git_ReadRepositoryOverrides(folder)};
  GitRunResult top = run(folder, {"git", "rev-parse", "--show-toplevel", "--show-prefix", "--absolute-git-dir"});
  std::string gitDir;
  if (top.ok) rootAndPrefix(std::move(top.output), snap, gitDir);
  // git passes over a .git it can't read and looks further up: a damaged
  // repository of the project's own would show as none, or as the one above.
  if (!top.ok || !snap.prefix.empty()) {
    if (std::string e = ownRepositoryError(run, folder); !e.empty()) {
      snap.availability = GitAvailability::Broken;
      snap.problem = std::move(e);
      return snap;
    }
  }
  if (!top.ok) {
    snap.availability = GitAvailability::Not_Repo;
    // A git init from a terminal makes the folder's .git.
    snap.watched = {Git_Stamp(folder + "/.git")};
    return snap;
  }
  if (std::string e = workTreeProblem(run, folder, snap.repoRoot, gitDir); !e.empty()) {
    snap.availability = GitAvailability::Broken;
    snap.problem = std::move(e);
    return snap;
  }
  if (!snap.prefix.empty()) {
    std::string inside = snap.prefix;
    while (!inside.empty() && inside.back() == '/') inside.pop_back();
    if (run(snap.repoRoot, {"git", "check-ignore", "-q", "--", inside}).ok) {
      snap.availability = GitAvailability::Not_Repo;
      return snap;
    }
  }
  // Stamped before the status is read: whatever git changes from here on
  // shows as a change on the next look.
  GitRunResult where = run(folder, {"git", "rev-parse", "--path-format=absolute", "--git-path", "HEAD", "--git-path",
                                    "index", "--git-path", "packed-refs", "--git-path", "refs"});
  if (where.ok) {
    std::vector<std::string> paths = Git_NonEmptyLines(where.output);
    if (paths.size() == 4) snap.watched = Git_WatchList(gitDir, paths);
  }
  snap.hasCommits = run(folder, {"git", "rev-parse", "-q", "--verify", "HEAD"}).ok;
  GitRunResult status =
      run(folder, {"git", "status", "--porcelain=v1", "-z", "--branch", "--untracked-files=all", "--", "."});
  snap.availability = GitAvailability::Repo;
  if (!status.ok) {
    snap.problem = std::string(Git_Trim(status.output));
    // git-lfs's word for an extension it may not run is only that no
    // program was found.
    if (std::any_of(run.overrides.begin(), run.overrides.end(),
                    [](const GitSetting& g) { return g.key.starts_with("lfs.extension."); }))
      snap.problem =
          "the repository's own Git LFS extension is a program of its configuration, which the editor "
          "doesn't run: " +
          snap.problem;
    return snap;
  }
  Git_ParseStatus(status.output, snap.prefix, snap);
  // Full history: a merge that kept this branch's files everywhere in the
  // folder is still a commit the user made, and git's default
  // simplification would leave it out.
  if (snap.hasCommits)
    snap.log = Git_ParseLog(run(folder, {"git", "log", "-n", "50", "--full-history",
                                         "--pretty=format:%h%x1f%s%x1f%an%x1f%ar%x1e", "--", "."})
                                .output);
  // Local branches only: `git branch` would also list a detached HEAD as
  // "(HEAD detached at ...)".
  snap.branches =
      Git_NonEmptyLines(run(folder, {"git", "for-each-ref", "--format=%(refname:short)", "refs/heads/"}).output);
  if (snap.branch.empty() && snap.hasCommits) {
    GitRunResult left =
        run(folder, {"git", "rev-list", "--count", "HEAD", "--not", "--branches", "--remotes", "--tags"});
    if (left.ok) snap.detachedCommits = leadingInt(Git_Trim(left.output));
  }
  if (snap.branch.empty() && snap.hasCommits) {
    GitRunResult head = run(folder, {"git", "rev-parse", "--short", "HEAD"});
    if (head.ok) snap.headCommit = printable(Git_Trim(head.output));
  }
  snap.remoteBranches =
      Git_NonEmptyLines(run(folder, {"git", "for-each-ref",
                                     "--format=%(if)%(symref)%(then)%(else)%(refname:short)%(end)", "refs/remotes/"})
                            .output);
  readSequence(run, folder, snap);
  if (!snap.prefix.empty()) snap.stagedOutside = stagedOutside(run, folder);
  snap.remotes = Git_NonEmptyLines(run(folder, {"git", "remote"}).output);
  snap.merging = run(folder, {"git", "rev-parse", "-q", "--verify", "MERGE_HEAD"}).ok;
  snap.lfsAvailable = run(folder, {"git", "lfs", "version"}).ok;
  if (snap.lfsAvailable) snap.lfsTracked = lfsTracked(folder);
  return snap;
}

}  // namespace ambervane_editor
