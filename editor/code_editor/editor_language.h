// The code editor's language features on its buffer: the language server's
// tick, the keys and actions of completion, snippets, signature help,
// diagnostics, code actions and navigation, the hover cell under the mouse,
// and painting squiggles, popups and the problems and references lists.
#pragma once

#include <string_view>

#include "code_editor/editor.h"
#include "code_editor/lsp/popups.h"
#include "code_editor/paint_surface.h"

namespace code_editor {

// The document as the language features read it; takes the buffer's change
// log.
lsp::Lsp_Doc_View editor_language_view(Editor& e);
// Once per frame for the shown editor, after its events.
void editor_language_tick(Editor& e);
// Keys of the open popups and the running snippet, before the keymap.
bool editor_language_key(Editor& e, Chord c);
// The keymap's language actions (F8, F12, Ctrl+., Ctrl+Space, ...).
bool editor_language_action(Editor& e, Action a);
void editor_language_typed(Editor& e, std::string_view text);
void editor_language_mouse_move(Editor& e, float x, float y);
// A press over a language popup or the bottom panel acts on it and is
// taken (true); elsewhere the popups close and the text gets the press.
bool editor_language_mouse_down(Editor& e, float x, float y, uint8_t button, uint8_t mods);
// After the text took a press: Ctrl+click asks for the definition there.
void editor_language_mouse_clicked(Editor& e, uint8_t button, uint8_t mods);
// The wheel over a language popup or the bottom panel scrolls it (true).
bool editor_language_wheel(Editor& e, float steps);
// Where a UI test points at a language popup or panel: "completion",
// "problems", "references", "peek" and "code_actions" at their shown row
// `row` (0 the first list row shown), "docs", "hover" and "signature" at
// their middle. False when it is not shown.
bool editor_language_point(Editor& e, std::string_view what, int row, float* x, float* y);
// The selected completion row as the frame `drawn` (Paint_Surface::drawn of
// the last editor_render) shows it: "tag|label|detail", each column read
// from the glyphs painted on that row (a hollow box reads as U+FFFD, a
// blank cell as a space); "closed" when the popup is not open.
std::string editor_completion_row_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn);
// The lines the "hover", "tooltip" or "signature" popup painted in the frame `drawn`,
// read from its glyphs and joined with spaces (a hollow box reads as
// U+FFFD, a blank cell as a space); "closed" when the popup is not open.
std::string editor_popup_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn, std::string_view what);
// The signature popup as the frame `drawn` shows it: "I/N PARAM", the
// signature's place among several ("1/1" when none is painted) and the
// glyphs painted in the active parameter's colour; "closed" when it is
// not open.
std::string editor_signature_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn);
// The peek view as the frame `drawn` shows it: "FILE:LINE (K lines from
// FIRST)", K the numbered code lines painted in its box; "closed" when it
// is not open.
std::string editor_peek_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn);
// The references panel's rows as the frame `drawn` shows them, the header
// first (an empty row is one not painted); none when the list is closed.
std::vector<std::string> editor_references_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn);
// The middle of a text cell (zero-based line, byte column); false when
// the line is not shown.
bool editor_language_cell_point(Editor& e, int64_t line, int64_t col, float* x, float* y);
// Draws a line of code in the syntax colours of the editor's language.
void draw_code_line(Editor& e, Paint_Surface& s, Code_Font& font, std::string_view text, float x, float y);
void editor_language_paint(Editor& e, Paint_Surface& s, Code_Font* font);
// A key that changes when anything the language features paint changes.
uint64_t editor_language_paint_key(const Editor& e);
// Where the language popups and the bottom panel hang, as painting and hit
// testing place them: the text area, the anchors, the panel's end.
struct Language_Geometry {
  lsp::Popup_Metrics metrics;
  lsp::Popup_Anchors anchors;
  float panel_bottom = 0;
};
Language_Geometry editor_language_geometry(const Editor& e);
// "Language server: running", or "off (no ols)" when none was found.
std::string editor_language_status(const Editor& e, bool server_found);

}  // namespace code_editor
