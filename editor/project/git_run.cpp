// The git runner: posix_spawn with an argument vector (never a shell), the
// project folder as working directory, /dev/null as input, and one poll
// loop over both output pipes.
#include "editor/project/git_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

std::vector<std::string> Git_Environment(const std::vector<std::string>& inherited) {
  std::vector<std::string> env;
  env.reserve(inherited.size() + 4);
  bool ssh = false;
  for (const std::string& e : inherited) {
    if (e.size() >= 16 && e.compare(0, 16, "GIT_SSH_COMMAND=") == 0) ssh = true;
    env.push_back(e);
  }
  env.emplace_back("GIT_TERMINAL_PROMPT=0");
  env.emplace_back("GIT_MERGE_AUTOEDIT=no");
  // A snapshot read never takes the index lock, so it cannot make an
  // operation running beside it fail.
  env.emplace_back("GIT_OPTIONAL_LOCKS=0");
  if (!ssh) env.emplace_back("GIT_SSH_COMMAND=ssh -o BatchMode=yes");
  return env;
}

GitRunResult Git_Run(const std::string& folder, const std::vector<std::string>& args, size_t cap) {
  GitRunResult r;
  std::vector<std::string> words;
  words.reserve(args.size() + Git_SafetyOptions().size());
  words.push_back(args.empty() ? std::string("git") : args[0]);
  for (const std::string& o : Git_SafetyOptions()) words.push_back(o);
  for (size_t i = 1; i < args.size(); ++i) words.push_back(args[i]);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = Git_Environment(inheritedEnvironment());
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
