// The editor's views in a window without a GPU (support/orvel/cpu_window.h):
// each frame builds the view from `build`, lays it out and paints it, and
// hands the messages it sent to `on_msg`; the pointer and the keyboard are
// driven like a user's.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "editor/store/msg.h"
#include "support/orvel/cpu_window.h"
#include "support/orvel/frame.h"

namespace test_support {

struct Editor_Window : View_Window<ambervane_editor::Msg> {
  std::function<orvel::View()> build;
  std::function<void(const ambervane_editor::Msg&)> on_msg = [](const ambervane_editor::Msg&) {};

  Editor_Window(uint32_t w, uint32_t h) : View_Window(w, h) {}
  void frame() { step(build, on_msg); }
  void two_frames() {
    frame();
    frame();
  }
  // A click in the middle of r (pressed in one frame, released in the next).
  void click(orvel::Rect r) { click_at(*this, r.x + r.w / 2, r.y + r.h / 2); }
  // Clicks the widget under this key, selects all its text and types.
  void type_into(std::string_view key, std::string_view text) {
    click(rect_of(key));
    select_all_and_type(*this, text);
  }
};

}  // namespace test_support
