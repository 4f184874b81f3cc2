// Painting one editor into a pixel surface, and the layout shared by
// painting and hit testing.
#pragma once

#include "code_editor/editor.h"
#include "code_editor/paint_surface.h"

namespace code_editor {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

float editor_title_bar_height(const Editor& e);

// The two scrollbars of the text area (tracks 12 px, thumbs 8 px).
struct Scrollbar_Layout {
  Rect v_track, v_thumb;
  bool v_shown = false;
  Rect h_track, h_thumb;
  bool h_shown = false;
};
Scrollbar_Layout editor_scrollbar_layout(Editor& e);
// A left press on a scrollbar: grabs the thumb, or centres it on the point.
// False when the point is on neither shown bar.
bool editor_scrollbar_press(Editor& e, float x, float y);
// Scrolls so that the thumb of `axis` (1 vertical, 2 horizontal) lies under
// the point with `grab` pixels of it before the point.
void editor_scroll_to_track_pos(Editor& e, int axis, float x, float y, float grab);
// The find bar's box (empty when closed).
Rect editor_find_layout(const Editor& e);
Rect editor_palette_layout(const Editor& e, int* rows);
Rect editor_context_menu_layout(const Editor& e);
// Measures the font's cell into the editor's metrics.
void editor_apply_font(Editor& e, const Code_Font& f);
// Brings the cached tokenizer states up to `line` (state at its start).
int editor_line_state(Editor& e, int64_t line);
// Fits visible_rows/visible_cols to a surface of this size.
void editor_fit(Editor& e, int width, int height);
void editor_render(Editor& e, Paint_Surface& s, Code_Font* font);
// Reads a frame's glyphs (Paint_Surface::drawn of the last editor_render)
// back against the text: the characters the text area shows wrongly, each
// once in the order drawn. A glyph is wrong when it is a hollow box (the
// character it stands for is named) or when no character of the text starts
// at its cell or another one does (the glyph drawn is named, such as a
// replacement glyph over the characters after a non-ASCII one). Glyphs of the
// gutter, the title bar and the find bar, palette and context menu are not
// read. Empty when the frame shows the text as it is.
std::string editor_misdrawn_text(const Editor& e, const std::vector<Drawn_Glyph>& drawn);
Color token_color(const Theme& t, TokenKind k);

}  // namespace code_editor
