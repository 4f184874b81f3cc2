// The editor program's time from its start to its first drawn frame on a
// project folder, and its resident memory then, as the program itself
// reports them (ORVEL_BENCH_FRAMES), for the benchmarks that open projects.
// Needs a display and the editor beside the benchmark program; otherwise
// says why it was skipped.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace bench_support {

// Runs the editor program on a project folder for three frames and returns
// what it printed, or sets `why` to why it could not run.
inline std::string EditorRun(const std::string& project, std::string& why) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    why = "skipped (no display)";
    return {};
  }
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string exe = (self.parent_path() / "ambervane-editor").string();
  if (ec || access(exe.c_str(), X_OK) != 0) {
    why = "skipped (" + exe + " not built)";
    return {};
  }
  int pipefd[2];
  if (pipe(pipefd) != 0) {
    why = "skipped (no pipe)";
    return {};
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  setenv("ORVEL_BENCH_FRAMES", "3", 1);
  // No settings file: the run neither reads the user's settings nor adds the
  // benchmark's folder to the recent projects.
  std::string settingsFlag = "--settings", noSettings, projectArg = project;
  char* argv[] = {exe.data(), settingsFlag.data(), noSettings.data(), projectArg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while (rc == 0 && (n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipefd[0]);
  if (rc == 0) waitpid(pid, nullptr, 0);
  if (rc != 0) why = "skipped (the editor did not start)";
  return out;
}

// The "first frame N ms after start" text, or why there is none.
inline std::string EditorFirstFrame(const std::string& project) {
  std::string why;
  std::string out = EditorRun(project, why);
  if (!why.empty()) return why;
  size_t at = out.find("ambervane-editor: first frame");
  if (at == std::string::npos) return "no figure printed";
  at += std::string_view("ambervane-editor: ").size();
  return out.substr(at, out.find('\n', at) - at);
}

// The editor's resident memory in KiB after its first frames on a project
// (its benchmark line's rss_end_kb), or -1 with `why` set.
inline long long EditorResidentKb(const std::string& project, std::string& why) {
  std::string out = EditorRun(project, why);
  if (!why.empty()) return -1;
  size_t at = out.find("rss_end_kb=");
  if (at == std::string::npos) {
    why = "no figure printed";
    return -1;
  }
  return std::atoll(out.c_str() + at + std::string_view("rss_end_kb=").size());
}

}  // namespace bench_support
