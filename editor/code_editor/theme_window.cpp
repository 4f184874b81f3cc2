// The theme editor window: the 38 colours in a list, the selected one in a
// pane with its value, four channel sliders and a preview of code painted
// with the current colours. Committed changes are saved to theme.json.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "code_editor/config_files.h"
#include "code_editor/tool_windows.h"

namespace code_editor {

namespace {

// Edits e.theme in place and paints from it, so a drag or a typed value shows before it is saved.
// The list and the pane are both laid out from tool_window_geometry and split at 0.48 of the
// width, and the mouse code uses the same rectangles as the painting. Handlers reach the colour
// through selectedColor and save on a commit: a key step, a reset, Enter on a valid hex value or
// the end of a drag. The preset in e.theme_base is the reference for the edited count, the stars
// and the reset.
constexpr int kPaneRows = 9;

constexpr const char* kPreview[] = {
    "// Preview",
    "import \"core:fmt\"",
    "Point :: struct { x, y: f32 }",
    "@(private)",
    "scale :: proc(p: Point, k: f32) -> Point {",
    "    return {p.x * k, p.y * k} // fields",
    "}",
    "main :: proc() {",
    "    n := 42",
    "    fmt.println(\"hello\", scale({1, 2}, 0.5), #location())",
    "    if len(\"abc\") > n { return }",
    "}",
};

// Returns a pointer into c, so callers can write through it. An index other than 0 to 2 means
// alpha.
uint8_t* channel(Color& c, int i) {
  switch (i) {
    case 0: return &c.r;
    case 1: return &c.g;
    case 2: return &c.b;
    default: return &c.a;
  }
}

// The clamp keeps theme_field from returning null, which would be dereferenced here.
Color& selectedColor(Editor& e) { return *theme_field(e.theme, std::clamp(e.theme_selected, 0, kThemeFieldCount - 1)); }

Color baseColor(const Editor& e, int field) {
  // A local copy is needed because theme_field takes a theme it may change. The field must be in
  // range, since the result is dereferenced unchecked.
  Theme ref = preset_theme(e.theme_base);
  return *theme_field(ref, field);
}

void saveTheme(Editor& e) {
  std::string err = editor_save_theme(e);
  // An empty string means the save worked, and the status line is then left alone.
  if (!err.empty()) editor_set_status(e, err);
}

int64_t paneScroll(const Editor& e) {
  int64_t rp = 0;
  theme_pane_rect(e, &rp);
  // The stored scroll may be out of date after a resize, so it is clamped on reading without being
  // changed. With 5 rows visible, the 9 pane rows allow a scroll of 0 to 4.
  return std::clamp<int64_t>(e.theme_pane_scroll, 0, std::max<int64_t>(kPaneRows - rp, 0));
}

void setFromPointer(Editor& e, int ch, float x) {
  Rect r = editor_theme_slider_rect(e, ch);
  // In a narrow window the slider's width can fall to zero or below, hence the floor of 1. A
  // pointer halfway along gives 0.5 * 255 + 0.5 = 128.
  float t = std::clamp((x - r.x) / std::max(r.w, 1.0f), 0.0f, 1.0f);
  *channel(selectedColor(e), ch) = uint8_t(std::clamp(int(t * 255 + 0.5f), 0, 255));
}

void drawSwatch(Paint_Surface& s, Color c, const Theme& t, Rect r) {
  if (c.a < 255) {
    // At least one pixel, or the loop over k would never advance past r.w.
    float sq = std::max(std::floor(r.h / 2), 1.0f);
    for (int row = 0; row < 2; ++row)
      for (int k = 0; float(k) * sq < r.w; ++k) {
        uint8_t grey = ((k + row) % 2 == 0) ? 200 : 120;
        float w = std::min(sq, r.w - float(k) * sq);
        // The second row takes the height that is left: 15 pixels split into 7 and 8.
        fill_rect(s, int(r.x + float(k) * sq), int(r.y + float(row) * sq), int(w), int(row ? r.h - sq : sq),
                  {grey, grey, grey, 255});
      }
  }
  fill_rect(s, int(r.x), int(r.y), int(r.w), int(r.h), c);
  fill_rect(s, int(r.x), int(r.y), int(r.w), 1, t.popup_border);
  fill_rect(s, int(r.x), int(r.y + r.h - 1), int(r.w), 1, t.popup_border);
  fill_rect(s, int(r.x), int(r.y), 1, int(r.h), t.popup_border);
  fill_rect(s, int(r.x + r.w - 1), int(r.y), 1, int(r.h), t.popup_border);
}

void drawPreview(Editor& e, Paint_Surface& s, Code_Font* font, float px, float py) {
  Tool_Geometry g = tool_window_geometry(e);
  const Theme& t = e.theme;
  // Half a row below the pane's nine rows. As py already includes the scroll, the preview moves
  // with the pane.
  float P = py + 9.5f * g.lh;
  // Counts the rows that fit, keeping two line heights and 12 pixels free at the bottom.
  int m = std::min(int((g.y0 + g.h - 2 * g.lh - P - 12) / g.lh), 12);
  if (m < 3) return;
  float right = g.x0 + g.w - g.cw;
  fill_rect(s, int(px), int(P), int(right - px), int(float(m) * g.lh + 8), t.background);
  surface_clip(s, int(px), int(P), int(right - px), int(float(m) * g.lh + 8));
  fill_rect(s, int(px), int(P), int(4 * g.cw), int(float(m) * g.lh + 8), t.gutter_bg);
  int state = 0;
  std::vector<Token> toks;
  for (int k = 0; k < m; ++k) {
    float y = P + 4 + float(k) * g.lh;
    // Line and selection backgrounds go down before the text, so that they don't cover it.
    if (k == 8) fill_rect(s, int(px + 4 * g.cw), int(y), int(right - px - 4 * g.cw), int(g.lh), t.current_line);
    char num[8];
    std::snprintf(num, sizeof num, "%d", k + 1);
    // One-digit numbers start a cell further right, so 9 lines up with the last digit of 10.
    draw_line_text(s, font, e, k < 9 ? px + 2 * g.cw : px + g.cw, y, num, t.gutter_text);
    // The text starts at cell 5, so cell 17 is column 12 of the line, where the seven characters
    // "p.x * k" begin.
    if (k == 5) fill_rect(s, int(px + 17 * g.cw), int(y), int(7 * g.cw), int(g.lh), t.selection);
    std::string_view line = kPreview[k];
    // The state returned for one line goes into the next, so the lines must be tokenized in order
    // from the first. Token offsets are bytes and serve as columns because the preview is plain
    // ASCII.
    state = e.language.tokenize(line, state, toks);
    for (const Token& tk : toks)
      if (tk.end > tk.start)
        draw_line_text(s, font, e, px + 5 * g.cw + float(tk.start) * g.cw, y,
                       line.substr(size_t(tk.start), size_t(tk.end - tk.start)), token_color(t, tk.kind));
    if (k == 8) fill_rect(s, int(px + 14 * g.cw), int(y + 2), 2, int(g.lh - 4), t.cursor);
  }
  surface_unclip(s);
}

}  // namespace

int theme_edited_count(const Editor& e) {
  Theme cur = e.theme, ref = preset_theme(e.theme_base);
  int n = 0;
  for (int i = 0; i < kThemeFieldCount; ++i) n += !(*theme_field(cur, i) == *theme_field(ref, i));
  return n;
}

// The caller may pass null for rows. Otherwise it gets the count of whole rows, at least 1 even in
// a tiny window.
Rect theme_pane_rect(const Editor& e, int64_t* rows) {
  Tool_Geometry g = tool_window_geometry(e);
  float x = g.x0 + 0.48f * g.w + 1;
  float h = std::max(g.h - 4 * g.lh, g.lh);
  if (rows) *rows = std::max<int64_t>(g.lh > 0 ? int64_t(h / g.lh) : 1, 1);
  return {x, g.content_top, g.x0 + g.w - x, h};
}

Rect editor_theme_slider_rect(const Editor& e, int ch) {
  Tool_Geometry g = tool_window_geometry(e);
  // Channels 0 to 3 sit on pane rows 5 to 8, so with a scroll of 2 red is drawn on row 3. The
  // rectangle can therefore lie outside the pane, and callers must clip or test against it.
  return {g.x0 + 0.48f * g.w + 5 * g.cw, g.content_top + float(ch + 5 - paneScroll(e)) * g.lh, 0.52f * g.w - 12 * g.cw,
          g.lh};
}

// Moves the list just far enough to show the selection: with 10 rows and a scroll of 0, selecting
// 25 scrolls to 16. The last clamp keeps the list from running past its end.
void theme_editor_clamp_scroll(Editor& e) {
  int64_t R = tool_window_geometry(e).rows;
  e.theme_selected = std::clamp(e.theme_selected, 0, kThemeFieldCount - 1);
  if (e.theme_selected < e.theme_scroll) e.theme_scroll = e.theme_selected;
  if (e.theme_selected >= e.theme_scroll + R) e.theme_scroll = e.theme_selected - R + 1;
  e.theme_scroll = std::clamp<int64_t>(e.theme_scroll, 0, std::max<int64_t>(kThemeFieldCount - R, 0));
}

int editor_theme_row_at(const Editor& e, float x, float y) {
  Tool_Geometry g = tool_window_geometry(e);
  // A y above the list must be refused before the division, since truncation toward zero would
  // turn -0.5 into row 0.
  if (x >= g.x0 + 0.48f * g.w || y < g.content_top || g.lh <= 0) return -1;
  int64_t r = int64_t((y - g.content_top) / g.lh);
  if (r >= g.rows) return -1;
  int64_t i = e.theme_scroll + r;
  return i < kThemeFieldCount ? int(i) : -1;
}

bool theme_editor_key(Editor& e, Chord c) {
  // While a value is being typed, every key is consumed here, so arrows and P do not change the
  // selection or the preset.
  if (e.theme_editing) {
    if (c.key == Key::Backspace && !e.theme_hex.empty()) {
      e.theme_hex.pop_back();
    } else if (c.key == Key::Escape) {
      e.theme_editing = false;
      // Typing has already altered the colour, so its saved value is read back. Loading replaces
      // the editor's theme, so the other fields and the base are restored from these copies.
      Theme keep = e.theme;
      Theme_Preset keepBase = e.theme_base;
      if (editor_load_theme(e)) {
        Color saved = selectedColor(e);
        e.theme = keep;
        e.theme_base = keepBase;
        selectedColor(e) = saved;
      }
    } else if (c.key == Key::Enter) {
      e.theme_editing = false;
      Color col;
      if (parse_color_hex(e.theme_hex, &col)) {
        selectedColor(e) = col;
        editor_set_status(
            e, config_save_status(editor_save_theme(e),
                                  theme_field_title(theme_field_name(e.theme_selected)) + " = " + color_hex(col)));
      } else {
        editor_set_status(e, "Not a colour (use rgb, rrggbb or rrggbbaa)");
      }
    }
    return true;
  }
  int64_t R = tool_window_geometry(e).rows;
  bool shift = (c.mods & Mod_Shift) != 0;
  switch (c.key) {
    // Adding 2 modulo 3 steps backwards without going negative: from 0, Shift+P gives 2.
    case Key::P: editor_apply_preset(e, Theme_Preset((int(e.theme_base) + (shift ? 2 : 1)) % 3)); break;
    case Key::Left:
    case Key::Right: {
      uint8_t* v = channel(selectedColor(e), std::min(e.theme_channel, 3));
      // The sum is made in int and clamped before it is stored, so 250 + 16 stops at 255 instead
      // of wrapping to 10.
      int step = (shift ? 16 : 1) * (c.key == Key::Left ? -1 : 1);
      *v = uint8_t(std::clamp(int(*v) + step, 0, 255));
      saveTheme(e);
      break;
    }
    case Key::Up: e.theme_selected = std::max(e.theme_selected - 1, 0); break;
    case Key::Down: e.theme_selected = std::min(e.theme_selected + 1, kThemeFieldCount - 1); break;
    case Key::Home: e.theme_selected = 0; break;
    case Key::End: e.theme_selected = kThemeFieldCount - 1; break;
    case Key::PageUp: e.theme_selected = int(std::max<int64_t>(e.theme_selected - R, 0)); break;
    case Key::PageDown: e.theme_selected = int(std::min<int64_t>(e.theme_selected + R, kThemeFieldCount - 1)); break;
    case Key::Delete:
      selectedColor(e) = baseColor(e, e.theme_selected);
      saveTheme(e);
      break;
    case Key::Enter: {
      e.theme_editing = true;
      std::string hex = color_hex(selectedColor(e));
      // Drops the leading #, which the typing filter would not accept and the painting adds back.
      e.theme_hex = hex.size() > 1 ? hex.substr(1) : hex;
      break;
    }
    case Key::Tab: {
      e.theme_channel = (e.theme_channel + (shift ? 3 : 1)) % 4;
      int64_t rp = 0;
      theme_pane_rect(e, &rp);
      // The same offset of 5 as in editor_theme_slider_rect; the two must change together, or Tab
      // would scroll to the wrong row.
      int64_t row = e.theme_channel + 5;
      if (row < e.theme_pane_scroll) e.theme_pane_scroll = row;
      if (row >= e.theme_pane_scroll + rp) e.theme_pane_scroll = row - rp + 1;
      e.theme_pane_scroll = std::clamp<int64_t>(e.theme_pane_scroll, 0, std::max<int64_t>(kPaneRows - rp, 0));
      break;
    }
    case Key::Escape: e.window = Editor_Window::Text; break;
    default: break;
  }
  theme_editor_clamp_scroll(e);
  return true;
}

void theme_editor_text(Editor& e, std::string_view text) {
  if (!e.theme_editing) return;
  // Other characters are dropped one by one, so pasting "#1e1e1e" into an empty field leaves
  // 1e1e1e.
  for (char ch : text)
    if (std::isxdigit(uint8_t(ch)) && e.theme_hex.size() < 8) e.theme_hex += ch;
  Color col;
  // The colour follows the typing from six digits on, without saving. Shorter input waits for
  // Enter, as it may be the start of a longer value.
  if (e.theme_hex.size() >= 6 && parse_color_hex(e.theme_hex, &col)) selectedColor(e) = col;
}

void theme_editor_mouse_down(Editor& e, float x, float y) {
  Rect pane = theme_pane_rect(e, nullptr);
  for (int i = 0; i < 4; ++i) {
    Rect r = editor_theme_slider_rect(e, i);
    // Both tests are needed, because a slider scrolled out of the pane still has a rectangle.
    if (r.contains(x, y) && pane.contains(x, y)) {
      e.theme_channel = i;
      e.theme_drag = i;
      setFromPointer(e, i, x);
      return;
    }
  }
  int row = editor_theme_row_at(e, x, y);
  if (row >= 0) {
    e.theme_selected = row;
    e.theme_editing = false;
  }
}

// Only x counts, so a drag goes on when the pointer leaves the slider, and stops at 0 or 255
// beyond its ends.
void theme_editor_mouse_move(Editor& e, float x) {
  if (e.theme_drag >= 0) setFromPointer(e, e.theme_drag, x);
}

void theme_editor_mouse_up(Editor& e) {
  // A release that ends no drag must not write the theme file. A drag saves once, here, and not at
  // each move.
  if (e.theme_drag < 0) return;
  e.theme_drag = -1;
  saveTheme(e);
}

void theme_editor_wheel(Editor& e, int64_t rows_up) {
  Rect pane = theme_pane_rect(e, nullptr);
  int64_t R = tool_window_geometry(e).rows, rp = 0;
  theme_pane_rect(e, &rp);
  // The pointer's side of the split decides which part scrolls. Positive rows_up means towards the
  // top, so it is subtracted.
  if (e.mouse_pos[0] < pane.x)
    e.theme_scroll = std::clamp<int64_t>(e.theme_scroll - rows_up, 0, std::max<int64_t>(kThemeFieldCount - R, 0));
  else
    e.theme_pane_scroll = std::clamp<int64_t>(e.theme_pane_scroll - rows_up, 0, std::max<int64_t>(kPaneRows - rp, 0));
}

void render_theme_editor(Editor& e, Paint_Surface& s, Code_Font* font) {
  Tool_Geometry g = tool_window_geometry(e);
  const Theme& t = e.theme;
  int edited = theme_edited_count(e);
  std::string title = "Color Theme: " + std::string(preset_name(e.theme_base));
  if (edited) title += " (" + std::to_string(edited) + " edited)";
  render_window_title(e, s, font, title);
  float L = g.content_top, split = g.x0 + 0.48f * g.w;
  bool hover = tool_window_mouse_over(e);
  Theme ref = preset_theme(e.theme_base);
  for (int64_t r = 0; r < g.rows && e.theme_scroll + r < kThemeFieldCount; ++r) {
    int f = int(e.theme_scroll + r);
    float y = L + float(r) * g.lh;
    // The selection wins over the hover colour when both fall on the same row.
    if (f == e.theme_selected)
      fill_rect(s, int(g.x0), int(y), int(0.48f * g.w), int(g.lh), t.popup_selected);
    else if (hover && e.mouse_pos[0] < split && e.mouse_pos[1] >= y && e.mouse_pos[1] < y + g.lh)
      fill_rect(s, int(g.x0), int(y), int(0.48f * g.w), int(g.lh), t.current_line);
    Theme cur = e.theme;
    Color col = *theme_field(cur, f);
    drawSwatch(s, col, t, {g.x0 + g.cw, y + 3, 2.5f * g.cw, g.lh - 6});
    bool changed = !(col == *theme_field(ref, f));
    draw_line_text(s, font, e, g.x0 + 4 * g.cw, y,
                   std::string(changed ? "*" : " ") + " " + theme_field_title(theme_field_name(f)), t.text_default);
    std::string hex = color_hex(col);
    // Right-aligned by its length, so values of different lengths end one cell before the split.
    draw_line_text(s, font, e, split - g.cw - float(hex.size()) * g.cw, y, hex, t.popup_text_dim);
  }
  fill_rect(s, int(split), int(L), 1, int(float(g.rows) * g.lh), t.popup_border);
  draw_overlay_scrollbar(e, s, {g.x0, L, 0.48f * g.w, float(g.rows) * g.lh}, kThemeFieldCount, g.rows, e.theme_scroll);

  int64_t rp = 0;
  Rect pane = theme_pane_rect(e, &rp);
  int64_t sc = paneScroll(e);
  // Scrolling puts py above the pane's top, and the clip below cuts off what sticks out.
  float px = split + 2 * g.cw, py = L - float(sc) * g.lh;
  surface_clip(s, int(pane.x), int(pane.y), int(pane.w), int(pane.h));
  Color sel = selectedColor(e);
  draw_line_text(s, font, e, px, py, theme_field_title(theme_field_name(e.theme_selected)), t.header_text);
  drawSwatch(s, sel, t, {px, py + g.lh + 4, 8 * g.cw, 3 * g.lh - 8});
  float vx = px + 10 * g.cw, vy = py + 2 * g.lh;
  if (e.theme_editing) {
    fill_rect(s, int(vx - 4), int(vy), int(12 * g.cw), int(g.lh), t.gutter_bg);
    std::string typed = "#" + e.theme_hex;
    draw_line_text(s, font, e, vx, vy, typed, t.text_default);
    fill_rect(s, int(vx + float(typed.size()) * g.cw), int(vy + 3), 2, int(g.lh - 6), t.cursor);
  } else {
    draw_line_text(s, font, e, vx, vy, color_hex(sel), t.text_default);
    draw_line_text(s, font, e, px + 21 * g.cw, vy, "Enter: type a value", t.popup_text_dim);
  }
  static constexpr const char* kLetters[] = {"R", "G", "B", "A"};
  for (int i = 0; i < 4; ++i) {
    Rect r = editor_theme_slider_rect(e, i);
    Color letter = i == e.theme_channel ? t.popup_active_param : t.popup_text_dim;
    draw_line_text(s, font, e, px, r.y, kLetters[i], letter);
    int v = *channel(sel, i);
    fill_rect(s, int(r.x), int(r.y + 0.4f * g.lh), int(r.w), int(0.2f * g.lh), t.popup_border);
    fill_rect(s, int(r.x), int(r.y + 0.4f * g.lh), int(float(v) * r.w / 255), int(0.2f * g.lh), letter);
    // The handle is 6 pixels wide and centred on the value, so it reaches 3 pixels past the bar at
    // 0 and 255.
    fill_rect(s, int(r.x + float(v) * r.w / 255 - 3), int(r.y + 3), 6, int(g.lh - 6),
              i == e.theme_channel ? t.text_default : t.popup_text_dim);
    char num[8];
    std::snprintf(num, sizeof num, "%3d", v);
    draw_line_text(s, font, e, r.x + r.w + g.cw, r.y, num, t.text_default);
  }
  // Drawn while the pane's clip is still set, with the scrolled origin.
  drawPreview(e, s, font, px, py);
  surface_unclip(s);
  // Uses the clamped scroll the rows were painted with, so the thumb agrees with them. The preview
  // is not part of the nine rows counted.
  draw_overlay_scrollbar(e, s, pane, kPaneRows, rp, sc);
  render_window_footer(e, s, font,
                       "Up/Down colour \u00b7 Tab channel \u00b7 Left/Right adjust (Shift x16) \u00b7 Enter hex "
                       "\u00b7 Del reset \u00b7 P preset \u00b7 Esc close");
}

}  // namespace code_editor
