// Starting, signalling, waiting for and closing the editor's outside
// programs (the compiler, the player asked to describe its scripts, the game).
#include "editor/build_run/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>

extern char** environ;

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

void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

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
  int out[2] = {-1, -1}, in[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    return r;
  }
  // A roomier pipe lets a chatty child write on while the editor draws a
  // frame, and wakes it less often: the editor's reads stay 4096 bytes. The
  // default room stays when the system refuses.
  ::fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
  // Without an input pipe the child reads an empty file, never the editor's
  // own standard input.
  int devNull = -1;
  if (!withInput || ::pipe2(in, O_CLOEXEC) != 0) {
    in[0] = in[1] = -1;
    devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  // A group of its own: a signal to the group reaches everything it starts.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t def, none;
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &def);
  posix_spawnattr_setsigmask(&attr, &none);
  int stdinFd = in[0] >= 0 ? in[0] : devNull;
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdinFd, 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  // Descriptors a library opened without close-on-exec stop here too.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int err = ::posix_spawnp(&pid, args[0], &fa, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // The child's ends close here whether or not it started, so the end of
  // its output arrives when it exits.
  closeFd(out[1]);
  closeFd(in[0]);
  closeFd(devNull);
  if (err != 0) {
    closeFd(out[0]);
    closeFd(in[1]);
    r.error = std::strerror(err);
    return r;
  }
  nonBlocking(out[0]);
  if (in[1] >= 0) nonBlocking(in[1]);
  c.pid = pid;
  liveGroups().push_back(pid);
  c.output = out[0];
  c.input = in[1];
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
