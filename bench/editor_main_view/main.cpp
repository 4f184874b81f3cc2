// A full editor frame (view built, laid out and painted into a window batch,
// nothing submitted to the GPU) on a project whose scene has 2,000 nodes and
// whose console holds 100,000 lines, against an empty frame in the same run;
// the same frame while the console scrolls by the wheel; the console of 50
// lines for comparison; and what a still frame leaves for the run loop: an
// idle editor queues no message and asks for no frame, so it draws none.
// The window's renderer is a headless one on the Vulkan device (lavapipe
// where there is no GPU), linked to the scene preview as the editor links
// it, so the viewport shows its preview through the shared target and
// renders only when its key changes. Without a device the preview draws in
// software and its pixels go to an image cache that takes every upload.
// Prints median and p95 CPU time per frame (the thread's own, so other
// programs on the machine do not count), the same for wall-clock time, and
// the preview renders. Last, the frame while the outside programs of the
// assets tools run on worker threads as their jobs do (ffmpeg converting a
// sound, msdf-atlas-gen making a font atlas), against the same frame
// without them (goal: flat, wall-clock median within 1.2 times). First of
// all, the frame of a project whose scenes all show as viewport tabs, 1,000
// against 2,000 of them, as CPU time per tab over a one-scene project's
// frame (goal: the per-tab cost at 2,000 within 1.3 times the one at 1,000).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "editor/assets/font_msdf.h"
#include "editor/assets/sound_convert.h"
#include "editor/store/state.h"
#include "editor/store/update.h"
#include "editor/gpu/preview_link.h"
#include "editor/gpu/shared_gpu.h"
#include "editor/main_view/workspace_view.h"
#include "editor/project/node_list.h"
#include "editor/viewport/preview.h"
#include "engine/core/log.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "support/files.h"
#include "support/run.h"
#include "../bench_report.h"

using namespace ambervane_editor;

namespace {

double threadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Stats {
  double median = 0, p95 = 0;  // CPU time
  double wallMedian = 0, wallP95 = 0;
  int64_t renders = 0;  // of the scene preview, over the measured frames
};

struct Frame {
  orvel::Renderer r;
  orvel::Window_Target own;  // the window's target when there is no device
  orvel::Window_Target* t = nullptr;
  bool device = false;
  orvel::Widget_Store store;
  orvel::Text text;
  orvel::Theme theme;
  orvel::Labels labels;
  orvel::Input input;
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;
  size_t sent = 0;  // messages the last frame queued

  bool init() {
    orvel::widget_store_init(store);
    device = orvel::renderer_init_headless(&r, {});
    if (device) {
      t = r.targets[0];
      SharedGPU_LinkPreview();
    } else {
      orvel::renderer_destroy(&r);
      t = &own;
      r.cur = t;
      r.targets.push_back(t);
      PreviewGPU hooks;
      hooks.updateImage = [](int, int, std::span<const uint8_t>) { return true; };
      hooks.loadImage = [](int, int, std::span<const uint8_t>) { return true; };
      Preview_SetGPU(hooks);
    }
    t->fb_size[0] = t->fb_size_px[0] = 1600;
    t->fb_size[1] = t->fb_size_px[1] = 1000;
    t->scale = 1;
    orvel::paint_bind_store(t, &store);
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &store;
    ctx.msgs = &msgs;
    ctx.renderer = &r;
    return orvel::text_system_init_cpu(&r, &text);
  }

  // One pass of the run loop for a window: bookkeeping, view, paint, then
  // the messages through update.
  template <class Build>
  void pass(State& s, Build&& build) {
    orvel::Frame_Input fi;
    fi.mouse_pos = orvel::Vec2{input.mouse_pos[0], input.mouse_pos[1]};
    orvel::widget_store_begin_frame(store, fi);
    store.mouse_pos = fi.mouse_pos;
    orvel::batch_reset(t);
    // A frame begun: the text caches kept for one frame start afresh (the
    // wrapped lines point into the last frame's arena).
    t->frame++;
    t->frame_begun++;
    t->frame_valid = true;
    orvel::View v = build(s);
    orvel::render_view(&r, &v, {0, 0, float(t->fb_size[0]), float(t->fb_size[1])});
    orvel::render_overlays(&r);
    t->frame_valid = false;
    orvel::input_reset_pass(input);
    std::vector<Msg> out;
    out.swap(msgs);
    sent = out.size();
    for (const Msg& m : out) update(s, m);
    orvel::temp_reset();
  }

