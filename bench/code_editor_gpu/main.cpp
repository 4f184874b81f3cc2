// A full repaint of a 1440 x 900 code tab through the shared GPU renderer
// (goal <= 8 ms), with the software repaint of the same tab as the peer.
// Two figures for the GPU path: the painting calls up to the submission
// (what the frame pays), and the same with the target read back, which
// waits for the device to finish. Needs a Vulkan device (lavapipe will do):
//   bench_code_editor_gpu [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "code_editor/editor.h"
#include "code_editor/editor_paint.h"
#include "code_editor/paint_surface.h"
#include "editor/gpu/code_link.h"
#include "editor/gpu/shared_gpu.h"
#include "code_editor/paint_surface.h"
#include "orvel/render/renderer.h"
#include "../bench_code_text.h"
#include "../bench_report.h"

using namespace code_editor;

namespace {

constexpr int kW = 1440, kH = 900;

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(std::atoi(argv[1]), 3) : 30;
  orvel::Renderer ui;
  orvel::Renderer_Options o;
  if (!orvel::renderer_init_headless(&ui, o)) {
    std::printf("no Vulkan device: nothing measured\n");
    return 1;
  }
  ambervane_editor::gpu.frameworkRenderer = &ui;
  ambervane_editor::SharedGPU_LinkCode();
  Code_Font font;
  code_font_open(font, 14);
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, bench_support::CodeSourceText(200000));
  e.show_title_bar = false;
  editor_apply_font(e, font);
  editor_fit(e, kW, kH);

  Paint_Surface soft;
  surface_resize(soft, kW, kH);
  double software = bench_support::MedianMs(runs, [&] { editor_render(e, soft, &font); });

  auto& hooks = code_editor::Paint_GpuTarget();
  auto gpuFrame = [&] {
    Paint_Backend* b = hooks.begin(&ui, kW, kH);
    if (!b) return false;
    Paint_Surface target;
    surface_attach(target, b, kW, kH);
    editor_render(e, target, &font);
    hooks.end();
    return true;
  };
  if (!gpuFrame()) {
    std::printf("the shared GPU renderer could not be made: nothing measured\n");
    return 1;
  }
  double submitted = bench_support::MedianMs(runs, gpuFrame);
  double finished = bench_support::MedianMs(runs, [&] {
    gpuFrame();
    hooks.readPixels(1, 1);
  });
  std::printf(
      "full repaint 1440x900 on the GPU path: %.3f ms to submit, %.3f ms finished (goal <= 8 ms); "
      "software peer %.3f ms\n",
      submitted, finished, software);
  bench_support::AtMost("full repaint 1440x900 on the GPU path, submitted", submitted, 3, 8, " ms",
                        "software " + bench_support::Num(software, 3, " ms"));
  bench_support::AtMost("full repaint 1440x900 on the GPU path, finished", finished, 3, 8, " ms",
                        "software " + bench_support::Num(software, 3, " ms"));
  ambervane_editor::SharedGPU_Shutdown();
  orvel::renderer_destroy(&ui);
  return 0;
}
