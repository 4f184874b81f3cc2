// Buttons, checkboxes, click zones and shortcuts, driven frame by frame.
#include <gtest/gtest.h>

#include "orvel/widgets/button.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/tooltip_dialog_split.h"
#include "widget_rig.h"

using namespace orvel;
using rig::Msg;

namespace {

// A fixed identity, so that the same button can be built, given a rectangle and found in the store
// in frame after frame.
const Widget_ID BTN = 0x77 | ID_BIT63;
// Spans x from 10 to 110 and y from 10 to 40. In the tests below (20, 20), (25, 25), (30, 25) and
// (40, 20) lie on it, while (300, 300) and (500, 5) lie off it.
const Rect AT{10, 10, 100, 30};

// One frame with a button at AT; returns its view.
View_Button frame_button(rig::Rig& r, bool disabled = false, Color bg = {}) {
  // The button is built before its rectangle is recorded, so it is hit-tested against the
  // rectangle of an earlier frame. That is why the mouse tests run one frame before they press.
  r.begin();
  View v = button(&r.ctx, "OK", Msg{"ok"}, {.id = BTN, .bg = bg, .disabled = disabled});
  r.paint(BTN, AT);
  // Copied out because v ends with this function, while the callers go on to check the fields.
  View_Button b = *v.as<View_Button>();
  r.end();
  return b;
}

// Each case runs three frames after the first: press, a move with the button still held, and
// release. The ends decide the click; being off the button in the middle frame does not cancel it,
// as the last row shows.
TEST(Button, ClickNeedsPressAndReleaseOverIt) {
  struct Case {
    const char* what;
    Vec2 press, release;
    Vec2 between;
    size_t msgs;
  } cases[] = {
      {"press and release on it", {20, 20}, {30, 25}, {40, 20}, 1},
      {"press on, release off", {20, 20}, {300, 300}, {300, 300}, 0},
      {"press off, release on", {300, 300}, {20, 20}, {20, 20}, 0},
      {"leave and come back while held", {20, 20}, {25, 25}, {500, 5}, 1},
  };
  for (auto& c : cases) {
    // A new rig for each case, so that no press, focus or message carries over from the one
    // before.
    rig::Rig r;
    frame_button(r);  // painted once so it can be hit
    r.move(c.press.x, c.press.y);
    r.press();
    frame_button(r);
    r.move(c.between.x, c.between.y);
    frame_button(r);
    r.move(c.release.x, c.release.y);
    r.release();
    frame_button(r);
    EXPECT_EQ(r.take().size(), c.msgs) << c.what;
  }
}

TEST(Button, FocusedButtonFiresOnEnterAndSpaceEveryPress) {
  rig::Rig r;
  frame_button(r);
  r.move(20, 20);
  r.press();
  View_Button b = frame_button(r);
  EXPECT_TRUE(b.focused);
  EXPECT_TRUE(b.pressed);
  r.release();
  frame_button(r);
  // Discards the message of the click itself, so that the count at the end is that of the three
  // key presses alone.
  r.take();
  r.key(Key::Enter);
  frame_button(r);
  r.key(Key::Space);
  frame_button(r);
  r.key(Key::Enter);
  frame_button(r);
  EXPECT_EQ(r.take().size(), 3u);
}

// A command button that a click leaves unfocused: Enter and Space after the
// click reach nothing, whether the focus was elsewhere or on the button
// itself; reached by Tab it still fires on both keys.
TEST(Button, CommandButtonClickLeavesNoFocusButTabStillWorks) {
  // No frame builds a widget with this identity; it stands for a focus that is somewhere other
  // than on the button.
  const Widget_ID OTHER = 0x78 | ID_BIT63;
  // Like frame_button, but with click_takes_focus as the one option that varies.
  auto frame = [](rig::Rig& r, bool takes_focus) {
    r.begin();
    View v = button(&r.ctx, "Undo", Msg{"undo"}, {.id = BTN, .click_takes_focus = takes_focus});
    r.paint(BTN, AT);
    View_Button b = *v.as<View_Button>();
    r.end();
    return b;
  };
  struct Case {
    const char* what;
    bool takes_focus;
    bool tab_first;      // the button had the focus by Tab before the click
    size_t after_click;  // messages from Enter, Space and Enter after the click
  } cases[] = {
      {"ordinary button keeps the focus and repeats", true, false, 3},
      {"command button: the click focuses nothing", false, false, 0},
      {"command button reached by Tab, then clicked", false, true, 0},
  };
  for (auto& c : cases) {
    rig::Rig r;
    r.store.focused_id = OTHER;
    frame(r, c.takes_focus);
    if (c.tab_first) {
      // Tab picks from the widgets that the previous frame made focusable, so a frame has to be
      // built before the key. The button is the only one, which makes it the target wherever the
      // focus was.
      r.key(Key::Tab);
      frame(r, c.takes_focus);
      ASSERT_EQ(r.store.focused_id, BTN) << c.what;
    }
    r.move(20, 20);
    r.press();
    View_Button b = frame(r, c.takes_focus);
    // In the third case this expects false although Tab had just put the focus on the button: the
    // press itself takes the focus away.
    EXPECT_EQ(b.focused, c.takes_focus) << c.what;
    EXPECT_TRUE(b.pressed) << c.what;
    r.release();
    frame(r, c.takes_focus);
    EXPECT_EQ(r.take().size(), 1u) << c.what << ": the click itself";
    // 0 means that nothing has the focus. The command button's click does not hand it back to
    // OTHER either.
    EXPECT_EQ(r.store.focused_id, c.takes_focus ? BTN : 0u) << c.what;
    // One key per frame, so a button that kept the focus sends three messages, and Enter works a
    // second time after Space.
    for (Key k : {Key::Enter, Key::Space, Key::Enter}) {
      r.key(k);
      frame(r, c.takes_focus);
    }
    EXPECT_EQ(r.take().size(), c.after_click) << c.what;
  }
  // Tab alone: the command button takes the keys like any button.
  rig::Rig r;
  frame(r, false);
  // The focus is on nothing here, and Tab then goes to the first focusable widget, which is the
  // button.
  r.key(Key::Tab);
  frame(r, false);
  EXPECT_EQ(r.store.focused_id, BTN);
  r.key(Key::Enter);
  frame(r, false);
  r.key(Key::Space);
  frame(r, false);
  EXPECT_EQ(r.take().size(), 2u) << "Tab-focused command button fires on Enter and Space";
}

// The press lands on the button's recorded rectangle, so it is the disabled flag and not a miss
// that keeps it silent. Enter then has no focused widget to reach.
TEST(Button, DisabledNeverSendsNorTakesFocusNorJoinsTab) {
  rig::Rig r;
  frame_button(r, true);
  r.move(20, 20);
  r.press();
  View_Button b = frame_button(r, true);
  r.release();
  frame_button(r, true);
  r.key(Key::Enter);
  frame_button(r, true);
  EXPECT_TRUE(r.take().empty());
  EXPECT_FALSE(b.focused);
  EXPECT_EQ(r.store.focused_id, 0u);
  // Tab walks this list, so a disabled button that stays out of it cannot be reached by keyboard.
  EXPECT_TRUE(r.store.focusables.empty());
  EXPECT_EQ(b.fg, r.theme.fg_muted);
}

// A disabled button that shows a state keeps its colours, and is still
// disabled: a click sends nothing.
TEST(Button, DisabledWithoutTheDisabledLookKeepsItsColours) {
  rig::Rig r;
  const Color on{0.2f, 0.4f, 0.9f, 1};
  auto frame = [&] {
    r.begin();
    // disabled_look affects the colours alone; disabled still decides whether a click or key does
    // anything.
    View v = button(&r.ctx, "OK", Msg{"ok"}, {.id = BTN, .bg = on, .disabled = true, .disabled_look = false});
    r.paint(BTN, AT);
    View_Button b = *v.as<View_Button>();
    r.end();
    return b;
  };
  frame();
  r.move(20, 20);
  r.press();
  View_Button b = frame();
  r.release();
  frame();
  EXPECT_TRUE(r.take().empty()) << "still disabled";
  EXPECT_EQ(b.color, on);
  // The same colour through frame_button, which leaves disabled_look at its default, must come out
  // changed. Without this contrast the check above would also pass if disabling never altered a
  // colour.
  EXPECT_NE(frame_button(r, true, on).color, on) << "the disabled look otherwise";
}

// The focus colour is chosen from the body colour. A body in primary or danger gets on_primary,
// since primary would not show on a primary body; any other colour, tried here with a custom one,
// gets primary. A button given no colour has a primary body and so falls in the first group.
TEST(Button, FocusColourFollowsTheBody) {
  rig::Rig r;
  EXPECT_EQ(frame_button(r, false, r.theme.danger).color_focus, r.theme.on_primary);
  EXPECT_EQ(frame_button(r, false, {0.5f, 0.1f, 0.3f, 1}).color_focus, r.theme.primary);
  View_Button d = frame_button(r);
  EXPECT_EQ(d.color, r.theme.primary);
  EXPECT_EQ(d.color_focus, r.theme.on_primary);
  EXPECT_EQ(d.radius, r.theme.radius_md);
  EXPECT_EQ(d.padding, (Vec2{12, 8}));
}

// No id is passed, and both buttons have the same label and message, so the order in which a frame
// builds them is all that tells them apart.
TEST(Button, GeneratedIdentitiesAreStableAcrossFrames) {
  rig::Rig r;
  Widget_ID ids[2][2];
  for (int f = 0; f < 2; f++) {
    r.begin();
    for (int i = 0; i < 2; i++) {
      View v = button(&r.ctx, "x", Msg{"x"});
      ids[f][i] = v.as<View_Button>()->id;
      EXPECT_NE(ids[f][i] & ID_BIT63, 0u);
    }
    r.end();
  }
  EXPECT_EQ(ids[0][0], ids[1][0]);
  EXPECT_EQ(ids[0][1], ids[1][1]);
  EXPECT_NE(ids[0][0], ids[0][1]);
}

// Lacks bit 63, which generated identities carry, so it cannot be equal to one of those.
const Widget_ID BOX = 0x55;

// The caller passes the current value in every frame and learns of a toggle from the result. The
// checkbox does not take over the new value by itself, so a caller that ignores new_value sees the
// box stay as it was.
Checkbox_Result frame_box(rig::Rig& r, bool checked) {
  r.begin();
  Checkbox_Result c = _checkbox_impl(&r.ctx, checked, "Snap", BOX);
  r.paint(BOX, Rect{0, 0, 80, 20});
  r.end();
  return c;
}

TEST(Checkbox, ReleaseOverItTogglesAndSpaceToo) {
  rig::Rig r;
  frame_box(r, false);
  r.move(5, 5);
  r.press();
  // The press alone changes nothing; as with a button, the release completes the click.
  EXPECT_FALSE(frame_box(r, false).changed);
  r.release();
  Checkbox_Result c = frame_box(r, false);
  EXPECT_TRUE(c.changed);
  EXPECT_TRUE(c.new_value);
  EXPECT_FALSE(c.view.as<View_Checkbox>()->checked) << "shows the value passed in";
  r.key(Key::Enter);
  // The box has the focus from the click, yet it leaves Enter alone. That lets default_button act
  // on Enter while a checkbox is focused, as a later test expects.
  EXPECT_FALSE(frame_box(r, true).changed) << "Enter does not toggle";
  // From here the caller passes true, as if it had stored the toggle, so Space must offer false.
  r.key(Key::Space);
  c = frame_box(r, true);
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.new_value);
  EXPECT_EQ(c.view.as<View_Checkbox>()->box_size, 18);
}

