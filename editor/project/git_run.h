// Running the git program: one command line at a time, on a worker thread,
// with a fixed environment and fixed settings that keep a repository's own
// configuration from starting programs (a project may come from anyone).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

struct GitRunResult {
  std::string output;  // see Git_Run
  bool ok = false;
  size_t outputBytes = 0;  // what git wrote to standard output, counted past the cap too
  bool truncated = false;  // standard output was longer than the cap
  std::string errors;      // standard error as written (its start when it runs away)
};

// Settings every command line gets ahead of its own arguments: no file
// system monitor program, no hooks, no credential helper, no ext:: remotes.
// A repository's .git/config can name a program for each of these, and git
// would run it for a plain status.
const std::vector<std::string>& Git_SafetyOptions();

// One setting given to git on top of every configuration file.
struct GitSetting {
  std::string key;
  std::string value;
  bool operator==(const GitSetting&) const = default;
};

// The settings of a repository's own configuration (.git/config, the files
// it includes, a worktree's) that name a program git would run for the
// editor's command lines: a filter driver's commands (a plain status runs
// them), a merge driver, the signature programs (the log runs them for a
// signed commit), the password prompt, a remote's upload and receive
// programs, and the alias standing in for git-lfs when that isn't installed.
// Each gets the value the user's own configuration gives it, else one that
// runs nothing of the repository's. The commands git-lfs itself writes for
// its filter stay. configList: what "git config --show-scope -z --list"
// prints.
std::vector<GitSetting> Git_RepositoryOverrides(std::string_view configList);

// The same, read by git from the configuration in force in folder and in
// each submodule checked out below it.
std::vector<GitSetting> Git_ReadRepositoryOverrides(const std::string& folder);

// The environment of a git child: the editor's own, plus
// GIT_TERMINAL_PROMPT=0, GIT_MERGE_AUTOEDIT=no, GIT_OPTIONAL_LOCKS=0 and, when
// the environment does not define it, GIT_SSH_COMMAND=ssh -o BatchMode=yes.
// The settings are passed as GIT_CONFIG_KEY_n and GIT_CONFIG_VALUE_n after
// any the environment already gives (a key may hold "=", which "-c" can't).
std::vector<std::string> Git_Environment(const std::vector<std::string>& inherited,
                                         const std::vector<GitSetting>& settings = {});

// Runs args (its first element "git") in folder and waits for it; standard
// output and standard error are read together, so neither pipe can fill up
// while git waits on the other. ok: exit status 0, output standard output as
// written. Otherwise output is both streams trimmed, joined by "\n" when
// both have text. A program that cannot start gives "couldn't run git: ...".
// Standard output beyond outputCap bytes is counted but not kept (0: no cap).
// overrides: the repository's settings to replace (Git_ReadRepositoryOverrides,
// read once for a run of command lines); null reads them for this one.
GitRunResult Git_Run(const std::string& folder, const std::vector<std::string>& args, size_t outputCap = 0,
                     const std::vector<GitSetting>* overrides = nullptr);

// Leading and trailing white space removed.
std::string_view Git_Trim(std::string_view text);

}  // namespace ambervane_editor
