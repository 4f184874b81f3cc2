// The repository snapshot: what the Git tab, the status bar and the
// operations' checks know of the repository, read in one go.
#include "editor/project/git_snapshot.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "editor/project/git_run.h"
#include "editor/project/outside_editor.h"

namespace ambervane_editor {

namespace {

// Collects the state of a git repository by running a series of git commands and parsing their
// text into one GitSnapshot. Git_ReadSnapshot drives it: it finds the program, then the repository
// root and the project's prefix below it, then the status, log, branches, remotes, merge state and
// LFS state. The order matters, because the status parser needs the prefix to turn paths relative
// to the root into paths relative to the project folder. A missing program, no usable repository
// or a failed status ends the reading early, leaving the later fields untouched.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Reads digits up to the first other character; text without a leading number, or one too large
// for int64_t, gives 0 because from_chars then leaves v alone.
int64_t leadingInt(std::string_view s) {
  int64_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Passes no overrides, so Git_Run reads the repository's settings again for every command, which
// starts further git processes.
GitRunResult run(const std::string& folder, std::vector<std::string> args) { return Git_Run(folder, args); }

// First lines of show-toplevel and show-prefix.
void rootAndPrefix(std::string out, GitSnapshot& snap) {
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // The views point into `out`, so they are copied into the snapshot before it goes away. The loop
  // pushes a line before it can stop, so lines[0] exists even for empty output.
  std::vector<std::string_view> lines;
  std::string_view rest = out;
  for (;;) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  snap.repoRoot = std::string(Git_Trim(lines[0]));
  // At the repository root git prints an empty prefix, which the trimming above has removed, so
  // only one line is left and the prefix is empty. Below the root it ends in a slash, as in
  // "game/".
  snap.prefix = lines.size() > 1 ? std::string(Git_Trim(lines[1])) : std::string();
}

bool lfsTracked(const std::string& folder) {
  std::ifstream f(folder + "/.gitattributes", std::ios::binary);
  if (!f) return false;
  std::ostringstream text;
  text << f.rdbuf();
  return text.str().find("filter=lfs") != std::string::npos;
}

}  // namespace

std::vector<std::string> Git_NonEmptyLines(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Git_Trim(line);
    if (!line.empty()) out.emplace_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// Takes the branch header without its "## ". For example, "main...origin/main [ahead 2, behind 1]"
// gives branch main, upstream origin/main, ahead 2 and behind 1. A detached HEAD sets nothing, and
// "[gone]" matches neither count.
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

// Entries are "XY PATH" ended by NUL, with paths counted from the repository root. With prefix
// "game/", "R  game/b.png" followed by "game/a.png" becomes path b.png, from a.png.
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
      // Steps over the old path for copies too, else the next round would parse it as a status
      // entry.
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
    // Drops the rest after the last record separator, such as a lone line end, which has too few
    // fields.
    if (f.size() >= 4)
      out.push_back(GitCommit{std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3])});
    if (r == std::string_view::npos) break;
    log.remove_prefix(r + 1);
  }
  return out;
}

// The path is relative to the project folder, as Git_ParseStatus stores it. An unlisted path gives
// a default GitChange.
GitChange Git_ChangeOf(const GitSnapshot& snap, std::string_view path) {
  for (const GitChange& c : snap.changes)
    if (c.path == path) return c;
  return GitChange{};
}

// Both sides adding (AA) or both deleting (DD) are conflicts without a U in either column.
bool GitChange_Conflicted(const GitChange& c) {
  return c.staged == 'U' || c.unstaged == 'U' || (c.staged == 'A' && c.unstaged == 'A') ||
         (c.staged == 'D' && c.unstaged == 'D');
}

// A conflicted entry such as UU counts as staged here, so callers that must tell them apart need
// GitChange_Conflicted as well.
bool GitChange_Staged(const GitChange& c) { return c.staged != ' ' && c.staged != '?' && c.staged != 0; }

GitSnapshot Git_ReadSnapshot(const std::string& folder) {
  GitSnapshot snap;
  snap.folder = folder;
  if (!Script_FindEditorProgram("git").found) {
    snap.availability = GitAvailability::Missing;
    return snap;
  }
  GitRunResult top = run(folder, {"git", "rev-parse", "--show-toplevel", "--show-prefix"});
  if (!top.ok) {
    snap.availability = GitAvailability::Not_Repo;
    return snap;
  }
  rootAndPrefix(std::move(top.output), snap);
  if (!snap.prefix.empty()) {
    std::string inside = snap.prefix;
    while (!inside.empty() && inside.back() == '/') inside.pop_back();
    // Runs in the root because the prefix is relative to it. Success means the path is ignored: a
    // project folder that an enclosing repository ignores is reported as having no repository.
    if (run(snap.repoRoot, {"git", "check-ignore", "-q", "--", inside}).ok) {
      snap.availability = GitAvailability::Not_Repo;
      return snap;
    }
  }
  // Fails in a new repository, where HEAD names a branch without a commit. The log is skipped
  // then, since Git_Run would return git's error text as output.
  snap.hasCommits = run(folder, {"git", "rev-parse", "-q", "--verify", "HEAD"}).ok;
  GitRunResult status =
      run(folder, {"git", "status", "--porcelain=v1", "-z", "--branch", "--untracked-files=all", "--", "."});
  // Set before the status is checked, so a failed status still shows as a repository, with the
  // reason in `problem`.
  snap.availability = GitAvailability::Repo;
  if (!status.ok) {
    snap.problem = std::string(Git_Trim(status.output));
    return snap;
  }
  Git_ParseStatus(status.output, snap.prefix, snap);
  if (snap.hasCommits)
    snap.log = Git_ParseLog(
        run(folder, {"git", "log", "-n", "50", "--pretty=format:%h%x1f%s%x1f%an%x1f%ar%x1e", "--", "."}).output);
  snap.branches = Git_NonEmptyLines(run(folder, {"git", "branch", "--format=%(refname:short)"}).output);
  snap.remotes = Git_NonEmptyLines(run(folder, {"git", "remote"}).output);
  // MERGE_HEAD exists only while a merge waits to be concluded.
  snap.merging = run(folder, {"git", "rev-parse", "-q", "--verify", "MERGE_HEAD"}).ok;
  snap.lfsAvailable = run(folder, {"git", "lfs", "version"}).ok;
  if (snap.lfsAvailable) snap.lfsTracked = lfsTracked(folder);
  return snap;
}

}  // namespace ambervane_editor
