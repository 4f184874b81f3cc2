// The audio mixer and shader figures of the editor, each printed with its
// goal and its peer in one run:
// - the full engine mix (8 buses x 4 effects, 32 tracks, 1,024-frame blocks)
//   while the editor's preview plays a sound through a bus with effects on
//   the audio device, against the same mix without it (goal <= 5 % of the
//   block's real time);
// - the Mixer tab with 8 buses and the preview's meters moving, built,
//   laid out and painted as a frame does it (goal <= 1 ms a frame);
// - the compile pass over 100 shaders whose bundles are current (goal
//   <= 1 ms);
// - compiling one shader against running the same three programs from a
//   shell script (goal <= 1.1 times the script).
// Run it with SDL_AUDIODRIVER=dummy (or disk) when there is no sound card.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_busy_mix.h"
#include "../bench_report.h"
#include "../bench_thread_time.h"
#include "editor/build_run/toolchain.h"
#include "editor/mixer/view/mixer_panel.h"
#include "editor/shader/update/shader_compile_pass.h"
#include "editor/shader/update/shader_edit.h"
#include "editor/store/audio_preview.h"
#include "editor/store/state.h"
#include "engine/mixer/audio_bus.h"
#include "engine/shader/shader_compile.h"
#include "orvel/render/renderer.h"
#include "support/files.h"
#include "support/orvel/cpu_window.h"
#include "support/run.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The engine's busy mix in memory; the median microseconds of a block, of
// the mixing thread's own CPU time (other programs on a shared machine don't
// count in it; the preview's device thread, meanwhile, shares the caches).
double engineMix() {
  const int block = 1024;
  bench::BusyMix mix;
  std::vector<float> out(size_t(block) * 2);
  std::vector<double> us;
  for (int i = 0; i < 1500; ++i) {
    const double t0 = bench_support::ThreadMs();
    ambervane::MIX_Generate(mix.mixer, out.data(), block);
    us.push_back(1e3 * (bench_support::ThreadMs() - t0));
  }
  return median(us);
}

State mixerState(const std::string& folder) {
  State s;
  s.project.name = "Bench";
  s.project.folder = folder;
  s.project.buses = Buses_FromData({});
  for (int b = 1; b < 8; ++b) {
    BusDef d;
    d.name = "Bus" + std::to_string(b);
    d.effectCount = 4;
    for (int e = 0; e < 4; ++e) {
      d.effects[size_t(e)] = ambervane::AUDIO_EFFECT_DEFAULTS;
      d.effects[size_t(e)].kind = ambervane::AudioEffectKind(e);
    }
    s.project.buses.push_back(d);
  }
  s.layout.workspaceSize = {1600, 900};
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Mixer;
  return s;
}

