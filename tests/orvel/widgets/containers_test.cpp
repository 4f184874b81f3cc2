// Scroll containers, tooltips, dialogs, split panes, canvases and deferred
// views, driven frame by frame.
#include <gtest/gtest.h>

#include <thread>

#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/tooltip_dialog_split.h"
#include "orvel/widgets/widget_common.h"
#include "widget_rig.h"

using namespace orvel;
using rig::Msg;

namespace {

const Widget_ID OUTER = 0x100 | ID_BIT63, INNER = 0x200 | ID_BIT63;

// A scroll container "painted" at r whose content is content_h tall (what
// the painter writes back into the state).
void paint_scroll(rig::Rig& r, Widget_ID id, Rect at, float content_h) {
  r.paint(id, at);
  widget_memory<Scroll_Memory>(r.store.states[id]).content_h = content_h;
}

TEST(Scroll, WheelStepAndClamp) {
  rig::Rig r;
  auto frame = [&](float wheel) {
    r.input.scroll[1] = wheel;
    r.begin();
    View v = scroll(&r.ctx, Vec2{200, 100}, View_Spacer{}, OUTER, 40);
    paint_scroll(r, OUTER, Rect{0, 0, 200, 100}, 1000);
    float y = v.as<View_Scroll>()->offset_y;
    r.end();
    return y;
  };
  r.move(50, 50);
  frame(0);
  frame(0);
  EXPECT_EQ(frame(-1), 40) << "a notch down moves the content by one step";
  EXPECT_EQ(frame(+1), 0);
  EXPECT_EQ(frame(+3), 0) << "never above the top";
  EXPECT_EQ(frame(-100), 900) << "never past the end";
}

TEST(Scroll, ShortContentHasNoBarAndTakesNoWheel) {
  rig::Rig r;
  r.move(50, 50);
  for (int i = 0; i < 3; i++) {
    r.input.scroll[1] = -1;
    r.begin();
    View v = scroll(&r.ctx, Vec2{200, 100}, View_Spacer{}, OUTER, 40);
    paint_scroll(r, OUTER, Rect{0, 0, 200, 100}, 50);
    EXPECT_EQ(v.as<View_Scroll>()->offset_y, 0);
    EXPECT_EQ(r.input.scroll[1], -1) << "the wheel is left for others";
    EXPECT_TRUE(r.store.scroll_rects.empty());
    r.end();
  }
}

TEST(Scroll, OnlyTheInnermostContainerTakesTheWheel) {
  rig::Rig r;
  r.move(50, 50);
  float outer_y = 0, inner_y = 0;
  for (int i = 0; i < 4; i++) {
    r.input.scroll[1] = i >= 2 ? -1.0f : 0.0f;
    r.begin();
    View in = scroll(&r.ctx, Vec2{100, 60}, View_Spacer{}, INNER, 40);
    View out = scroll(&r.ctx, Vec2{300, 200}, in, OUTER, 40);
    paint_scroll(r, INNER, Rect{20, 20, 100, 60}, 500);
    paint_scroll(r, OUTER, Rect{0, 0, 300, 200}, 900);
    inner_y = in.as<View_Scroll>()->offset_y;
    outer_y = out.as<View_Scroll>()->offset_y;
    r.end();
  }
  EXPECT_EQ(inner_y, 80);
  EXPECT_EQ(outer_y, 0);
}

TEST(Scroll, TrackClickPagesAndThumbDragCapturesThePointer) {
  rig::Rig r;
  float y = 0;
  auto frame = [&] {
    r.begin();
    View v = scroll(&r.ctx, Vec2{200, 100}, View_Spacer{}, OUTER, 40);
    paint_scroll(r, OUTER, Rect{0, 0, 200, 100}, 1000);
    y = v.as<View_Scroll>()->offset_y;
    r.end();
  };
  frame();
  // Track 96 long, thumb max(16, 96*100/1000) = 16, travel 80.
  r.move(195, 80);  // on the track below the thumb
  r.press();
  frame();
  EXPECT_EQ(y, 100) << "pages down by the container height";
  r.release();
  frame();
  // Thumb now at 2 + 80 * 100/900: grab it and drag far below the track.
  float thumb_top = 2 + 80.0f * 100 / 900;
  r.move(190, thumb_top + 4);
  r.press();
  frame();
  EXPECT_EQ(r.store.pointer_capture_id, OUTER);
  r.input.mouse_pressed[0] = false;
  r.move(190, 5000);
  frame();
  EXPECT_EQ(y, 900) << "stops at the last offset";
  r.release();
  frame();
  frame();
  EXPECT_EQ(r.store.pointer_capture_id, 0u);
}

TEST(Scroll, FocusedWidgetBelowIsRevealedWithRoom) {
  rig::Rig r;
  const Widget_ID FIELD = 0x77;
  float y = 0;
  for (int i = 0; i < 3; i++) {
    if (i == 2) r.store.focused_id = FIELD;  // Tab landed on it
    r.begin();
    View v = scroll(&r.ctx, Vec2{200, 100}, View_Spacer{}, OUTER, 40);
    paint_scroll(r, OUTER, Rect{0, 0, 200, 100}, 1000);
    r.paint(FIELD, Rect{10, 300, 100, 30}, Rect{0, 0, 200, 100});
    widget_set(r.store, FIELD, r.store.states[FIELD]);
    y = v.as<View_Scroll>()->offset_y;
    r.end();
  }
  EXPECT_EQ(y, 300 + 30 + 8 - 100) << "its bottom plus 8 comes into view";
}

TEST(Scroll, ZeroSizeFillsThroughADeferredView) {
  rig::Rig r;
  View v = scroll(&r.ctx, Vec2{0, 0}, View_Spacer{}, OUTER, 40);
  const View_Deferred* d = v.as<View_Deferred>();
  ASSERT_NE(d, nullptr);
  View built = d->trampoline(d->ctx, d->data, d->build_raw, Vec2{300, 200});
  ASSERT_NE(built.as<View_Scroll>(), nullptr);
  EXPECT_EQ(built.as<View_Scroll>()->id, OUTER);
  EXPECT_EQ(built.as<View_Scroll>()->size, (Vec2{300, 200}));
  View none = d->trampoline(d->ctx, d->data, d->build_raw, Vec2{0, 200});
  EXPECT_EQ(none.kind(), View_Kind::Spacer);
  orvel::temp_reset();
}

// A list of rows 20 high (padding 0) in a view 100 high: each step is one
// frame with `count` rows and a wheel turn; the offset after it.
TEST(ScrollRows, ALogFollowsItsEndUntilTheUserScrollsUp) {
  struct Step {
    const char* what;
    size_t count;
    float wheel;
    float offset;
  };
  struct Case {
    const char* what;
    bool follow;
    std::vector<Step> steps;
  } cases[] = {
      {"a log list",
       true,
       {{"fits: no offset", 3, 0, 0},
        {"grows past its height: the newest row shows", 9, 0, 80},
        {"keeps growing: still at the end", 50, 0, 900},
        {"the user scrolls up two notches", 50, +2, 820},
        {"rows added while scrolled up leave the offset", 60, 0, 820},
        {"back at the end", 60, -20, 1100},
        {"it follows again", 70, 0, 1300},
        {"cleared: back to the top", 0, 0, 0},
        {"and follows from the start", 30, 0, 500}}},
      {"a plain list keeps its offset",
       false,
       {{"fits", 3, 0, 0}, {"grows: stays at the top", 50, 0, 0}, {"scrolled", 50, -1, 40}, {"grows", 60, 0, 40}}},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    r.move(50, 50);
    for (const Step& s : c.steps) {
      r.input.scroll[1] = s.wheel;
      r.begin();
      Scroll_Rows rows;
      rows.count = s.count;
      rows.pitch = 20;
      rows.follow_end = c.follow;
      rows.row = [](void*, size_t) -> View { return View_Spacer{}; };
      View v = scroll_rows(&r.ctx, Vec2{200, 100}, rows, OUTER, 40);
      r.paint(OUTER, Rect{0, 0, 200, 100});
      ASSERT_NE(v.as<View_Scroll>(), nullptr);
      EXPECT_EQ(v.as<View_Scroll>()->offset_y, s.offset) << c.what << ": " << s.what;
      r.end();
    }
  }
}
TEST(Tooltip, ShowsAfterHalfASecondOfRest) {
  rig::Rig r;
  const Widget_ID TIP = 0x71;
  auto frame = [&] {
    r.begin();
    View v = tooltip(&r.ctx, View_Spacer{10}, "hint", TIP);
    r.paint(TIP, Rect{0, 0, 50, 20});
    bool show = v.as<View_Tooltip>()->show;
    r.end();
    return show;
  };
  frame();
  r.move(10, 10);
  EXPECT_FALSE(frame());
  EXPECT_GT(r.store.next_frame_deadline_ns, 0) << "a frame is asked for at the 500 ms mark";
  widget_memory<Popup_Memory>(r.store.states[TIP]).hover_start_ns -= 600000000;  // as if resting for 0.6 s
  EXPECT_TRUE(frame());
  r.move(100, 100);
  EXPECT_FALSE(frame());
  r.move(10, 10);
  EXPECT_FALSE(frame()) << "moving off and back restarts the delay";
  // Under an open popup's rectangle it is not hovered.
  widget_memory<Popup_Memory>(r.store.states[TIP]).hover_start_ns -= 600000000;
  r.store.overlay_rects.push_back(Rect{0, 0, 30, 30});
  EXPECT_FALSE(frame());
}

TEST(Dialog, OpeningClosesPopupsAndFocusReturns) {
  rig::Rig r;
  const Widget_ID DLG = 0xD, SEL = 0x5E, BTN = 0xB0;
  r.store.focused_id = BTN;
  r.store.states[SEL].kind = Widget_Kind::Select;
  widget_memory<Popup_Memory>(r.store.states[SEL]).open = true;
  auto frame = [&](bool open, Widget_ID initial = 0) {
    r.begin();
    widget_set(r.store, SEL, widget_get(r.store, SEL, Widget_Kind::Select));
    widget_use(r.store, BTN, Widget_Kind::Button);  // the button stays on screen under the dialog
    View v = dialog(
        &r.ctx, open, View_Spacer{10}, +[] { return Msg{"dismiss"}; }, DLG, initial);
    r.end();
    return v;
  };
  View v = frame(true, 0x99);
  EXPECT_EQ(v.kind(), View_Kind::Dialog);
  EXPECT_FALSE(widget_memory<Popup_Memory>(r.store.states[SEL]).open) << "an open select closes";
  EXPECT_EQ(r.store.focused_id, 0x99u);
  r.key(Key::Escape);
  frame(true, 0x99);
  auto m = r.take();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].what, "dismiss");
  v = frame(false);
  EXPECT_EQ(v.kind(), View_Kind::Spacer);
  EXPECT_EQ(r.store.focused_id, BTN) << "focus goes back";
  // Without a first field the dialog itself takes the focus, so that keys
  // typed meanwhile reach no field under it; it goes back on closing.
  frame(true, 0);
  EXPECT_EQ(r.store.focused_id, DLG);
  frame(false);
  EXPECT_EQ(r.store.focused_id, BTN);
}

