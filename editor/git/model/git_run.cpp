// Running git: the safety options ahead of every command line, the
// repository's overrides in the environment, the project folder as working
// directory and /dev/null as input, through the one outside-program runner.
#include "editor/git/model/git_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <utility>

#include "base/process.h"
#include "engine/core/join_path.h"
#include "engine/formats/text_forms.h"

extern char** environ;

namespace ambervane_editor {

namespace {

std::vector<std::string> inheritedEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

}  // namespace

std::string_view Git_Trim(std::string_view s) { return ambervane::Text_Trim(s); }

const std::vector<std::string>& Git_SafetyOptions() {
  // Submodules are left as they are (no switch, pull or fetch goes on into
  // them): each is a repository of its own configuration, whose work tree
  // or git directory a received one may put outside the project.
  static const std::vector<std::string> kOptions = {
      "-c", "core.fsmonitor=false",     "-c", "core.hooksPath=/dev/null", "-c", "credential.helper=",
      "-c", "protocol.ext.allow=never", "-c", "submodule.recurse=false",  "-c", "fetch.recurseSubmodules=false"};
  return kOptions;
}

namespace {

// How a repository's own configuration is read: every key it sets passes
// only when the allow list below names it; every other key gets the user's
// own value, or else a neutral one. So a key git or git-lfs adds later that
// names a program runs nothing until it is listed here.
//
// A key passes when its section is one whose settings are data (names,
// addresses, tuning, colours) and its variable does not read as a program,
// a hook or a file the key would make git write; or when it is one of
// git-lfs's own filter commands. Every key of the other sections is held:
// alias, pager, credential and its helpers' sections, sequence (the
// editor), the outside tools' (difftool, mergetool, guitool, sendemail,
// imap, instaweb, web, browser, man, tar, gitweb, gitcvs), fsmonitor,
// trace2, and any section git or a tool brings later.
constexpr std::string_view kDataSections[] = {
    "add",
    "advice",
    "am",
    "apply",
    "author",
    "blame",
    "branch",
    "bundle",
    "checkout",
    "clean",
    "clone",
    "color",
    "column",
    "commit",
    "commitgraph",
    "committer",
    "completion",
    "core",
    "diff",
    "extensions",
    "fastimport",
    "feature",
    "fetch",
    "filter",
    "format",
    "fsck",
    "gc",
    "gpg",
    "grep",
    "gui",
    "help",
    "http",
    "i18n",
    "include",
    "includeif",
    "index",
    "init",
    "interactive",
    "lfs",
    "log",
    "lsrefs",
    "mailmap",
    "maintenance",
    "merge",
    "notes",
    "pack",
    "pretty",
    "protocol",
    "pull",
    "push",
    "rebase",
    "receive",
    "remote",
    "remotes",
    "repack",
    "rerere",
    "reset",
    "revert",
    "safe",
    "showbranch",
    "sparse",
    "splitindex",
    "ssh",
    "stash",
    "status",
    "submodule",
    "tag",
    "transfer",
    "uploadarchive",
    "uploadpack",
    "uploadpackfilter",
    "url",
    "user",
    "versionsort",
    "worktree",
};

// Variable names (their ends) that name a program to run, a hook, or a
// proxy git would start or route through, in whichever section.
constexpr std::string_view kProgramWords[] = {
    "command",     "cmd",    "program", "driver",   "helper",    "textconv", "clean",     "smudge",
    "process",     "editor", "pager",   "askpass",  "hookspath", "hook",     "fsmonitor", "uploadpack",
    "receivepack", "vcs",    "tool",    "external", "proxy",     "agent",    "browser",   "exec",
};

// Keys of data sections that still run a program or write a file where the
// configuration says: a subsection pattern "*" matches any, "" none.
struct KeyPattern {
  std::string_view section, subsection, variable;  // variable "*": any
};
constexpr KeyPattern kHeldKeys[] = {
    {"lfs", "extension*", "*"},       // git-lfs's clean and smudge programs
    {"lfs", "customtransfer*", "*"},  // git-lfs's transfer programs and their shell arguments
    {"lfs", "", "storage"},           // where git-lfs writes its objects
    {"submodule", "*", "update"},     // "!command"
    // A file git reads and, with saveCookies, writes.
    {"http", "", "cookiefile"},
    {"http", "*", "cookiefile"},
    {"http", "", "savecookies"},
    {"http", "*", "savecookies"},
};

// Neutral values where the empty one is not: a program git runs anyway
// (its own, or the system's), or a setting whose empty value means something.
struct Neutral {
  KeyPattern key;
  std::string_view value;
};
constexpr Neutral kNeutral[] = {
    // git's own line merge, conflict markers included.
    {{"merge", "*", "driver"}, "git merge-file --marker-size=%L %A %O %B"},
    {{"gpg", "", "program"}, "gpg"},
    {{"gpg", "openpgp", "program"}, "gpg"},
    {{"gpg", "x509", "program"}, "gpgsm"},
    {{"gpg", "ssh", "program"}, "ssh-keygen"},
    {{"gpg", "ssh", "defaultkeycommand"}, "true"},
    {{"remote", "*", "uploadpack"}, "git-upload-pack"},
    {{"remote", "*", "receivepack"}, "git-receive-pack"},
    {{"core", "", "hookspath"}, "/dev/null"},
    {{"core", "", "fsmonitor"}, "false"},
    // No tips of an alternate are advertised: less to skip, nothing run.
    {{"core", "", "alternaterefscommand"}, "true"},
};

// What git-lfs writes for its filter (also into a repository's own
// configuration, when LFS is set up for it alone).
constexpr std::pair<std::string_view, std::string_view> kLfsFilter[] = {
    {"filter.lfs.clean", "git-lfs clean -- %f"},
    {"filter.lfs.smudge", "git-lfs smudge -- %f"},
    {"filter.lfs.process", "git-lfs filter-process"},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

struct KeyParts {
  std::string section, variable;  // lower case, as git compares them
  std::string_view subsection;    // as written
  bool hasSub = false;
};

KeyParts keyParts(std::string_view key) {
  KeyParts k;
  size_t first = key.find('.');
  size_t last = key.rfind('.');
  if (first == std::string_view::npos) return k;
  k.section = lower(key.substr(0, first));
  k.variable = lower(key.substr(last + 1));
  k.hasSub = last > first;
  if (k.hasSub) k.subsection = key.substr(first + 1, last - first - 1);
  return k;
}

bool matches(const KeyPattern& p, const KeyParts& k) {
  if (p.section != k.section || (p.variable != "*" && p.variable != k.variable)) return false;
  if (p.subsection.empty()) return !k.hasSub;
  if (p.subsection == "*") return k.hasSub;
  // "name*": that subsection alone, or any below it ("extension" or "extension.x").
  std::string_view stem = p.subsection.substr(0, p.subsection.size() - 1);
  if (!k.hasSub || !p.subsection.ends_with('*')) return k.hasSub && lower(k.subsection) == p.subsection;
  std::string sub = lower(k.subsection);
  return sub == stem || (sub.size() > stem.size() && sub.starts_with(stem) && sub[stem.size()] == '.');
}

bool readsAsProgram(std::string_view variable) {
  return std::any_of(std::begin(kProgramWords), std::end(kProgramWords),
                     [&](std::string_view w) { return variable.ends_with(w); });
}

bool repositoryScope(std::string_view scope) { return scope == "local" || scope == "worktree"; }

// lfs.extension.x.clean has the section "lfs", the subsection "extension.x":
// git splits at the first and the last dot.
bool passes(std::string_view key, std::string_view value) {
  for (auto [k, v] : kLfsFilter)
    if (lower(key) == k) return value == v;
  KeyParts k = keyParts(key);
  if (k.section.empty()) return false;
  if (std::none_of(std::begin(kDataSections), std::end(kDataSections),
                   [&](std::string_view s) { return s == k.section; }))
    return false;
  if (readsAsProgram(k.variable)) return false;
  return std::none_of(std::begin(kHeldKeys), std::end(kHeldKeys), [&](const KeyPattern& p) { return matches(p, k); });
}

std::string_view neutralValue(std::string_view key) {
  KeyParts k = keyParts(key);
  for (const Neutral& n : kNeutral)
    if (matches(n.key, k)) return n.value;
  return {};
}

struct ConfigEntry {
  std::string_view scope, key, value;
};

std::vector<ConfigEntry> configEntries(std::string_view list) {
  std::vector<ConfigEntry> entries;
  while (!list.empty()) {
    size_t z = list.find('\0');
    std::string_view scope = list.substr(0, z);
    if (z == std::string_view::npos) break;
    list.remove_prefix(z + 1);
    z = list.find('\0');
    std::string_view item = list.substr(0, z);
    list.remove_prefix(z == std::string_view::npos ? list.size() : z + 1);
    size_t nl = item.find('\n');
    entries.push_back(
        {scope, item.substr(0, nl), nl == std::string_view::npos ? std::string_view() : item.substr(nl + 1)});
  }
  return entries;
}

bool sameKey(std::string_view a, std::string_view b) {
  KeyParts x = keyParts(a), y = keyParts(b);
  return x.section == y.section && x.variable == y.variable && x.subsection == y.subsection;
}

// core.gitProxy is the one key whose first value wins: the user's own come
// first, so a repository's counts only when none of them matches the host.
// A user's value without " for " matches every host; otherwise the proxy
// command is given in the environment, where it wins over every file: none
// when the user has no proxy, and the git protocol refused when the user's
// proxies are for some hosts only (which would be reached otherwise).
void proxySettings(const std::vector<ConfigEntry>& entries, std::vector<GitSetting>& out) {
  bool repository = false, userAll = false, userSome = false;
  for (const ConfigEntry& e : entries) {
    if (lower(e.key) != "core.gitproxy") continue;
    if (repositoryScope(e.scope))
      repository = true;
    else if (e.scope != "command" && !repository)
      (e.value.find(" for ") == std::string_view::npos ? userAll : userSome) = true;
  }
  if (!repository || userAll) return;
  if (userSome)
    out.push_back({"protocol.git.allow", "never"});
  else
    out.push_back({"GIT_PROXY_COMMAND", ""});
}

}  // namespace

std::vector<GitSetting> Git_RepositoryOverrides(std::string_view list) {
  std::vector<ConfigEntry> entries = configEntries(list);
  std::vector<GitSetting> out;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ConfigEntry& e = entries[i];
    if (!repositoryScope(e.scope) || lower(e.key) == "core.gitproxy") continue;
    // Only the value in force counts: the last one of the key.
    bool later = false;
    for (size_t j = i + 1; j < entries.size() && !later; ++j) later = sameKey(entries[j].key, e.key);
    if (later || passes(e.key, e.value)) continue;
    std::string_view value = neutralValue(e.key);
    for (size_t j = 0; j < i; ++j)
      if (sameKey(entries[j].key, e.key) && !repositoryScope(entries[j].scope)) value = entries[j].value;
    out.push_back({std::string(e.key), std::string(value)});
  }
  proxySettings(entries, out);
  return out;
}

namespace {

// Submodules nest rarely, and hardly ever by the hundred.
constexpr int kMaxSubmoduleDepth = 8;
constexpr size_t kMaxSubmodules = 1000;

// The checked-out submodules of the index that git ls-files -z --stage
// lists (entries "MODE OBJECT STAGE<tab>PATH", a submodule's mode 160000).
std::vector<std::string> submodulePaths(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    size_t z = list.find('\0');
    std::string_view e = list.substr(0, z);
    list.remove_prefix(z == std::string_view::npos ? list.size() : z + 1);
    size_t tab = e.find('\t');
    if (tab != std::string_view::npos && e.starts_with("160000 ")) out.emplace_back(e.substr(tab + 1));
  }
  return out;
}

// A submodule has a configuration of its own, which git reads when it looks
// inside (a status, an add): its settings count as the repository's too.
void readOverrides(const std::string& folder, int depth, size_t& seen, std::vector<GitSetting>& out) {
  static const std::vector<GitSetting> kNone;
  GitRunResult r = Git_Run(folder, {"git", "config", "--show-scope", "-z", "--list"}, 0, &kNone);
  if (!r.ok) return;
  for (GitSetting& g : Git_RepositoryOverrides(r.output))
    if (std::none_of(out.begin(), out.end(), [&](const GitSetting& o) { return o.key == g.key; }))
      out.push_back(std::move(g));
  if (depth >= kMaxSubmoduleDepth) return;
  GitRunResult index = Git_Run(folder, {"git", "ls-files", "-z", "--stage", "--", "."}, 0, &kNone);
  if (!index.ok) return;
  for (const std::string& path : submodulePaths(index.output)) {
    std::string sub = ambervane::JoinPath(folder, path);
    struct stat st {};
    if (!ambervane::Path_IsInside(folder, sub) || lstat((sub + "/.git").c_str(), &st) != 0) continue;
    if (++seen > kMaxSubmodules) return;
    readOverrides(sub, depth + 1, seen, out);
  }
}

}  // namespace

