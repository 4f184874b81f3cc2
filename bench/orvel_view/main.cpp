// CPU cost of one editor-sized frame: build, measure and paint a tree of
// about 3,000 views with 500 text runs into a window batch (no GPU), against
// an empty frame, and the same rows nested twice as deep. Prints median and
// p95 per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"

using namespace orvel;

namespace {

// Builds a synthetic editor tree from scratch for each loaded frame, renders it into a hand-filled
// Window_Target and times the whole. tree and row_v make the views from g_labels, the counting
// functions walk finished trees for the summary line, and run drives the frame loop around
// whichever builder it is given. main must fill g_labels and wire the store, target and text
// system to the renderer before the first run. Store, renderer and target are shared by all runs,
// while each text path is set up and freed in turn.
std::vector<std::string> g_labels;
// Extra single-child stacks around every row: doubles the tree's depth.
constexpr int kDeeper = 7;

// Counts v itself plus what lies below it. A view that is none of these five containers counts as
// one.
int count_views(const View& v) {
  int n = 1;
  if (auto* s = v.as<View_Stack>())
    for (const View& c : s->children) n += count_views(c);
  if (auto* w = v.as<View_Wrap_Row>())
    for (const View& c : w->children) n += count_views(c);
  if (auto* f = v.as<View_Flex>(); f && f->child) n += count_views(*f->child);
  if (auto* z = v.as<View_Zone>(); z && z->child) n += count_views(*z->child);
  if (auto* c = v.as<View_Clip>(); c && c->child) n += count_views(*c->child);
  return n;
}

int depth_of(const View& v) {
  int d = 0;
  if (auto* s = v.as<View_Stack>())
    for (const View& c : s->children) d = std::max(d, depth_of(c));
  if (auto* f = v.as<View_Flex>(); f && f->child) d = std::max(d, depth_of(*f->child));
  return d + 1;
}

int count_texts(const View& v) {
  int n = v.kind() == View_Kind::Text || v.kind() == View_Kind::Button ? 1 : 0;
  if (auto* s = v.as<View_Stack>())
    for (const View& c : s->children) n += count_texts(c);
  if (auto* f = v.as<View_Flex>(); f && f->child) n += count_texts(*f->child);
  if (auto* z = v.as<View_Zone>(); z && z->child) n += count_texts(*z->child);
  return n;
}

View rect_v(float w, float h, Color c) {
  View_Rect r;
  r.size = {w, h};
  r.color = c;
  r.radius = 3;
  return r;
}

View text_v(std::string_view s, float size, Color c) {
  View_Text t;
  t.str = s;
  t.size = size;
  t.color = c;
  return t;
}

// One inspector-like row: icon, label, a flexible gap, a value and a swatch;
// every other row also has a button. Wrapped in `extra_depth` single-child
// stacks for the deep variant.
View row_v(int i, int extra_depth) {
  Color fg = {0.9f, 0.9f, 0.9f, 1}, muted = {0.6f, 0.6f, 0.6f, 1};
  View_Spacer gap;
  gap.size = 4;
  std::vector<View> kids = {rect_v(12, 12, {0.3f, 0.5f, 1, 1}), text_v(g_labels[i % g_labels.size()], 13, fg),
                            flex(rect_v(0, 1, {0, 0, 0, 0}), 1), View(gap)};
  // Of the 400 rows, 50 get this second text (1, 9, 17 and so on) and 50 others a button (5, 13,
  // 21 and so on). With 400 labels and 10 titles that makes 510 text runs.
  if (i % 8 == 1) kids.push_back(text_v(g_labels[(i * 7) % g_labels.size()], 12, muted));
  kids.push_back(rect_v(16, 16, {0.8f, 0.4f, 0.2f, 1}));
  if (i % 8 == 5) {
    View_Button b;
    // The id depends only on the label and row number, so the tree rebuilt in each frame carries
    // the same ids.
    b.id = widget_id_from_text(g_labels[i % g_labels.size()]) + uint64_t(i);
    b.label = "Edit";
    b.font_size = 12;
    b.padding = {6, 3};
    b.color = {0.2f, 0.2f, 0.25f, 1};
    b.fg = fg;
    kids.push_back(b);
  }
  View v =
      row(kids, 6, 2, 0, 0, Main_Align::Start, Cross_Align::Center, i % 2 ? Color{0.15f, 0.15f, 0.17f, 1} : Color{});
  // Each turn wraps the previous result once more, and 0 leaves the row bare. With kDeeper the 400
  // rows gain 7 * 400 = 2800 stacks, so the deep tree has many more views as well as more levels.
  for (int d = 0; d < extra_depth; d++) v = col({v}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  return v;
}

View tree(int extra_depth) {
  std::vector<View> panels;
  int rows_per_panel = 40, panels_n = 10;
  for (int p = 0; p < panels_n; p++) {
    std::vector<View> rows;
    rows.push_back(text_v("Panel title", 15, {1, 1, 1, 1}));
    for (int i = 0; i < rows_per_panel; i++) rows.push_back(row_v(p * rows_per_panel + i, extra_depth));
    panels.push_back(
        flex(col(rows, 2, 6, 0, 0, Main_Align::Start, Cross_Align::Stretch, {0.12f, 0.12f, 0.14f, 1}, 6), 1));
  }
  // Five columns of two panels, like docks around a viewport.
  std::vector<View> cols;
  // Column c takes panels 2c and 2c + 1, so the last one needs panels 8 and 9; with fewer than ten
  // panels this would index past the end.
  for (int c = 0; c < 5; c++)
    cols.push_back(
        flex(col({panels[2 * c], panels[2 * c + 1]}, 4, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch), 1));
  return row(cols, 4, 4, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

struct Stats {
  double median_ms, p95_ms;
};

// Runs frames + 20 frames and drops the first 20 as warm-up. build is called inside the timed
// span, so making the tree counts as well as rendering it. frames must be above zero for the
// statistics at the end.
template <class F>
Stats run(Renderer& r, Window_Target& t, Widget_Store& st, int frames, F&& build) {
  std::vector<double> ms;
  for (int f = 0; f < frames + 20; f++) {
    auto t0 = std::chrono::steady_clock::now();
    Frame_Input in;
    widget_store_begin_frame(st, in);
    // Clearing happens at the start of a frame, not the end, so the last frame's geometry stays in
    // t.batch for main to count.
    batch_reset(&t);
    t.frame++;
    t.frame_valid = true;
    View v = build();
    render_view(&r, &v, {0, 0, float(t.fb_size[0]), float(t.fb_size[1])});
    render_overlays(&r);
    t.frame_valid = false;
    temp_reset();
    auto t1 = std::chrono::steady_clock::now();
    if (f >= 20) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  // With 300 samples the median is index 150, the upper of the middle two, and p95 is index 285.
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))]};
}

}  // namespace