// Escape dismisses the dialog and is used up, so a field built after it in
// the same frame (a search field that clears on Escape) never sees it.
TEST(Dialog, EscapeIsTheDialogsAlone) {
  rig::Rig r;
  const Widget_ID DLG = 0xD;
  auto frame = [&](bool open) {
    r.begin();
    dialog(
        &r.ctx, open, View_Spacer{10}, +[] { return Msg{"dismiss"}; }, DLG);
    bool after = key_pressed(&r.ctx, Key::Escape);
    r.end();
    return after;
  };
  frame(true);
  r.key(Key::Escape);
  EXPECT_FALSE(frame(true)) << "used up by the open dialog";
  ASSERT_EQ(r.take().size(), 1u);
  r.key(Key::Escape);
  EXPECT_TRUE(frame(false)) << "a closed dialog leaves it";
}

// Layers over layers: each gives the focus back to what had it when it
// opened, and a layer closed under another leaves the keyboard to the one
// on top, which later returns it where the lower one would have.
TEST(Dialog, StackedLayersReturnTheFocusInTurn) {
  struct Case {
    const char* what;
    bool lowerClosesFirst;
  } cases[] = {{"the top closes first", false}, {"the lower one closes first", true}};
  for (const Case& c : cases) {
    rig::Rig r;
    const Widget_ID A = 0xA1, B = 0xB1, FIELD = 0xF1, BTN = 0xB0;
    r.store.focused_id = BTN;
    auto frame = [&](bool a, bool b) {
      r.begin();
      // The button stays on screen, the field while its dialog is open.
      widget_use(r.store, BTN, Widget_Kind::Button);
      if (a) widget_use(r.store, FIELD, Widget_Kind::Text_Input);
      dialog(
          &r.ctx, a, View_Spacer{10}, +[] { return Msg{"a"}; }, A, FIELD);
      dialog(
          &r.ctx, b, View_Spacer{10}, +[] { return Msg{"b"}; }, B);
      r.end();
    };
    frame(true, false);
    EXPECT_EQ(r.store.focused_id, FIELD) << c.what;
    frame(true, true);
    EXPECT_EQ(r.store.focused_id, B) << c.what << ": the upper layer has the keyboard";
    if (c.lowerClosesFirst) {
      frame(false, true);
      EXPECT_EQ(r.store.focused_id, B) << c.what << ": the lower one's close leaves it";
      frame(false, false);
      EXPECT_EQ(r.store.focused_id, BTN) << c.what;
    } else {
      frame(true, false);
      EXPECT_EQ(r.store.focused_id, FIELD) << c.what << ": back in the lower dialog";
      frame(false, false);
      EXPECT_EQ(r.store.focused_id, BTN) << c.what;
    }
    EXPECT_TRUE(r.store.modal_layers.empty()) << c.what;
  }
}

