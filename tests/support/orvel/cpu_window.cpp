/*
 * Wires a renderer, target, text system, widget store and paint log together for painting without
 * a GPU. The constructor binds the store and installs the log; each paint refills that log, and
 * the destructor detaches both before the members go.
 */
#include "support/orvel/cpu_window.h"

#include "orvel/core/temp_arena.h"

namespace test_support {

Cpu_Window::Cpu_Window(uint32_t w, uint32_t h, float scale, bool shaping) {
  t.fb_size[0] = w;
  t.fb_size[1] = h;
  // Pixel size is the logical size times scale, fraction dropped: 801 at 1.5 gives 1201.
  t.fb_size_px[0] = uint32_t(w * scale);
  t.fb_size_px[1] = uint32_t(h * scale);
  t.scale = scale;
  orvel::paint_bind_store(&t, &store);
  orvel::widget_store_init(store);
  r.cur = &t;
  r.targets.push_back(&t);
  orvel::text_system_init_cpu(&r, &text, shaping);
  orvel::batch_reset(&t);
  orvel::paint_log_install(&log);
}

Cpu_Window::~Cpu_Window() {
  orvel::paint_bind_store(&t, nullptr);
  orvel::paint_log_install(nullptr);
  orvel::text_free_cpu(text);
  orvel::temp_reset();
}

void Cpu_Window::paint(const orvel::View& v, orvel::Rect rect) {
  log.clear();
  orvel::render_view(&r, &v, rect);
}

void Cpu_Window::paint_root(const orvel::View& v) {
  // The root rectangle uses logical units, not pixels.
  paint(v, {0, 0, float(t.fb_size[0]), float(t.fb_size[1])});
  orvel::render_overlays(&r);
}

std::vector<orvel::Paint_Record> Cpu_Window::ops(orvel::Paint_Op op) const {
  std::vector<orvel::Paint_Record> out;
  for (const auto& rec : log.records)
    if (rec.op == op) out.push_back(rec);
  return out;
}

}  // namespace test_support