  template <class Build, class Before>
  Stats run(State& s, int frames, Build&& build, Before&& before) {
    std::vector<double> cpu, wall;
    int64_t renders = 0;
    for (int f = 0; f < frames + 20; ++f) {
      before(f);
      if (f == 20) renders = preview.renders;
      double c0 = threadMs();
      auto t0 = std::chrono::steady_clock::now();
      pass(s, build);
      auto t1 = std::chrono::steady_clock::now();
      double c1 = threadMs();
      if (f < 20) continue;
      cpu.push_back(c1 - c0);
      wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    auto at = [](std::vector<double>& v, double q) {
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
    };
    return {at(cpu, 0.5), at(cpu, 0.95), at(wall, 0.5), at(wall, 0.95), preview.renders - renders};
  }
};

State benchState(size_t consoleLines, int nodes = 2000) {
  State s;
  s.project.name = "Bench";
  s.project.gameSize = {1280, 720};
  SceneDef scene;
  scene.name = "Main";
  for (int i = 0; i < nodes; ++i)
    Scene_InsertNode(scene, "node" + std::to_string(i), ambervane::SceneNodeKind::Sprite, i == 0 ? -1 : (i - 1) / 4);
  s.project.scenes.push_back(std::move(scene));
  s.primaryNode = 1234;
  s.selection = {1234};
  s.log.reserve(consoleLines);
  for (size_t i = 0; i < consoleLines; ++i)
    s.log.push_back({LogLevel(i % 3), "Line " + std::to_string(i) + ": the build wrote a file and went on"});
  return s;
}

// A project of `scenes` small scenes, each with its viewport tab.
State tabsState(int scenes) {
  State s = benchState(50, 40);
  for (int i = 1; i < scenes; ++i) {
    SceneDef scene;
    scene.name = "Scene" + std::to_string(i);
    Scene_InsertNode(scene, "root", ambervane::SceneNodeKind::Node2D, -1);
    s.project.scenes.push_back(std::move(scene));
  }
  return s;
}

void print(const char* what, Stats st) {
  std::printf("%-44s CPU median %7.4f ms  p95 %7.4f ms | wall median %7.4f ms  p95 %7.4f ms | preview renders %lld\n",
              what, st.median, st.p95, st.wallMedian, st.wallP95, (long long)st.renders);
}

const char* pathName(PreviewPath p) {
  switch (p) {
    case PreviewPath::Shared: return "shared GPU target (the editor's path)";
    case PreviewPath::Vulkan: return "Vulkan on its own device, read back";
    case PreviewPath::Software: return "software, read back";
    default: return "none";
  }
}

// Runs `work` again and again on its own thread until stopped; counts the
// runs that finished.
struct Repeat {
  std::atomic<bool> stop{false};
  std::atomic<int> done{0};
  std::thread thread;
  template <class Work>
  explicit Repeat(Work work)
      : thread([this, work] {
          while (!stop) {
            if (work()) ++done;
          }
        }) {}
  int finish() {
    stop = true;
    thread.join();
    return done;
  }
};

// The editor frame alone, then while ffmpeg and msdf-atlas-gen run beside it.
template <class Build>
void toolJobs(Frame& fr, State& s, int frames, Build&& editor) {
  test_support::Temp_Dir d("bench_tool_jobs");
  const std::string wav = d / "long.wav", ogg = d / "long.ogg", font = d / "ui.ttf", charset = d / "charset.txt";
  test_support::run_program({"sox", "-n", "-r", "48000", "-c", "2", wav, "synth", "60", "sine", "440"});
  std::filesystem::copy_file(test_support::source_path("data/fonts/Inter-Regular.ttf"), font);
  test_support::write_file(charset, kMSDFCharset);
  const std::string msdf = FontMSDF_Tool();
  const bool ffmpeg = std::filesystem::exists("/usr/bin/ffmpeg");
  auto still = [](int) {};
  Stats quiet = fr.run(s, frames, editor, still);
  Repeat converting([&] {
    if (!ffmpeg) return false;
    std::filesystem::remove(ogg);
    return AudioConvert_Work(AudioConvertJob{"/usr/bin/ffmpeg", wav, ogg}).problem.empty();
  });
  Repeat atlases([&] { return !msdf.empty() && FontMSDF_Run(msdf, font, charset).empty(); });
  // Both programs are started before the frames are timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Stats busy = fr.run(s, frames, editor, still);
  int conversions = converting.finish(), made = atlases.finish();
  print("editor frame, nothing running beside it", quiet);
  print("editor frame, ffmpeg and msdf-atlas-gen running", busy);
  std::printf(
      "while they ran: %d conversions of 60 s of sound%s, %d atlases%s; wall median %.2f times the quiet one "
      "(goal: flat, <= 1.2)\n",
      conversions, ffmpeg ? "" : " (no ffmpeg)", made, msdf.empty() ? " (no msdf-atlas-gen)" : "",
      quiet.wallMedian > 0 ? busy.wallMedian / quiet.wallMedian : 0.0);
  bench_support::RatioAtMost("editor frame, ffmpeg and msdf-atlas-gen running, wall median", busy.wallMedian,
                             quiet.wallMedian, 4, " ms", 1.2, "nothing running beside it");
}

}  // namespace

int main(int argc, char** argv) {
  ambervane::Log_SetSink([](ambervane::LogLevel, std::string_view, void*) {}, nullptr);
  Frame fr;
  if (!fr.init()) return 1;
  std::printf("text path: %s; window 1600 x 1000 on %s\n", fr.text.vexa_state ? "shaping (text engine)" : "fallback",
              fr.device ? "a headless Vulkan renderer" : "no device");
  // "--frames N" times N frames per case instead of 300 (for runs under a
  // profiler).
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
  auto editor = [&](const State& s) { return view(s, &fr.ctx); };
  auto still = [](int) {};

  // Many scenes, every one a tab: the strip builds, measures and paints
  // each tab every frame, so the frame grows with them, at best linearly.
  auto tabFrame = [&](int scenes) {
    State many = tabsState(scenes);
    fr.pass(many, editor);
    fr.pass(many, editor);
    return fr.run(many, std::max(1, frames / 5), editor, still);
  };
  Stats one = tabFrame(1), thousand = tabFrame(1000), twoThousand = tabFrame(2000);
  print("editor frame, 1 scene tab", one);
  print("editor frame, 1,000 scene tabs", thousand);
  print("editor frame, 2,000 scene tabs", twoThousand);
  const double perTab1000 = (thousand.median - one.median) / 999 * 1e3;
  const double perTab2000 = (twoThousand.median - one.median) / 1999 * 1e3;
  std::printf("per tab: %.2f us at 1,000 tabs, %.2f us at 2,000; ratio %.2f (goal: <= 1.3)\n", perTab1000, perTab2000,
              perTab1000 > 0 ? perTab2000 / perTab1000 : 0.0);
  bench_support::RatioAtMost("per scene tab at 2,000 tabs", perTab2000, perTab1000, 2, " us", 1.3, "per tab at 1,000");

  State big = benchState(100000);
  State small = benchState(50);
  // Two frames to settle the layout (the workspace measures itself).
  fr.pass(big, editor);
  fr.pass(big, editor);

  Stats empty = fr.run(
      big, frames, [](const State&) { return orvel::View{}; }, still);
  Stats full = fr.run(big, frames, editor, still);
  Stats fifty = fr.run(small, frames, editor, still);

  // The wheel over the console, one step a frame, down and back up through
  // the whole log.
  orvel::Rect area = fr.store.states[orvel::widget_id_from_text("console-scroll")].last_rect;
  fr.input.mouse_pos[0] = area.x + area.w / 2;
  fr.input.mouse_pos[1] = area.y + area.h / 2;
  fr.pass(big, editor);  // the pointer rests on the console
  Stats scrolling = fr.run(big, frames, editor, [&](int f) { fr.input.scroll[1] = f % 200 < 100 ? -500.0f : 500.0f; });
  float offset = orvel::widget_memory<orvel::Scroll_Memory>(
                     std::as_const(fr.store.states[orvel::widget_id_from_text("console-scroll")]))
                     .scroll_y;

  std::printf("scene: 2,000 nodes; console: 100,000 lines; preview: %s\n", pathName(preview.path));
  print("empty frame", empty);
  print("editor frame, 100,000 console lines", full);
  print("editor frame, 50 console lines", fifty);
  print("editor frame, console scrolling by the wheel", scrolling);
  std::printf("console offset after scrolling: %.0f px\n", double(offset));

  // Idle: a still frame after the layout settled queues nothing and asks
  // the run loop for no later frame, so the loop sleeps until an event.
  fr.input.mouse_pos[0] = fr.input.mouse_pos[1] = 0;
  for (int i = 0; i < 5; ++i) fr.pass(big, editor);
  fr.store.next_frame_deadline_ns = 0;
  fr.pass(big, editor);
  std::printf("idle: a still frame queues %zu messages and asks for %s\n", fr.sent,
              fr.store.next_frame_deadline_ns == 0 ? "no further frame (the loop waits for input)" : "another frame");
  bench_support::Result(
      "idle: a still frame's messages and later frame",
      std::to_string(fr.sent) + " messages, " + (fr.store.next_frame_deadline_ns == 0 ? "no frame" : "another frame"),
      "0 messages, no frame", "", fr.sent == 0 && fr.store.next_frame_deadline_ns == 0);
  // A scene of 40 nodes: the frame is the editor's usual one there.
  State light = benchState(50, 40);
  fr.pass(light, editor);
  fr.pass(light, editor);
  toolJobs(fr, light, 120, editor);
  Preview_Destroy();
  SharedGPU_Shutdown();
  orvel::text_free_cpu(fr.text);
  if (fr.device) orvel::renderer_destroy(&fr.r);
  return 0;
}
