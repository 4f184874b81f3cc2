// The editor program's time from its start to its first drawn frame on a
// project folder, and its resident memory then, as the program itself
// reports them (ORVEL_BENCH_FRAMES), for the benchmarks that open projects.
// Needs a display and the editor beside the benchmark program; otherwise
// says why it was skipped. EditorFirstFrames also starts an X server of its
// own (Xvfb) when there is one, so that its first start is a cold one.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"

extern char** environ;

namespace bench_support {

// The process environment with each "NAME=value" of `overrides` put in
// place of the variable of that name.
inline std::vector<std::string> EnvWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    bool replaced = false;
    for (const std::string& o : overrides)
      if (v.substr(0, v.find('=') + 1) == std::string_view(o).substr(0, o.find('=') + 1)) replaced = true;
    if (!replaced) env.emplace_back(v);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// Runs the editor program on a project folder for three frames and returns
// what it printed, or sets `why` to why it could not run. `env` adds to or
// replaces variables of the benchmark's environment.
inline std::string EditorRun(const std::string& project, std::string& why, const std::vector<std::string>& env = {}) {
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  for (const std::string& e : env) display = display || e.rfind("DISPLAY=", 0) == 0;
  if (!display) {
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
  std::vector<std::string> overrides = env;
  overrides.emplace_back("ORVEL_BENCH_FRAMES=3");
  std::vector<std::string> envStrings = EnvWith(overrides);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  // No settings file: the run neither reads the user's settings nor adds the
  // benchmark's folder to the recent projects.
  std::string settingsFlag = "--settings", noSettings, projectArg = project;
  char* argv[] = {exe.data(), settingsFlag.data(), noSettings.data(), projectArg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp.data());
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

// The text of the editor's line that starts with `what` (without the
// program's name), or "no figure printed".
inline std::string EditorLine(const std::string& out, std::string_view what) {
  size_t at = out.find("ambervane-editor: " + std::string(what));
  if (at == std::string::npos) return "no figure printed";
  at += std::string_view("ambervane-editor: ").size();
  return out.substr(at, out.find('\n', at) - at);
}

// The "first frame N ms after start" text, or why there is none.
inline std::string EditorFirstFrame(const std::string& project, const std::vector<std::string>& env = {}) {
  std::string why;
  std::string out = EditorRun(project, why, env);
  if (!why.empty()) return why;
  return EditorLine(out, "first frame");
}

// The result line of a start whose text is `text` ("first frame N ms after
// start", or why there is no figure): met when N is under `goalMs`.
inline void ReportFirstFrame(const std::string& figure, const std::string& text, double goalMs) {
  double ms = -1;
  if (std::sscanf(text.c_str(), "first frame %lf ms", &ms) != 1) ms = -1;
  Result(figure, ms < 0 ? text : Num(ms, 1, " ms"), "< " + Goal(goalMs, " ms"), "", ms >= 0 && ms < goalMs);
}

// An X server of the benchmark's own (Xvfb), so that a start can be the
// first one a server sees. `display` is empty when none could be started.
struct OwnXServer {
  pid_t pid = 0;
  std::string display;  // ":N"

  OwnXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);  // Xvfb writes its display number there
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> args = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                     "1920x1080x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      pid = 0;
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    char c;
    while (poll(&pfd, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) display = ":" + number;
  }
  ~OwnXServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
};

// Start-up figures of the editor on a project, each start in one run:
//   cold:  the first start in a fresh X server (one of our own when Xvfb is
//          there, else the first start of this run on the current display),
//   warm:  a second start on the same display,
//   fresh caches: a start whose driver shader cache and per-user folder are
//          empty, as after an install or a driver update,
// and the start-up phases of the cold start. Each line ends with `goal`;
// each start's figure is checked against `goalMs` (under it to meet it).
inline void PrintEditorFirstFrames(const std::string& project, const char* goal, double goalMs) {
  auto report = [&](const std::string& figure, const std::string& text) { ReportFirstFrame(figure, text, goalMs); };
  OwnXServer server;
  std::vector<std::string> env;
  std::string where = "the first start on this display";
  if (!server.display.empty()) {
    // The server is new: the program must not use the caller's display.
    env = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY="};
    where = "the first start in a fresh X server (" + server.display + ")";
  }
  std::string why;
  std::string cold = EditorRun(project, why, env);
  if (!why.empty()) {
    std::printf("first frame: %s\n", why.c_str());
    return;
  }
  std::printf("first frame, %s: %s   %s\n", where.c_str(), EditorLine(cold, "first frame").c_str(), goal);
  report("first frame, the first start", EditorLine(cold, "first frame"));
  const std::string warm = EditorFirstFrame(project, env);
  std::printf("first frame, a second start on the same display: %s   %s\n", warm.c_str(), goal);
  report("first frame, a second start", warm);
  char folder[] = "/tmp/bench-first-frame-XXXXXX";
  if (mkdtemp(folder)) {
    std::string base = folder;
    std::vector<std::string> fresh = env;
    fresh.push_back("MESA_SHADER_CACHE_DIR=" + base + "/shader-cache");
    fresh.push_back("XDG_DATA_HOME=" + base + "/data");
    const std::string cleared = EditorFirstFrame(project, fresh);
    std::printf("first frame, a start with empty shader caches: %s   %s\n", cleared.c_str(), goal);
    report("first frame, empty shader caches", cleared);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  std::printf("%s\n", EditorLine(cold, "start-up").c_str());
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
