// A window without a GPU for the editor's views, run as the run loop runs a
// frame: the pointer's state handed to the widget store, the view built,
// laid out and painted, then the messages it sent handed on. Fixtures build
// on it with the view they show and where their messages go.
#pragma once

#include <string>
#include <vector>

#include "../orvel/view/view_fixture.h"
#include "../orvel/widgets/widget_rig.h"
#include "editor/core/msg.h"
#include "orvel/core/input.h"

namespace editor_test {

struct EditorWindow {
  orvel::Cpu_Window win;
  orvel::Theme theme = rig::test_theme();
  orvel::Labels labels;
  orvel::Input input;
  std::vector<ambervane_editor::Msg> msgs;
  orvel::Ctx<ambervane_editor::Msg> ctx;

  EditorWindow(uint32_t w, uint32_t h) : win(w, h) {
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &win.store;
    ctx.msgs = &msgs;
    ctx.renderer = &win.r;
  }
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // One frame: `build()` makes the view; each message it sent goes to
  // `deliver` afterwards, in order.
  template <class Build, class Deliver>
  void step(Build&& build, Deliver&& deliver) {
    orvel::Frame_Input fi;
    fi.mouse_pos = orvel::Vec2{input.mouse_pos[0], input.mouse_pos[1]};
    fi.left_pressed = input.mouse_pressed[0];
    fi.left_released = input.mouse_released[0];
    fi.left_down = input.mouse_buttons[0];
    fi.escape_pressed = input.keys_pressed.has(orvel::Key::Escape);
    orvel::widget_store_begin_frame(win.store, fi);
    win.store.mouse_pos = fi.mouse_pos;
    orvel::View v = build();
    win.paint_root(v);
    orvel::input_reset_pass(input);
    std::vector<ambervane_editor::Msg> out;
    out.swap(msgs);
    for (const ambervane_editor::Msg& m : out) deliver(m);
    orvel::temp_reset();
  }

  // Where the widget under this key was laid out last (empty when never).
  orvel::Rect rectOf(const std::string& key) const {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it == win.store.states.end() ? orvel::Rect{} : it->second.last_rect;
  }
  // Whether the widget under this key was laid out in the last frame.
  bool laidOut(const std::string& key) const {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it != win.store.states.end() && it->second.last_rect.w > 0 && it->second.last_frame + 1 >= win.store.frame;
  }
};

}  // namespace editor_test
