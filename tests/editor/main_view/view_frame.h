// A window without a GPU for the editor's views: theme, input, widget store
// and message list behind an editor context, driven a frame at a time the
// way the run loop drives them (store bookkeeping first, pass reset last).
// The tests and the scene tree panel's bench share it.
#pragma once

#include <string>
#include <vector>

#include "../../orvel/widgets/widget_rig.h"
#include "editor/core/msg.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

namespace view_test {

struct ViewFrame {
  orvel::Theme theme = rig::test_theme();
  orvel::Labels labels;
  orvel::Input input;
  orvel::Widget_Store store;
  std::vector<ambervane_editor::Msg> msgs;
  orvel::Ctx<ambervane_editor::Msg> ctx;

  ViewFrame() {
    orvel::widget_store_init(store);
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &store;
    ctx.msgs = &msgs;
  }
  ~ViewFrame() { orvel::widget_store_destroy(store); }
  ViewFrame(const ViewFrame&) = delete;
  ViewFrame& operator=(const ViewFrame&) = delete;

  // The store's bookkeeping for this pass's input.
  void begin() {
    orvel::Frame_Input fi;
    fi.mouse_pos = {input.mouse_pos[0], input.mouse_pos[1]};
    fi.left_pressed = input.mouse_pressed[0];
    fi.left_released = input.mouse_released[0];
    fi.left_down = input.mouse_buttons[0];
    store.mouse_pos = fi.mouse_pos;
    orvel::widget_store_begin_frame(store, fi);
    input.mouse_pressed[0] = fi.left_pressed;
    input.mouse_released[0] = fi.left_released;
  }
  // The pass's input cleared and the frame's arena reset.
  void end() {
    orvel::input_reset_pass(input);
    orvel::temp_reset();
  }
  // The queued messages' names, in order; the list is emptied.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const ambervane_editor::Msg& m : msgs) out.emplace_back(ambervane_editor::Msg_TagName(m.tag));
    msgs.clear();
    return out;
  }
  void at(float x, float y) {
    input.mouse_pos[0] = x;
    input.mouse_pos[1] = y;
  }
  void press(int clicks = 1, orvel::Modifiers mods = 0) {
    input.mouse_pressed[0] = input.mouse_pressed_raw[0] = true;
    input.mouse_buttons[0] = true;
    input.mouse_click_count[0] = uint8_t(clicks);
    input.modifiers = mods;
  }
};

}  // namespace view_test
