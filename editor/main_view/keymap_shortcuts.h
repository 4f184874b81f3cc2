// The keymap at work in the window: which Actions' chords the frame
// registers (the rule table, typing fields, the code editor, viewport-only
// keys), the chord a menu item shows, and the tooltips and hints that name
// an Action's chord.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "editor/store/msg.h"
#include "editor/settings/keymap.h"
#include "orvel/core/ctx.h"

namespace ambervane_editor {

struct State;

struct ActionKeyRule {
  bool viewportOnly = false;  // registered only while the pointer is over the viewport's drawing area
  bool textEditing = false;   // never registered while a text field has the keyboard
};
// One rule per Action, in Action order.
extern const std::array<ActionKeyRule, kActionCount> ACTION_KEY_RULES;

// Actions whose chords stay registered while the code editor has the keyboard.
bool Action_InCodeEditorSet(Action a);

// Widget keys the rules look up: the code editor's canvas (one for every
// code tab) and the viewport's canvas, whose first 22 pixels at the left and
// top are rulers.
inline constexpr std::string_view kCodeEditorKey = "code-editor";
inline constexpr std::string_view kViewportCanvasKey = "viewport-canvas";
// The body a code tab draws below its header, where the text is shown; a
// node dragged from the scene tree is dropped there.
inline constexpr std::string_view kCodeTabBodyKey = "code-canvas";

// Where the keyboard and the pointer are this frame.
struct KeyFocus {
  bool typing = false;        // a text or number field, or the code editor, has the keyboard
  bool codeEditor = false;    // the code editor has it
  bool overViewport = false;  // the pointer is over the viewport's drawing area
  // A popup is open (the focused widget's drop-down or colour picker, or a
  // menu): it has the plain keys, so Escape closes it and nothing else.
  bool popup = false;
};

// Whether the frame registers chord c of Action a.
bool Keymap_Registers(Action a, Chord c, const KeyFocus& f);
// The chord a menu item of Action a shows and registers: none while
// shortcuts are blocked; while typing, none for the Actions that edit text
// and for chords without Ctrl, Alt or Super.
Chord Menu_ItemChord(const Keymap& km, Action a, bool blockShortcuts, bool typing);

// A text or number field, or the code editor, has the keyboard focus.
bool IsTyping(const orvel::Ctx_Base* ctx);
// Whether the focused widget has its popup open: its plain keys (Escape
// above all) are its own, like a text field's.
bool Keymap_PopupOpen(const orvel::Ctx_Base* ctx);
bool Keymap_CodeEditorFocused(const orvel::Ctx_Base* ctx);
KeyFocus Keymap_Focus(const orvel::Ctx_Base* ctx);

// Registers the keymap's chords for every Action, in Action order (so the
// lower Action wins a shared chord, and a first slot beats a second).
void Keymap_RegisterShortcuts(const State& s, orvel::Ctx<Msg>* ctx);

// "Label (Ctrl+Z)" with the Action's chord, or the label alone when unbound.
std::string actionTip(const State& s, std::string_view label, Action a);
// " (Ctrl+Z)", or empty text when the Action is unbound.
std::string keyParen(const State& s, Action a);

}  // namespace ambervane_editor
