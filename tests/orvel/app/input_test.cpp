// Key mapping and the translation of platform events into window input.
#include <gtest/gtest.h>

#include "orvel/app/events.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/shortcut.h"

using namespace orvel;
using platform::Event;
using platform::Event_Kind;

// Checks how raw scancodes, modifier masks and platform events become the input state that widgets
// read. The small builders key and at fill in an Event, window_apply_event folds it into the Input
// of a Window, and the expectations read that Input back. Events applied in a row belong to one
// pass and accumulate, until window_reset_pass ends the pass by clearing presses, text and scroll
// while held state stays. Order therefore matters within a test, and the tests that need a Window
// build a fresh one so that nothing carries over.
TEST(Scancodes, TableOfCases) {
  // The mapping is many to one: 40, 88 and 158 all give Key::Enter, so a Key cannot be turned back
  // into a single scancode.
  struct Case {
    uint32_t scancode;
    bool mapped;
    Key key;
  } cases[] = {
      {4, true, Key::A},
      {29, true, Key::Z},
      {30, true, Key::N1},
      {38, true, Key::N9},
      {39, true, Key::N0},
      {40, true, Key::Enter},
      {88, true, Key::Enter},
      {158, true, Key::Enter},
      {41, true, Key::Escape},
      {42, true, Key::Backspace},
      {43, true, Key::Tab},
      {44, true, Key::Space},
      {45, true, Key::Minus},
      {46, true, Key::Equals},
      {47, true, Key::Left_Bracket},
      {48, true, Key::Right_Bracket},
      {49, true, Key::Backslash},
      {51, true, Key::Semicolon},
      {52, true, Key::Apostrophe},
      {53, true, Key::Grave},
      {54, true, Key::Comma},
      {55, true, Key::Period},
      {56, true, Key::Slash},
      {58, true, Key::F1},
      {69, true, Key::F12},
      {74, true, Key::Home},
      {75, true, Key::Page_Up},
      {76, true, Key::Delete},
      {77, true, Key::End},
      {78, true, Key::Page_Down},
      {79, true, Key::Right},
      {80, true, Key::Left},
      {81, true, Key::Down},
      {82, true, Key::Up},
      // Unmapped: below the table, non-US hash, caps lock, insert, keypad digits,
      // modifiers, past the table.
      {0, false, Key(0)},
      {3, false, Key(0)},
      {50, false, Key(0)},
      {57, false, Key(0)},
      {73, false, Key(0)},
      {89, false, Key(0)},
      {98, false, Key(0)},
      {224, false, Key(0)},
      {159, false, Key(0)},
      {0xFFFFFFFF, false, Key(0)},
  };
  for (const Case& c : cases) {
    // An unmapped scancode must return false and also write Key(0). Starting from Grave exposes a
    // lookup that leaves the output untouched on failure.
    Key k = Key::Grave;
    EXPECT_EQ(sdl_scancode_to_key(c.scancode, &k), c.mapped) << c.scancode;
    EXPECT_EQ(k, c.key) << c.scancode;
  }
}

TEST(Modifiers, LeftAndRightOfEachPair) {
  // One side of a pair is enough to set the shared modifier: here right shift, left ctrl, right
  // alt and right super. The left shift bit, 0x0001, is used further down with a key release.
  EXPECT_EQ(modifiers_from_sdl(0x0002), mod_bit(Modifier::Shift));
  EXPECT_EQ(modifiers_from_sdl(0x0040), mod_bit(Modifier::Ctrl));
  EXPECT_EQ(modifiers_from_sdl(0x0200), mod_bit(Modifier::Alt));
  EXPECT_EQ(modifiers_from_sdl(0x0800), mod_bit(Modifier::Super));
  EXPECT_EQ(modifiers_from_sdl(0x1000 | 0x2000), 0);  // num lock, caps lock
}

