// The demo's PlayScene in the viewport preview while the user does nothing:
// the preview's own loop of waiting for the viewport tick and rendering,
// over a few seconds of wall time (default 10; the first argument changes
// it), the process CPU time taken as a share of one core (goal <= 10 %),
// the renders and the picture changes counted (the picture must still
// animate). The peer is a render at every 30 Hz tick. The renderer is the
// first preview path that works here (lavapipe on the CI machine).
// Then the whole editor program at rest, its window focused, the CPU time
// of its whole process (every thread, the driver's too) as a share of one
// core: with PlayScene shown and animating (goal < 25 %: the window redraws
// only the viewport's picture as it changes), with the still MenuScene
// shown and on its start screen without a project (goal 0 %, under 1 % as
// measured). Needs a display and the editor beside this program.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "../bench_process_cpu.h"
#include "../bench_report.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "editor/store/state.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/scene_signature.h"
#include "engine/core/log.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kTickNs = 33333333;

int64_t clockNs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint64_t pictureHash(const PreviewResult& r) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : r.image) h = (h ^ b) * 1099511628211ull;
  return h;
}

struct Figures {
  double cpuShare = 0;  // of one core
  int64_t renders = 0, changes = 0;
};

// Renders at the first tick and then whenever the viewport would tick:
// `paced` at the preview's next change (never sooner than one tick apart,
// not at all while nothing changes), else at every tick.
Figures idle(const State& state, double seconds, bool paced) {
  Preview_Destroy();
  Figures f;
  PreviewResult r = Preview_Render(state, 800, 600, 1);
  if (!r.ok) return f;
  uint64_t last = pictureHash(r);
  int64_t start = clockNs(CLOCK_MONOTONIC_RAW), end = start + int64_t(seconds * 1e9);
  int64_t cpu0 = clockNs(CLOCK_PROCESS_CPUTIME_ID);
  // The picture hash is this program's way of counting changes, not work
  // the preview does: its CPU time is taken out of the share.
  int64_t counting = 0;
  int64_t tick = start;
  for (;;) {
    int64_t next = tick + kTickNs;
    if (paced) {
      int64_t change = Preview_NextChangeNs();
      next = change < 0 ? end : std::max(next, change);
    }
    if (next >= end) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<int64_t>(0, end - clockNs(CLOCK_MONOTONIC_RAW))));
      break;
    }
    int64_t now = clockNs(CLOCK_MONOTONIC_RAW);
    if (next > now) std::this_thread::sleep_for(std::chrono::nanoseconds(next - now));
    tick = next;
    r = Preview_Render(state, 800, 600, 1);
    ++f.renders;
    int64_t h0 = clockNs(CLOCK_THREAD_CPUTIME_ID);
    uint64_t h = pictureHash(r);
    counting += clockNs(CLOCK_THREAD_CPUTIME_ID) - h0;
    if (h != last) ++f.changes;
    last = h;
  }
  int64_t wall = clockNs(CLOCK_MONOTONIC_RAW) - start;
  f.cpuShare = double(clockNs(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - counting) / double(wall);
  return f;
}