double shellScript(const std::string& script) {
  auto t0 = Clock::now();
  std::string out;
  test_support::run_tool({"/bin/sh", script}, out, true);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main() {
  test_support::Temp_Dir d("ambervane-bench-mixer");
  // A ten-second sound for the preview, made here.
  const std::string sound = d / "long.wav";
  {
    std::string out;
    test_support::run_tool({"/usr/bin/sox", "-n", "-r", "48000", "-c", "2", sound, "synth", "10", "sine", "440"}, out,
                           true);
  }
  const double alone = engineMix();
  State s = mixerState(d.str());
  AudioPreview_PlayFile(s, sound, AudioPreviewSettings{1, 1, 0, "Bus1"});
  const bool playing = AudioPreview_Status().playing;
  const double withPreview = engineMix();
  const double realUs = 1e6 * 1024 / 48000;
  std::printf(
      "engine mix, 8 buses x 4 effects, 32 tracks: %.2f %% of a block's real time with the editor's preview "
      "%s (goal <= 5 %%; peer: %.2f %% without it)\n",
      100 * withPreview / realUs, playing ? "playing" : "NOT playing (no audio device)", 100 * alone / realUs);
  bench_support::Result("engine mix with the preview playing", bench_support::Num(100 * withPreview / realUs, 2, " %"),
                        "<= 5 % of real time", "without it " + bench_support::Num(100 * alone / realUs, 2, " %"),
                        playing && 100 * withPreview / realUs <= 5);

  // The Mixer tab, its meters moving while the preview plays.
  test_support::View_Window<Msg> w(1400, 360);
  std::vector<double> frameMs;
  for (int f = 0; f < 210; ++f) {
    auto t0 = Clock::now();
    orvel::batch_reset(&w.win.t);
    w.step([&] { return MixerPanel(&w.ctx, s); }, [](const Msg&) {});
    if (f >= 10) frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::printf(
      "Mixer tab, 8 buses, meters moving: %.3f ms per frame (goal <= 1 ms; peer: the Dialogue tab's 2 ms "
      "goal)\n",
      median(frameMs));
  bench_support::Result("Mixer tab, 8 buses, meters moving", bench_support::Num(median(frameMs), 3, " ms"), "<= 1 ms",
                        "", median(frameMs) <= 1);
  AudioPreview_Shutdown();

  // 100 shaders whose bundles are current.
  ShaderToolsLookup tools = Toolchain_ShaderTools();
  if (!tools.found) {
    std::printf("shader figures: no glslang and shadercross beside the program\n");
    return 0;
  }
  fs::create_directories(d.path / "assets/shaders");
  State shaders = mixerState(d.str());
  const std::string first = d / "assets/shaders/s0.frag";
  test_support::write_file(first, std::string(kShaderTemplate));
  std::string error = ambervane::Shader_CompileFile(first, "assets/shaders/s0.frag", d / "scratch", tools.tools.glslang,
                                                    tools.tools.shadercross);
  if (!error.empty()) std::printf("compile failed: %s\n", error.c_str());
  const std::string bundle = test_support::read_file(first + ".shader");
  for (int i = 0; i < 100; ++i) {
    const std::string rel = "assets/shaders/s" + std::to_string(i) + ".frag";
    if (i > 0) {
      test_support::write_file(d / rel, std::string(kShaderTemplate));
      test_support::write_file(d / (rel + ".shader"), bundle);
    }
    shaders.project.assets.push_back(AssetDef{rel, AssetKind::Shader});
  }
  std::vector<double> passUs;
  for (int i = 0; i < 200; ++i) {
    auto t0 = Clock::now();
    Shaders_Compile(shaders);
    passUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::printf("shader pass over 100 current shaders: %.3f ms (goal <= 1 ms; peer: one compile, below)\n",
              median(passUs) / 1000);
  bench_support::Result("shader pass over 100 current shaders", bench_support::Num(median(passUs) / 1000, 3, " ms"),
                        "<= 1 ms", "", median(passUs) / 1000 <= 1);

  // One compile against the three programs from a shell script.
  const ambervane::ShaderScratch p = ambervane::Shader_ScratchPaths(d / "scratch", "assets/shaders/s0.frag");
  const std::string script = d / "compile.sh";
  test_support::write_file(script, "'" + tools.tools.glslang + "' -V -S frag '" + p.copy + "' -o '" + p.spirv +
                                       "' >/dev/null\n'" + tools.tools.shadercross + "' '" + p.spirv +
                                       "' -s SPIRV -d MSL -t fragment -o '" + p.msl + "'\n'" + tools.tools.shadercross +
                                       "' '" + p.spirv + "' -s SPIRV -d JSON -t fragment -o '" + p.reflection + "'\n");
  // Interleaved, so that the load of a busy machine falls on both alike.
  std::vector<double> scriptRuns, compileMs;
  for (int i = 0; i < 15; ++i) {
    scriptRuns.push_back(shellScript(script));
    auto t0 = Clock::now();
    ambervane::Shader_CompileFile(first, "assets/shaders/s0.frag", d / "scratch", tools.tools.glslang,
                                  tools.tools.shadercross);
    compileMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const double scriptMs = median(scriptRuns);
  std::printf(
      "compiling one shader: %.1f ms, %.2f times the three programs run from a shell script (%.1f ms; goal "
      "<= 1.1 times)\n",
      median(compileMs), median(compileMs) / scriptMs, scriptMs);
  bench_support::Result("compiling one shader", bench_support::Num(median(compileMs), 1, " ms"),
                        "<= 1.1x the shell script",
                        "the three programs from a script " + bench_support::Num(scriptMs, 1, " ms"),
                        median(compileMs) <= 1.1 * scriptMs);
  return 0;
}