// The widget that had the focus when a dialog opened may be gone when it
// closes (a rename field that ended, a code tab that closed meanwhile): the
// focus then goes to nothing, not to an identity no frame builds. A widget
// that goes away may name the one taking its place.
TEST(Dialog, FocusReturnsOnlyToAWidgetStillBuilt) {
  struct Case {
    const char* what;
    bool fieldStays;
    bool handOver;
    Widget_ID want;
  } cases[] = {
      {"the field is still built: it gets the focus back", true, false, 0xF1},
      {"the field went while the dialog was open: nothing", false, false, 0},
      {"the field went and handed over to the list: the list", false, true, 0x7EE},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    const Widget_ID DLG = 0xD, FIELD = 0xF1, LIST = 0x7EE;
    bool fieldBuilt = true;
    auto frame = [&](bool open) {
      r.begin();
      widget_use(r.store, LIST, Widget_Kind::Tree);
      if (fieldBuilt) widget_use(r.store, FIELD, Widget_Kind::Text_Input);
      dialog(
          &r.ctx, open, View_Spacer{10}, +[] { return Msg{"dismiss"}; }, DLG);
      r.end();
    };
    frame(false);
    r.store.focused_id = FIELD;
    frame(true);
    ASSERT_EQ(r.store.focused_id, DLG) << c.what;
    fieldBuilt = c.fieldStays;
    if (c.handOver) modal_focus_hand_over(r.store, FIELD, LIST);
    frame(true);
    frame(true);
    frame(false);
    EXPECT_EQ(r.store.focused_id, c.want) << c.what;
  }
}

