// The code editor's keyboard vocabulary: keys, modifiers, chords, the
// actions, their titles and default chords per platform, and the keymap
// that maps a chord to the action it runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace code_editor {

// clang-format off
#define CODE_EDITOR_KEYS(KEY) \
  KEY(Unknown) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) \
  KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) KEY(Num0) KEY(Num1) KEY(Num2) KEY(Num3) KEY(Num4) KEY(Num5) KEY(Num6) KEY(Num7) KEY(Num8) \
  KEY(Num9) KEY(Left) KEY(Right) KEY(Up) KEY(Down) KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(Backspace) KEY(Delete) KEY(Enter) \
  KEY(Tab) KEY(Escape) KEY(Space) KEY(Slash) KEY(Backslash) KEY(Minus) KEY(Equals) KEY(LeftBracket) KEY(RightBracket) \
  KEY(Semicolon) KEY(Quote) KEY(Comma) KEY(Period) KEY(Grave) KEY(F8) KEY(F3) KEY(F1) KEY(F12) KEY(F4)

// Action, title, default chords on Other platforms and on macOS (", " between chords).
#define CODE_EDITOR_ACTIONS(X) \
  X(None, "None", "", "") \
  X(MoveLeft, "Cursor Left", "left", "left") \
  X(MoveRight, "Cursor Right", "right", "right") \
  X(MoveUp, "Cursor Up", "up", "up") \
  X(MoveDown, "Cursor Down", "down", "down") \
  X(MoveWordLeft, "Cursor Word Left", "ctrl+left", "alt+left") \
  X(MoveWordRight, "Cursor Word Right", "ctrl+right", "alt+right") \
  X(MoveLineStart, "Go to Line Start", "home", "home") \
  X(MoveLineEnd, "Go to Line End", "end", "end") \
  X(MoveDocStart, "Go to Top of File", "ctrl+home", "cmd+home") \
  X(MoveDocEnd, "Go to End of File", "ctrl+end", "cmd+end") \
  X(MovePageUp, "Page Up", "pageup", "pageup") \
  X(MovePageDown, "Page Down", "pagedown", "pagedown") \
  X(ExtendLeft, "Select Left", "shift+left", "shift+left") \
  X(ExtendRight, "Select Right", "shift+right", "shift+right") \
  X(ExtendUp, "Select Up", "shift+up", "shift+up") \
  X(ExtendDown, "Select Down", "shift+down", "shift+down") \
  X(ExtendWordLeft, "Select Word Left", "ctrl+shift+left", "alt+shift+left") \
  X(ExtendWordRight, "Select Word Right", "ctrl+shift+right", "alt+shift+right") \
  X(ExtendLineStart, "Select to Line Start", "shift+home", "shift+home") \
  X(ExtendLineEnd, "Select to Line End", "shift+end", "shift+end") \
  X(ExtendDocStart, "Select to Top of File", "ctrl+shift+home", "cmd+shift+home") \
  X(ExtendDocEnd, "Select to End of File", "ctrl+shift+end", "cmd+shift+end") \
  X(ExtendPageUp, "Select Page Up", "shift+pageup", "shift+pageup") \
  X(ExtendPageDown, "Select Page Down", "shift+pagedown", "shift+pagedown") \
  X(SelectAll, "Select All", "ctrl+a", "cmd+a") \
  X(SelectLine, "Select Line", "ctrl+l", "cmd+l") \
  X(SelectWord, "Select Word", "", "") \
  X(Backspace, "Delete Left", "backspace", "backspace") \
  X(BackspaceWord, "Delete Word Left", "ctrl+backspace", "alt+backspace") \
  X(DeleteForward, "Delete Right", "delete", "delete") \
  X(DeleteForwardWord, "Delete Word Right", "ctrl+delete", "alt+delete") \
  X(Newline, "Insert Line Break", "enter", "enter") \
  X(IndentOrTab, "Indent", "tab", "tab") \
  X(Outdent, "Outdent", "shift+tab", "shift+tab") \
  X(DuplicateLineUp, "Duplicate Line Up", "alt+shift+up", "alt+shift+up") \
  X(DuplicateLineDown, "Duplicate Line Down", "alt+shift+down", "alt+shift+down") \
  X(MoveLineUp, "Move Line Up", "alt+up", "alt+up") \
  X(MoveLineDown, "Move Line Down", "alt+down", "alt+down") \
  X(ToggleLineComment, "Toggle Line Comment", "ctrl+/", "cmd+/") \
  X(DeleteLine, "Delete Line", "ctrl+shift+k", "cmd+shift+k") \
  X(InsertLineBelow, "Insert Line Below", "ctrl+enter", "cmd+enter") \
  X(InsertLineAbove, "Insert Line Above", "ctrl+shift+enter", "cmd+shift+enter") \
  X(Cut, "Cut", "ctrl+x", "cmd+x") \
  X(Copy, "Copy", "ctrl+c", "cmd+c") \
  X(Paste, "Paste", "ctrl+v", "cmd+v") \
  X(Undo, "Undo", "ctrl+z", "cmd+z") \
  X(Redo, "Redo", "ctrl+y, ctrl+shift+z", "cmd+shift+z") \
  X(Save, "File: Save", "ctrl+s", "cmd+s") \
  X(SaveAs, "SaveAs", "ctrl+shift+s", "cmd+shift+s") \
  X(Open, "Open", "ctrl+o", "cmd+o") \
  X(AddCursorAbove, "Add Cursor Above", "ctrl+alt+up", "cmd+alt+up") \
  X(AddCursorBelow, "Add Cursor Below", "ctrl+alt+down", "cmd+alt+down") \
  X(TriggerCompletion, "Trigger Suggestions", "ctrl+space", "cmd+space") \
  X(TriggerSignatureHelp, "Trigger Parameter Hints", "ctrl+shift+space", "cmd+shift+space") \
  X(NextDiagnostic, "Go to Next Problem", "f8", "f8") \
  X(PrevDiagnostic, "Go to Previous Problem", "shift+f8", "shift+f8") \
  X(QuickFix, "Quick Fix...", "ctrl+.", "cmd+.") \
  X(ToggleProblems, "View: Toggle Problems Panel", "ctrl+shift+m", "cmd+shift+m") \
  X(GotoDefinition, "Go to Definition", "f12", "f12") \
  X(PeekDefinition, "Peek Definition", "alt+f12", "alt+f12") \
  X(FindReferences, "Find All References", "shift+f12", "shift+f12") \
  X(NextReference, "Go to Next Reference", "f4", "f4") \
  X(PrevReference, "Go to Previous Reference", "shift+f4", "shift+f4") \
  X(NavigateBack, "Go Back", "alt+left", "ctrl+-") \
  X(NavigateForward, "Go Forward", "alt+right", "ctrl+shift+-") \
  X(Find, "Find", "ctrl+f", "cmd+f") \
  X(Replace, "Replace", "ctrl+h", "cmd+alt+f") \
  X(FindNext, "Find Next", "f3, ctrl+g", "f3, cmd+g") \
  X(FindPrev, "Find Previous", "shift+f3, ctrl+shift+g", "shift+f3, cmd+shift+g") \
  X(SelectNextOccurrence, "Add Selection to Next Find Match", "ctrl+d", "cmd+d") \
  X(SelectAllOccurrences, "Select All Occurrences", "ctrl+shift+l", "cmd+shift+l") \
  X(ZoomIn, "View: Zoom In", "ctrl+=, ctrl+shift+=", "cmd+=, cmd+shift+=") \
  X(ZoomOut, "View: Zoom Out", "ctrl+-", "cmd+-") \
  X(ZoomReset, "View: Reset Zoom", "ctrl+0", "cmd+0") \
  X(CommandPalette, "View: Command Palette", "f1, ctrl+p, ctrl+shift+p", "f1, cmd+p, cmd+shift+p") \
  X(OpenKeymapEditor, "Preferences: Open Keymap Editor", "", "") \
  X(ImportZedKeymap, "Preferences: Import Keybindings from Zed", "", "") \
  X(ImportVSCodeKeymap, "Preferences: Import Keybindings from VSCode", "", "") \
  X(Escape, "Escape", "escape", "escape")
