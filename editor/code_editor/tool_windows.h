// The tool windows an editor shows in place of its text: the keymap editor
// (every action with its chords, rebinding), the theme editor (the 38
// colours with sliders and a preview) and the utilities window (the
// language server's state and seven one-shot utilities). They share the
// geometry, a title bar and a two-line footer; each takes the keyboard and
// the mouse while it is open.
#pragma once

#include <string>
#include <vector>

#include "code_editor/editor.h"
#include "code_editor/editor_paint.h"

namespace code_editor {

// The window rectangle and its content area (rows of line height).
struct Tool_Geometry {
  float x0 = 0, y0 = 0, w = 0, h = 0, cw = 8, lh = 16;
  float content_top = 0;
  int64_t rows = 1;
};
Tool_Geometry tool_window_geometry(const Editor& e);

// Opens a window (Text closes the open one), keeping each window's
// selection and scroll.
void editor_open_window(Editor& e, Editor_Window w);
std::string_view editor_window_name(Editor_Window w);

void render_tool_window(Editor& e, Paint_Surface& s, Code_Font* font);
// Keys, typed text and mouse events while a tool window is open; each is
// consumed unless it says otherwise (Save reaches the host).
bool tool_window_key(Editor& e, Chord c);
void tool_window_text(Editor& e, std::string_view text);
void tool_window_mouse_down(Editor& e, float x, float y, uint8_t button, int clicks);
void tool_window_mouse_move(Editor& e, float x, float y);
void tool_window_mouse_up(Editor& e, uint8_t button);
void tool_window_wheel(Editor& e, int dy);

// Utilities window.
std::string utility_title(const Editor& e, Utility u);
std::vector<std::string> editor_lsp_info(const Editor& e);
void editor_run_utility(Editor& e, Utility u);
int editor_utilities_row_at(const Editor& e, float y);
bool editor_lsp_respawn(Editor& e);

// Keymap editor.
struct Keymap_Row {
  Action action = Action::None;
  std::string title;
  std::vector<Chord> chords;
  bool modified = false;
};
std::vector<Keymap_Row> editor_keymap_rows(const Editor& e);
void keymap_editor_clamp_scroll(Editor& e);
int64_t editor_keymap_row_at(const Editor& e, float y);
void editor_keymap_reset_selected(Editor& e);
bool keymap_editor_key(Editor& e, Chord c);
void keymap_editor_text(Editor& e, std::string_view text);
void keymap_editor_mouse_down(Editor& e, float y, int clicks);
void keymap_editor_wheel(Editor& e, int64_t rows_up);
void render_keymap_editor(Editor& e, Paint_Surface& s, Code_Font* font);

// Theme editor.
void theme_editor_clamp_scroll(Editor& e);
int editor_theme_row_at(const Editor& e, float x, float y);
Rect theme_pane_rect(const Editor& e, int64_t* rows);
Rect editor_theme_slider_rect(const Editor& e, int channel);
bool theme_editor_key(Editor& e, Chord c);
void theme_editor_text(Editor& e, std::string_view text);
void theme_editor_mouse_down(Editor& e, float x, float y);
void theme_editor_mouse_move(Editor& e, float x);
void theme_editor_mouse_up(Editor& e);
void theme_editor_wheel(Editor& e, int64_t rows_up);
void render_theme_editor(Editor& e, Paint_Surface& s, Code_Font* font);
// How many colours differ from the base preset.
int theme_edited_count(const Editor& e);

// Painting pieces the three windows share: the title bar, the footer with
// the key hint and the status line, text in a line box, and a scrollbar
// drawn over a list.
bool tool_window_mouse_over(const Editor& e);
void render_window_title(const Editor& e, Paint_Surface& s, Code_Font* font, std::string_view title);
void render_window_footer(const Editor& e, Paint_Surface& s, Code_Font* font, std::string_view hint);
void draw_line_text(Paint_Surface& s, Code_Font* font, const Editor& e, float x, float y, std::string_view text,
                    Color c);
void draw_overlay_scrollbar(const Editor& e, Paint_Surface& s, Rect area, int64_t total, int64_t shown, int64_t first);

}  // namespace code_editor