TEST(Split, DragClampsToBothMinimums) {
  struct Case {
    float to;
    float reports;
  } cases[] = {{350, 294}, {20, 100}, {200, 200}};
  for (auto& c : cases) {
    rig::Rig r;
    const Widget_ID SP = 0x5b;
    float first = 150;
    std::vector<float> sent;
    auto frame = [&] {
      r.begin();
      Split_Step s =
          split_impl(&r.ctx, View_Spacer{}, View_Spacer{}, first, true, SP, Stack_Direction::Row, 0, 100, 100);
      if (s.resized) sent.push_back(s.new_first);
      r.paint(SP, Rect{0, 0, 400, 300});
      r.end();
    };
    frame();
    r.move(153, 100);  // on the divider, 3 into it
    r.press();
    frame();
    r.input.mouse_pressed[0] = false;
    r.move(c.to + 3, 100);
    frame();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), c.reports) << "dragged to " << c.to;
  }
  // A press that does not move the divider sends nothing.
  rig::Rig r;
  std::vector<float> sent;
  for (int i = 0; i < 3; i++) {
    if (i == 1) {
      r.move(152, 10);
      r.press();
    }
    r.begin();
    Split_Step s = split_impl(&r.ctx, View_Spacer{}, View_Spacer{}, 150, true, 0x5b);
    if (s.resized) sent.push_back(s.new_first);
    r.paint(0x5b, Rect{0, 0, 400, 300});
    r.end();
    r.input.mouse_pressed[0] = false;
  }
  EXPECT_TRUE(sent.empty());
}