namespace {
// The modifier mask travels with the event and is not worked out from the scancode, so an event
// for the Ctrl key itself must also be given 0x0040. Leaving mod at 0 says that no modifier is
// held at that moment.
Event key(Event_Kind k, uint32_t sc, bool repeat = false, uint16_t mod = 0) {
  Event e;
  e.kind = k;
  e.scancode = sc;
  e.repeat = repeat;
  e.mod = mod;
  return e;
}
Event at(Event_Kind k, float x, float y) {
  Event e;
  e.kind = k;
  e.x = x;
  e.y = y;
  return e;
}
}  // namespace

TEST(WindowEvents, HeldKeyRepeatsPressButStaysOneDownBit) {
  Window w;
  window_apply_event(w, key(Event_Kind::Key_Down, 4));
  EXPECT_TRUE(w.input.keys_down.has(Key::A));
  EXPECT_TRUE(w.input.keys_pressed.has(Key::A));
  // Without this reset the press left by the first event would satisfy the repeat check below,
  // whether or not the repeat was counted.
  window_reset_pass(w);
  EXPECT_FALSE(w.input.keys_pressed.has(Key::A));
  window_apply_event(w, key(Event_Kind::Key_Down, 4, true));
  EXPECT_TRUE(w.input.keys_pressed.has(Key::A));  // auto-repeat counts as a press
  EXPECT_TRUE(w.input.keys_down.has(Key::A));
  // A release also replaces the current modifiers with its own mask, here left shift.
  window_apply_event(w, key(Event_Kind::Key_Up, 4, false, 0x0001));
  EXPECT_FALSE(w.input.keys_down.has(Key::A));
  EXPECT_TRUE(w.input.keys_released.has(Key::A));
  EXPECT_EQ(w.input.modifiers, mod_bit(Modifier::Shift));
  EXPECT_TRUE(w.had_events);
}

TEST(WindowEvents, KeyEventsPressesAscendingThenReleases) {
  Window w;
  // Z goes in before A so that arrival order and key order differ; the list must follow key order.
  window_apply_event(w, key(Event_Kind::Key_Down, 29));               // Z
  window_apply_event(w, key(Event_Kind::Key_Down, 4));                // A
  // Escape was never pressed in this window, yet its release is still reported.
  window_apply_event(w, key(Event_Kind::Key_Up, 41, false, 0x0040));  // Escape, ctrl
  std::vector<Key_Event> ev;
  key_events_for(w.input, ev);
  ASSERT_EQ(ev.size(), 3u);
  // A went down with a mask of 0 but is reported with Ctrl, because key_events_for gives all its
  // entries the current modifiers, last set by the Escape release. Shortcut matching differs: it
  // uses the modifiers noted when the key went down.
  EXPECT_EQ(ev[0], (Key_Event{Key::A, mod_bit(Modifier::Ctrl), true}));
  EXPECT_EQ(ev[1], (Key_Event{Key::Z, mod_bit(Modifier::Ctrl), true}));
  EXPECT_EQ(ev[2], (Key_Event{Key::Escape, mod_bit(Modifier::Ctrl), false}));
}

TEST(WindowEvents, TextAndDropsAccumulateInThePass) {
  Window w;
  Event t;
  t.kind = Event_Kind::Text_Input;
  t.text = "h";
  window_apply_event(w, t);
  // The two bytes are one UTF-8 character, appended as they come, so the text ends up three bytes
  // long.
  t.text = "\xC3\xA9";
  window_apply_event(w, t);
  EXPECT_EQ(w.input.text, "h\xC3\xA9");
  Event d = at(Event_Kind::Drop_File, 10, 20);
  d.text = "/tmp/a.png";
  window_apply_event(w, d);
  d = at(Event_Kind::Drop_File, 30, 40);
  d.text = "/tmp/b.png";
  window_apply_event(w, d);
  ASSERT_EQ(w.input.dropped_count, 2u);
  EXPECT_EQ(w.input.dropped_files[0], "/tmp/a.png");
  EXPECT_EQ(w.input.dropped_files[1], "/tmp/b.png");
  // Paths collect in a list, but there is a single drop position and the latest drop overwrites
  // it: 10, 20 becomes 30, 40.
  EXPECT_EQ(w.input.drop_pos[0], 30);
  EXPECT_EQ(w.input.drop_pos[1], 40);
  window_reset_pass(w);
  EXPECT_TRUE(w.input.text.empty());
  EXPECT_EQ(w.input.dropped_count, 0u);
  EXPECT_EQ(w.input.drop_pos[0], 30);  // persists
  temp_reset();
}