// clang-format on

enum class Key : uint8_t {
// The position in the list is the key's number: Unknown is 0, A is 1, Num0 is 27. Letters and
// digits must stay in unbroken runs because keymap.cpp computes them by offset, and the numbers
// also decide the order of chords with equally many modifiers.
#define CE_KEY(k) k,
  CODE_EDITOR_KEYS(CE_KEY)
#undef CE_KEY
      Count
};

// The value doubles as the row index of the action table in keymap.cpp, so both have to be
// generated from CODE_EDITOR_ACTIONS. None comes first and is 0; Count follows the last action and
// is not one itself. The uint8_t type limits how far the list can grow.
enum class Action : uint8_t {
#define CE_ACTION(a, title, other, mac) a,
  CODE_EDITOR_ACTIONS(CE_ACTION)
#undef CE_ACTION
      Count
};

// Single bits, combined with | in Chord::mods: Ctrl+Shift is 2 + 1 = 3. All four together make 15,
// so a set of modifiers fits in the low four bits that ChordHash leaves for it.
enum Modifier : uint8_t { Mod_Shift = 1, Mod_Ctrl = 2, Mod_Alt = 4, Mod_Cmd = 8 };

// One key pressed with a set of modifiers, the lookup key of the keymap. It holds no sequence of
// presses, so importers have to leave out bindings that need more than one.
struct Chord {
  // Stays Unknown until a key is set. chord_parse never yields Unknown, since no name it accepts
  // leads there.
  Key key = Key::Unknown;
  // A bitwise OR of Modifier values.
  uint8_t mods = 0;
  // Compares key and modifiers exactly. The map needs this equality, and it must agree with
  // ChordHash: equal chords give equal hashes.
  friend bool operator==(const Chord&, const Chord&) = default;
};

