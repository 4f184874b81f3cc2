// The outside-program runner of the assets tools: posix_spawn with an
// argument vector, /dev/null for input, both pipes drained together, a time
// limit that kills.
#include "editor/assets/tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace ambervane_editor {

namespace {

// A tool that prints without end must not fill the editor's memory.
constexpr size_t kOutputCap = size_t{1} << 20;

void closeBoth(int fd[2]) {
  if (fd[0] >= 0) close(fd[0]);
  if (fd[1] >= 0) close(fd[1]);
}

}  // namespace

std::string ToolProcess_Trim(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return std::string(s);
}

ToolProcessResult ToolProcess_Run(const std::vector<std::string>& words, int64_t limitMs) {
  ToolProcessResult r;
  if (words.empty() || words[0].empty()) {
    r.error = "no program";
    return r;
  }
  int outFd[2] = {-1, -1}, errFd[2] = {-1, -1};
  if (pipe2(outFd, O_CLOEXEC) != 0 || pipe2(errFd, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    closeBoth(outFd);
    closeBoth(errFd);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Nothing of the editor's input reaches the tool: ffmpeg reads keys from
  // its standard input otherwise.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, outFd[1], 1);
  posix_spawn_file_actions_adddup2(&fa, errFd[1], 2);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A bare program name is looked up on PATH; a path is run as it is.
  bool bare = words[0].find('/') == std::string::npos;
  int rc = bare ? posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ)
                : posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(outFd[1]);
  close(errFd[1]);
  if (rc != 0) {
    close(outFd[0]);
    close(errFd[0]);
    r.error = std::strerror(rc);
    return r;
  }
  r.started = true;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  pollfd fds[2] = {{outFd[0], POLLIN, 0}, {errFd[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      r.timedOut = true;
      break;
    }
    int n = poll(fds, 2, int(std::min<int64_t>(left, 1000)));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        size_t room = kOutputCap - std::min(kOutputCap, sinks[i]->size());
        sinks[i]->append(buf, std::min(size_t(got), room));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Both outputs closed: the program has ended or is about to; it still
  // gets what is left of its time to exit.
  int status = 0;
  bool reaped = false;
  while (!r.timedOut) {
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      reaped = true;
      break;
    }
    if (w < 0 && errno != EINTR) break;
    if (Clock::now() >= deadline)
      r.timedOut = true;
    else
      usleep(2000);
  }
  if (r.timedOut) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    reaped = false;
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  if (reaped && WIFEXITED(status)) {
    r.exited = true;
    r.code = WEXITSTATUS(status);
  }
  return r;
}

}  // namespace ambervane_editor