TEST(WindowEvents, MouseButtonsWheelAndMotion) {
  Window w;
  Event m = at(Event_Kind::Mouse_Motion, 10, 5);
  m.mouse_id = 0;
  window_apply_event(w, m);
  m = at(Event_Kind::Mouse_Motion, 14, 2);
  // A motion from touch still adds to the delta, but must not clear the physical flag that the
  // earlier motion set in this pass.
  m.mouse_id = platform::TOUCH_MOUSE_ID;
  window_apply_event(w, m);
  // Event positions are absolute and the window starts at 0, 0. Across, 10 and then 4 more make
  // 14; down, 5 and then 3 back make 2.
  EXPECT_EQ(w.input.mouse_delta[0], 14);
  EXPECT_EQ(w.input.mouse_delta[1], 2);
  EXPECT_TRUE(w.input.mouse_physical_moved);  // the first came from a real mouse

  Event b = at(Event_Kind::Mouse_Button_Down, 7, 8);
  // Button numbers start at 1 and the arrays at 0, so button 3 lands in index 2.
  b.button = 3;
  b.clicks = 2;
  window_apply_event(w, b);
  EXPECT_TRUE(w.input.mouse_buttons[2]);
  EXPECT_TRUE(w.input.mouse_pressed[2]);
  EXPECT_TRUE(w.input.mouse_pressed_raw[2]);
  EXPECT_EQ(w.input.mouse_click_count[2], 2);
  b = at(Event_Kind::Mouse_Button_Down, 0, 0);
  b.button = 4;  // extra buttons are ignored
  window_apply_event(w, b);
  // The ignored event was at 0, 0. A pointer still at 7 shows that its position is dropped along
  // with its button.
  EXPECT_EQ(w.input.mouse_pos[0], 7);

  Event wh;
  wh.kind = Event_Kind::Mouse_Wheel;
  wh.wheel_y = -1.5f;
  wh.flipped = true;  // the raw amounts are added regardless
  window_apply_event(w, wh);
  window_apply_event(w, wh);
  EXPECT_EQ(w.input.scroll[1], -3.0f);

  window_reset_pass(w);
  // A held button outlives the pass, while the press and the scroll amount belong to one pass
  // only.
  EXPECT_TRUE(w.input.mouse_buttons[2]);
  EXPECT_FALSE(w.input.mouse_pressed[2]);
  EXPECT_EQ(w.input.scroll[1], 0);
}

TEST(WindowEvents, PenSamplesMergeAtTheSamePosition) {
  Window w;
  Event e = at(Event_Kind::Pen_Down, 5, 5);
  window_apply_event(w, e);
  EXPECT_EQ(w.input.pen_pressure, 1.0f);  // no pressure axis reported yet
  // Moving from 5, 5 to 6, 6 starts a second sample. The two pressure reports then share that
  // position, so 0.7 replaces 0.3 instead of adding a third.
  Event a = at(Event_Kind::Pen_Axis, 6, 6);
  a.axis = 0;
  a.axis_value = 0.3f;
  window_apply_event(w, a);
  a.axis_value = 0.7f;
  window_apply_event(w, a);
  ASSERT_EQ(w.input.pen_samples.size(), 2u);
  EXPECT_FLOAT_EQ(w.input.pen_samples[1].pressure, 0.7f);
  window_apply_event(w, at(Event_Kind::Pen_Up, 6, 6));
  EXPECT_EQ(w.input.pen_samples.size(), 2u);  // same position, still down: merged
  EXPECT_FALSE(w.input.pen_down);
  EXPECT_TRUE(w.input.pen_released);
}