int main() {
  const char* words[] = {"Position", "Rotation",      "Scale",       "Visible",      "Modulate",
                         "Z Index",  "Texture",       "Offset",      "Flip H",       "Flip V",
                         "Region",   "Material",      "Script",      "Process Mode", "Collision Layer",
                         "Mask",     "Gravity Scale", "Linear Damp", "Angular Damp", "Custom Integrator"};
  for (const char* w : words) g_labels.push_back(w);
  for (int i = 0; i < 200; i++) g_labels.push_back("Property " + std::to_string(i));

  Renderer r;
  Window_Target t;
  Widget_Store st;
  Text text;
  widget_store_init(st);
  t.fb_size[0] = 1600;
  t.fb_size[1] = 1000;
  t.fb_size_px[0] = 1600;
  t.fb_size_px[1] = 1000;
  t.scale = 1;
  paint_bind_store(&t, &st);
  r.cur = &t;
  r.targets.push_back(&t);
  if (!text_system_init_cpu(&r, &text)) return 1;
  std::printf("text path: %s\n", text.vexa_state ? "shaping (text engine)" : "fallback");

  {
    View a = tree(0), b = tree(kDeeper);
    std::printf("tree: %d views, %d text runs, depth %d; deep tree: %d views, depth %d\n", count_views(a),
                count_texts(a), depth_of(a), count_views(b), depth_of(b));
    temp_reset();
  }
  const int frames = 300;
  // The empty View still goes through the store, the batch reset and both render calls, so this
  // shows the fixed cost of a frame.
  Stats empty = run(r, t, st, frames, [] { return View{}; });
  Stats full = run(r, t, st, frames, [] { return tree(0); });
  Stats deep = run(r, t, st, frames, [] { return tree(kDeeper); });
  std::printf("empty frame:      median %.4f ms  p95 %.4f ms\n", empty.median_ms, empty.p95_ms);
  std::printf("editor tree:      median %.3f ms  p95 %.3f ms\n", full.median_ms, full.p95_ms);
  std::printf("twice as deep:    median %.3f ms  p95 %.3f ms\n", deep.median_ms, deep.p95_ms);
  // The deep tree ran last, so this is its vertex count.
  std::printf("vertices last frame: %zu\n", t.batch.vertices.size());
  text_free_cpu(text);

  // The same frames on the fallback glyph-atlas path, for comparison.
  Text fb;
  // Set up on the same renderer only after the first Text was freed; the target and store carry on
  // from the earlier runs.
  if (!text_system_init_cpu(&r, &fb, false)) return 1;
  Stats full_fb = run(r, t, st, frames, [] { return tree(0); });
  Stats deep_fb = run(r, t, st, frames, [] { return tree(kDeeper); });
  std::printf("fallback path:\n");
  std::printf("editor tree:      median %.3f ms  p95 %.3f ms\n", full_fb.median_ms, full_fb.p95_ms);
  std::printf("twice as deep:    median %.3f ms  p95 %.3f ms\n", deep_fb.median_ms, deep_fb.p95_ms);
  text_free_cpu(fb);
  return 0;
}
