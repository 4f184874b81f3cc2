// Reading the repository snapshot: nine git command lines in the project
// folder and the parsers of their output (porcelain status v1 with NUL
// separated entries and the branch header, the log's unit/record separated
// fields).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/git/model/git_types.h"

namespace ambervane_editor {

// Splits at "\n", drops one "\r" per line, trims, keeps the non-empty lines.
std::vector<std::string> Git_NonEmptyLines(std::string_view text);

// The fields of NUL-separated output, empty ones left out.
std::vector<std::string> Git_ZeroSeparated(std::string_view text);

// The branch header's text after "## ": branch, upstream, ahead, behind.
void Git_ParseBranch(std::string_view header, GitSnapshot& snap);

// The NUL-separated porcelain status: the branch header and the changes,
// with `prefix` (the project folder inside the repository) taken off paths.
// Paths are kept byte for byte (outer blanks included).
void Git_ParseStatus(std::string_view status, std::string_view prefix, GitSnapshot& snap);

// The log in the record format "%h%x1f%s%x1f%an%x1f%ar%x1e".
std::vector<GitCommit> Git_ParseLog(std::string_view log);

// The change of `path` (byte equality), or a zero record.
GitChange Git_ChangeOf(const GitSnapshot& snap, std::string_view path);

// A change in conflict: a 'U' column, or both 'A', or both 'D'.
bool GitChange_Conflicted(const GitChange& c);
// Staged: the index column is neither ' ' nor '?', and not in conflict.
bool GitChange_Staged(const GitChange& c);
// A conflict whose side (mine: this branch's, else the merged branch's)
// deleted the file, or never had it: keeping that side removes the file.
bool GitChange_SideMissing(const GitChange& c, bool mine);

// On a detached HEAD holding commits no branch holds: switching away would
// leave them behind.
bool Git_LeavesCommits(const GitSnapshot& snap);

// The most folders under refs a snapshot watches (each nested branch
// folder is one; a repository with more still has HEAD, the index,
// packed-refs and the upper folders watched).
inline constexpr size_t kGitWatchedFoldersMax = 512;

// The stamp of one path now (size -1 when nothing is there).
GitWatched Git_Stamp(const std::string& path);
// What a read watches: the git directory (`gitDir`), the files HEAD, index
// and packed-refs and the refs folders, where git's own `--git-path`
// answers (`paths`: HEAD, index, packed-refs, refs, in that order) put
// them, so a linked worktree or a .git file pointing elsewhere is watched
// where git keeps it. Folders under refs are walked without following
// links, at most kGitWatchedFoldersMax of them.
std::vector<GitWatched> Git_WatchList(const std::string& gitDir, const std::vector<std::string>& paths);
// Whether any watched path differs from its stamp now.
bool Git_WatchChanged(const GitSnapshot& snap);

// Lowers the calling thread's scheduling priority (nice 10; never raises
// it), which the git programs it starts inherit: the read job calls it
// first, so a snapshot read of a large repository takes the CPU only where
// the UI thread's frames leave it.
void Git_BackgroundPriority();

// Reads the whole snapshot of an absolute folder; runs on a worker thread.
GitSnapshot Git_ReadSnapshot(const std::string& folder);

}  // namespace ambervane_editor
