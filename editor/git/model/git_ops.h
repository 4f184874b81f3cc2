// Git operations as command lines: the checks a request must pass before
// git runs, the command lines of each operation, running them in order, the
// files Initialize writes, and the diff of one changed file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/git/model/git_run.h"
#include "editor/git/model/git_types.h"

namespace ambervane_editor {

using GitCommandLine = std::vector<std::string>;

// The text a request's argument becomes: trimmed, except a path, which is
// taken byte for byte (a file whose name has outer blanks stays addressable).
std::string GitOp_Argument(GitOp op, std::string_view arg);

// Keep_And_Switch's argument: the new branch's name and the branch to
// switch to, both trimmed.
std::pair<std::string, std::string> GitOp_KeepAndSwitch(std::string_view arg);

// Set_Identity's argument: where the name and address are kept (the
// user's own git configuration, or the project repository's), the name,
// the address, then the commit message to make with them (it may hold line
// breaks, so it comes last).
struct GitIdentity {
  bool global = false;
  std::string name, email, message;
};
std::string GitOp_IdentityArgument(const GitIdentity& who);
GitIdentity GitOp_Identity(std::string_view arg);

// Whether git's answer says it has no name or e-mail address to record.
bool Git_MissingIdentity(std::string_view output);

// Empty when the request may run; otherwise the problem text (the console
// writes "Git: <problem>").
std::string Git_Validate(GitOp op, const std::string& arg, const GitSnapshot& snap);

// During a rebase (or git am) git's "ours" is the branch being rebuilt
// onto and "theirs" the user's own commit being replayed: Keep mine then
// takes git's --theirs side.
bool Git_SidesSwapped(const GitSnapshot& snap);

// What git is in the middle of, as a sentence names it ("a rebase of
// feature onto 1a2b3c4", "a cherry-pick"); empty when nothing is.
std::string Git_SequenceText(const GitSnapshot& snap);

// Why Pull and Push can't run now (no remote, no branch checked out, a
// rebase in progress), or empty.
std::string Git_SyncBlocked(const GitSnapshot& snap);

// Whether a text still holds git's conflict markers: a line beginning
// "<<<<<<<" and, after it, one beginning ">>>>>>>". Staging such a file as
// resolved would commit the markers.
bool Git_HasConflictMarkers(std::string_view text);

// Operations after which the project is read again from disk.
bool GitOp_Reloads(GitOp op);

// The command lines of an operation, in order, each beginning with "git".
std::vector<GitCommandLine> Git_Commands(GitOp op, const std::string& arg, const GitSnapshot& snap);

// The file Discard deletes after its commands (relative to the project
// folder), empty for none.
std::string Git_DiscardDeletes(const std::string& path, const GitSnapshot& snap);

// Settings for a push or pull to a remote whose address (after git's
// rewriting) is a repository of this machine: its remote.NAME.uploadpack
// and receivepack become a command starting git there with its hooks and
// file system monitor off and the program settings of its own
// configuration replaced as for the project's repository. git drops every
// setting of its own environment for such a transport, so the command
// carries them. Every remote is covered, and every address a branch names
// as its remote; a remote with a network address beside a local one gets
// the same command there, which a server refuses. overrides: the project
// repository's (Git_ReadRepositoryOverrides).
std::vector<GitSetting> Git_ReadLocalRemoteSettings(const std::string& folder,
                                                    const std::vector<GitSetting>& overrides);

struct GitJob {
  GitOp op{};
  std::string folder;  // absolute project folder
  std::vector<GitCommandLine> commands;
  std::string deletePath;
  bool keepWarnings = false;  // git's standard error of a success joins the output
};
struct GitJobResult {
  bool ok = false;
  std::string output;
};
// Runs the commands until one fails, then deletes deletePath and writes
// Initialize's files; worker thread.
GitJobResult Git_RunJob(const GitJob& job);

// What Initialize writes when no file of that name exists yet.
extern const char* const kGitIgnoreText;
extern const char* const kGitAttributesText;

// The diff pane keeps at most this many bytes of a diff or a new file; what
// is cut is said on a last line "(truncated, N bytes)".
inline constexpr size_t kGitDiffCap = size_t{1} << 20;

struct GitDiffJob {
  std::string folder, path;
  bool untracked = false;
  bool hasCommits = false;
  size_t cap = kGitDiffCap;
};
// The diff text of one file; worker thread.
std::string Git_ReadDiff(const GitDiffJob& job);

}  // namespace ambervane_editor