// A view is painted after its builder returned: the texts it shows are its
// own, whatever becomes of the caller's string meanwhile.
TEST(Widgets, KeepTheirTextsWhenTheCallersStringGoes) {
  struct Case {
    const char* what;
    // Returns the text that the built view shows. The View is a temporary that is gone when the
    // function returns, so the characters must live outside it as well as outside the caller's
    // string.
    std::string_view (*build)(rig::Rig&, const std::string&);
  } cases[] = {
      {"button label",
       [](rig::Rig& r, const std::string& t) {
         return button(&r.ctx, t, Msg{"b"}, {.id = BTN}).as<View_Button>()->label;
       }},
      {"checkbox label",
       [](rig::Rig& r, const std::string& t) {
         return _checkbox_impl(&r.ctx, false, t, 0x78 | ID_BIT63).view.as<View_Checkbox>()->label;
       }},
      {"tooltip text",
       [](rig::Rig& r, const std::string& t) {
         return tooltip(&r.ctx, View_Spacer{10}, t, 0x79).as<View_Tooltip>()->text;
       }},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    r.begin();
    std::string text = "\uF04B  Play";
    const std::string_view shown = c.build(r, text);
    // The text is 9 bytes in UTF-8: three for the symbol, two spaces and four letters. Nine
    // characters fit in the same buffer, so a label still pointing into the caller's string would
    // now read as hash signs.
    text.assign("#########");
    EXPECT_EQ(shown, "\uF04B  Play") << c.what;
    r.end();
  }
}

