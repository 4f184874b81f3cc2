// The export's command: started in its own process group on a pipe, read
// without blocking, polled, and killed as a group when the export stops.
#include "editor/build_run/export_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/process.h"
#include "editor/build_run/export_steps.h"

namespace ambervane_editor {

std::string ExportRun_Spawn(ExportRunState& r, const std::vector<std::string>& argv, const std::string& dir) {
  if (argv.empty()) return "no program";
  // Its own process group, so the whole command (compiler and linker) can
  // be stopped together; output and error on one pipe.
  ambervane::Process p;
  int e = ambervane::Process_Start(p, {.argv = argv,
                                       .dir = dir,
                                       .input = ambervane::ProcessStream::Null,
                                       .errors = ambervane::ProcessStream::Merge,
                                       .newGroup = true,
                                       .nonBlocking = true});
  if (e != 0) return std::strerror(e);
  r.pid = p.pid;
  r.pipe = p.output;
  r.running = true;
  r.pending.clear();
  return {};
}

void ExportRun_Drain(ExportRunState& r, bool final, const std::function<void(std::string)>& line) {
  if (r.pipe < 0) return;
  char buf[4096];
  while (true) {
    ssize_t n = ::read(r.pipe, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    r.pending.append(buf, size_t(n));
  }
  size_t start = 0;
  for (size_t nl; (nl = r.pending.find('\n', start)) != std::string::npos; start = nl + 1)
    line(r.pending.substr(start, nl - start));
  r.pending.erase(0, start);
  if (final && !r.pending.empty()) {
    line(std::move(r.pending));
    r.pending.clear();
  }
}

ExportPoll ExportRun_Poll(ExportRunState& r) {
  ExportPoll p;
  int status = 0;
  pid_t got = ::waitpid(r.pid, &status, WNOHANG);
  if (got == 0) return p;
  if (got < 0) {
    p.ended = true;
    p.error = std::strerror(errno);
    return p;
  }
  p.ended = true;
  p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return p;
}

void ExportRun_Close(ExportRunState& r) {
  if (r.pipe >= 0) ::close(r.pipe);
  r.pipe = -1;
  r.pid = -1;
  r.running = false;
  r.pending.clear();
}

bool ExportRun_Stop(ExportRunState& r, const std::function<void(std::string)>& line) {
  r.asking.clear();
  r.askingTargets = 0;
  if (r.jobs.empty() && !r.running) return false;
  // A file step's thread can't be stopped: it ends its step, and its
  // result is dropped.
  r.fileStep = false;
  if (r.running && r.pid > 0) {
    // The whole group: a compiler's linker must not outlive the export.
    ::kill(-r.pid, SIGKILL);
    int status = 0;
    while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {}
    ExportRun_Drain(r, true, line);
  }
  ExportRun_Close(r);
  r.jobs.clear();
  r.waiting = false;
  r.waitingForFiles = false;
  return true;
}

}  // namespace ambervane_editor
