// The git runner: posix_spawn with an argument vector (never a shell), the
// project folder as working directory, /dev/null as input, and one poll
// loop over both output pipes.
#include "editor/project/git_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <utility>

#include "engine/core/join_path.h"
#include "engine/formats/text_forms.h"

extern char** environ;

namespace ambervane_editor {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct Pipes {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  ~Pipes() {
    for (int* p : {out, err}) {
      closeFd(p[0]);
      closeFd(p[1]);
    }
  }
};

std::vector<std::string> inheritedEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

// Reads both pipes until both are closed; standard output beyond the cap is
// counted and dropped.
void drain(Pipes& p, size_t cap, GitRunResult& r, std::string& err) {
  char buf[65536];
  struct pollfd fds[2] = {{p.out[0], POLLIN, 0}, {p.err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fds[k].fd = -1;
        --open;
        continue;
      }
      if (k == 1) {
        // git's error text is short; a runaway one is kept to its start.
        if (err.size() < (size_t{1} << 20)) err.append(buf, size_t(n));
        continue;
      }
      r.outputBytes += size_t(n);
      size_t keep = size_t(n);
      if (cap && r.output.size() + keep > cap) {
        keep = cap > r.output.size() ? cap - r.output.size() : 0;
        r.truncated = true;
      }
      r.output.append(buf, keep);
    }
  }
}

}  // namespace

std::string_view Git_Trim(std::string_view s) { return ambervane::Text_Trim(s); }

const std::vector<std::string>& Git_SafetyOptions() {
  static const std::vector<std::string> kOptions = {"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null",
                                                    "-c", "credential.helper=",   "-c", "protocol.ext.allow=never"};
  return kOptions;
}

namespace {

// A setting of the configuration that names a program, and what it gets when
// only the repository's configuration sets it. An empty subsection pattern
// means the key has none, "*" any one.
struct ProgramSetting {
  std::string_view section, subsection, variable, neutral;
};

constexpr ProgramSetting kProgramSettings[] = {
    {"filter", "*", "clean", ""},
    {"filter", "*", "smudge", ""},
    {"filter", "*", "process", ""},
    // git's own line merge, conflict markers included.
    {"merge", "*", "driver", "git merge-file --marker-size=%L %A %O %B"},
    {"gpg", "", "program", "gpg"},
    {"gpg", "openpgp", "program", "gpg"},
    {"gpg", "x509", "program", "gpgsm"},
    {"gpg", "ssh", "program", "ssh-keygen"},
    {"gpg", "ssh", "defaultkeycommand", "true"},
    {"core", "", "askpass", ""},
    {"remote", "*", "uploadpack", "git-upload-pack"},
    {"remote", "*", "receivepack", "git-receive-pack"},
    // The one command line not built into git; with git-lfs installed git
    // runs that and never looks at the alias.
    {"alias", "", "lfs", ""},
};

// What git-lfs writes for its filter (also into a repository's own
// configuration, when LFS is set up for it alone).
constexpr std::pair<std::string_view, std::string_view> kLfsFilter[] = {
    {"filter.lfs.clean", "git-lfs clean -- %f"},
    {"filter.lfs.smudge", "git-lfs smudge -- %f"},
    {"filter.lfs.process", "git-lfs filter-process"},
};

const ProgramSetting* programSetting(std::string_view key) {
  size_t first = key.find('.');
  size_t last = key.rfind('.');
  if (first == std::string_view::npos) return nullptr;
  std::string_view section = key.substr(0, first);
  std::string_view variable = key.substr(last + 1);
  bool hasSub = last > first;
  std::string_view sub = hasSub ? key.substr(first + 1, last - first - 1) : std::string_view();
  for (const ProgramSetting& p : kProgramSettings) {
    if (p.section != section || p.variable != variable) continue;
    if (p.subsection == "*" ? hasSub : (!hasSub && p.subsection.empty()) || (hasSub && sub == p.subsection)) return &p;
  }
  return nullptr;
}

bool repositoryScope(std::string_view scope) { return scope == "local" || scope == "worktree"; }

}  // namespace

std::vector<GitSetting> Git_RepositoryOverrides(std::string_view list) {
  struct Entry {
    std::string_view scope, key, value;
  };
  std::vector<Entry> entries;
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
  std::vector<GitSetting> out;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const ProgramSetting* p = programSetting(e.key);
    if (!p || !repositoryScope(e.scope)) continue;
    // Only the value in force counts: the last one of the key.
    bool later = false;
    for (size_t j = i + 1; j < entries.size() && !later; ++j) later = entries[j].key == e.key;
    if (later) continue;
    bool lfs = false;
    for (auto [key, value] : kLfsFilter) lfs = lfs || (e.key == key && e.value == value);
    if (lfs) continue;
    std::string_view value = p->neutral;
    for (size_t j = 0; j < i; ++j)
      if (entries[j].key == e.key && !repositoryScope(entries[j].scope)) value = entries[j].value;
    out.push_back({std::string(e.key), std::string(value)});
  }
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

std::vector<std::string> Git_Environment(const std::vector<std::string>& inherited,
                                         const std::vector<GitSetting>& settings) {
  std::vector<std::string> env;
  env.reserve(inherited.size() + 5 + 2 * settings.size());
  bool ssh = false;
  // Settings the environment already passes keep their numbers.
  long given = 0;
  constexpr std::string_view kCount = "GIT_CONFIG_COUNT=";
  for (const std::string& e : inherited) {
    if (e.size() >= 16 && e.compare(0, 16, "GIT_SSH_COMMAND=") == 0) ssh = true;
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
  if (!settings.empty()) {
    if (given < 0) given = 0;
    for (size_t i = 0; i < settings.size(); ++i) {
      env.push_back(fmt::format("GIT_CONFIG_KEY_{}={}", given + long(i), settings[i].key));
      env.push_back(fmt::format("GIT_CONFIG_VALUE_{}={}", given + long(i), settings[i].value));
    }
    env.push_back(fmt::format("{}{}", kCount, given + long(settings.size())));
  }
  return env;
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
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = Git_Environment(inheritedEnvironment(), *overrides);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Pipes p;
  if (pipe2(p.out, O_CLOEXEC) != 0 || pipe2(p.err, O_CLOEXEC) != 0) {
    r.output = std::string("couldn't run git: ") + std::strerror(errno);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, p.out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, p.err[1], 2);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  closeFd(p.out[1]);
  closeFd(p.err[1]);
  if (rc != 0) {
    r.output = std::string("couldn't run git: ") + std::strerror(rc);
    return r;
  }
  std::string err;
  drain(p, cap, r, err);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // A child that could not enter the folder exits 127 before git runs.
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