TEST(ClickZone, ClickAndDoubleClickCount) {
  rig::Rig r;
  const Widget_ID Z = 0x99;
  auto frame = [&] {
    r.begin();
    View v = clickable_left(&r.ctx, View_Spacer{10}, Msg{"zone"}, Z);
    EXPECT_EQ(v.kind(), View_Kind::Zone);
    r.paint(Z, Rect{0, 0, 50, 50});
    r.end();
  };
  frame();
  r.move(10, 10);
  // The argument is the click count that the input reports: 1 for a single click, 2 for the second
  // press of a double click.
  r.press(1);
  frame();
  r.release();
  frame();
  r.press(2);
  frame();
  EXPECT_EQ(widget_memory<Click_Memory>(r.store.states[Z]).click_count[0], 2);
  r.release();
  frame();
  // A double click sends the message twice, once for each release.
  EXPECT_EQ(r.take().size(), 2u);
  // The right button is kept for others but sends nothing here.
  r.input.mouse_pressed[2] = r.input.mouse_buttons[2] = true;
  frame();
  r.input.mouse_released[2] = true;
  r.input.mouse_buttons[2] = false;
  // This frame is written out because click_fired has to be read before the frame ends.
  r.begin();
  clickable_left(&r.ctx, View_Spacer{10}, Msg{"zone"}, Z);
  // 4 is 1 << 2, the bit for button index 2: the click is recorded although clickable_left sends
  // nothing for it.
  EXPECT_EQ(widget_memory<Click_Memory>(r.store.states[Z]).click_fired, 4);
  r.end();
  EXPECT_TRUE(r.take().empty());
}

