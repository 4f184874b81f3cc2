// The outside-program runner: posix_spawn with an argument vector, the
// streams and the child's set-up as file actions, and one poll loop that
// feeds the input and drains both outputs under a time limit.
#include "base/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace ambervane {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

struct PipePair {
  int fd[2] = {-1, -1};
  ~PipePair() {
    closeFd(fd[0]);
    closeFd(fd[1]);
  }
  int open() { return ::pipe2(fd, O_CLOEXEC) == 0 ? 0 : errno; }
  int release(int end) {
    int f = fd[end];
    fd[end] = -1;
    return f;
  }
};

bool holdsNul(const std::string& s) { return s.find('\0') != std::string::npos; }

void nonBlocking(int fd) {
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The file actions that put one stream in place in the child.
void placeStream(posix_spawn_file_actions_t* fa, ProcessStream how, int target, int pipeEnd) {
  switch (how) {
    case ProcessStream::Inherit: break;
    case ProcessStream::Null:
      posix_spawn_file_actions_addopen(fa, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
      break;
    case ProcessStream::Pipe: posix_spawn_file_actions_adddup2(fa, pipeEnd, target); break;
    case ProcessStream::Merge: posix_spawn_file_actions_adddup2(fa, 1, target); break;
  }
}

ProcessEnd fromStatus(int status) {
  ProcessEnd e;
  e.ended = true;
  if (WIFEXITED(status)) {
    e.exited = true;
    e.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    e.signal = WTERMSIG(status);
  }
  return e;
}

// A write to a child that has closed its input fails with EPIPE instead of
// ending the caller: SIGPIPE is held back on this thread for the write, and
// one the write raised is taken off again.
ssize_t writeHoldingSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeSet, old, pending;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  sigemptyset(&pending);
  ::sigpending(&pending);
  bool wasPending = sigismember(&pending, SIGPIPE);
  ssize_t n;
  do { n = ::write(fd, data, size); } while (n < 0 && errno == EINTR);
  int e = errno;
  if (n < 0 && e == EPIPE && !wasPending) {
    const timespec zero{};
    while (::sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {}
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = e;
  return n;
}

}  // namespace

int Process_Start(Process& p, const ProcessSpec& s) {
  p = Process{};
  // Only standard error can follow another stream.
  if (s.argv.empty() || s.input == ProcessStream::Merge || s.output == ProcessStream::Merge) return EINVAL;
  // As the system's exec takes an empty path.
  if (s.argv[0].empty()) return ENOENT;
  if (std::any_of(s.argv.begin(), s.argv.end(), holdsNul) || holdsNul(s.dir) ||
      (s.env && std::any_of(s.env->begin(), s.env->end(), holdsNul)))
    return EINVAL;
  PipePair in, out, err;
  if (s.input == ProcessStream::Pipe)
    if (int e = in.open()) return e;
  if (s.output == ProcessStream::Pipe)
    if (int e = out.open()) return e;
  if (s.errors == ProcessStream::Pipe)
    if (int e = err.open()) return e;
  // A roomier pipe lets a chatty child write on while the caller is busy.
  if (s.outputPipeSize > 0 && out.fd[0] >= 0) ::fcntl(out.fd[0], F_SETPIPE_SZ, s.outputPipeSize);

  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  // The child starts with every signal unblocked and SIGPIPE at its default,
  // whatever this thread blocks or the caller ignores.
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (s.newGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);
  sigset_t def, none;
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &def);
  posix_spawnattr_setsigmask(&attr, &none);
  placeStream(&fa, s.input, 0, in.fd[0]);
  placeStream(&fa, s.output, 1, out.fd[1]);
  placeStream(&fa, s.errors, 2, err.fd[1]);
  // Descriptors a library opened without close-on-exec stop here too.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  if (!s.dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, s.dir.c_str());

  std::vector<char*> argv;
  argv.reserve(s.argv.size() + 1);
  for (const std::string& a : s.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (s.env) {
    envp.reserve(s.env->size() + 1);
    for (const std::string& e : *s.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  char** envv = s.env ? envp.data() : environ;
  pid_t pid = -1;
  int rc = s.lookUp ? ::posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), envv)
                    : ::posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envv);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // The child's ends close here whether or not it started, so the end of
  // its output arrives when it exits.
  closeFd(in.fd[0]);
  closeFd(out.fd[1]);
  closeFd(err.fd[1]);
  if (rc != 0) return rc;
  p.pid = pid;
  p.group = s.newGroup;
  p.input = in.release(1);
  p.output = out.release(0);
  p.errors = err.release(0);
  if (s.nonBlocking) {
    nonBlocking(p.input);
    nonBlocking(p.output);
    nonBlocking(p.errors);
  }
  return 0;
}

ProcessEnd Process_Wait(pid_t pid, bool block) {
  ProcessEnd e;
  if (pid <= 0) {
    e.sysError = ECHILD;
    return e;
  }
  int status = 0;
  pid_t r;
  do { r = ::waitpid(pid, &status, block ? 0 : WNOHANG); } while (r < 0 && errno == EINTR);
  if (r == pid) return fromStatus(status);
  if (r < 0) e.sysError = errno;
  return e;
}

bool Process_Signal(const Process& p, int sig) { return p.pid > 0 && ::kill(p.group ? -p.pid : p.pid, sig) == 0; }

namespace {

void closePipes(Process& p) {
  closeFd(p.input);
  closeFd(p.output);
  closeFd(p.errors);
}

}  // namespace

void Process_Close(Process& p) {
  closePipes(p);
  p.pid = -1;
  p.group = false;
}

namespace {

using Clock = std::chrono::steady_clock;

// One Process_Run: the child, where its outputs go and how far its input is.
struct RunFrame {
  const ProcessSpec& asked;
  ProcessResult& r;
  Process p;
  bool limited = false;
  Clock::time_point deadline{};
  size_t written = 0;

  int64_t msLeft() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  }
  bool cancelAsked() const { return asked.cancel && asked.cancel->load(std::memory_order_acquire); }
};

// How long one poll may wait: until the deadline, and 100 ms at most while
// a cancel flag is to be looked at.
int pollWait(const RunFrame& f) {
  int64_t wait = -1;
  if (f.limited) wait = std::max<int64_t>(f.msLeft(), 0);
  if (f.asked.cancel) wait = wait < 0 ? 100 : std::min<int64_t>(wait, 100);
  return int(std::min<int64_t>(wait, 1000 * 1000));
}

void keep(std::string& sink, uint64_t& count, size_t cap, const char* data, size_t n) {
  count += n;
  size_t room = cap - std::min(cap, sink.size());
  sink.append(data, std::min(n, room));
}

// Feeds the input and drains both outputs until every pipe is closed, the
// deadline passes or a cancel is asked for.
void pump(RunFrame& f) {
  pollfd fds[3] = {{f.p.output, POLLIN, 0}, {f.p.errors, POLLIN, 0}, {f.p.input, POLLOUT, 0}};
  if (fds[2].fd >= 0 && f.asked.stdinBytes.empty()) {
    closeFd(f.p.input);
    fds[2].fd = -1;
  }
  nonBlocking(fds[2].fd);
  char buf[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (f.cancelAsked()) {
      f.r.cancelled = true;
      return;
    }
    if (f.limited && f.msLeft() <= 0) {
      f.r.timedOut = true;
      return;
    }
    int n = ::poll(fds, 3, pollWait(f));
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        closeFd(i == 0 ? f.p.output : f.p.errors);
        fds[i].fd = -1;
      } else if (i == 0) {
        keep(f.r.out, f.r.outBytes, f.asked.outputCap, buf, size_t(got));
      } else {
        keep(f.r.err, f.r.errBytes, f.asked.errorsCap, buf, size_t(got));
      }
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLHUP | POLLERR))) {
      std::string_view rest = f.asked.stdinBytes.substr(f.written);
      ssize_t w = writeHoldingSigpipe(fds[2].fd, rest.data(), rest.size());
      if (w > 0) f.written += size_t(w);
      bool again = w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      if (f.written == f.asked.stdinBytes.size() || (w <= 0 && !again)) {
        closeFd(f.p.input);
        fds[2].fd = -1;
      }
    }
  }
}

