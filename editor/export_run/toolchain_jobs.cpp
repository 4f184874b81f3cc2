// The install jobs of the toolchain.
#include "editor/export_run/toolchain_jobs.h"

#include <fmt/format.h>

#include "editor/build_run/toolchain.h"
#include "editor/build_run/toolchain_install.h"
#include "editor/store/console_log.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

// The caller fills this in before the thread starts, so Toolchain_DataDir runs on the caller's
// side and not in the worker.
struct InstallJob {
  std::string dataDir;
};

// Success and failure come back as the same message, so its handler has to look at the problem
// text as well as the path.
Msg odinWork(InstallJob job) {
  OdinInstall r = installOdin(job.dataDir);
  return Msg_Make(Toolchain_Install_Finished{r.problem, r.path});
}

Msg emscriptenWork(InstallJob job) { return Msg_Make(Toolchain_Emscripten_Finished{installEmscripten(job.dataDir)}); }

}  // namespace

Command Toolchain_InstallOdin(State& s) {
  if (s.toolchain.odinInstalling) return {};
  // Set before the command is returned, so a second request finds it already true. Nothing here
  // clears it: until the finished message's handling does, further requests return an empty
  // command.
  s.toolchain.odinInstalling = true;
  s.toolchain.odinProblem.clear();
  logLine(s, LogLevel::Info, fmt::format("Installing Odin {} (about 70 MB)...", kOdinVersion));
  return orvel::cmd_thread<Msg, InstallJob>(InstallJob{Toolchain_DataDir()}, odinWork);
}

Command Toolchain_InstallEmscripten(State& s) {
  if (s.toolchain.emscriptenInstalling) return {};
  s.toolchain.emscriptenInstalling = true;
  s.toolchain.emscriptenProblem.clear();
  // Unlike the Odin install, this one brings the Output tab into view.
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Output;
  // Read once, so the folder named in the log is the one the job gets.
  std::string data = Toolchain_DataDir();
  logLine(
      s, LogLevel::Info,
      fmt::format("Installing Emscripten {} for web exports (about 1 GB, a few minutes; once per machine) into {}...",
                  kEmscriptenVersion, data));
  return orvel::cmd_thread<Msg, InstallJob>(InstallJob{data}, emscriptenWork);
}

}  // namespace ambervane_editor
