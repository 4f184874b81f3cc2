// The keymap editor window: every action with its chords, filtered by typed
// text, rebinding by recording the next key, removing and resetting; every
// change is saved to keymap.json at once.
#include <algorithm>
#include <cctype>

#include "code_editor/buffer.h"
#include "code_editor/config_files.h"
#include "code_editor/find.h"
#include "code_editor/tool_windows.h"

namespace code_editor {

namespace {

// The cast matters because tolower is undefined for a negative value, which a plain char holding a
// byte from 0x80 up may be.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

// Drawing and the mouse hit test both take the top of row 0 from here, so a click lands on the row
// that is seen. The space above it holds the title, the filter box and the column headings.
float listTop(const Editor& e) { return tool_window_geometry(e).y0 + 4 * e.line_height + 8; }

// Counts only whole rows, after six lines and 8 pixels are set aside: a height of 600 with lines
// of 20 gives 472 / 20, so 23 rows. The result is at least 1, so paging still moves the selection
// in a tiny window.
int64_t visibleRows(const Editor& e) {
  Tool_Geometry g = tool_window_geometry(e);
  return std::max<int64_t>(g.lh > 0 ? int64_t((g.h - 6 * g.lh - 8) / g.lh) : 1, 1);
}

// The save runs first, and its outcome decides with the message what the status line shows.
void saveKeymap(Editor& e, const std::string& message) {
  editor_set_status(e, config_save_status(editor_save_keymap(e), message));
}

// Changes the keymap in memory only; each caller saves once its whole change is made.
void unbindAll(Editor& e, Action a) {
  for (const Chord& c : keymap_chords_for(e.keymap, a)) keymap_unbind(e.keymap, c);
}

// A changed chord can make rows enter or leave a list filtered by key text, so the old index may
// now mean another action. If the action itself is filtered out, the index stays and is only
// clamped.
void reselect(Editor& e, Action a) {
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].action == a) e.keymap_selected = int64_t(i);
  keymap_editor_clamp_scroll(e);
}

void recordChord(Editor& e, Chord c) {
  // Cleared before anything else, so every return below leaves recording mode.
  e.keymap_capturing = false;
  // Only a bare Escape cancels; Escape with a modifier is recorded like other chords.
  if (c.key == Key::Escape && c.mods == 0) return editor_set_status(e, "Recording cancelled");
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  if (e.keymap_selected < 0 || e.keymap_selected >= int64_t(rows.size())) return;
  // The row belongs to the local list, so its action and title stay valid while the keymap changes
  // below.
  const Keymap_Row& row = rows[size_t(e.keymap_selected)];
  if (!e.keymap_capture_add) unbindAll(e, row.action);
  // The chord is looked up before it is bound, since afterwards it would resolve to the new action
  // and the message could not name the old one.
  bool found = false;
  Action was = keymap_resolve(e.keymap, c, &found);
  std::string msg = chord_text(c) + " now runs " + row.title;
  if (found && was != row.action) msg += " (was " + std::string(keymap_action_title(was)) + ")";
  keymap_bind(e.keymap, c, row.action);
  saveKeymap(e, msg);
  reselect(e, row.action);
}

}  // namespace

// The list is built afresh on each call, so a row index holds only while the filter and the keymap
// stay the same. The loop takes in the enum values from MoveLeft to Escape; an action placed
// outside that range is not listed.
std::vector<Keymap_Row> editor_keymap_rows(const Editor& e) {
  Keymap defaults = keymap_default(e.keymap_platform);
  std::string filter = lower(e.keymap_filter);
  std::vector<Keymap_Row> out;
  for (int a = int(Action::MoveLeft); a <= int(Action::Escape); ++a) {
    Keymap_Row r;
    r.action = Action(a);
    r.title = std::string(keymap_action_title(r.action));
    r.chords = keymap_chords_for(e.keymap, r.action);
    // Whole chord lists are compared, so an action stripped of its default chords counts as
    // modified too.
    r.modified = r.chords != keymap_chords_for(defaults, r.action);
    if (!filter.empty()) {
      Palette_Match m;
      // A row stays if its title matches fuzzily or the lowercased text of one of its chords
      // contains the filter. The match details are not used: rows are ordered by title, not by
      // score.
      bool keep = fuzzy_score(r.title, e.keymap_filter, &m);
      for (const Chord& c : r.chords)
        if (!keep && lower(chord_text(c)).find(filter) != std::string::npos) keep = true;
      if (!keep) continue;
    }
    out.push_back(std::move(r));
  }
  std::sort(out.begin(), out.end(), [](const Keymap_Row& a, const Keymap_Row& b) { return a.title < b.title; });
  return out;
}

