// A window without a GPU for the inspector's views: builds a view each
// frame from the caller's function, paints it, hands the messages it sent
// to the caller, and drives the pointer and the keyboard like a user.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../../orvel/view/view_fixture.h"
#include "../../orvel/widgets/widget_rig.h"
#include "editor/core/msg.h"
#include "orvel/core/input.h"

namespace inspector_test {

// Gestures any of the inspector tests' windows make: one with an `input`
// and a `frame()` that builds, lays out and paints with it.
template <class W>
void clickAt(W& w, float x, float y) {
  w.input.mouse_pos[0] = x;
  w.input.mouse_pos[1] = y;
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = true;
  w.input.mouse_buttons[0] = true;
  w.input.mouse_click_count[0] = 1;
  w.frame();
  w.input.mouse_released[0] = true;
  w.input.mouse_buttons[0] = false;
  w.frame();
}
// Ctrl+A in the focused field, then the text typed over the selection.
template <class W>
void selectAllAndType(W& w, const char* text) {
  w.input.keys_pressed.add(orvel::Key::A);
  w.input.modifiers = orvel::mod_bit(orvel::Modifier::Ctrl);
  w.frame();
  w.input.modifiers = 0;
  w.input.text = orvel::temp_string(text);
  w.frame();
}

struct ViewWindow {
  orvel::Cpu_Window win;
  orvel::Theme theme = rig::test_theme();
  orvel::Labels labels;
  orvel::Input input;
  std::vector<ambervane_editor::Msg> msgs;
  orvel::Ctx<ambervane_editor::Msg> ctx;
  std::function<orvel::View()> build;
  std::function<void(const ambervane_editor::Msg&)> onMsg;

  ViewWindow(uint32_t w, uint32_t h) : win(w, h) {
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &win.store;
    ctx.msgs = &msgs;
  }
  void frame() {
    orvel::Frame_Input fi;
    fi.mouse_pos = orvel::Vec2{input.mouse_pos[0], input.mouse_pos[1]};
    fi.left_pressed = input.mouse_pressed[0];
    fi.left_released = input.mouse_released[0];
    fi.left_down = input.mouse_buttons[0];
    orvel::widget_store_begin_frame(win.store, fi);
    orvel::View v = build();
    win.paint_root(v);
    orvel::input_reset_pass(input);
    std::vector<ambervane_editor::Msg> out;
    out.swap(msgs);
    for (const ambervane_editor::Msg& m : out) onMsg(m);
    orvel::temp_reset();
  }
  void twoFrames() {
    frame();
    frame();
  }
  bool drew(std::string_view text) const {
    for (const orvel::Paint_Record& r : win.ops(orvel::Paint_Op::Text))
      if (r.text == text) return true;
    return false;
  }
  // A text drawn with this part (wrapped lines, or a glyph the test font
  // lacks, split or drop parts of a text).
  bool drewPart(std::string_view part) const {
    for (const orvel::Paint_Record& r : win.ops(orvel::Paint_Op::Text))
      if (r.text.find(part) != std::string::npos) return true;
    return false;
  }
  bool laidOut(const std::string& key) const {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it != win.store.states.end() && it->second.last_rect.w > 0 && it->second.last_frame + 1 >= win.store.frame;
  }
  orvel::Rect rectOf(const std::string& key) const {
    auto it = win.store.states.find(orvel::widget_id_from_text(key));
    return it == win.store.states.end() ? orvel::Rect{} : it->second.last_rect;
  }
  void click(orvel::Rect r) { clickAt(*this, r.x + r.w / 2, r.y + r.h / 2); }
  // Clicks the widget, selects all its text and types.
  void typeInto(const std::string& key, const char* text) {
    click(rectOf(key));
    selectAllAndType(*this, text);
  }
};

}  // namespace inspector_test