// An extra modifier held stops a shortcut just as a missing one does. Backspace without a modifier
// does not fire even when it matches exactly; with Ctrl it does.
TEST(Shortcut, ModifiersMustMatchExactlyAndTheKeyIsConsumed) {
  const Modifiers CTRL = mod_bit(Modifier::Ctrl), SHIFT = mod_bit(Modifier::Shift);
  struct Case {
    Shortcut declared;
    Key key;
    Modifiers held;
    bool fires;
  } cases[] = {
      {{Key::S, CTRL}, Key::S, CTRL, true},
      {{Key::S, CTRL}, Key::S, Modifiers(CTRL | SHIFT), false},
      {{Key::S, 0}, Key::S, SHIFT, false},
      {{Key::Backspace, 0}, Key::Backspace, 0, false},
      {{Key::Backspace, CTRL}, Key::Backspace, CTRL, true},
  };
  for (auto& c : cases) {
    rig::Rig r;
    r.key(c.key, c.held);
    shortcut(&r.ctx, c.declared, Msg{"first"});
    // The same chord declared twice: the first call removes the key from the input, so the second
    // finds nothing and one press sends one message.
    shortcut(&r.ctx, c.declared, Msg{"second"});
    auto m = r.take();
    EXPECT_EQ(m.size(), c.fires ? 1u : 0u);
    if (c.fires) {
      EXPECT_EQ(m[0].what, "first");
      EXPECT_FALSE(r.input.keys_pressed.has(c.key));
    }
  }
}

