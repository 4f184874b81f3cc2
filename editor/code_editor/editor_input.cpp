// Window events into the editor: keys through the keymap (the palette and
// the find bar first while they are open), typed text, mouse clicks, drags
// and the wheel. Positions are surface pixels.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "code_editor/editor.h"
#include "code_editor/editor_language.h"
#include "code_editor/editor_paint.h"
#include "code_editor/find.h"
#include "code_editor/tool_windows.h"

namespace code_editor {

namespace {

uint8_t modsOf(uint16_t m) {
  uint8_t out = 0;
  if (m & KMOD_SHIFT) out |= Mod_Shift;
  if (m & KMOD_CTRL) out |= Mod_Ctrl;
  if (m & KMOD_ALT) out |= Mod_Alt;
  if (m & KMOD_GUI) out |= Mod_Cmd;
  return out;
}

uint8_t modifierKeyBit(SDL_Keycode k) {
  switch (k) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Mod_Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Mod_Ctrl;
    case SDLK_LALT:
    case SDLK_RALT: return Mod_Alt;
    case SDLK_LGUI:
    case SDLK_RGUI: return Mod_Cmd;
    default: return 0;
  }
}

// The buffer position under a point of the text area.
Pos hitText(const Editor& e, float x, float y) {
  float top = e.text_origin[1];
  int64_t row = int64_t(std::floor((y - top) / e.line_height));
  int64_t line = std::clamp<int64_t>(e.scroll_line + std::max<int64_t>(row, 0), 0, buffer_line_count(e.buffer) - 1);
  float rel = (x - e.text_origin[0] - float(editor_gutter_width(e))) / e.char_width;
  int64_t visual = e.scroll_col + int64_t(std::floor(std::max(rel, 0.0f) + 0.5f));
  return {line, byte_col_at_visual(e, line, visual)};
}

// The word at p, start and end; p alone where there is none to select (an
// empty line), so that a double click there leaves just a caret.
std::pair<Pos, Pos> wordRangeAt(const Buffer& b, Pos p) {
  Cursor w;
  w.caret = w.anchor = p;
  cursor_select_word(b, w);
  if (!w.has_selection) return {p, p};
  return {std::min(w.anchor, w.caret), std::max(w.anchor, w.caret)};
}

void dragTo(Editor& e, Pos p) {
  Cursor& c = e.buffer.cursors.back();
  if (e.drag_mode == Drag_Mode::Text) {
    c.caret = p;
  } else if (e.drag_mode == Drag_Mode::Word) {
    auto [ws, we] = wordRangeAt(e.buffer, p);
    auto [os, oe] = wordRangeAt(e.buffer, e.drag_origin);
    if (p < os) {
      c.anchor = oe;
      c.caret = ws;
    } else {
      c.anchor = os;
      c.caret = std::max(we, oe);
    }
  } else if (e.drag_mode == Drag_Mode::Line) {
    int64_t a = e.drag_origin.line, z = p.line;
    int64_t n = buffer_line_count(e.buffer);
    auto lineEnd = [&](int64_t l) {
      return l + 1 < n ? Pos{l + 1, 0} : Pos{l, int64_t(buffer_line(e.buffer, l).size())};
    };
    if (z < a) {
      c.anchor = lineEnd(a);
      c.caret = {z, 0};
    } else {
      c.anchor = {a, 0};
      c.caret = lineEnd(z);
    }
  }
  c.has_selection = c.anchor != c.caret;
}

// A press inside the single selection (both ends included).
bool pressInSelection(const Editor& e, Pos p) {
  if (e.buffer.cursors.size() != 1 || !cursor_has_range(e.buffer.cursors[0])) return false;
  const Cursor& c = e.buffer.cursors[0];
  Pos a = std::min(c.anchor, c.caret), z = std::max(c.anchor, c.caret);
  return !(p < a) && !(z < p);
}

// Drops the dragged selection at `d`: moved, or copied with Ctrl or Alt
// held; one undo step; the first cursor selects the text where it landed.
void finishDragMove(Editor& e, Pos d, uint8_t mods) {
  e.drop_pos = d;
  Buffer& b = e.buffer;
  const Cursor c = b.cursors.front();
  if (!cursor_has_range(c)) return;
  Pos s = std::min(c.anchor, c.caret), z = std::max(c.anchor, c.caret);
  if (!(d < s) && !(z < d)) return;
  bool copy = (mods & (Mod_Ctrl | Mod_Alt)) != 0;
  std::string t = buffer_text_range(b, s, z);
  int64_t group = buffer_new_group(b);
  Pos from = d, to;
  if (copy) {
    to = buffer_insert_text(b, d.line, d.col, t, group);
  } else if (d < s) {
    buffer_delete_range(b, s, z, group);
    to = buffer_insert_text(b, d.line, d.col, t, group);
  } else {
    to = buffer_insert_text(b, d.line, d.col, t, group);
    buffer_delete_range(b, s, z, group);
    auto shift = [&](Pos p) {
      if (p.line == z.line && p.col >= z.col) return Pos{s.line, p.col - (z.col - s.col)};
      if (p.line > z.line) return Pos{p.line - (z.line - s.line), p.col};
      return p;
    };
    from = shift(from);
    to = shift(to);
  }
  Cursor& first = b.cursors.front();
  first.anchor = from;
  first.caret = to;
  first.has_selection = true;
  editor_ensure_cursor_visible(e);
}

// `clicks` is SDL's count of the presses made in quick succession close
// together (2 for a double click): presses far apart start again at 1.
bool handleMouseDown(Editor& e, float x, float y, uint8_t button, uint8_t clicks, uint8_t mods) {
  e.mouse_pos[0] = x, e.mouse_pos[1] = y;
  if (e.menu_open) {
    Rect m = editor_context_menu_layout(e);
    if (m.contains(x, y)) {
      if (button == SDL_BUTTON_LEFT)
        editor_context_menu_activate(e, int64_t((y - m.y - 4) / e.line_height) + e.menu_scroll);
      return true;
    }
    e.menu_open = false;
  }
  if (button == SDL_BUTTON_RIGHT && !e.palette.palette_open) {
    Rect fb = editor_find_layout(e);
    if (!(fb.w > 0 && fb.contains(x, y)) && y >= e.text_origin[1]) {
      editor_context_menu_open(e, x, y);
      return true;
    }
  }
  int rows = 0;
  Rect pal = editor_palette_layout(e, &rows);
  if (pal.w > 0) {
    if (pal.contains(x, y) && button == SDL_BUTTON_LEFT) {
      int64_t row = int64_t((y - pal.y - 8) / e.line_height) - 1;
      if (row >= 0) editor_palette_run(e, e.palette.palette_scroll + row);
    } else {
      e.palette.palette_open = false;
    }
    return true;
  }
  Rect fb = editor_find_layout(e);
  if (fb.w > 0 && fb.contains(x, y)) {
    e.find.find_focused = true;
    e.find.find_field = e.find.find_replace_shown && y >= fb.y + 2 + e.line_height ? 1 : 0;
    return true;
  }
  if (button == SDL_BUTTON_LEFT && editor_scrollbar_press(e, x, y)) {
    e.menu_open = false;
    return true;
  }
  if (button != SDL_BUTTON_LEFT) return false;
  e.find.find_focused = false;
  Pos p = hitText(e, x, y);
  Buffer& b = e.buffer;
  if (mods & Mod_Alt) {
    Cursor c;
    c.caret = c.anchor = p;
    b.cursors.push_back(c);
    e.drag_mode = Drag_Mode::Text;
    e.drag_origin = p;
    return true;
  }
  if ((mods & Mod_Shift) && clicks <= 1) {
    Cursor& c = b.cursors.front();
    if (!c.has_selection) c.anchor = c.caret;
    c.caret = p;
    c.has_selection = true;
    b.cursors.resize(1);
    e.drag_mode = Drag_Mode::Text;
    return true;
  }
  if (clicks <= 1 && mods == 0 && pressInSelection(e, p)) {
    e.press_pending = true;
    e.press_point[0] = x, e.press_point[1] = y;
    e.press_pos = p;
    return true;
  }
  Cursor c;
  c.caret = c.anchor = p;
  b.cursors.assign(1, c);
  e.drag_origin = p;
  e.drag_mode = clicks == 2 ? Drag_Mode::Word : clicks >= 3 ? Drag_Mode::Line : Drag_Mode::Text;
  if (e.drag_mode != Drag_Mode::Text) dragTo(e, p);
  return true;
}

}  // namespace

