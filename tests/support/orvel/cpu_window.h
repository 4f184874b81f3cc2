// A window target without a GPU: painting fills its batch and the paint
// log, measuring uses the fallback text system, and the widget store records
// rectangles, so layout is tested as rectangles and paint records. A
// View_Window drives a view in it frame by frame (frame.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "orvel/paint/paint.h"
#include "orvel/paint/paint_log.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "support/orvel/frame.h"

namespace test_support {

struct Cpu_Window {
  orvel::Renderer r;
  orvel::Window_Target t;
  orvel::Text text;
  orvel::Widget_Store store;
  orvel::Paint_Log log;

  explicit Cpu_Window(uint32_t w = 800, uint32_t h = 600, float scale = 1, bool shaping = true);
  ~Cpu_Window();
  Cpu_Window(const Cpu_Window&) = delete;
  Cpu_Window& operator=(const Cpu_Window&) = delete;

  // Lays out and paints v in rect; the log holds this paint only.
  void paint(const orvel::View& v, orvel::Rect rect);
  // The whole window, then the overlays (popups, tooltips) queued meanwhile.
  void paint_root(const orvel::View& v);
  // Records of one kind, in painting order.
  std::vector<orvel::Paint_Record> ops(orvel::Paint_Op op) const;
};

// The window a View_Window owns, made before the context that points at
// its store.
struct Owned_Window {
  Cpu_Window win;
  Owned_Window(uint32_t w, uint32_t h) : win(w, h) {}
};

// A view in a window of its own, a frame at a time: `step` builds the view,
// lays it out and paints it, then hands each message it sent on.
template <class Msg>
struct View_Window : Owned_Window, Frame_Context<Msg> {
  View_Window(uint32_t w, uint32_t h) : Owned_Window(w, h), Frame_Context<Msg>(&win.store) {
    this->ctx.renderer = &win.r;
  }

  // One frame: `build()` makes the view; each message it sent goes to
  // `deliver` afterwards, in order.
  template <class Build, class Deliver>
  void step(Build&& build, Deliver&& deliver) {
    frame_begin(win.store, this->input);
    orvel::View v = build();
    win.paint_root(v);
    orvel::input_reset_pass(this->input);
    std::vector<Msg> out;
    out.swap(this->msgs);
    for (const Msg& m : out) deliver(m);
    orvel::temp_reset();
  }

  // Where the widget under this key was laid out last (empty when never).
  orvel::Rect rect_of(std::string_view key) const {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it == win.store.states.end() ? orvel::Rect{} : it->second.last_rect;
  }
  // Whether the widget under this key was laid out in the last frame.
  bool laid_out(std::string_view key) const {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it != win.store.states.end() && it->second.last_rect.w > 0 && it->second.last_frame + 1 >= win.store.frame;
  }
  // Whether the last frame drew this text whole, or a text with this part
  // (wrapped lines, or a glyph the test font lacks, split texts).
  bool drew(std::string_view text) const {
    for (const orvel::Paint_Record& r : win.ops(orvel::Paint_Op::Text))
      if (r.text == text) return true;
    return false;
  }
  bool drew_part(std::string_view part) const {
    for (const orvel::Paint_Record& r : win.ops(orvel::Paint_Op::Text))
      if (r.text.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace test_support
