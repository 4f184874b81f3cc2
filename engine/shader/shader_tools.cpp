// Shader tools: lookup in the per-platform tools folder, the runner that
// starts one tool with an argument vector and collects both its outputs, and
// the count reader for the tools' resource descriptions.
#include "engine/shader/shader_tools.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "engine/resources/pack.h"

extern char** environ;

namespace ambervane {

namespace {

const char* platformFolder() {
#if defined(__x86_64__)
  return "linux_amd64";
#elif defined(__aarch64__)
  return "linux_arm64";
#else
  return "linux_unknown";
#endif
}

bool isFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string_view trim(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ShaderTools_Find(std::string_view tools_folder, ShaderTools* out) {
  *out = ShaderTools{};
  std::string dir = JoinPath(tools_folder, platformFolder());
  std::string g = JoinPath(dir, "glslang"), s = JoinPath(dir, "shadercross"), m = JoinPath(dir, "msdf-atlas-gen");
  if (isFile(g)) out->glslang = g;
  if (isFile(s)) out->shadercross = s;
  if (isFile(m)) out->msdfAtlasGen = m;
  return !out->glslang.empty() && !out->shadercross.empty();
}

ToolRun Shader_Run(const std::vector<std::string>& words) {
  ToolRun r;
  if (words.empty()) {
    r.output = "couldn't run : no program";
    return r;
  }
  int out_fd[2], err_fd[2];
  if (pipe2(out_fd, O_CLOEXEC) != 0) {
    r.output = "couldn't run " + words[0] + ": " + std::strerror(errno);
    return r;
  }
  if (pipe2(err_fd, O_CLOEXEC) != 0) {
    r.output = "couldn't run " + words[0] + ": " + std::strerror(errno);
    close(out_fd[0]), close(out_fd[1]);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_fd[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_fd[1], 2);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out_fd[1]);
  close(err_fd[1]);
  if (rc != 0) {
    close(out_fd[0]), close(err_fd[0]);
    r.output = "couldn't run " + words[0] + ": " + std::strerror(rc);
    return r;
  }
  // Both pipes are drained together so a tool that fills one never blocks.
  std::string out, err;
  pollfd fds[2] = {{out_fd[0], POLLIN, 0}, {err_fd[0], POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, (size_t)n);
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  // A wait that fails (the child reaped elsewhere, say) tells nothing of
  // how the program ended, so the run is not ok.
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
  if (waited != pid) {
    r.output = "couldn't wait for " + words[0] + ": " + std::strerror(errno);
    return r;
  }
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.output = std::string(trim(out + "\n" + err));
  return r;
}

int reflectionCount(std::string_view json, std::string_view key) {
  size_t at = json.find(key);
  if (at == std::string_view::npos || key.empty()) return 0;
  size_t i = at + key.size();
  while (i < json.size() && (json[i] == ' ' || json[i] == ':')) ++i;
  long long v = 0;
  while (i < json.size() && json[i] >= '0' && json[i] <= '9') {
    v = v * 10 + (json[i] - '0');
    if (v > 1000000) return 1000000;  // counts are small; a runaway number stays bounded
    ++i;
  }
  return (int)v;
}

}  // namespace ambervane