Chord sdl_key_to_chord(int32_t k, uint16_t mods) {
  Chord c;
  c.mods = modsOf(mods);
  if (k >= SDLK_a && k <= SDLK_z) {
    c.key = Key(int(Key::A) + (k - SDLK_a));
  } else if (k >= SDLK_0 && k <= SDLK_9) {
    c.key = Key(int(Key::Num0) + (k - SDLK_0));
  } else {
    switch (k) {
      case SDLK_LEFT: c.key = Key::Left; break;
      case SDLK_RIGHT: c.key = Key::Right; break;
      case SDLK_UP: c.key = Key::Up; break;
      case SDLK_DOWN: c.key = Key::Down; break;
      case SDLK_HOME: c.key = Key::Home; break;
      case SDLK_END: c.key = Key::End; break;
      case SDLK_PAGEUP: c.key = Key::PageUp; break;
      case SDLK_PAGEDOWN: c.key = Key::PageDown; break;
      case SDLK_BACKSPACE: c.key = Key::Backspace; break;
      case SDLK_DELETE: c.key = Key::Delete; break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: c.key = Key::Enter; break;
      case SDLK_TAB: c.key = Key::Tab; break;
      case SDLK_ESCAPE: c.key = Key::Escape; break;
      case SDLK_SPACE: c.key = Key::Space; break;
      case SDLK_SLASH: c.key = Key::Slash; break;
      case SDLK_BACKSLASH: c.key = Key::Backslash; break;
      case SDLK_MINUS:
      case SDLK_KP_MINUS: c.key = Key::Minus; break;
      case SDLK_EQUALS:
      case SDLK_PLUS:
      case SDLK_KP_PLUS: c.key = Key::Equals; break;
      case SDLK_LEFTBRACKET: c.key = Key::LeftBracket; break;
      case SDLK_RIGHTBRACKET: c.key = Key::RightBracket; break;
      case SDLK_SEMICOLON: c.key = Key::Semicolon; break;
      case SDLK_QUOTE: c.key = Key::Quote; break;
      case SDLK_COMMA: c.key = Key::Comma; break;
      case SDLK_PERIOD: c.key = Key::Period; break;
      case SDLK_BACKQUOTE: c.key = Key::Grave; break;
      case SDLK_F1: c.key = Key::F1; break;
      case SDLK_F3: c.key = Key::F3; break;
      case SDLK_F4: c.key = Key::F4; break;
      case SDLK_F8: c.key = Key::F8; break;
      case SDLK_F12: c.key = Key::F12; break;
      default: c.key = Key::Unknown; break;
    }
  }
  return c;
}