// The wait after the outputs closed: the child has ended or is about to,
// and still gets what is left of its time to exit (and can be cancelled).
void awaitEnd(RunFrame& f) {
  if (!f.limited && !f.asked.cancel) {
    f.r.end = Process_Wait(f.p.pid, true);
    return;
  }
  while (true) {
    ProcessEnd e = Process_Wait(f.p.pid, false);
    if (e.ended || e.sysError) {
      f.r.end = e;
      return;
    }
    if (f.limited && f.msLeft() <= 0) {
      f.r.timedOut = true;
      return;
    }
    if (f.cancelAsked()) {
      f.r.cancelled = true;
      return;
    }
    ::usleep(2000);
  }
}

}  // namespace

ProcessResult Process_Run(const ProcessSpec& asked) {
  ProcessResult r;
  RunFrame f{asked, r, {}};
  if (int e = Process_Start(f.p, asked)) {
    r.sysError = e;
    r.error = std::strerror(e);
    return r;
  }
  r.started = true;
  f.limited = asked.timeoutMs > 0;
  if (f.limited) f.deadline = Clock::now() + std::chrono::milliseconds(asked.timeoutMs);
  pump(f);
  if (!r.cancelled && !r.timedOut) awaitEnd(f);
  if (r.cancelled) {
    Process_Signal(f.p, asked.cancelSignal);
    closePipes(f.p);
    r.end = Process_Wait(f.p.pid, true);
  }
  if (r.timedOut) {
    Process_Signal(f.p, SIGKILL);
    r.end = Process_Wait(f.p.pid, true);
  }
  if (!r.end.ended) {
    r.sysError = r.end.sysError;
    r.error = std::strerror(r.end.sysError);
  }
  Process_Close(f.p);
  return r;
}

}  // namespace ambervane
