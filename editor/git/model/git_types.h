// The repository as the Git tab knows it: one snapshot read by a worker job
// from the git program's output, shared read-only between the message that
// carried it and the state that keeps it, and the operations the tab asks
// git for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ambervane_editor {

enum class GitAvailability : int64_t {
  Unknown,   // nothing read yet
  Missing,   // no git program on PATH
  Not_Repo,  // the project folder is in no repository, or in one that ignores it
  Repo,
  // The project folder holds a .git that git refuses (a damaged HEAD, say):
  // git would go on to a repository above the folder, or to none, so the
  // tab shows git's error and offers no operation.
  Broken,
};

// An operation git stopped in the middle of, as its own state files under
// the git directory say: a rebase (rebase-merge/, or rebase-apply/ without
// "applying"), patches being applied (rebase-apply/applying, git am), a
// merge (MERGE_HEAD), a cherry-pick (CHERRY_PICK_HEAD), a revert
// (REVERT_HEAD).
enum class GitSequence : int64_t { None, Rebase, Apply, Merge, Cherry_Pick, Revert };

// One changed path as git's porcelain status reports it: the index column
// (X) and the work-tree column (Y).
struct GitChange {
  std::string path;  // relative to the project folder, "/" separators, never trimmed
  char staged = 0;
  char unstaged = 0;
  // A rename's old path (staged 'R'), relative to the project folder like
  // `path`; empty for every other change and for an old path outside the
  // project folder.
  std::string from;
  bool operator==(const GitChange&) const = default;
};

struct GitCommit {
  std::string hash, subject, author, date;
  bool operator==(const GitCommit&) const = default;
};

// One of git's own files (HEAD, the index, packed-refs) or folders (the git
// directory, those under refs) as it was when a read began: when one of
// them differs, git changed the repository (a commit, checkout or stage
// from a terminal) and the tab reads it again. size -1: nothing was there.
struct GitWatched {
  std::string path;  // absolute
  uint64_t device = 0, inode = 0;
  int64_t size = -1, modifiedNs = 0, changedNs = 0;
  bool operator==(const GitWatched&) const = default;
};

struct GitSnapshot {
  std::string folder;  // the absolute project folder it was read for; empty when the read failed
  GitAvailability availability = GitAvailability::Unknown;
  std::string repoRoot;
  std::string prefix;  // the project folder inside the repository, ending in "/"; empty at the root
  std::string branch;
  std::string upstream;
  int64_t ahead = 0;
  int64_t behind = 0;
  bool hasCommits = false;
  std::vector<GitChange> changes;
  std::vector<GitCommit> log;
  std::vector<std::string> branches;
  std::vector<std::string> remotes;
  bool merging = false;
  bool lfsAvailable = false;
  bool lfsTracked = false;
  std::string problem;
  // On a detached HEAD: the commits HEAD holds that no branch, remote
  // branch or tag holds (a switch would leave them to the reflog).
  int64_t detachedCommits = 0;
  // Paths (from the repository root) staged outside the project folder: a
  // commit takes the whole index, so these would go in unseen.
  std::vector<std::string> stagedOutside;
  // Remote-tracking branches ("origin/main") in git's order, the symbolic
  // ones (origin/HEAD) left out: what a diverged branch merges to sync.
  std::vector<std::string> remoteBranches;
  // What git is in the middle of; for a rebase, the branch it rebuilds
  // ("feature", empty for a detached HEAD) and the abbreviated commit it
  // rebuilds it onto.
  GitSequence sequence = GitSequence::None;
  std::string rebaseBranch, rebaseOnto;
  // HEAD's abbreviated commit id when no branch is checked out.
  std::string headCommit;
  // git's files and folders of this repository, stamped before the read's
  // status command; empty when the repository could not be read.
  std::vector<GitWatched> watched;
};

// A snapshot is never changed once read: the message and the state share it,
// and dropping the last holder releases it at once.
using GitSnapshotRef = std::shared_ptr<const GitSnapshot>;

// Switch_Leaving is the switch the user confirmed on a detached HEAD whose
// commits no branch holds; Keep_And_Switch first makes a branch of them, its
// argument the new branch's name, a line break, then the branch to switch to
// (branch names hold no control characters). Abort_Sequence aborts the
// rebase, patch series, merge, cherry-pick or revert git is in the middle of.
// Set_Identity keeps the name and e-mail address git records with commits
// and then makes the commit they were missing for (GitIdentity).
// clang-format off
#define AMBERVANE_GIT_OPS(X)                                    \
  X(Init, "initialize the repository")                           \
  X(Stage, "stage")                                              \
  X(Unstage, "unstage")                                          \
  X(Stage_All, "stage all")                                      \
  X(Unstage_All, "unstage all")                                  \
  X(Commit, "commit")                                            \
  X(Switch_Branch, "switch branch")                              \
  X(Create_Branch, "create branch")                              \
  X(Pull, "pull")                                                \
  X(Push, "push")                                                \
  X(Add_Remote, "add remote")                                    \
  X(Discard, "discard changes")                                  \
  X(Merge, "merge")                                              \
  X(Resolve_Mine, "keep this branch's version")                  \
  X(Resolve_Theirs, "take the merged branch's version")          \
  X(Merge_Abort, "abort the merge")                              \
  X(LFS_Setup, "set up Git LFS")                                 \
  X(Switch_Leaving, "switch branch")                             \
  X(Keep_And_Switch, "keep the commits on a branch and switch") \
  X(Abort_Sequence, "abort the operation in progress")           \
  X(Set_Identity, "save your name and e-mail, then commit")
// clang-format on

#define AMBERVANE_GIT_OP_ENUM_(name, label) name,
enum class GitOp : int64_t { AMBERVANE_GIT_OPS(AMBERVANE_GIT_OP_ENUM_) };
#undef AMBERVANE_GIT_OP_ENUM_

// How the console names an operation ("Git: stage...").
inline const char* GitOp_Label(GitOp op) {
#define AMBERVANE_GIT_OP_LABEL_(name, label) label,
  static constexpr const char* kLabels[] = {AMBERVANE_GIT_OPS(AMBERVANE_GIT_OP_LABEL_)};
#undef AMBERVANE_GIT_OP_LABEL_
  auto i = size_t(op);
  return i < sizeof kLabels / sizeof kLabels[0] ? kLabels[i] : "git";
}

}  // namespace ambervane_editor