// Scrolls just far enough to show the selection: with 50 rows, 10 visible, scroll 3 and selection
// 25, the scroll becomes 16 and rows 16 to 25 show. An empty list gives selection 0, which is no
// valid row, so users of the index must still check it against the size.
void keymap_editor_clamp_scroll(Editor& e) {
  int64_t n = int64_t(editor_keymap_rows(e).size()), v = visibleRows(e);
  e.keymap_selected = std::clamp<int64_t>(e.keymap_selected, 0, std::max<int64_t>(n - 1, 0));
  if (e.keymap_selected < e.keymap_scroll) e.keymap_scroll = e.keymap_selected;
  if (e.keymap_selected >= e.keymap_scroll + v) e.keymap_scroll = e.keymap_selected - v + 1;
  e.keymap_scroll = std::clamp<int64_t>(e.keymap_scroll, 0, std::max<int64_t>(n - v, 0));
}

int64_t editor_keymap_row_at(const Editor& e, float y) {
  float L = listTop(e);
  // Tested before the division, because truncation toward zero would turn a point just above the
  // list into row 0.
  if (y < L || e.line_height <= 0) return -1;
  int64_t r = int64_t((y - L) / e.line_height);
  if (r >= visibleRows(e)) return -1;
  // With scroll 5 and lines of 20, a point 45 below the list top is visible row 2 and so index 7.
  int64_t i = e.keymap_scroll + r;
  return i < int64_t(editor_keymap_rows(e).size()) ? i : -1;
}

void editor_keymap_reset_selected(Editor& e) {
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  if (e.keymap_selected < 0 || e.keymap_selected >= int64_t(rows.size())) return;
  const Keymap_Row& row = rows[size_t(e.keymap_selected)];
  // All current chords go first, so ones the user added do not remain beside the defaults. An
  // action without defaults ends up unbound.
  unbindAll(e, row.action);
  for (const Chord& c : keymap_chords_for(keymap_default(e.keymap_platform), row.action))
    keymap_bind(e.keymap, c, row.action);
  saveKeymap(e, "Reset " + row.title);
}

bool keymap_editor_key(Editor& e, Chord c) {
  // Recording takes the chord before the switch sees it, which lets keys such as Enter, Delete or
  // the arrows be bound.
  if (e.keymap_capturing) {
    recordChord(e, c);
    return true;
  }
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  int64_t n = int64_t(rows.size()), v = visibleRows(e);
  bool cmd = (c.mods & (Mod_Ctrl | Mod_Cmd)) != 0;
  switch (c.key) {
    case Key::R:
      if (cmd) editor_keymap_reset_selected(e);
      break;
    case Key::Up: e.keymap_selected = std::max<int64_t>(e.keymap_selected - 1, 0); break;
    case Key::Down: e.keymap_selected = std::min<int64_t>(e.keymap_selected + 1, std::max<int64_t>(n - 1, 0)); break;
    case Key::Home:
      if (cmd) e.keymap_selected = 0;
      break;
    case Key::End:
      if (cmd) e.keymap_selected = std::max<int64_t>(n - 1, 0);
      break;
    case Key::PageUp: e.keymap_selected = std::max<int64_t>(e.keymap_selected - v, 0); break;
    case Key::PageDown:
      e.keymap_selected = std::min<int64_t>(e.keymap_selected + v, std::max<int64_t>(n - 1, 0));
      break;
    case Key::Backspace:
      // Removes the last character whole, however many bytes it has, so the filter is not cut
      // inside a UTF-8 sequence.
      if (!e.keymap_filter.empty())
        e.keymap_filter.resize(
            size_t(int64_t(e.keymap_filter.size()) - utf8_step_back(e.keymap_filter, int64_t(e.keymap_filter.size()))));
      e.keymap_selected = e.keymap_scroll = 0;
      break;
    case Key::Delete:
      // Rows were read before the switch, so the title is still at hand for the message after the
      // unbinding.
      if (e.keymap_selected >= 0 && e.keymap_selected < n) {
        unbindAll(e, rows[size_t(e.keymap_selected)].action);
        saveKeymap(e, "Removed bindings of " + rows[size_t(e.keymap_selected)].title);
      }
      break;
    case Key::Enter:
      // With no row listed there is nothing to bind, so recording does not start. Shift keeps the
      // existing chords and adds the new one.
      if (n > 0) {
        e.keymap_capturing = true;
        e.keymap_capture_add = (c.mods & Mod_Shift) != 0;
      }
      break;
    case Key::Escape:
      // The first Escape clears a filter, and only the next one returns to the text.
      if (!e.keymap_filter.empty()) {
        e.keymap_filter.clear();
        e.keymap_selected = e.keymap_scroll = 0;
      } else {
        e.window = Editor_Window::Text;
      }
      break;
    default: break;
  }
  keymap_editor_clamp_scroll(e);
  return true;
}

void keymap_editor_text(Editor& e, std::string_view text) {
  // Text is ignored while recording, so the filter cannot move another action under the selected
  // index.
  if (e.keymap_capturing) return;
  e.keymap_filter += text;
  e.keymap_selected = e.keymap_scroll = 0;
}