TEST(WindowEvents, RoutingByWindowId) {
  Window a, b;
  // The first entry is the primary window, so the order of this list decides where events without
  // a usable window go.
  Window* list[] = {&a, &b};
  Event e = key(Event_Kind::Key_Down, 4);
  e.window_id = 0;
  EXPECT_EQ(route_event(list, e), &a);  // id 0 means the primary
  e.window_id = 77;                     // a closed window's id
  // An unknown id gives null instead of falling back to the primary, so input meant for a closed
  // window cannot reach another one. Callers have to expect the null.
  EXPECT_EQ(route_event(list, e), nullptr);
  Event wake;
  wake.kind = Event_Kind::Wake;
  wake.window_id = 77;
  // The same id 77 is harmless here because the kind of event is considered before the id.
  EXPECT_EQ(route_event(list, wake), &a);  // events without a window go to the primary
}

TEST(WindowEvents, SizeRule) {
  struct Case {
    int lw, lh, pw, ph;
    uint32_t ew, eh, epw, eph;
    // Pixel size over logical size, with a floor of 1: 1600 over 800 gives 2, while 400 over 800
    // would be 0.5 and is raised to 1. The floor leaves the pixel size itself at 400 by 300.
    float scale;
  } cases[] = {
      {800, 600, 800, 600, 800, 600, 800, 600, 1.0f},
      {800, 600, 1600, 1200, 800, 600, 1600, 1200, 2.0f},
      {800, 600, 0, 0, 800, 600, 800, 600, 1.0f},      // no pixel size: logical
      {0, 0, 0, 0, 1, 1, 1, 1, 1.0f},                  // raised to 1
      {800, 600, 400, 300, 800, 600, 400, 300, 1.0f},  // never below 1
  };
  for (const Case& c : cases) {
    Window w;
    window_apply_sizes(&w, c.lw, c.lh, c.pw, c.ph);
    EXPECT_EQ(w.size_logical[0], c.ew);
    EXPECT_EQ(w.size_logical[1], c.eh);
    EXPECT_EQ(w.size_px[0], c.epw);
    EXPECT_EQ(w.size_px[1], c.eph);
    EXPECT_FLOAT_EQ(w.scale, c.scale);
  }
}

// A synthetic Ctrl+S (Ctrl down, S down, S up, Ctrl up) can arrive within
// one pass: the shortcut still fires, with the modifiers S went down with.
TEST(WindowEvents, ShortcutUsesTheModifiersItsKeyWentDownWith) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    Shortcut chord;
    bool fires;
  } cases[] = {
      {"all four events in one pass",
       {key(Event_Kind::Key_Down, 224, false, 0x0040), key(Event_Kind::Key_Down, 22, false, 0x0040),
        key(Event_Kind::Key_Up, 22, false, 0x0040), key(Event_Kind::Key_Up, 224, false, 0)},
       Shortcut{Key::S, mod_bit(Modifier::Ctrl)},
       true},
      {"the plain key does not fire for it",
       {key(Event_Kind::Key_Down, 22, false, 0x0040), key(Event_Kind::Key_Up, 224, false, 0)},
       Shortcut{Key::S, 0},
       false},
      {"a plain S after Ctrl was released",
       {key(Event_Kind::Key_Up, 224, false, 0), key(Event_Kind::Key_Down, 22, false, 0)},
       Shortcut{Key::S, mod_bit(Modifier::Ctrl)},
       false},
  };
  for (const Case& c : cases) {
    Window w;
    // No reset comes between the events, so they all count as one pass.
    for (const Event& e : c.events) window_apply_event(w, e);
    // In the first row the last event carries a mask of 0, so the current modifiers are already
    // empty when this asks. Only the Ctrl noted with the S press, scancode 22, lets the chord
    // fire, and that same note keeps the plain S of the second row from firing.
    EXPECT_EQ(shortcut_fired(&w.input, c.chord), c.fires) << c.what;
  }
  Input direct;  // keys set by hand use the current modifiers
  // Adding the key directly bypasses window_apply_event, so no modifiers are noted for S and the
  // match falls back to the modifiers field.
  direct.keys_pressed.add(Key::S);
  direct.modifiers = mod_bit(Modifier::Ctrl);
  EXPECT_TRUE(shortcut_fired(&direct, Shortcut{Key::S, mod_bit(Modifier::Ctrl)}));
}
