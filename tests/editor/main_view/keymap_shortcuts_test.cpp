// The keymap in the window: which chords the frame registers while typing,
// in the code editor and outside the viewport; the chords the menus show;
// the tooltips that name a chord; and chords firing through a frame.
#include <gtest/gtest.h>

#include <string>

#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/menu_bar.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_frame.h"

namespace {

using namespace core_test;
using orvel::Key;

// Each row feeds one action, chord and focus straight to Keymap_Registers, with no frame or widget
// involved. Rows for the same action differ in a single input to show which one decides: Tool_Move
// in a field is refused with W and let through with Alt+W, so there the modifier decides and not
// the action.
TEST(KeymapRules, RegistrationWhileTypingInTheCodeEditorAndOverTheViewport) {
  // The flags stand in the order typing, code editor focused, pointer over the viewport. The code
  // editor sets the typing flag as well, so a rule for it has to be decided before the general
  // typing rule: F5 has no modifier, yet it registers there.
  KeyFocus free{false, false, true};
  KeyFocus field{true, false, true};
  KeyFocus code{true, true, true};
  KeyFocus outside{false, false, false};
  struct Case {
    const char* what;
    Action action;
    const char* chord;
    KeyFocus focus;
    bool want;
  } cases[] = {
      {"nothing focused: a plain letter tool", Action::Tool_Move, "W", free, true},
      {"text field: Ctrl+Z undo stays with the field", Action::Undo, "Ctrl+Z", field, false},
      {"text field: Ctrl+S save still works", Action::Save_Project, "Ctrl+S", field, true},
      {"text field: a plain letter goes to the field", Action::Tool_Move, "W", field, false},
      {"text field: Shift alone does not let a chord through", Action::Toggle_Snap, "Shift+G", field, false},
      {"text field: Ctrl+A select-all edits text", Action::Select_All, "Ctrl+A", field, false},
      {"text field: Alt chords of other actions work", Action::Tool_Move, "Alt+W", field, true},
      {"code editor: save is in its set", Action::Save_Project, "Ctrl+S", code, true},
      {"code editor: play F5 is in its set, whatever its modifiers", Action::Play, "F5", code, true},
      {"code editor: undo is the editor's own", Action::Undo, "Ctrl+Z", code, false},
      {"code editor: a tool letter is not in its set", Action::Tool_Move, "W", code, false},
      {"nudge over the viewport", Action::Nudge_Left, "Left", free, true},
      {"nudge outside the viewport or over its rulers", Action::Nudge_Left, "Left", outside, false},
      {"non-nudge outside the viewport", Action::Tool_Move, "W", outside, true},
      {"the empty chord never registers", Action::About, "Backspace", free, false},
  };
  for (const Case& c : cases) {
    Chord ch;
    // The text Backspace is only a marker in this table. Its row skips the parse, so ch keeps its
    // default value and it is the empty chord that reaches Keymap_Registers.
    if (std::string_view(c.chord) != "Backspace") { ASSERT_TRUE(Chord_Parse(c.chord, &ch)) << c.what; }
    EXPECT_EQ(Keymap_Registers(c.action, ch, c.focus), c.want) << c.what;
  }
}

// While a popup is open it has the plain keys: Escape closes the popup and
// does not also deselect; chords with Ctrl still work.
TEST(KeymapRules, AnOpenPopupKeepsThePlainKeys) {
  // The fourth flag is the open popup. The other three equal those of none, so a different result
  // for Esc comes from the popup alone.
  KeyFocus popup{false, false, true, true};
  KeyFocus none{false, false, true, false};
  struct Case {
    const char* what;
    Action action;
    const char* chord;
    KeyFocus focus;
    bool want;
  } cases[] = {
      {"no popup: Esc deselects", Action::Deselect, "Esc", none, true},
      {"a popup open: Esc is the popup's", Action::Deselect, "Esc", popup, false},
      {"a popup open: a tool letter is the popup's", Action::Tool_Move, "W", popup, false},
      {"a popup open: Ctrl+S still saves", Action::Save_Project, "Ctrl+S", popup, true},
  };
  for (const Case& c : cases) {
    Chord ch;
    // A chord that fails to parse ends the whole test here, so the check below can't pass by
    // comparing a refused empty chord with an expected false.
    ASSERT_TRUE(Chord_Parse(c.chord, &ch)) << c.what;
    EXPECT_EQ(Keymap_Registers(c.action, ch, c.focus), c.want) << c.what;
  }
}

TEST(KeymapRules, RuleTableFlags) {
  // The flags are bools, so adding them counts the rows that have them set. A new rule with either
  // flag set changes a total and has to be counted here too.
  size_t viewportOnly = 0, textEditing = 0;
  for (const ActionKeyRule& r : ACTION_KEY_RULES) {
    viewportOnly += r.viewportOnly;
    textEditing += r.textEditing;
  }
  EXPECT_EQ(viewportOnly, 8u) << "the eight nudges";
  EXPECT_EQ(textEditing, 7u);
  // The table is indexed by the action's numeric value, so its rows must stay in the order of the
  // Action enum. A row out of place would give an action its neighbour's flags, which the totals
  // above can't notice.
  EXPECT_TRUE(ACTION_KEY_RULES[size_t(Action::Nudge_Down_Large)].viewportOnly);
  EXPECT_TRUE(ACTION_KEY_RULES[size_t(Action::Paste_Node)].textEditing);
  EXPECT_FALSE(ACTION_KEY_RULES[size_t(Action::Delete_Node)].textEditing);
}

TEST(KeymapRules, MenuItemChords) {
  Keymap km = Keymap_Default();
  // The bar separates the two chords of an action. Nothing stands before it, so About gets an
  // empty first chord and Ctrl+Shift+F1 as its second.
  Keymap_ReadLine(km, "About", "| Ctrl+Shift+F1");
  struct Case {
    const char* what;
    Action action;
    bool block, typing;
    const char* want;
  } cases[] = {
      {"the first chord", Action::Undo, false, false, "Ctrl+Z"},
      {"blocked: no chord", Action::Save_Project, true, false, ""},
      {"typing: undo edits text", Action::Undo, false, true, ""},
      {"typing: duplicate edits text", Action::Duplicate_Node, false, true, ""},
      {"typing: save keeps Ctrl+S", Action::Save_Project, false, true, "Ctrl+S"},
      {"typing: a plain key is emptied", Action::Tool_Move, false, true, ""},
      {"typing: F5 without Ctrl is emptied", Action::Play, false, true, ""},
      {"typing: Ctrl+F5 is kept", Action::Play_Scene, false, true, "Ctrl+F5"},
      {"an empty first chord shows the second", Action::About, false, false, "Ctrl+Shift+F1"},
      {"unbound", Action::Clear_Console, false, false, ""},
  };
  // Menu_ItemChord knows only that something is being typed in, not whether it is the code editor.
  // That is why F5 is emptied here although Keymap_Registers accepts it in the code editor.
  for (const Case& c : cases)
    EXPECT_EQ(Chord_Format(Menu_ItemChord(km, c.action, c.block, c.typing)), c.want) << c.what;
}

TEST(KeymapRules, ActionTipsAndKeyHints) {
  State s = makeState();
  // Reading a line replaces both chords of the action. Tool_Move has W by default, and if that
  // stayed as the first chord the tip would read (W) instead of (Shift+M).
  Keymap_ReadLine(s.settings.keymap, "Tool_Move", "| Shift+M");
  struct Case {
    const char* what;
    Action action;
    const char* tip;
    const char* paren;
  } cases[] = {
      {"the primary chord", Action::Undo, "Undo (Ctrl+Z)", " (Ctrl+Z)"},
      {"the secondary stands in for an empty primary", Action::Tool_Move, "Undo (Shift+M)", " (Shift+M)"},
      {"unbound: the bare label, no blank", Action::About, "Undo", ""},
      {"punctuation keys", Action::Toggle_Guides, "Undo (Shift+;)", " (Shift+;)"},
  };
  // The label is Undo in every row, whatever the action, since actionTip takes it from the caller
  // and only the chord from the keymap. The blank before the parenthesis belongs to keyParen, so
  // an unbound action leaves no trailing blank.
  for (const Case& c : cases) {
    EXPECT_EQ(actionTip(s, "Undo", c.action), c.tip) << c.what;
    EXPECT_EQ(keyParen(s, c.action), c.paren) << c.what;
  }
}

TEST(MenuBar, ItemsShowTheKeymapChordsUnlessBlockedOrTyping) {
  State s = makeState();
  auto shown = [](std::span<const orvel::Bar_Menu<Msg>> menus, size_t menu, std::string_view label) {
    for (const auto& it : menus[menu].items)
      if (it.label == label) return Chord_Format(Chord{it.shortcut.key, it.shortcut.mods});
    // A label that isn't found gives a text of its own, because an empty result already means an
    // item that is there without a chord.
    return std::string("missing");
  };
  auto menus = MenuBar_Menus(s, false, false);
  // Menus are found by position and items by label, so a menu inserted before another shifts these
  // indices, while a reordered item does no harm.
  EXPECT_EQ(shown(menus, 0, "Save"), "Ctrl+S");
  EXPECT_EQ(shown(menus, 1, "Undo"), "Ctrl+Z");
  EXPECT_EQ(shown(menus, 3, "Move Tool"), "W");
  EXPECT_EQ(shown(menus, 2, "New Script..."), "") << "items without an Action have no chord";
  menus = MenuBar_Menus(s, false, true);
  EXPECT_EQ(shown(menus, 0, "Save"), "Ctrl+S");
  EXPECT_EQ(shown(menus, 1, "Undo"), "");
  EXPECT_EQ(shown(menus, 3, "Move Tool"), "");
  // The blocking flag is checked on every item of every menu, not on samples, so an item that sets
  // its shortcut without regard to the flag fails here under its own label.
  menus = MenuBar_Menus(s, true, false);
  for (const auto& m : menus)
    for (const auto& it : m.items) EXPECT_TRUE(it.shortcut.empty()) << it.label;
  // The reset comes after the last read of menus. Anything they keep in temporary memory must not
  // be read past this point.
  orvel::temp_reset();
}

// Chords through a frame's input: the keymap's registration queues the
// Action and uses the key up, so a later registration does not fire again.
std::vector<Action> actionsOf(const std::vector<Msg>& q) {
  std::vector<Action> out;
  // Messages of other kinds are passed over and the queue's order is kept, so the result can be
  // compared directly with a list of expected actions.
  for (const Msg& m : q)
    if (const auto* a = Msg_Get<Action_Msg>(m)) out.push_back(a->value);
  return out;
}

TEST(KeymapFrame, ChordsFireTheirActionOnce) {
  State s = makeState();
  struct Case {
    const char* what;
    Key key;
    orvel::Modifiers mods;
    bool typing;
    std::vector<Action> want;
  } cases[] = {
      {"Ctrl+Z undoes", Key::Z, orvel::mod_bit(orvel::Modifier::Ctrl), false, {Action::Undo}},
      {"Z alone is the zoom tool", Key::Z, 0, false, {Action::Tool_Zoom}},
      {"Ctrl+Shift+Z redoes (modifiers match exactly)",
       Key::Z,
       orvel::Modifiers(orvel::mod_bit(orvel::Modifier::Ctrl) | orvel::mod_bit(orvel::Modifier::Shift)),
       false,
       {Action::Redo}},
      {"Ctrl+Y, the second chord, redoes", Key::Y, orvel::mod_bit(orvel::Modifier::Ctrl), false, {Action::Redo}},
      {"arrows nudge only over the viewport", Key::Left, 0, false, {}},
      {"typing: Ctrl+Z stays with the field", Key::Z, orvel::mod_bit(orvel::Modifier::Ctrl), true, {}},
      {"typing: Ctrl+S saves", Key::S, orvel::mod_bit(orvel::Modifier::Ctrl), true, {Action::Save_Project}},
  };
  for (const Case& c : cases) {
    // A new frame for each case keeps focus, used-up keys and queued messages from reaching the
    // next one. The state can be shared, since the queued actions are only compared and never
    // applied.
    test_support::Editor_Frame f;
    if (c.typing) {
      orvel::Widget_ID id = orvel::widget_id_from_text("some-field");
      // Typing is set up directly in the store: a focused id whose recorded kind is a text input.
      // The assertion below confirms that IsTyping accepts this before any chord is tried.
      f.store.states[id].kind = orvel::Widget_Kind::Text_Input;
      f.store.focused_id = id;
    }
    ASSERT_EQ(IsTyping(&f.ctx), c.typing) << c.what;
    f.key(c.key, c.mods);
    Keymap_RegisterShortcuts(s, &f.ctx);
    EXPECT_EQ(actionsOf(f.msgs), c.want) << c.what;
    Keymap_RegisterShortcuts(s, &f.ctx);  // the key is used up
    // The queue isn't cleared between the two registrations, so the same expected list proves the
    // point: a second firing of Ctrl+Z would leave Undo twice.
    EXPECT_EQ(actionsOf(f.msgs), c.want) << c.what << " (a second registration)";
  }
}

// The code editor, or a field, has the keyboard; then its code tab closes
// or its panel is hidden, and the frames build it no more. The typing and
// code-editor states follow the focus off it, so W picks the Move tool again
// instead of being kept for a widget nobody sees.
TEST(KeymapFrame, TypingEndsWithTheFocusedWidgetsLastFrame) {
  State s = makeState();
  struct Case {
    const char* what;
    std::string_view key;
    orvel::Widget_Kind kind;
    bool code;
  } cases[] = {
      {"the code editor of a tab that closed", kCodeEditorKey, orvel::Widget_Kind::Click_Zone, true},
      {"a field of a panel that was hidden", "dialogue-step-1-Text", orvel::Widget_Kind::Text_Input, false},
  };
  // The button is built in both frames, so the second one is an ordinary frame that lacks only the
  // focused widget, not an empty one.
  const orvel::Widget_ID other = orvel::widget_id_from_text("some-button");
  for (const Case& c : cases) {
    test_support::Editor_Frame f;
    const orvel::Widget_ID id = orvel::widget_id_from_text(c.key);
    // A frame builds and paints the widget, which has the focus.
    f.begin();
    // The code editor is recorded as a click zone and not as a text input, so IsTyping has to
    // recognise it by its key.
    orvel::widget_use(f.store, id, c.kind);
    orvel::widget_use(f.store, other, orvel::Widget_Kind::Button);
    f.paint(id, {0, 0, 300, 200});
    f.paint(other, {0, 210, 80, 20});
    f.store.focused_id = id;
    f.end();
    f.begin();
    // The new frame has begun but built nothing yet, so the answer must come from the last
    // completed frame. Judging by the current one would end typing at the start of every frame.
    EXPECT_TRUE(IsTyping(&f.ctx)) << c.what << ": still built last frame";
    EXPECT_EQ(Keymap_CodeEditorFocused(&f.ctx), c.code) << c.what;
    // This frame builds only the rest of the window.
    orvel::widget_use(f.store, other, orvel::Widget_Kind::Button);
    f.paint(other, {0, 210, 80, 20});
    f.end();
    // The key arrives after the frame without the widget has ended and before the next begins. The
    // test never clears focused_id itself, so the checks below depend on the frames dropping the
    // stale focus.
    f.key(Key::W);
    f.begin();
    EXPECT_FALSE(IsTyping(&f.ctx)) << c.what;
    EXPECT_FALSE(Keymap_CodeEditorFocused(&f.ctx)) << c.what;
    Keymap_RegisterShortcuts(s, &f.ctx);
    // Exactly one Tool_Move shows that W reached the keymap. Were typing still on, the plain
    // letter would be held back and the list would be empty.
    EXPECT_EQ(actionsOf(f.msgs), std::vector<Action>{Action::Tool_Move}) << c.what;
    f.end();
  }
}

}  // namespace