// Enter presses a dialog's obvious button unless the focused widget acts on
// Enter itself; a modifier, a disabled button or no Enter press nothing.
TEST(Shortcut, DefaultButtonTakesEnterUnlessTheFocusedWidgetDoes) {
  const Modifiers SHIFT = mod_bit(Modifier::Shift);
  const Widget_ID FOCUS = 0x99 | ID_BIT63;
  struct Case {
    const char* what;
    Widget_Kind focused;  // None: nothing focused
    bool multiline;
    Key key;
    Modifiers held;
    bool enabled;
    bool fires;
  } cases[] = {
      {"Enter with nothing focused", Widget_Kind::None, false, Key::Enter, 0, true, true},
      {"Enter with the dialog itself focused", Widget_Kind::Dialog, false, Key::Enter, 0, true, true},
      {"Enter in a one-line field", Widget_Kind::Text_Input, false, Key::Enter, 0, true, true},
      {"Enter on a checkbox", Widget_Kind::Checkbox, false, Key::Enter, 0, true, true},
      {"Enter in a number field", Widget_Kind::Number_Input, false, Key::Enter, 0, true, true},
      {"a multi-line field keeps Enter for its line break", Widget_Kind::Text_Input, true, Key::Enter, 0, true, false},
      {"a focused button presses itself instead", Widget_Kind::Button, false, Key::Enter, 0, true, false},
      {"a focused drop-down opens instead", Widget_Kind::Select, false, Key::Enter, 0, true, false},
      {"Shift+Enter is another chord", Widget_Kind::None, false, Key::Enter, SHIFT, true, false},
      {"a disabled button", Widget_Kind::None, false, Key::Enter, 0, false, false},
      {"Space is no Enter", Widget_Kind::None, false, Key::Space, 0, true, false},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    if (c.focused != Widget_Kind::None) {
      // Puts a state of this kind in the store without building a widget; the focused identity and
      // its stored kind are what the row varies.
      Widget_State& st = widget_use(r.store, FOCUS, c.focused);
      // The flag lives in the text field's own memory, so it is set for that kind alone. It is
      // what separates the two Text_Input rows.
      if (c.focused == Widget_Kind::Text_Input) widget_memory<Text_Input_Memory>(st).tg_multiline = c.multiline;
      r.store.focused_id = FOCUS;
    }
    r.key(c.key, c.held);
    default_button(&r.ctx, c.enabled, Msg{"create"});
    // A second default button in the same frame must get nothing, because the first has taken
    // Enter.
    default_button(&r.ctx, c.enabled, Msg{"again"});
    auto m = r.take();
    ASSERT_EQ(m.size(), c.fires ? 1u : 0u) << c.what;
    if (c.fires) {
      EXPECT_EQ(m[0].what, "create") << c.what;
      EXPECT_FALSE(r.input.keys_pressed.has(Key::Enter)) << c.what << ": Enter is taken";
    } else {
      // A key that was turned down has to stay in the input, so that the focused button, drop-down
      // or multi-line field can still act on it.
      EXPECT_EQ(r.input.keys_pressed.has(c.key), true) << c.what << ": the key is left for others";
    }
  }
}

TEST(Shortcut, Labels) {
  const Modifiers CTRL = mod_bit(Modifier::Ctrl), SHIFT = mod_bit(Modifier::Shift), ALT = mod_bit(Modifier::Alt);
  // Modifiers are bits, so the order they are combined in is lost and the label uses a fixed one,
  // with Ctrl ahead of Shift and Alt.
  EXPECT_EQ(shortcut_format_for({Key::S, Modifiers(SHIFT | CTRL)}), "Ctrl+Shift+S");
  EXPECT_EQ(shortcut_format_for({Key::K, Modifiers(ALT | CTRL)}), "Ctrl+Alt+K");
  EXPECT_EQ(shortcut_format_for({Key::Backspace, CTRL}), "Ctrl+Backspace");
  // A shortcut with no key has an empty label, so a caller can show the result without checking
  // first.
  EXPECT_EQ(shortcut_format_for({}), "");
  EXPECT_EQ(shortcut_format_for({Key::Delete, 0}), "Del");
  EXPECT_EQ(shortcut_format_for({Key::Page_Down, 0}), "PageDown");
  EXPECT_EQ(shortcut_format_for({Key::Escape, 0}), "Esc");
  EXPECT_EQ(shortcut_format_for({Key::N0, mod_bit(Modifier::Super)}), "Super+0");
  EXPECT_EQ(shortcut_format_for({Key::F12, 0}), "F12");
  EXPECT_EQ(shortcut_format_for({Key::Backslash, 0}), "\\");
  EXPECT_EQ(shortcut_format_for({Key::Grave, 0}), "`");
  EXPECT_EQ(shortcut_format_for({Key::Apostrophe, 0}), "'");
  orvel::temp_reset();
}

}  // namespace
