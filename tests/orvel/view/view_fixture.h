// A window target without a GPU: painting fills its batch and the paint
// log, measuring uses the fallback text system, and the widget store records
// rectangles, so layout is tested as rectangles.
#pragma once
#include <gtest/gtest.h>

#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/paint/paint_log.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"

namespace orvel {

struct Cpu_Window {
  Renderer r;
  Window_Target t;
  Text text;
  Widget_Store store;
  Paint_Log log;

  explicit Cpu_Window(uint32_t w = 800, uint32_t h = 600, float scale = 1, bool shaping = true) {
    t.fb_size[0] = w;
    t.fb_size[1] = h;
    t.fb_size_px[0] = uint32_t(w * scale);
    t.fb_size_px[1] = uint32_t(h * scale);
    t.scale = scale;
    paint_bind_store(&t, &store);
    widget_store_init(store);
    r.cur = &t;
    r.targets.push_back(&t);
    text_system_init_cpu(&r, &text, shaping);
    batch_reset(&t);
    paint_log_install(&log);
  }
  ~Cpu_Window() {
    paint_bind_store(&t, nullptr);
    paint_log_install(nullptr);
    text_free_cpu(text);
    temp_reset();
  }
  void paint(const View& v, Rect rect) {
    log.clear();
    render_view(&r, &v, rect);
  }
  void paint_root(const View& v) {
    paint(v, {0, 0, float(t.fb_size[0]), float(t.fb_size[1])});
    render_overlays(&r);
  }
  // Records of one kind, in painting order.
  std::vector<Paint_Record> ops(Paint_Op op) const {
    std::vector<Paint_Record> out;
    for (const auto& rec : log.records)
      if (rec.op == op) out.push_back(rec);
    return out;
  }
};

inline View box(float w, float h, Color c = {1, 1, 1, 1}) {
  View_Rect r;
  r.size = {w, h};
  r.color = c;
  return r;
}

inline void expect_rect(const Rect& got, Rect want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

}  // namespace orvel