void keymap_editor_mouse_down(Editor& e, float y, int clicks) {
  int64_t row = editor_keymap_row_at(e, y);
  // A click outside the rows changes nothing, and a recording in progress goes on; a click on a
  // row ends it, and a double click starts a new one.
  if (row < 0) return;
  e.keymap_selected = row;
  e.keymap_capturing = false;
  if (clicks >= 2) {
    e.keymap_capturing = true;
    e.keymap_capture_add = false;
  }
}

// Moves the view but not the selection, which may leave the visible part until the next handled
// key scrolls back to it.
void keymap_editor_wheel(Editor& e, int64_t rows_up) {
  int64_t n = int64_t(editor_keymap_rows(e).size());
  e.keymap_scroll = std::clamp<int64_t>(e.keymap_scroll - rows_up, 0, std::max<int64_t>(n - visibleRows(e), 0));
}

void render_keymap_editor(Editor& e, Paint_Surface& s, Code_Font* font) {
  Tool_Geometry g = tool_window_geometry(e);
  const Theme& t = e.theme;
  render_window_title(e, s, font, "Keyboard Shortcuts");
  Rect box{g.x0 + g.cw, g.y0 + 2 * g.lh, g.w - 2 * g.cw, g.lh};
  fill_rect(s, int(box.x), int(box.y), int(box.w), int(box.h), t.gutter_bg);
  if (e.keymap_filter.empty())
    draw_line_text(s, font, e, box.x + 4, box.y, "Type to search commands or keys (e.g. \"comment\", \"cmd+shift\")",
                   t.popup_text_dim);
  else
    draw_line_text(s, font, e, box.x + 4, box.y, e.keymap_filter, t.text_default);
  if (!e.keymap_capturing) {
    // The caret is placed by characters, not bytes, so a two-byte letter moves it one cell. The
    // step is at least 1 so that the loop ends.
    int64_t chars = 0;
    for (int64_t i = 0; i < int64_t(e.keymap_filter.size());
         i += std::max<int64_t>(utf8_step_forward(e.keymap_filter, i), 1))
      ++chars;
    fill_rect(s, int(box.x + 4 + float(chars) * g.cw), int(box.y + 3), 2, int(g.lh - 6), t.cursor);
  }
  float L = listTop(e);
  int64_t v = visibleRows(e);
  draw_line_text(s, font, e, g.x0 + g.cw, L - g.lh - 4, "Command", t.popup_text_dim);
  draw_line_text(s, font, e, g.x0 + 0.55f * g.w, L - g.lh - 4, "Keybinding", t.popup_text_dim);
  draw_line_text(s, font, e, g.x0 + g.w - 9 * g.cw, L - g.lh - 4, "Source", t.popup_text_dim);
  fill_rect(s, int(g.x0), int(L - 3), int(g.w), 1, t.popup_border);
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  bool hover = tool_window_mouse_over(e);
  for (int64_t r = 0; r < v && e.keymap_scroll + r < int64_t(rows.size()); ++r) {
    int64_t i = e.keymap_scroll + r;
    const Keymap_Row& row = rows[size_t(i)];
    float y = L + float(r) * g.lh;
    // The selection's colour wins over the hover colour when the mouse is on the selected row.
    if (i == e.keymap_selected)
      fill_rect(s, int(g.x0), int(y), int(g.w), int(g.lh), t.popup_selected);
    else if (hover && e.mouse_pos[1] >= y && e.mouse_pos[1] < y + g.lh)
      fill_rect(s, int(g.x0), int(y), int(g.w), int(g.lh), t.current_line);
    draw_line_text(s, font, e, g.x0 + g.cw, y, row.title, t.text_default);
    float x = g.x0 + 0.55f * g.w;
    if (e.keymap_capturing && i == e.keymap_selected) {
      draw_line_text(s, font, e, x, y,
                     e.keymap_capture_add ? "Press keys to add... (Esc cancels)" : "Press keys... (Esc cancels)",
                     t.popup_active_param);
    } else if (row.chords.empty()) {
      draw_line_text(s, font, e, x, y, "-", t.popup_text_dim);
    } else {
      for (const Chord& c : row.chords) {
        // Chords starting in the last 13 cells are left out, as the Source column begins 9 cells
        // from the right edge.
        if (x > g.x0 + g.w - 13 * g.cw) break;
        std::string text = chord_text(c);
        float tw = float(text.size()) * g.cw;
        fill_rect(s, int(x - 3), int(y + 2), int(tw + 6), int(g.lh - 4), t.gutter_bg);
        draw_line_text(s, font, e, x, y, text, t.text_keyword);
        x += tw + 2 * g.cw;
      }
    }
    draw_line_text(s, font, e, g.x0 + g.w - 9 * g.cw, y, row.modified ? "User" : "Default",
                   row.modified ? t.text_string : t.popup_text_dim);
  }
  draw_overlay_scrollbar(e, s, {g.x0, L, g.w, float(v) * g.lh}, int64_t(rows.size()), v, e.keymap_scroll);
  render_window_footer(
      e, s, font, "Enter rebind \u00b7 Shift+Enter add \u00b7 Del remove \u00b7 Cmd/Ctrl+R reset \u00b7 Esc close");
}

}  // namespace code_editor
