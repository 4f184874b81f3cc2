/*
 * Runs outside programs and forked copies of the test process, and turns how they end into a
 * status or a text. run_program spawns an argument vector with its descriptors redirected, while
 * run_in_child and run_unprivileged fork and call a function. Wanted output is read to its end
 * before the process is waited for, since a child blocked on a full pipe would not exit. That end
 * comes only when every write end is closed, so the parent closes its own first.
 */
#include "support/run.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace test_support {

namespace {

int exit_status(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads on even when out is null, so that a program whose output nobody wants is not stopped by a
// full pipe.
void read_all(int fd, std::string* out) {
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0)
    if (out) out->append(buf, size_t(n));
}

}  // namespace

int run_program(const std::vector<std::string>& args, std::string* out, const Run_Options& o) {
  // Cleared before the early returns, so a program that cannot start leaves no stale text.
  if (out) out->clear();
  if (args.empty()) return -1;
  const bool to_file = !o.stdout_path.empty();
  const bool feed = !o.input.empty();
  int out_fds[2] = {-1, -1}, in_fds[2] = {-1, -1};
  if (!to_file && pipe(out_fds) != 0) return -1;
  if (feed && pipe(in_fds) != 0) {
    if (!to_file) close(out_fds[0]), close(out_fds[1]);
    return -1;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (to_file) {
    posix_spawn_file_actions_addopen(&fa, 1, o.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&fa, out_fds[1], 1);
    if (o.with_stderr) posix_spawn_file_actions_adddup2(&fa, out_fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, out_fds[0]);
  }
  if (feed) {
    posix_spawn_file_actions_adddup2(&fa, in_fds[0], 0);
    // If the child kept this write end, it would hold its own input open and never see the end of
    // it.
    posix_spawn_file_actions_addclose(&fa, in_fds[1]);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // argv must end in a null pointer; the others point into args, which outlives the call.
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (!to_file) close(out_fds[1]);
  if (feed) close(in_fds[0]);
  if (rc != 0) {
    if (!to_file) close(out_fds[0]);
    if (feed) close(in_fds[1]);
    return -1;
  }
  if (feed) {
    (void)!write(in_fds[1], o.input.data(), o.input.size());
    close(in_fds[1]);
  }
  if (!to_file) {
    if (o.wait_for_output) read_all(out_fds[0], out);
    close(out_fds[0]);
  }
  return exit_status(pid);
}

bool on_path(std::string_view name) {
  const char* p = std::getenv("PATH");
  if (!p) return false;
  std::stringstream ss(p);
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((dir + "/" + std::string(name)).c_str(), X_OK) == 0) return true;
  return false;
}

bool is_executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// What body changes in memory stays in the child. Only the low 8 bits of its result come back, so
// 256 would read as 0.
int run_in_child(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  // The child leaves without running the test framework's exit handlers.
  if (pid == 0) _exit(body());
  return exit_status(pid);
}

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "the check's pipe could not be made";
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return "the check's process could not be made";
  }
  // The child sends a tag byte first: 'n' when it could not give up root,
  // 'y' followed by body's answer otherwise.
  constexpr int kNoDrop = 90;
  if (pid == 0) {
    close(fds[0]);
    // One write may take only part of the bytes, so the rest is sent in further rounds.
    auto send = [&](std::string_view bytes) {
      for (size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
        if (n <= 0) _exit(1);
        at += size_t(n);
      }
    };
    // Groups and gid go before the uid, because without root's uid the process could no longer
    // change them. Real, effective and saved ids are all set, so root cannot be taken back.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)) {
      send("n");
      _exit(kNoDrop);
    }
    send("y");
    send(body());
    _exit(0);
  }
  close(fds[1]);
  std::string got;
  read_all(fds[0], &got);
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return "the check's process was lost";
  // Tested before the exit status, as this child leaves with kNoDrop, which would otherwise count
  // as ending without an answer.
  if (got.rfind("n", 0) == 0) return std::nullopt;
  if (WIFSIGNALED(status)) return "the check ended by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.rfind("y", 0) != 0)
    return "the check ended without its answer";
  // An empty answer arrives as "y" alone and gives an empty string, distinct from nullopt.
  return got.substr(1);
}

bool hand_to_unprivileged(const std::filesystem::path& path) {
  if (geteuid() != 0) return true;
  namespace fs = std::filesystem;
  // lchown changes a symbolic link itself, not the file it points to, which may lie outside path.
  bool ok = lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) == 0;
  std::error_code ec;
  // In the loop lchown stands before && ok, so entries after a failed one are still handed over.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    ok = lchown(it->path().c_str(), kUnprivilegedId, kUnprivilegedId) == 0 && ok;
  return ok && !ec;
}

}  // namespace test_support
