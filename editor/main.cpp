// ambervane-editor: start-up. Decides installed mode, reads the command
// line, and runs the editor on the UI framework's loop until the user quits.
#include <SDL2/SDL.h>

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/build_run/export_headless.h"
#include "editor/build_run/toolchain.h"
#include "editor/shell/init.h"
#include "editor/shell/startup.h"
#include "editor/store/update.h"
#include "editor/gpu/code_link.h"
#include "editor/gpu/preview_link.h"
#include "editor/main_view/workspace_view.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_reference.h"
#include "editor/script_driver/script_render.h"
#include "editor/settings/settings.h"
#include "editor/viewport/last_render.h"
#include "engine/formats/scene_reader.h"
#include "orvel/app/app.h"
#include "orvel/platform/startup_marks.h"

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
  orvel::platform::startup_marks_print(stdout, "ambervane-editor: ", g_startNs);
  std::fflush(stdout);
}

// With a test script, the driver takes its step before each frame's view
// is built, so its messages join this frame and its input the next.
orvel::View scriptedView(const State& s, orvel::Ctx<Msg>* ctx) {
  ScriptDriver_Frame(s, ctx);
  return view(s, ctx);
}

}  // namespace

int main(int argc, char** argv) {
  g_startNs = monotonicNs();
  Launch_SetArgs(argc, argv);
  if (Editor_Installed()) Editor_SetupBundle();
  SDL_SetHint("SDL_APP_NAME", "Ambervane Editor");

  LaunchArgs args = parseArgs();
  if (args.scriptReference) {
    std::fputs(Script_Reference().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // An empty target name (an unset variable in a build script) is a
  // headless export too, which names the targets it knows and fails.
  if (args.exportRequested) {
    return Export_Headless(args.projectPath, args.exportTarget, args.settingsPath, args.allowOutsideDestination);
  }
  if (!args.scriptPath.empty()) {
    std::string error;
    if (!ScriptDriver_Load(args.scriptPath, &error)) {
      std::fprintf(stderr, "[script] can't read %s: %s\n", args.scriptPath.c_str(), error.c_str());
      return 1;
    }
  }
  SettingsLoad settings = Settings_Load(args.settingsPath);
  orvel::platform::startup_mark("settings");
  SharedGPU_LinkPreview();
  SharedGPU_LinkCode();
  // Test scripts check the viewport's pixels.
  Viewport_KeepLastRender(!args.scriptPath.empty());

  orvel::App<State, Msg> app;
  app.title = "Ambervane Editor";
  app.size[0] = 1440;
  app.size[1] = 900;
  app.theme = Settings_Theme(settings.settings);
  app.init = init;
  app.update = update;
  app.view = args.scriptPath.empty() ? view : scriptedView;
  app.on_shutdown = onShutdown;
  app.on_close_request = onCloseRequest;
  app.window_flags = 0;
  // A test script takes a step a frame: its frames run back to back instead
  // of at the display's rate.
  app.paced = args.scriptPath.empty();
  // The driver's compiled UI pipelines, kept with the editor's other per-user files.
  if (std::string data = Toolchain_DataDir(); !data.empty()) app.pipeline_cache_path = data + "/ui_pipelines.cache";

  orvel::Loop_Probe probe;
  const char* bench = std::getenv("ORVEL_BENCH_FRAMES");
  if (bench && *bench) probe.on_frame_cycle = onFrameCycle;
  // A script may ask for the window's frame as a picture.
  if (!args.scriptPath.empty()) probe.on_frame_painted = [](orvel::Renderer* r, void*) { Script_FramePainted(r); };
  if (probe.on_frame_cycle || probe.on_frame_painted) orvel::loop_set_probe(&probe);
  orvel::run(app);
  // A script that did not reach its end (the window was closed first) fails.
  if (!args.scriptPath.empty()) return ScriptDriver_ExitCode();
  return 0;
}
