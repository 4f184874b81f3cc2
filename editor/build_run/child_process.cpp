// Starting, signalling, waiting for and closing the editor's outside
// programs (the compiler, the player asked to describe its scripts, the game).
#include "editor/build_run/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>

#include "base/process.h"

namespace ambervane_editor {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The groups started and not yet reaped, so an editor that quits takes them
// with it: a group of its own would otherwise outlive the editor.
std::vector<pid_t>& liveGroups() {
  static std::vector<pid_t> groups;
  return groups;
}

void forget(pid_t pid) { std::erase(liveGroups(), pid); }

ChildWait fromStatus(int status) {
  ChildWait w;
  w.exited = true;
  w.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
  return w;
}

}  // namespace

ChildStart Child_Start(ChildProcess& c, const std::vector<std::string>& argv, const std::string& dir, bool withInput) {
  ChildStart r;
  if (argv.empty() || argv[0].empty()) {
    r.error = "no program named";
    return r;
  }
  // A group of its own: a signal to the group reaches everything it starts.
  // Without an input pipe the child reads an empty file, never the editor's
  // own standard input. A roomier pipe lets a chatty child write on while
  // the editor draws a frame, and wakes it less often.
  ambervane::Process p;
  int err =
      ambervane::Process_Start(p, {.argv = argv,
                                   .dir = dir,
                                   .input = withInput ? ambervane::ProcessStream::Pipe : ambervane::ProcessStream::Null,
                                   .errors = ambervane::ProcessStream::Merge,
                                   .newGroup = true,
                                   .nonBlocking = true,
                                   .outputPipeSize = 1 << 20});
  if (err != 0) {
    r.error = std::strerror(err);
    return r;
  }
  c.pid = p.pid;
  liveGroups().push_back(p.pid);
  c.output = p.output;
  c.input = p.input;
  r.ok = true;
  return r;
}

bool Child_Signal(const ChildProcess& c, int sig) { return c.pid > 0 && ::kill(-c.pid, sig) == 0; }

bool Child_Write(const ChildProcess& c, std::string_view bytes) {
  if (c.input < 0 || bytes.empty()) return false;
  ssize_t n;
  do { n = ::write(c.input, bytes.data(), bytes.size()); } while (n < 0 && errno == EINTR);
  return n > 0;
}

ChildWait Child_Wait(ChildProcess& c, bool block) {
  ChildWait w;
  if (c.pid <= 0) {
    w.failed = true;
    w.error = "no process";
    return w;
  }
  int status = 0;
  pid_t r;
  do { r = ::waitpid(c.pid, &status, block ? 0 : WNOHANG); } while (r < 0 && errno == EINTR);
  if (r == 0) return w;
  forget(c.pid);
  if (r < 0) {
    w.failed = true;
    w.error = std::strerror(errno);
    return w;
  }
  return fromStatus(status);
}

ChildWait Child_Kill(ChildProcess& c) {
  // A stopped group takes SIGKILL too, but SIGCONT first lets a group that a
  // pause stopped wind down the same way as a running one.
  Child_Signal(c, SIGCONT);
  Child_Signal(c, SIGKILL);
  return Child_Wait(c, true);
}

void Child_Close(ChildProcess& c) {
  closeFd(c.output);
  closeFd(c.input);
  c.pid = 0;
}

bool Child_GroupAlive(pid_t group) {
  if (group <= 0) return false;
  DIR* d = ::opendir("/proc");
  if (!d) return ::kill(-group, 0) == 0;
  bool alive = false;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    // Room for any entry's name, though a process folder's is a short pid.
    char path[sizeof "/proc/" + sizeof e->d_name + sizeof "/stat"];
    std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
    FILE* f = std::fopen(path, "r");
    if (!f) continue;
    char buf[512];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const char* close = std::strrchr(buf, ')');
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (close && std::sscanf(close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == group && state != 'Z') {
      alive = true;
      break;
    }
  }
  ::closedir(d);
  return alive;
}

void Child_IgnoreSigpipe() { ::signal(SIGPIPE, SIG_IGN); }

void Child_KillAll() {
  for (pid_t g : liveGroups()) {
    ::kill(-g, SIGCONT);
    ::kill(-g, SIGKILL);
    int status = 0;
    ::waitpid(g, &status, 0);
  }
  liveGroups().clear();
}

}  // namespace ambervane_editor
