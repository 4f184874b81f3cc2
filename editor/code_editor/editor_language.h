// The code editor's language features on its buffer: the language server's
// tick, the keys and actions of completion, snippets, signature help,
// diagnostics, code actions and navigation, the hover cell under the mouse,
// and painting squiggles, popups and the problems and references lists.
#pragma once

#include <string_view>

#include "code_editor/editor.h"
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
void editor_language_mouse_down(Editor& e);
void editor_language_paint(Editor& e, Paint_Surface& s, Code_Font* font);
// A key that changes when anything the language features paint changes.
uint64_t editor_language_paint_key(const Editor& e);
// "Language server: running", or "off (no ols)" when none was found.
std::string editor_language_status(const Editor& e, bool server_found);

}  // namespace code_editor
