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
// system monitor program, no hooks, no credential helper, no ext:: remotes,
// no recursion into submodules.
// A repository's .git/config can name a program for each of these, and git
// would run it for a plain status.
const std::vector<std::string>& Git_SafetyOptions();

// One setting given to git on top of every configuration file. A key
// without a dot is an environment variable instead (given unless the
// environment already sets it): core.gitProxy's first value wins, so only
// GIT_PROXY_COMMAND overrides the repository's.
struct GitSetting {
  std::string key;
  std::string value;
  bool operator==(const GitSetting&) const = default;
};

// The settings of a repository's own configuration (.git/config, the files
// it includes, a worktree's) that git must not take as they are. A key
// passes only when it is known to hold data: its section is one of names,
// addresses and tuning, its variable doesn't read as a program, a hook, a
// proxy or a transfer agent, and it is no key of git-lfs's programs, its
// object storage or git's cookie file; git-lfs's own filter commands pass
// too. Every other key the repository sets gets the value the user's own
// configuration gives it, else a neutral one (git's own merge, the system's
// signature programs, git's pack programs, no hooks), else the empty value,
// which names no program. A key git or git-lfs adds later is held until it
// is listed. The repository's core.gitProxy is given GIT_PROXY_COMMAND=""
// (or, when the user's own proxies cover some hosts only, the git protocol
// refused). configList: what "git config --show-scope -z --list" prints.
std::vector<GitSetting> Git_RepositoryOverrides(std::string_view configList);

// The same, read by git from the configuration in force in folder and in
// each submodule checked out below it.
std::vector<GitSetting> Git_ReadRepositoryOverrides(const std::string& folder);

// The environment of a git child: the editor's own without the variables
// that pick another repository, work tree or index (GIT_DIR, GIT_WORK_TREE
// and the like) or one configuration file (GIT_CONFIG), plus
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

// A remote address git reaches by starting git in a folder of this
// machine: a path, or a file:// URL ("host:path" is ssh, "scheme://" a
// transport, "helper::address" a remote helper).
bool Git_IsLocalURL(std::string_view url);

// The shell text git runs (with the repository's path after it) for a
// local remote: program ("receive-pack", "upload-pack") started by git with
// settings in its environment, every word quoted for the shell.
std::string Git_PackCommand(std::string_view program, const std::vector<GitSetting>& settings);

// Leading and trailing white space removed.
std::string_view Git_Trim(std::string_view text);

}  // namespace ambervane_editor
