// A window without a GPU for the inspector's views: builds a view each
// frame from the caller's function, paints it, hands the messages it sent
// to the caller, and drives the pointer and the keyboard like a user.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../editor_window.h"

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

struct ViewWindow : editor_test::EditorWindow {
  std::function<orvel::View()> build;
  std::function<void(const ambervane_editor::Msg&)> onMsg;

  ViewWindow(uint32_t w, uint32_t h) : EditorWindow(w, h) {}
  void frame() { step(build, onMsg); }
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
  void click(orvel::Rect r) { clickAt(*this, r.x + r.w / 2, r.y + r.h / 2); }
  // Clicks the widget, selects all its text and types.
  void typeInto(const std::string& key, const char* text) {
    click(rectOf(key));
    selectAllAndType(*this, text);
  }
};

}  // namespace inspector_test
