// A game paused from the editor: the prebuilt player on the demo's
// PlayScene (its sprites animate) with the live channel open, the CPU time
// of its whole process as a share of one core over a few seconds of wall
// time (default 10; the first argument changes it) once "pause" was sent
// (goal < 5 %: a paused game draws its frame again only when the window
// asks for it); the peer is the same game running. Needs a display
// (xvfb-run) for the game's window.
#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "../bench_process_cpu.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  if (!(seconds > 0)) seconds = 10;
  std::signal(SIGPIPE, SIG_IGN);
  if (!std::getenv("DISPLAY")) {
    std::printf("paused game: skipped (no display)\n");
    return 0;
  }
  fs::path dir = fs::temp_directory_path() / ("player_paused_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  Project demo = Project_CreateDemo(dir.string());
  std::string e = Project_Save(demo);
  if (e.empty()) e = Demo_WritePictures(dir.string());
  if (!e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  double running = -1, paused = -1;
  {
    bench_support::Started_Program game({Toolchain_PrebuiltPlayer(), dir.string(), "--scene", "PlayScene", "--live"},
                                        {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}, true);
    game.Send("watch\n");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    running = game.CpuShare(seconds);
    game.Send("pause\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    paused = game.CpuShare(seconds);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (running < 0 || paused < 0) {
    std::printf("paused game: skipped (the player ended)\n");
    return 1;
  }
  std::printf("PlayScene in the player for %.0f s each\n", seconds);
  std::printf("  paused: CPU %5.1f %% of one core (goal < 5 %%)   peer, running: CPU %5.1f %% of one core\n",
              paused * 100, running * 100);
  return 0;
}
