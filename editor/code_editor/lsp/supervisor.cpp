// Attaching, polling, restarting and giving up on the language server, and
// finding its program.
#include "code_editor/lsp/supervisor.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "code_editor/lsp/messages.h"

namespace code_editor::lsp {

// Attaching starts a client and records its command line, root folder and options in the
// supervisor, which is all a later restart works from. Lsp_Tick then drives everything: it polls
// the client, and on finding it dead sets a deadline that a later tick meets by calling
// Lsp_Respawn, so nothing here sleeps or blocks for the delay. The status is not stored but worked
// out from the flags these functions leave behind. Code_FindOLS is separate from that cycle and
// only yields a path for Lsp_Attach.
const char* Lsp_StatusName(Lsp_Status s) {
  switch (s) {
    case Lsp_Status::Off: return "off";
    case Lsp_Status::Starting: return "starting";
    case Lsp_Status::Running: return "running";
    case Lsp_Status::Restarting: return "restarting";
    case Lsp_Status::Failed: return "failed";
  }
  return "off";
}

Lsp_Status lsp_supervisor_status(const Lsp_Server& s) {
  // The order matters: giving up also clears lsp_enabled, so a later test would report Off, and
  // lsp_enabled stays true while a restart is pending.
  if (s.supervisor.failed) return Lsp_Status::Failed;
  if (s.supervisor.restart_pending) return Lsp_Status::Restarting;
  if (s.lsp_enabled && s.client.initialized) return Lsp_Status::Running;
  if (s.lsp_enabled) return Lsp_Status::Starting;
  return Lsp_Status::Off;
}

namespace {

std::string absoluteFolder(const std::string& folder) {
  std::error_code ec;
  auto p = std::filesystem::absolute(folder.empty() ? std::string(".") : folder, ec);
  return resolve_path(ec ? folder : p.string());
}

// stat follows symbolic links, so a link to a program counts. Execute permission is not looked at
// here; searchPath tests it separately.
bool isProgramFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string searchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    // For the last entry colon is npos, and substr then takes all that remains.
    std::string_view dir = rest.substr(0, colon);
    // An empty or relative entry would mean the working folder: skipped.
    if (!dir.empty() && dir[0] == '/') {
      std::string full = std::string(dir) + "/" + name;
      if (isProgramFile(full) && ::access(full.c_str(), X_OK) == 0) return full;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string Lsp_ExecutableFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from n.
  std::string exe(buf, size_t(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string Code_FindOLS(const std::string& configured, const std::string& exe_path) {
  if (!configured.empty()) {
    std::string p = configured;
    if (p.rfind("~/", 0) == 0) {
      const char* home = std::getenv("HOME");
      if (!home || !*home) return {};
      // substr(1) keeps the slash: with HOME=/home/u, "~/bin/ols" becomes "/home/u/bin/ols".
      p = std::string(home) + p.substr(1);
    }
    if (p.find('/') == std::string::npos) return searchPath(p);
    if (p[0] != '/') return {};  // relative to the working folder: never
    // A configured path that doesn't exist ends the search with an empty result; the places below
    // are tried only when nothing is configured.
    return isProgramFile(p) ? p : std::string();
  }
  if (std::string p = searchPath("ols"); !p.empty()) return p;
  // exe_path is used as a folder: the relative names are appended to it directly.
  std::string dir = exe_path.empty() ? Lsp_ExecutableFolder() : exe_path;
  if (!dir.empty()) {
    for (const char* rel : {"/ols", "/code_editor/third_party/ols/ols", "/../code_editor/third_party/ols/ols",
                            "/../../code_editor/third_party/ols/ols"}) {
      std::string p = dir + rel;
      if (isProgramFile(p)) return resolve_path(p);
    }
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string ext = std::string(home) + "/.local/share/zed/extensions/work/odin";
    if (DIR* d = ::opendir(ext.c_str())) {
      std::string found;
      while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        // readdir gives no particular order, so with several matching folders whichever comes
        // first with the program in it wins.
        if (name.size() < 3 || name.substr(0, 3) != "ols") continue;
        std::string p = ext + "/" + std::string(name) + "/ols-x86_64-unknown-linux-gnu";
        if (isProgramFile(p)) {
          found = p;
          break;
        }
      }
      ::closedir(d);
      if (!found.empty()) return found;
    }
  }
  return {};
}

bool Lsp_Attach(Lsp_Server& s, const std::string& server_path, const std::string& workspace, std::string* log) {
  std::string program = server_path;
  // The server runs in the workspace folder and restarts reuse this path, so a relative one is
  // fixed against the current folder now. A bare name is left as it is.
  if (program.find('/') != std::string::npos && program[0] != '/') {
    std::error_code ec;
    auto p = std::filesystem::absolute(program, ec);
    if (!ec) program = p.string();
  }
  std::string root = absoluteFolder(workspace);
  // Ends any earlier server and clears its failed flag and restart count, so a failed start below
  // leaves the status Off.
  Lsp_Stop(s);
  s.client = client_init();
  std::string err;
  if (!client_start(s.client, {program}, root, &err)) {
    client_destroy(s.client);
    std::string line = "code editor: couldn't start " + server_path;
    std::fprintf(stderr, "%s\n", line.c_str());
    if (log) *log = line + (err.empty() ? "" : ": " + err);
    return false;
  }
  s.client.init_options = std::string(kServerInitOptions);
  s.lsp_enabled = true;
  s.supervisor = Lsp_Supervisor{};
  s.supervisor.args = {program};
  s.supervisor.root = root;
  s.supervisor.init_options = std::string(kServerInitOptions);
  // The first restart window opens at attach. Times given to Lsp_Tick are compared with this one
  // and must come from the same clock.
  s.supervisor.window_start = Lsp_NowNanos();
  client_initialize(s.client, file_uri(root));
  return true;
}

bool Lsp_Respawn(Lsp_Server& s, std::string* log) {
  if (s.supervisor.args.empty()) return false;
  client_destroy(s.client);
  s.client = client_init();
  s.client.init_options = s.supervisor.init_options;
  s.lsp_enabled = true;
  std::string err;
  if (!client_start(s.client, s.supervisor.args, s.supervisor.root, &err)) {
    // With the client marked dead and lsp_enabled true, the next tick takes this for another
    // death, so failed starts use up the same restart allowance as crashes.
    client_mark_dead(s.client, err);
    if (log) *log = "code editor: couldn't start " + s.supervisor.args[0] + ": " + err;
    return false;
  }
  client_initialize(s.client, file_uri(s.supervisor.root));
  return true;
}

Lsp_Tick_Result Lsp_Tick(Lsp_Server& s, int64_t now) {
  Lsp_Tick_Result r;
  if (!s.lsp_enabled) return r;
  client_poll(s.client, now);
  Lsp_Supervisor& sup = s.supervisor;
  if (!s.client.dead || sup.args.empty()) return r;
  // The client stays dead during the wait; without this branch every tick would count a new death
  // and push the deadline back.
  if (sup.restart_pending) {
    if (now >= sup.restart_at) {
      sup.restart_pending = false;
      // Counted before the outcome is known, so a failed respawn also lengthens the next delay.
      ++sup.restarts;
      r.restarted = Lsp_Respawn(s, &r.log);
      if (r.restarted) r.log = "language server restarted (" + sup.args[0] + ")";
    }
    return r;
  }
  r.died = true;
  ++sup.crashes;
  std::string why = s.client.dead_reason.empty() ? std::string("it stopped") : s.client.dead_reason;
  int64_t delay = kRestartBaseNanos;
  // A death more than a minute after the window opened starts a new window with the count at zero
  // and the shortest delay.
  if (now - sup.window_start > kRestartWindowNanos) {
    sup.window_start = now;
    sup.restarts = 0;
  } else if (sup.restarts >= kMaxRestartsPerWindow) {
    // The args are kept, but with lsp_enabled off later ticks return at once, until Lsp_Attach
    // starts over.
    sup.failed = true;
    client_destroy(s.client);
    s.client = client_init();
    s.lsp_enabled = false;
    r.gave_up = true;
    r.log = "language server failed: it stopped " + std::to_string(sup.restarts + 1) + " times within a minute (" +
            why + "); not restarted";
    return r;
  } else {
    // Doubles with each restart in the window: restarts 0, 1, 2 give 250, 500, 1000 ms. The limit
    // above keeps the shift small.
    delay = kRestartBaseNanos << sup.restarts;
  }
  sup.restart_at = now + delay;
  sup.restart_pending = true;
  r.log = "language server stopped (" + why + "); restarting in " + std::to_string(delay / 1000000) + " ms";
  return r;
}

void Lsp_Stop(Lsp_Server& s) {
  client_destroy(s.client);
  s.supervisor = Lsp_Supervisor{};
  s.lsp_enabled = false;
}

}  // namespace code_editor::lsp