namespace {

bool handleEvent(Editor& e, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN: {
      if (uint8_t bit = modifierKeyBit(ev.key.keysym.sym)) {
        e.held_mods |= bit;
        return false;
      }
      e.drop_next_text = false;
      Chord c = sdl_key_to_chord(ev.key.keysym.sym, ev.key.keysym.mod);
      // A chord with Ctrl or Cmd never types its character, whether or not
      // anything ran it; with Alt alone it may be a character of the layout.
      bool command_chord = (c.mods & (Mod_Ctrl | Mod_Cmd)) != 0;
      auto ran = [&](bool handled) {
        if (handled && (c.mods & (Mod_Ctrl | Mod_Alt | Mod_Cmd))) e.drop_next_text = true;
        return handled;
      };
      if (command_chord) e.drop_next_text = true;
      if (e.palette.palette_open && c.key != Key::Unknown) return ran(editor_palette_handle_key(e, c.key, c.mods));
      if (e.window != Editor_Window::Text) return ran(tool_window_key(e, c));
      if (c.key == Key::Unknown) return false;
      if (e.menu_open) return ran(editor_context_menu_key(e, c.key));
      if (e.find.find_open && e.find.find_focused && editor_find_handle_key(e, c.key, c.mods)) return ran(true);
      if (editor_language_key(e, c)) return ran(true);
      bool found = false;
      Action a = keymap_resolve(e.keymap, c, &found);
      if (!found) {
        // Plain and shifted printable keys arrive as text input instead.
        return (c.mods & (Mod_Ctrl | Mod_Alt | Mod_Cmd)) == 0;
      }
      // A bound chord runs its command and types nothing, whatever it has.
      e.drop_next_text = true;
      e.last_key_action = a;
      if (e.keys_dry_run) return true;
      if (a == Action::Save || a == Action::SaveAs || a == Action::Open) {
        e.pending_host_action = a;
        return false;
      }
      if (editor_language_action(e, a)) return true;
      return editor_run_action(e, a);
    }
    case SDL_KEYUP:
      e.drop_next_text = false;
      if (uint8_t bit = modifierKeyBit(ev.key.keysym.sym)) e.held_mods &= uint8_t(~bit);
      return false;
    case SDL_TEXTINPUT: {
      std::string_view text(ev.text.text);
      if (text.empty()) return false;
      if (e.drop_next_text) {
        e.drop_next_text = false;
        return true;
      }
      e.menu_open = false;
      e.texts_typed++;
      if (e.palette.palette_open)
        editor_palette_text_input(e, text);
      else if (e.window != Editor_Window::Text)
        tool_window_text(e, text);
      else if (e.find.find_open && e.find.find_focused)
        editor_find_text_input(e, text);
      else {
        editor_type(e, text);
        editor_language_typed(e, text);
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN: {
      uint8_t mods = uint8_t(modsOf(uint16_t(SDL_GetModState())) | e.held_mods);
      if (e.window != Editor_Window::Text && !e.palette.palette_open) {
        tool_window_mouse_down(e, float(ev.button.x), float(ev.button.y), ev.button.button, ev.button.clicks);
        return true;
      }
      if (editor_language_mouse_down(e, float(ev.button.x), float(ev.button.y), ev.button.button, mods)) return true;
      bool taken = handleMouseDown(e, float(ev.button.x), float(ev.button.y), ev.button.button, ev.button.clicks, mods);
      editor_language_mouse_clicked(e, ev.button.button, mods);
      return taken;
    }
    case SDL_MOUSEMOTION:
      e.mouse_pos[0] = float(ev.motion.x), e.mouse_pos[1] = float(ev.motion.y);
      if (e.window != Editor_Window::Text) {
        tool_window_mouse_move(e, float(ev.motion.x), float(ev.motion.y));
        return true;
      }
      editor_language_mouse_move(e, float(ev.motion.x), float(ev.motion.y));
      if (e.scrollbar_drag) {
        editor_scroll_to_track_pos(e, e.scrollbar_drag, float(ev.motion.x), float(ev.motion.y), e.scrollbar_grab);
        return true;
      }
      if (e.press_pending &&
          std::abs(float(ev.motion.x) - e.press_point[0]) + std::abs(float(ev.motion.y) - e.press_point[1]) > 4) {
        e.press_pending = false;
        e.drag_mode = Drag_Mode::Move;
      }
      if (e.drag_mode == Drag_Mode::Move) {
        e.drop_pos = hitText(e, float(ev.motion.x), float(ev.motion.y));
        return true;
      }
      if (e.drag_mode != Drag_Mode::None && (ev.motion.state & SDL_BUTTON_LMASK)) {
        dragTo(e, hitText(e, float(ev.motion.x), float(ev.motion.y)));
        editor_ensure_cursor_visible(e);
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONUP:
      if (e.window != Editor_Window::Text) {
        tool_window_mouse_up(e, ev.button.button);
        return true;
      }
      if (ev.button.button != SDL_BUTTON_LEFT) return false;
      if (e.scrollbar_drag) {
        e.scrollbar_drag = 0;
        return true;
      }
      if (e.drag_mode == Drag_Mode::Move) {
        uint8_t mods = uint8_t(modsOf(uint16_t(SDL_GetModState())) | e.held_mods);
        finishDragMove(e, hitText(e, float(ev.button.x), float(ev.button.y)), mods);
        e.drag_mode = Drag_Mode::None;
        return true;
      }
      if (e.press_pending) {
        e.press_pending = false;
        Cursor c;
        c.caret = c.anchor = e.press_pos;
        e.buffer.cursors.assign(1, c);
        return true;
      }
      if (e.drag_mode != Drag_Mode::None) {
        e.drag_mode = Drag_Mode::None;
        return true;
      }
      return false;
    case SDL_MOUSEWHEEL: {
      int dy = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
      int dx = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.x : ev.wheel.x;
      if (e.window != Editor_Window::Text) {
        if (!e.palette.palette_open) tool_window_wheel(e, dy);
        return true;
      }
      if (editor_language_wheel(e, float(dy))) return true;
      e.scroll_line =
          std::clamp<int64_t>(e.scroll_line - dy * 3, 0, std::max<int64_t>(buffer_line_count(e.buffer) - 1, 0));
      if (dx)
        e.scroll_col = std::clamp<int64_t>(e.scroll_col + dx * 3, 0, std::max<int64_t>(editor_max_visual_width(e), 0));
      return true;
    }
    default: return false;
  }
}

}  // namespace

void editor_key_taken_elsewhere(Editor& e) { e.drop_next_text = true; }

// Every command an event runs is over when it has been handled: what it left
// is what redoing it gives back.
bool editor_handle_event(Editor& e, const SDL_Event& ev) {
  bool consumed = handleEvent(e, ev);
  buffer_end_group(e.buffer);
  return consumed;
}

}  // namespace code_editor
