// Draws an editor-sized frame offscreen (thousands of shapes, hundreds of
// images) and prints the per-frame CPU time next to that of an empty frame
// on the same machine. Run by hand, under xvfb-run or with any Vulkan device:
//   bench_orvel_render [frames]
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvel/app/window.h"
#include "orvel/platform/platform.h"
#include "orvel/render/clip.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"

using namespace orvel;

namespace {

// Fills the renderer's batch with a fixed mock editor frame, or with next to nothing, and times
// each frame on the thread's CPU clock and the wall clock. The same paint_editor load goes first
// through an offscreen loop and then through a window's begin and end calls, each with a Renderer
// of its own. Samples gather in a Stats, and print_line sets load against empty. Images must be
// loaded and looked up before painting, and a short warm-up precedes the measured frames.
constexpr uint32_t W = 1600, H = 1000;
constexpr int IMAGES = 250;  // the cache keeps at most 256

double now_ms(clockid_t clk) {
  timespec ts;
  clock_gettime(clk, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Stats {
  std::vector<double> build, frame_cpu, frame_wall;
};

// Picks the nearest rank: with 60 samples the median is index floor(0.5 * 59 + 0.5) = 30 and p95
// is floor(0.95 * 59 + 0.5) = 56. The vector comes by value, so sorting leaves the caller's order
// alone. It must not be empty, because size() - 1 would wrap around.
double pct(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, (size_t)std::floor(p * (double)(v.size() - 1) + 0.5));
  return v[i];
}

// a is the load and b the empty frame. The ratio compares medians only and prints as 0.0 when the
// empty median is zero.
void print_line(const char* what, const std::vector<double>& a, const std::vector<double>& b) {
  double am = pct(a, 0.5), ap = pct(a, 0.95), bm = pct(b, 0.5), bp = pct(b, 0.95);
  std::printf(
      "  %-24s load median %8.3f ms p95 %8.3f ms | empty median %8.3f ms p95 %8.3f ms | ratio "
      "%.1f\n",
      what, am, ap, bm, bp, bm > 0 ? am / bm : 0.0);
}

std::string key(int i) { return "bench/thumb/" + std::to_string(i); }

// Roughly what the editor shows: panels, a scene tree, an inspector, a
// thumbnail grid, a node canvas with wires, tabs and text-sized marks.
void paint_editor(Renderer* r, const std::vector<Image_Entry*>& thumbs) {
  const float bg[4] = {0.02f, 0.02f, 0.025f, 1}, panel[4] = {0.05f, 0.05f, 0.06f, 1};
  const float border[4] = {0.2f, 0.2f, 0.22f, 1}, fg[4] = {0.8f, 0.8f, 0.8f, 1};
  const float accent[4] = {0.1f, 0.3f, 0.9f, 1}, shadow[4] = {0, 0, 0, 0.5f};
  const float no_off[2] = {0, 4};
  const float uv0[2] = {0, 0}, uv1[2] = {1, 1}, white[4] = {1, 1, 1, 1};
  draw_rect(r, {0, 0, (float)W, (float)H}, bg, 0);
  // Side panels: tree rows with icons, labels as glyph-sized quads.
  for (int side = 0; side < 2; ++side) {
    float x0 = side ? W - 320.0f : 0.0f;
    draw_shadow(r, {x0, 40, 320, H - 40.0f}, 8, 12, shadow, no_off);
    draw_rect(r, {x0, 40, 320, H - 40.0f}, panel, 8);
    push_clip(r, {x0, 40, 320, H - 40.0f});
    for (int row = 0; row < 40; ++row) {
      float y = 48 + row * 23.0f;
      if (row % 7 == 0) draw_rect(r, {x0 + 4, y, 312, 22}, accent, 4);
      draw_rect_outline(r, {x0 + 8, y + 3, 16, 16}, 1, border, 3);
      for (int g = 0; g < 18; ++g) draw_rect(r, {x0 + 30 + g * 7.0f, y + 6, 6, 10}, fg, 0);
    }
    pop_clip(r);
  }
  // Thumbnail grid with every image.
  push_clip(r, {330, 640, W - 660.0f, 350});
  // There are 25 to a row, so image 249 lands in column 24, row 9, at x 1224 and y 979. Its 32 px
  // reach 1011, past the clip's bottom edge at 990, so the last row is partly cut off.
  for (int i = 0; i < (int)thumbs.size(); ++i) {
    float x = 336 + (i % 25) * 37.0f, y = 646 + (i / 25) * 37.0f;
    draw_shadow(r, {x, y, 32, 32}, 4, 4, shadow, no_off);
    batch_push_image(r, thumbs[i]->dset, {x, y, 32, 32}, uv0, uv1, white, 4);
  }
  pop_clip(r);
  // Node canvas: nodes with ports, wires as polylines.
  push_clip(r, {330, 40, W - 660.0f, 590});
  for (int n = 0; n < 60; ++n) {
    float x = 340 + (n % 10) * 90.0f, y = 60 + (n / 10) * 90.0f;
    draw_shadow(r, {x, y, 70, 50}, 6, 8, shadow, no_off);
    draw_rect(r, {x, y, 70, 50}, panel, 6);
    draw_rect_outline(r, {x, y, 70, 50}, 1, border, 6);
    for (int p = 0; p < 3; ++p) {
      const float c[2] = {x, y + 12 + p * 13.0f};
      draw_circle(r, c, 4, accent);
      const float c2[2] = {x + 70, y + 12 + p * 13.0f};
      draw_ring(r, c2, 4, 1.5f, fg);
    }
    float wire[8][2];
    // Eight points lead from this node's right edge to x + 90, where the next node of the row
    // begins. Both ends sit at y + 25, level with the middle port, and the sine bends the line by
    // up to 30 px between them.
    for (int k = 0; k < 8; ++k) {
      float t = k / 7.0f;
      wire[k][0] = x + 70 + t * 20;
      wire[k][1] = y + 25 + std::sin(t * 3.14159f) * 30;
    }
    draw_polyline(r, wire, 2, accent);
    // The fourth point, at x + 62, lies inside the triangle of the other three, which makes this
    // arrowhead concave.
    const float tri[][2] = {{x + 60, y + 40}, {x + 66, y + 44}, {x + 60, y + 48}, {x + 62, y + 44}};
    draw_polygon(r, tri, true, fg);
  }
  pop_clip(r);
  // Tabs and toolbar.
  for (int t = 0; t < 12; ++t) {
    draw_rect(r, {t * 130.0f + 4, 4, 124, 32}, t == 3 ? accent : panel, 6);
    for (int g = 0; g < 12; ++g) draw_rect(r, {t * 130.0f + 14 + g * 8.0f, 14, 6, 11}, fg, 0);
  }
}

void run(Renderer* r, const std::vector<Image_Entry*>& thumbs, int frames, bool empty, Stats* s) {
  const float dot[4] = {0, 0, 0, 0};
  for (int f = 0; f < frames; ++f) {
    double w0 = now_ms(CLOCK_MONOTONIC), c0 = now_ms(CLOCK_THREAD_CPUTIME_ID);
    offscreen_begin(r, W, H, 4096);
    if (empty)
      draw_rect(r, {0, 0, 1, 1}, dot, 0);  // the least a frame can submit
    else
      paint_editor(r, thumbs);
    double c1 = now_ms(CLOCK_THREAD_CPUTIME_ID);
    Offscreen_Pixels px;
    // A failed render is only reported. Its times are still stored, so a call adds exactly one
    // sample per frame and pct has something to sort.
    if (!offscreen_render(r, &px)) std::fprintf(stderr, "bench: frame %d produced nothing\n", f);
    double w2 = now_ms(CLOCK_MONOTONIC), c2 = now_ms(CLOCK_THREAD_CPUTIME_ID);
    s->build.push_back(c1 - c0);
    s->frame_cpu.push_back(c2 - c0);
    s->frame_wall.push_back(w2 - w0);
  }
}

// The same load through a window's real frame path (persistent per-slot
// buffers, acquire, submit, present) when a display is there.
bool run_windowed(int frames) {
  if (!std::getenv("DISPLAY") || !platform::init_video()) return false;
  Window win;
  win.handle = platform::create_window("bench", (int)W, (int)H, platform::WINDOW_VULKAN);
  if (!win.handle) return false;
  Renderer r;
  Renderer_Options o;
  o.lazy_present = false;
  bool ok = renderer_init(&r, &win, win.handle, nullptr, o);
  if (ok) {
    std::vector<Image_Entry*> thumbs;
    std::vector<uint8_t> px(64 * 64 * 4, 128);
    for (int i = 0; i < IMAGES; ++i) {
      image_load_pixels(&r, key(i), 64, 64, px, true);
      if (Image_Entry* e = image_cache_get(&r, key(i))) thumbs.push_back(e);
    }
    const float clear[4] = {0, 0, 0, 1};
    Stats load, empty;
    // Pass 0 warms up with 5 loaded frames that are not stored, pass 1 measures the empty frame
    // and pass 2 the load.
    for (int pass = 0; pass < 3; ++pass) {
      Stats* s = pass == 1 ? &empty : &load;
      int n = pass == 0 ? 5 : frames;
      for (int f = 0; f < n; ++f) {
        double w0 = now_ms(CLOCK_MONOTONIC), c0 = now_ms(CLOCK_THREAD_CPUTIME_ID);
        // A refused frame is not retried and leaves no sample, so the vectors may end up shorter
        // than the requested count, or even empty.
        if (!frame_begin(&r, &win, clear)) continue;
        // Build time starts after frame_begin here, whereas the offscreen loop counts
        // offscreen_begin towards it.
        double c1 = now_ms(CLOCK_THREAD_CPUTIME_ID);
        if (pass != 1) paint_editor(&r, thumbs);
        double c2 = now_ms(CLOCK_THREAD_CPUTIME_ID);
        frame_end(&r);
        double w3 = now_ms(CLOCK_MONOTONIC), c3 = now_ms(CLOCK_THREAD_CPUTIME_ID);
        if (pass == 0) continue;
        s->build.push_back(c2 - c1);
        s->frame_cpu.push_back(c3 - c0);
        s->frame_wall.push_back(w3 - w0);
      }
    }
    if (load.build.empty() || empty.build.empty()) {
      ok = false;
    } else {
      std::printf("window %ux%u (present mode %d), %d frames each:\n", W, H, (int)r.present_mode, frames);
      print_line("batch build (CPU)", load.build, empty.build);
      print_line("frame (UI thread CPU)", load.frame_cpu, empty.frame_cpu);
      print_line("frame (wall)", load.frame_wall, empty.frame_wall);
    }
  }
  // Reached after a failed renderer_init too. The renderer was set up on this window's handle, so
  // it goes first.
  renderer_destroy(&r);
  platform::destroy_window(win.handle);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 60;
  if (argc > 1) {
    int v = 0;
    // Leading digits are enough: "80x" gives 80. Text without a number, an overflow, zero or a
    // negative value keeps 60, and 250000 is cut to 100000.
    auto res = std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), v);
    if (res.ec == std::errc() && v > 0) frames = std::min(v, 100000);
  }
  Renderer r;
  Renderer_Options o;
  if (!renderer_init_headless(&r, o)) {
    std::fprintf(stderr, "bench: no Vulkan device\n");
    renderer_destroy(&r);
    return 1;
  }
  std::vector<Image_Entry*> thumbs;
  std::vector<uint8_t> px(64 * 64 * 4);
  for (int i = 0; i < IMAGES; ++i) {
    // A row is 64 * 4 = 256 bytes, so k / 256 is the row number and green rises from 0 to 63 down
    // the image. Red wraps (image 37 gives 259 - 256 = 3), while blue differs for each image, from
    // 255 to 6.
    for (size_t k = 0; k < px.size(); k += 4) {
      px[k] = (uint8_t)(i * 7);
      px[k + 1] = (uint8_t)(k / 256);
      px[k + 2] = (uint8_t)(255 - i);
      px[k + 3] = 255;
    }
    image_load_pixels(&r, key(i), 64, 64, px, true);
  }
  for (int i = 0; i < IMAGES; ++i)
    if (Image_Entry* e = image_cache_get(&r, key(i))) thumbs.push_back(e);

  Stats warm, load, empty;
  run(&r, thumbs, 5, false, &warm);
  run(&r, thumbs, frames, true, &empty);
  run(&r, thumbs, frames, false, &load);
  // One more frame is painted just to read its batch sizes; it is not rendered. Three indices make
  // a triangle.
  offscreen_begin(&r, W, H, 4096);
  paint_editor(&r, thumbs);
  size_t verts = r.cur->batch.vertices.size(), idx = r.cur->batch.indices.size(), ranges = r.cur->batch.ranges.size();

  std::printf("bench_orvel_render: %ux%u offscreen, %d frames each, %d images\n", W, H, frames, IMAGES);
  std::printf("load: %zu vertices, %zu triangles, %zu ranges per frame\n", verts, idx / 3, ranges);
  std::printf("offscreen (a fresh image and a full read-back per frame):\n");
  print_line("batch build (CPU)", load.build, empty.build);
  print_line("frame (UI thread CPU)", load.frame_cpu, empty.frame_cpu);
  print_line("frame (wall)", load.frame_wall, empty.frame_wall);
  renderer_destroy(&r);
  if (!run_windowed(frames)) std::printf("window: no display, windowed figures skipped\n");
  return 0;
}
