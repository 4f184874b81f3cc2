// A program a benchmark starts and leaves running, and the CPU time its
// whole process takes (every thread's, as /proc/PID/stat counts it) over a
// stretch of wall time: for figures of programs at rest, where the work is
// spread over the renderer's and the driver's threads too.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor_first_frame.h"

namespace bench_support {

// User plus system seconds of process `pid` so far; -1 when it is gone.
inline double ProcessCpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return -1;
  // The command name may hold spaces: the fields start after its ')'.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Fields 3 to 13 come first; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 13 && rest >> field; ++i) {}
  if (!(rest >> utime >> stime)) return -1;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

inline double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A child process started with `argv` (its first entry the program's path)
// and the benchmark's environment with `env` put in; stopped (SIGTERM, then
// SIGKILL after two seconds) when this goes. With `input`, its standard
// input is a pipe that Send writes to; else it reads /dev/null.
class Started_Program {
 public:
  // `folder`, when given, is its working folder (the editor writes its
  // sample project into its own when it starts without one).
  Started_Program(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool input = false,
                  const std::string& folder = {}) {
    std::vector<std::string> envStrings = EnvWith(env);
    std::vector<char*> envp, args;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = argv;
    for (std::string& s : a) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int fds[2] = {-1, -1};
    if (input && pipe(fds) == 0) {
      posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
      posix_spawn_file_actions_addclose(&fa, fds[1]);
    } else {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    }
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    // Its output is not the benchmark's.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    if (fds[0] >= 0) close(fds[0]);
    input_ = fds[1];
  }
  ~Started_Program() {
    if (input_ >= 0) close(input_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 20; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Started_Program(const Started_Program&) = delete;
  Started_Program& operator=(const Started_Program&) = delete;

  pid_t pid() const { return pid_; }
  bool Send(const std::string& text) const {
    return input_ >= 0 && write(input_, text.data(), text.size()) == ssize_t(text.size());
  }
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  // The share of one core the whole process took over the next `seconds`;
  // -1 when it ended meanwhile.
  double CpuShare(double seconds) const {
    double cpu0 = ProcessCpuSeconds(pid_), t0 = MonotonicSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double cpu1 = ProcessCpuSeconds(pid_), t1 = MonotonicSeconds();
    if (cpu0 < 0 || cpu1 < 0 || !running()) return -1;
    return (cpu1 - cpu0) / (t1 - t0);
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
};

}  // namespace bench_support
