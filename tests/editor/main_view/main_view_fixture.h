// The editor's whole window built, laid out and painted without a GPU, frame
// by frame as the run loop does it: messages the view sends go through the
// editor's update after each frame, and widgets are found by their keys.
#pragma once

#include <string>
#include <vector>

#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/workspace_view.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"
#include "support/orvel/thread_job.h"

namespace main_view_test {

using namespace ambervane_editor;

struct Window : test_support::Editor_Window {
  std::vector<Msg> sent;  // everything the view sent, for the test to read
  State s = core_test::makeState(1);

  explicit Window(uint32_t w = 1280, uint32_t h = 800) : Editor_Window(w, h) {}
  void frame() {
    step([&] { return view(s, &ctx); },
         [&](const Msg& m) {
           sent.push_back(m);
           test_support::discard_thread_jobs(update(s, m));
         });
  }
  void key(orvel::Key k) {
    input.keys_pressed.add(k);
    frame();
  }
  void click(orvel::Rect r, orvel::Mouse_Button b = orvel::Mouse_Button::Left) {
    unsigned i = unsigned(b);
    input.mouse_pos[0] = r.x + r.w / 2;
    input.mouse_pos[1] = r.y + r.h / 2;
    frame();
    input.mouse_pressed[i] = input.mouse_pressed_raw[i] = true;
    input.mouse_buttons[i] = true;
    input.mouse_click_count[i] = 1;
    frame();
    input.mouse_released[i] = true;
    input.mouse_buttons[i] = false;
    frame();
  }
  // The open menu's row with this label, as the popup lays it out.
  orvel::Rect row(std::string_view label) {
    std::span<const orvel::Menu_Item<Msg>> items = ContextMenu_Items(s);
    orvel::Rect out{};
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].label == label)
        out =
            orvel::popup_menu_row_rect(&ctx, orvel::menu_rows(items), {s.contextMenu.at.x, s.contextMenu.at.y}, int(i));
    orvel::temp_reset();
    return out;
  }
  template <class T>
  int count() const {
    int n = 0;
    for (const Msg& m : sent)
      if (Msg_Get<T>(m)) ++n;
    return n;
  }
};

}  // namespace main_view_test