// Multiplying by 16 shifts the key above the four modifier bits, so chords made from the four
// Modifier bits never share a hash value. Ctrl+A gives 1 * 16 + 2 = 18, and Ctrl+Shift+K gives 11
// * 16 + 3 = 179. A fifth modifier bit would need a larger factor.
struct ChordHash {
  size_t operator()(const Chord& c) const { return size_t(c.key) * 16 + c.mods; }
};

// Selects which default chord column keymap_default reads; anything but MacOS uses the other one.
enum class Platform : uint8_t { MacOS, Other };

// A chord runs at most one action, while an action may have several chords. Looking up by chord is
// therefore direct, and finding the chords of an action takes a scan of the whole map.
struct Keymap {
  std::unordered_map<Chord, Action, ChordHash> map;
};

// Returns a fresh map holding just the defaults; it does not merge with an existing keymap.
Keymap keymap_default(Platform p);
// Replaces whatever the chord ran before. Other chords of the same action remain bound.
void keymap_bind(Keymap& k, Chord c, Action a);
// Does nothing when the chord is not bound. The action keeps its other chords.
void keymap_unbind(Keymap& k, Chord c);
// The action of the chord, or None when it is not bound.
Action keymap_resolve(const Keymap& k, Chord c, bool* found = nullptr);
// Every chord of the action, fewest modifiers first, then by key number.
std::vector<Chord> keymap_chords_for(const Keymap& k, Action a);

// Reads one chord such as "ctrl+shift+k" or "cmd-k", ignoring case and outer white space. Returns
// false and leaves `*out` unchanged for empty text, an unknown modifier or key, or white space
// within the text.
bool chord_parse(std::string_view text, Chord* out);
// The spelling for keymap files, in lowercase, which chord_parse reads back to the same chord for
// keys other than Unknown.
std::string chord_format(Chord c);
// The spelling for display, with capitals, such as "Ctrl+Alt+Up".
std::string chord_text(Chord c);

// The enumerator's own spelling, such as "MoveLeft", or "None" for a value out of range. The view
// refers to static text and does not expire.
std::string_view action_name(Action a);
// The inverse of action_name. The match is exact and case-sensitive, and `*out` is written only on
// success.
bool action_from_name(std::string_view name, Action* out);
// The title, or an empty view for None, SaveAs, Open, CommandPalette, OpenKeymapEditor and Escape.
// Callers have to allow for the empty result.
std::string_view action_label(Action a);
// Like action_label but with a text for every action, so it suits a list that has to show them
// all.
std::string_view keymap_action_title(Action a);
// Gives "Unknown" for a value out of range, Count included.
std::string_view key_enum_name(Key k);

}  // namespace code_editor
