// ambervane-editor: start-up. Decides installed mode, reads the command
// line, and runs the editor on the UI framework's loop until the user quits.
#include <SDL2/SDL.h>

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/core/init.h"
#include "editor/core/startup.h"
#include "editor/core/update.h"
#include "editor/main_view/workspace_view.h"
#include "editor/settings/settings.h"
#include "engine/formats/scene_reader.h"
#include "orvel/app/app.h"

using namespace ambervane_editor;

namespace {

int64_t g_startNs = 0;

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// With ORVEL_BENCH_FRAMES set: how long the first frame took from the start.
void onFrameCycle(uint64_t cycles, void*) {
  if (cycles != 1) return;
  double ms = double(monotonicNs() - g_startNs) / 1e6;
  std::printf("ambervane-editor: first frame %.1f ms after start\n", ms);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  g_startNs = monotonicNs();
  Launch_SetArgs(argc, argv);
  if (Editor_Installed()) Editor_SetupBundle();
  SDL_SetHint("SDL_APP_NAME", "Ambervane Editor");

  LaunchArgs args = parseArgs();
  if (!args.exportTarget.empty()) {
    std::fprintf(stderr, "Export %s: headless export is not built yet\n", args.exportTarget.c_str());
    return 1;
  }
  if (!args.scriptPath.empty()) {
    std::string text;
    if (!ambervane::ReadWholeFile(args.scriptPath, text)) {
      std::fprintf(stderr, "[script] can't read %s: %s\n", args.scriptPath.c_str(), std::strerror(errno));
      return 1;
    }
    // A script that cannot run cannot pass.
    std::fprintf(stderr, "[script] %s: the UI test driver is not built yet\n", args.scriptPath.c_str());
    return 1;
  }
  SettingsLoad settings = Settings_Load(args.settingsPath);

  orvel::App<State, Msg> app;
  app.title = "Ambervane Editor";
  app.size[0] = 1440;
  app.size[1] = 900;
  app.theme = Settings_Theme(settings.settings);
  app.init = init;
  app.update = update;
  app.view = view;
  app.on_shutdown = onShutdown;
  app.on_close_request = onCloseRequest;
  app.window_flags = 0;

  orvel::Loop_Probe probe;
  const char* bench = std::getenv("ORVEL_BENCH_FRAMES");
  if (bench && *bench) {
    probe.on_frame_cycle = onFrameCycle;
    orvel::loop_set_probe(&probe);
  }
  orvel::run(app);
  return 0;
}