std::vector<GitSetting> Git_ReadRepositoryOverrides(const std::string& folder) {
  std::vector<GitSetting> out;
  size_t seen = 0;
  readOverrides(folder, 0, seen, out);
  return out;
}

namespace {

// Variables that pick another repository, work tree, index or object store
// than the one git finds from the project folder (a program that started
// the editor from inside a git command may leave them set), and GIT_CONFIG,
// which makes "git config --list" read one file alone.
constexpr std::string_view kRepositoryVariables[] = {
    "GIT_DIR",
    "GIT_WORK_TREE",
    "GIT_INDEX_FILE",
    "GIT_OBJECT_DIRECTORY",
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
    "GIT_COMMON_DIR",
    "GIT_NAMESPACE",
    "GIT_IMPLICIT_WORK_TREE",
    "GIT_GRAFT_FILE",
    "GIT_SHALLOW_FILE",
    "GIT_REPLACE_REF_BASE",
    "GIT_PREFIX",
    "GIT_CONFIG",
};

bool named(const std::string& entry, std::string_view name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

bool environmentSetting(const GitSetting& g) { return g.key.find('.') == std::string::npos; }

}  // namespace

std::vector<std::string> Git_Environment(const std::vector<std::string>& inherited,
                                         const std::vector<GitSetting>& settings) {
  std::vector<std::string> env;
  env.reserve(inherited.size() + 5 + 2 * settings.size());
  bool ssh = false;
  // Settings the environment already passes keep their numbers.
  long given = 0;
  size_t configs = 0;
  constexpr std::string_view kCount = "GIT_CONFIG_COUNT=";
  for (const std::string& e : inherited) {
    if (named(e, "GIT_SSH_COMMAND")) ssh = true;
    if (std::any_of(std::begin(kRepositoryVariables), std::end(kRepositoryVariables),
                    [&](std::string_view v) { return named(e, v); }))
      continue;
    if (!settings.empty() && e.compare(0, kCount.size(), kCount) == 0) {
      given = std::strtol(e.c_str() + kCount.size(), nullptr, 10);
      continue;
    }
    env.push_back(e);
  }
  env.emplace_back("GIT_TERMINAL_PROMPT=0");
  env.emplace_back("GIT_MERGE_AUTOEDIT=no");
  // A snapshot read never takes the index lock, so it cannot make an
  // operation running beside it fail.
  env.emplace_back("GIT_OPTIONAL_LOCKS=0");
  if (!ssh) env.emplace_back("GIT_SSH_COMMAND=ssh -o BatchMode=yes");
  if (given < 0) given = 0;
  for (const GitSetting& g : settings) {
    if (environmentSetting(g)) {
      if (std::none_of(inherited.begin(), inherited.end(), [&](const std::string& e) { return named(e, g.key); }))
        env.push_back(g.key + "=" + g.value);
      continue;
    }
    env.push_back(fmt::format("GIT_CONFIG_KEY_{}={}", given + long(configs), g.key));
    env.push_back(fmt::format("GIT_CONFIG_VALUE_{}={}", given + long(configs), g.value));
    ++configs;
  }
  if (!settings.empty()) env.push_back(fmt::format("{}{}", kCount, given + long(configs)));
  return env;
}

bool Git_IsLocalURL(std::string_view url) {
  if (url.starts_with("file://")) return true;
  // "scheme://..." and "helper::address" go through a transport or helper;
  // "host:path" (a colon before any slash) is ssh.
  if (url.find("://") != std::string_view::npos || url.find("::") != std::string_view::npos) return false;
  size_t colon = url.find(':');
  size_t slash = url.find('/');
  return colon == std::string_view::npos || (slash != std::string_view::npos && slash < colon);
}

namespace {

// One word for the shell: in single quotes, a quote as '\''.
std::string shellWord(std::string_view w) {
  std::string out = "'";
  for (char c : w) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string Git_PackCommand(std::string_view program, const std::vector<GitSetting>& settings) {
  std::string out;
  size_t n = 0;
  for (const GitSetting& g : settings) {
    if (environmentSetting(g)) {
      out += g.key + "=" + shellWord(g.value) + " ";
      continue;
    }
    out += fmt::format("GIT_CONFIG_KEY_{}={} GIT_CONFIG_VALUE_{}={} ", n, shellWord(g.key), n, shellWord(g.value));
    ++n;
  }
  return fmt::format("GIT_CONFIG_COUNT={} {}git {}", n, out, shellWord(program));
}

GitRunResult Git_Run(const std::string& folder, const std::vector<std::string>& args, size_t cap,
                     const std::vector<GitSetting>* overrides) {
  std::vector<GitSetting> read;
  if (!overrides) {
    read = Git_ReadRepositoryOverrides(folder);
    overrides = &read;
  }
  GitRunResult r;
  std::vector<std::string> words;
  words.reserve(args.size() + Git_SafetyOptions().size());
  words.push_back(args.empty() ? std::string("git") : args[0]);
  for (const std::string& o : Git_SafetyOptions()) words.push_back(o);
  for (size_t i = 1; i < args.size(); ++i) words.push_back(args[i]);
  std::vector<std::string> env = Git_Environment(inheritedEnvironment(), *overrides);
  // git's error text is short; a runaway one is kept to its start.
  ambervane::ProcessResult p = ambervane::Process_Run({.argv = std::move(words),
                                                       .dir = folder,
                                                       .env = &env,
                                                       .input = ambervane::ProcessStream::Null,
                                                       .outputCap = cap ? cap : std::numeric_limits<size_t>::max(),
                                                       .errorsCap = size_t{1} << 20});
  if (!p.started) {
    r.output = "couldn't run git: " + p.error;
    return r;
  }
  r.output = std::move(p.out);
  r.outputBytes = size_t(p.outBytes);
  r.truncated = p.outBytes > r.output.size();
  std::string err = std::move(p.err);
  // Without git's exit status nothing says it succeeded.
  if (!p.end.ended) {
    r.ok = false;
    r.errors = err;
    r.output = "couldn't wait for git: " + p.error;
    return r;
  }
  // A child that could not enter the folder exits 127 before git runs.
  r.ok = p.ok();
  r.errors = err;
  if (r.ok) return r;
  std::string out(Git_Trim(r.output));
  std::string_view e = Git_Trim(err);
  if (!out.empty() && !e.empty()) out += "\n";
  out += e;
  r.output = std::move(out);
  return r;
}

}  // namespace ambervane_editor