// The editor on `project` (none: its start screen) settled for a few
// seconds, its window given the focus (an unfocused window does not
// animate), then measured over `seconds`; -1 with `why` when it can't run.
double editorAtRest(const std::string& project, double seconds, std::string& why) {
  if (!std::getenv("DISPLAY")) {
    why = "skipped (no display)";
    return -1;
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path() / "ambervane-editor";
  if (ec || access(exe.c_str(), X_OK) != 0) {
    why = "skipped (" + exe.string() + " not built)";
    return -1;
  }
  std::vector<std::string> argv = {exe.string(), "--settings", ""};
  if (!project.empty()) argv.push_back(project);
  // Started in a folder of its own: without a project it writes its sample
  // project into its working folder.
  fs::path folder = fs::temp_directory_path() / ("preview_idle_editor_" + std::to_string(getpid()));
  fs::create_directories(folder, ec);
  std::optional<bench_support::Started_Program> editor;
  editor.emplace(argv, std::vector<std::string>{"SDL_VIDEODRIVER=x11"}, false, folder.string());
  std::this_thread::sleep_for(std::chrono::seconds(4));
  std::string focus =
      "xdotool search --sync --onlyvisible --pid " + std::to_string(editor->pid()) + " windowfocus >/dev/null 2>&1";
  if (std::system(("timeout 10 " + focus).c_str()) != 0) why = " (its window could not be focused)";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double share = editor->CpuShare(seconds);
  if (share < 0) why = "skipped (the editor ended)";
  editor.reset();
  fs::remove_all(folder, ec);
  return share;
}

// The editor's figure and its result line: under `bound` % of one core;
// `peer` names what it is set beside.
void printEditorAtRest(const char* what, const std::string& project, double seconds, const char* goal, double bound,
                       const std::string& peer) {
  std::string why;
  double share = editorAtRest(project, seconds, why);
  const std::string figure = std::string("the whole editor, ") + what;
  if (share < 0) {
    std::printf("  %s: %s\n", figure.c_str(), why.c_str());
    bench_support::Result(figure, why, "< " + bench_support::Goal(bound, " %"), peer, false);
    return;
  }
  std::printf("  %s: CPU %5.1f %% of one core (%s)%s\n", figure.c_str(), share * 100, goal, why.c_str());
  bench_support::AtMost(figure, share * 100, 1, bound, " %", peer, true);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  if (!(seconds > 0)) seconds = 10;
  ambervane::Log_SetSink([](ambervane::LogLevel, std::string_view, void*) {}, nullptr, nullptr);
  fs::path dir = fs::temp_directory_path() / ("preview_idle_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  State state;
  state.project = Project_CreateDemo(dir.string());
  Demo_WritePictures(dir.string());
  state.currentScene = -1;
  for (size_t i = 0; i < state.project.scenes.size(); ++i)
    if (state.project.scenes[i].name == "PlayScene") state.currentScene = int64_t(i);
  if (state.currentScene < 0) {
    std::fprintf(stderr, "the demo has no PlayScene\n");
    return 1;
  }
  state.viewport.zoom = 1;
  state.viewport.size = {800, 600};
  state.viewport.pan = {state.project.gameSize.x / 2, state.project.gameSize.y / 2};
  state.viewport.animate = true;
  Figures paced = idle(state, seconds, true);
  const char* path = preview.path == PreviewPath::Vulkan     ? "Vulkan"
                     : preview.path == PreviewPath::Software ? "software"
                                                             : "shared";
  Figures every = idle(state, seconds, false);
  Preview_Destroy();
  std::printf("PlayScene preview idle for %.0f s, 800 x 600, %s renderer\n", seconds, path);
  std::printf(
      "  redraw at the next change: CPU %5.1f %% of one core (goal <= 10 %%), %lld renders, %lld picture changes\n",
      paced.cpuShare * 100, (long long)paced.renders, (long long)paced.changes);
  std::printf("  peer, a render every tick: CPU %5.1f %% of one core, %lld renders, %lld picture changes\n",
              every.cpuShare * 100, (long long)every.renders, (long long)every.changes);
  const std::string loopAlone = "the preview loop alone " + bench_support::Num(paced.cpuShare * 100, 1, " %");
  bench_support::AtMost("PlayScene preview at rest, redrawn at the next change", paced.cpuShare * 100, 1, 10, " %",
                        "a render every tick " + bench_support::Num(every.cpuShare * 100, 1, " %"));
  // The same project on disk showing the animated scene, then the still
  // one: the editor opens on the first scene of the list.
  auto first = [&](const char* name) {
    std::stable_partition(state.project.scenes.begin(), state.project.scenes.end(),
                          [&](const SceneDef& sc) { return sc.name == name; });
    state.project.startScene = name;
    return Project_Save(state.project);
  };
  std::string saved = first("PlayScene");
  if (!saved.empty()) {
    std::printf("  the whole editor: skipped (%s)\n", saved.c_str());
  } else {
    printEditorAtRest("PlayScene animating", dir.string(), seconds, "goal < 25 %", 25, loopAlone);
    saved = first("MenuScene");
    if (saved.empty()) printEditorAtRest("the still MenuScene", dir.string(), seconds, "goal 0 %, < 1 %", 1, "");
    printEditorAtRest("its start screen, no project", "", seconds, "goal 0 %, < 1 %", 1, "");
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return paced.changes > 0 ? 0 : 1;
}
