// The editor's whole window built, laid out and painted without a GPU, frame
// by frame as the run loop does it: messages the view sends go through the
// editor's update after each frame, and widgets are found by their keys.
#pragma once

#include <string>
#include <vector>

#include "../../orvel/view/view_fixture.h"
#include "../../orvel/widgets/widget_rig.h"
#include "../core/core_fixture.h"
#include "editor/main_view/workspace_view.h"
#include "orvel/core/input.h"

namespace main_view_test {

using namespace ambervane_editor;

struct Window {
  orvel::Cpu_Window win;
  orvel::Theme theme = rig::test_theme();
  orvel::Labels labels;
  orvel::Input input;
  std::vector<Msg> msgs;
  std::vector<Msg> sent;  // everything the view sent, for the test to read
  orvel::Ctx<Msg> ctx;
  State s = core_test::makeState(1);

  explicit Window(uint32_t w = 1280, uint32_t h = 800) : win(w, h) {
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &win.store;
    ctx.msgs = &msgs;
    ctx.renderer = &win.r;
  }
  void frame() {
    orvel::Frame_Input fi;
    fi.mouse_pos = orvel::Vec2{input.mouse_pos[0], input.mouse_pos[1]};
    fi.left_pressed = input.mouse_pressed[0];
    fi.left_released = input.mouse_released[0];
    fi.left_down = input.mouse_buttons[0];
    fi.escape_pressed = input.keys_pressed.has(orvel::Key::Escape);
    orvel::widget_store_begin_frame(win.store, fi);
    win.store.mouse_pos = fi.mouse_pos;
    orvel::View v = view(s, &ctx);
    win.paint_root(v);
    orvel::input_reset_pass(input);
    std::vector<Msg> out;
    out.swap(msgs);
    for (const Msg& m : out) {
      sent.push_back(m);
      update(s, m);
    }
    orvel::temp_reset();
  }
  void key(orvel::Key k) {
    input.keys_pressed.add(k);
    frame();
  }
  orvel::Rect rectOf(const std::string& key) {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it == win.store.states.end() ? orvel::Rect{} : it->second.last_rect;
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
  template <class T>
  int count() const {
    int n = 0;
    for (const Msg& m : sent)
      if (Msg_Get<T>(m)) ++n;
    return n;
  }
};

}  // namespace main_view_test