TEST(Split, GrabbedBesideItsDrawnBand) {
  // The divider of a split at 150 is 6 wide (150 to 156); it is grabbed 4
  // pixels beyond each side, and while the pointer is there the pane beside
  // it is not hovered.
  struct Case {
    const char* what;
    float x;
    bool grabbed;
  } cases[] = {
      {"5 left of the band", 145, false}, {"4 left of the band", 146, true},   {"on the band", 152, true},
      {"3 right of the band", 159, true}, {"4 right of the band", 160, false},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    const Widget_ID SP = 0x5b, PANE = 0x5c;
    std::vector<float> sent;
    bool paneHovered = false;
    auto frame = [&] {
      r.begin();
      widget_use(r.store, PANE, Widget_Kind::Canvas);
      paneHovered = widget_hovered(r.store, PANE);
      Split_Step s = split_impl(&r.ctx, View_Spacer{}, View_Spacer{}, 150, true, SP);
      if (s.resized) sent.push_back(s.new_first);
      r.paint(SP, Rect{0, 0, 400, 300});
      r.paint(PANE, c.x < 150 ? Rect{0, 0, 150, 300} : Rect{156, 0, 244, 300});
      r.end();
    };
    frame();
    r.move(c.x, 100);
    frame();
    frame();
    EXPECT_EQ(paneHovered, !c.grabbed) << c.what;
    EXPECT_EQ(r.store.wants_cursor == Cursor_Shape::EW_Resize, c.grabbed) << c.what;
    r.press();
    frame();
    r.input.mouse_pressed[0] = false;
    r.move(c.x + 20, 100);
    frame();
    EXPECT_EQ(!sent.empty(), c.grabbed) << c.what;
    if (c.grabbed && !sent.empty()) EXPECT_EQ(sent.back(), 170) << c.what;
  }
}

struct Counter {
  int calls = 0;
  Rect bounds;
};
void draw_counter(Counter* c, const Canvas_Painter& p) {
  c->calls++;
  c->bounds = p.bounds;
}

TEST(Canvas, IdentitiesAreStableAndNullDrawIsHarmless) {
  rig::Rig r;
  Counter c;
  Widget_ID ids[2][2];
  for (int f = 0; f < 2; f++) {
    r.begin();
    for (int i = 0; i < 2; i++) {
      View v = canvas<Counter>(&r.ctx, &c, draw_counter, 0, 100, 50);
      const View_Canvas* cv = v.as<View_Canvas>();
      ids[f][i] = cv->id;
      Canvas_Painter p{nullptr, Rect{1, 2, 100, 50}};
      cv->draw(cv->user, p);
    }
    r.end();
  }
  EXPECT_EQ(ids[0][0], ids[1][0]);
  EXPECT_EQ(ids[0][1], ids[1][1]);
  EXPECT_NE(ids[0][0], ids[0][1]);
  EXPECT_EQ(c.calls, 4);
  EXPECT_EQ(c.bounds.x, 1);
  View v = canvas<Counter>(&r.ctx, &c, nullptr, 0x55, 10, 10);
  const View_Canvas* cv = v.as<View_Canvas>();
  cv->draw(cv->user, Canvas_Painter{nullptr, {}});
  EXPECT_EQ(c.calls, 4);
  EXPECT_NE(r.store.states.count(0x55 | ID_BIT63), 0u) << "the state lives for the painter";
  orvel::temp_reset();
}

struct Area {
  Vec2 seen;
};
View build_area(rig::Rig* rg, Area* a, Vec2 size) {
  a->seen = size;
  return View_Spacer{size.x};
}

TEST(Deferred, BuildGetsTheAllottedSizeAndMeasuresAsMin) {
  rig::Rig r;
  Area a;
  View v = sized<rig::Rig, Area>(&r, &a, build_area, 40, 30);
  const View_Deferred* d = v.as<View_Deferred>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->min, (Vec2{40, 30}));
  View built = d->trampoline(d->ctx, d->data, d->build_raw, Vec2{300, 200});
  EXPECT_EQ(a.seen, (Vec2{300, 200}));
  EXPECT_EQ(built.as<View_Spacer>()->size, 300);
}

}  // namespace
