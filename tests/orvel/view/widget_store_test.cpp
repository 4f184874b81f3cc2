// The widget store across frames: identity rules, resets, eviction,
// hit-testing through clips, modals and overlays, Tab order, focus loss,
// pointer capture, drags and frame deadlines. Every test steps at least two
// frames; time comes from an injected clock, never the system's.
#include <gtest/gtest.h>

#include "support/orvel/cpu_window.h"
#include "support/orvel/layout_checks.h"

using test_support::box;
using test_support::Cpu_Window;
using test_support::expect_rect;

namespace orvel {
namespace {

// A window whose frames are stepped by hand: bookkeeping, then the "view"
// (the test's widget calls), then painting, as the run loop orders them.
struct Stepper : Cpu_Window {
  int64_t now_ns = 1'000'000'000;  // the injected clock
  Frame_Input in;
  void begin(Frame_Input input = {}) {
    in = input;
    widget_store_begin_frame(store, in);
  }
  // A button-like widget: read, keep alive, and return its view.
  View button(Widget_ID id, float w, float h, bool* hovered = nullptr) {
    Widget_State s = widget_get(store, id, Widget_Kind::Button);
    if (hovered) *hovered = widget_hovered(store, id);
    widget_set(store, id, s);
    View_Button b;
    b.id = id;
    b.width = w;
    b.padding = {0, (h - 14) / 2};
    b.font_size = 14;
    return b;
  }
  void paint_frame(const View& root) { paint_root(root); }
};

Frame_Input at(float x, float y) {
  Frame_Input i;
  i.mouse_pos = {x, y};
  return i;
}

TEST(WidgetStore, MissedFrameOrKindChangeResets) {
  Stepper s;
  // Frame 1: built and pressed.
  s.begin();
  Widget_State st = widget_get(s.store, 9, Widget_Kind::Button);
  st.pressed = true;
  widget_memory<Scroll_Memory>(st).marquee_row = 4;
  widget_memory<Scroll_Memory>(st).virtual_heights = std::make_shared<std::vector<float>>(3, 1.0f);
  std::weak_ptr<std::vector<float>> heights = widget_memory<Scroll_Memory>(st).virtual_heights;
  widget_set(s.store, 9, st);
  st = {};
  // Frame 2: built again, state kept.
  s.begin();
  st = widget_get(s.store, 9, Widget_Kind::Button);
  EXPECT_TRUE(st.pressed);
  widget_set(s.store, 9, st);
  st = {};
  // Frame 3: not built. Frame 4: starts afresh, owned parts released.
  s.begin();
  s.begin();
  st = widget_get(s.store, 9, Widget_Kind::Button);
  EXPECT_FALSE(st.pressed);
  EXPECT_EQ(widget_memory<Scroll_Memory>(st).marquee_row, 0);
  EXPECT_EQ(st.kind, Widget_Kind::Button);
  EXPECT_TRUE(heights.expired()) << "reset frees the row heights";
  st.pressed = true;
  widget_set(s.store, 9, st);
  // Frame 5: the same identity asked for as another kind is reset too.
  s.begin();
  EXPECT_FALSE(widget_get(s.store, 9, Widget_Kind::Checkbox).pressed);
  EXPECT_EQ(s.store.states[9].kind, Widget_Kind::Checkbox) << "stored at once";
}

TEST(WidgetStore, IdentitiesAreStablePerFrameOrder) {
  Stepper s;
  s.begin();
  Widget_ID a1 = widget_auto_id(s.store), b1 = widget_auto_id(s.store);
  s.begin();
  Widget_ID a2 = widget_auto_id(s.store), b2 = widget_auto_id(s.store);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
  EXPECT_NE(a1, b1);
  EXPECT_TRUE(a1 >> 63);
  EXPECT_EQ(a1, (1ull * 0x9E3779B97F4A7C15ull) | (1ull << 63));
  s.store.auto_id_scope = 0x1234;
  EXPECT_NE(widget_auto_id(s.store), (3ull * 0x9E3779B97F4A7C15ull) | (1ull << 63));
  EXPECT_TRUE(widget_id_from_text("Save") >> 63);
  EXPECT_EQ(widget_id_from_text("Save"), widget_id_from_text("Save"));
}

TEST(WidgetStore, HoverUsesLastFramesRectangles) {
  Stepper s;
  bool hov = true;
  // Frame 1: nothing painted yet, so nothing is hovered.
  s.begin(at(50, 10));
  View b = s.button(1, 100, 20, &hov);
  EXPECT_FALSE(hov);
  s.paint_frame(row({b}));
  // Frame 2: the rectangle painted in frame 1 is what counts.
  s.begin(at(50, 10));
  s.button(1, 100, 20, &hov);
  EXPECT_TRUE(hov);
  // The right and bottom edges are outside, left and top inside.
  EXPECT_FALSE(widget_hovered(s.store, 1, {100, 10}));
  EXPECT_FALSE(widget_hovered(s.store, 1, {50, 20}));
  EXPECT_TRUE(widget_hovered(s.store, 1, {0, 0}));
}

TEST(WidgetStore, HoverThroughClips) {
  Stepper s;
  s.begin(at(10, 45));
  View b = s.button(2, 100, 100);
  // Painted inside a 40-high clip: only its visible part counts.
  s.paint_frame(clip({200, 40}, col({b})));
  expect_rect(s.store.states[2].clip_rect, {0, 0, 200, 40}, "clip recorded with the rect");
  s.begin(at(10, 45));
  bool hov = true;
  s.button(2, 100, 100, &hov);
  EXPECT_FALSE(hov) << "below the clip";
  EXPECT_TRUE(widget_hovered(s.store, 2, {10, 30}));
}

TEST(WidgetStore, ModalDialogBlocksWhatIsBehindIt) {
  Stepper s;
  auto frame = [&](Frame_Input in, bool* behind_hovered, bool* inside_hovered) {
    s.begin(in);
    View behind = s.button(10, 200, 40, behind_hovered);
    View inside = s.button(11, 80, 30, inside_hovered);
    View_Dialog d;
    d.id = 12;
    d.open = true;
    d.child = view_box(inside);
    d.padding = 10;
    d.color_scrim = {0, 0, 0, 0.5f};
    s.paint_frame(col({behind, View(d)}));
  };
  bool bh = false, ih = false;
  frame(at(5, 5), &bh, &ih);
  // Frame 2: the button behind (not covered by the card) is not hovered.
  frame(at(5, 5), &bh, &ih);
  EXPECT_FALSE(bh);
  Rect card = s.store.modal_rect;
  EXPECT_GT(card.w, 0);
  // The dialog's own button, painted inside an overlay, is.
  Rect inner = s.store.states[11].last_rect;
  frame(at(inner.x + 5, inner.y + 5), &bh, &ih);
  EXPECT_TRUE(ih);
  // A press on the dimmed area reaches no widget.
  Frame_Input press = at(5, 5);
  press.left_pressed = press.left_released = true;
  s.begin(press);
  EXPECT_FALSE(s.in.left_pressed);
  EXPECT_FALSE(s.in.left_released);
  Frame_Input press_in = at(card.x + 2, card.y + 2);
  press_in.left_pressed = true;
  s.begin(press_in);
  EXPECT_TRUE(s.in.left_pressed) << "a press on the card goes through";
}

TEST(WidgetStore, PopupButtonOnlyInsideItsOverlayRect) {
  Stepper s;
  for (int f = 0; f < 2; f++) {
    s.begin(at(0, 0));
    View item = s.button(20, 120, 20);
    // The menu card claims only 60 wide; the button sticks out of it.
    widget_stamp_overlay_rect(s.store, {10, 50, 60, 20});
    s.paint_frame(col({overlay({10, 30, 60, 20}, item, {}, 0, true, true)}));
  }
  expect_rect(s.store.states[20].last_rect, {10, 30, 120, 20}, "pinned overlay position");
  widget_stamp_overlay_rect(s.store, {});  // zero rects are not stamped
  s.begin(at(0, 0));
  // Overlay rect of last frame: (10,50,60,20). The button at (10,30,120,20)
  // is hovered where no overlay rect covers it...
  EXPECT_TRUE(widget_hovered(s.store, 20, {100, 40}));
  // ...and where a rectangle of another popup covers it, it is not.
  s.store.overlay_rects_prev = {{80, 25, 100, 30}};
  EXPECT_FALSE(widget_hovered(s.store, 20, {100, 40})) << "sticks out of that overlay";
  s.store.overlay_rects_prev = {{0, 25, 200, 30}};
  EXPECT_TRUE(widget_hovered(s.store, 20, {100, 40})) << "wholly inside it";
  // A widget not painted in an overlay is blocked by any overlay over it.
  s.store.states[21].last_rect = {0, 0, 300, 300};
  EXPECT_FALSE(widget_hovered(s.store, 21, {100, 40}));
}

TEST(WidgetStore, TabOrder) {
  Stepper s;
  auto build = [&](std::initializer_list<std::pair<Widget_ID, int>> ws) {
    for (auto [id, tab] : ws) {
      widget_set(s.store, id, widget_get(s.store, id, Widget_Kind::Button));
      widget_make_focusable(s.store, id, tab);
    }
  };
  Frame_Input tab;
  tab.tab_pressed = true;
  Frame_Input shift_tab = tab;
  shift_tab.shift_held = true;
  s.begin();
  build({{1, 0}, {2, 0}, {3, 0}});
  s.begin(tab);
  EXPECT_EQ(s.store.focused_id, 1u) << "Tab with no focus: the first";
  build({{1, 0}, {2, 0}, {3, 0}});
  s.store.focused_id = 0;
  s.begin(shift_tab);
  EXPECT_EQ(s.store.focused_id, 3u) << "Shift+Tab with no focus: the last";
  build({{1, 0}, {2, 0}, {3, 0}});
  s.begin(tab);
  EXPECT_EQ(s.store.focused_id, 1u) << "Tab on the last wraps";
  // Tab indexes 2, 0, 1, 0: index 1, index 2, then the zeros in build order.
  build({{10, 2}, {11, 0}, {12, 1}, {13, 0}});
  s.store.focused_id = 0;
  std::vector<Widget_ID> order;
  for (int i = 0; i < 4; i++) {
    s.begin(tab);
    order.push_back(s.store.focused_id);
    build({{10, 2}, {11, 0}, {12, 1}, {13, 0}});
  }
  EXPECT_EQ(order, (std::vector<Widget_ID>{12, 10, 11, 13}));
}

// One frame of a focusable button (1) of the given size laid out before an
// open dialog (4) holding two focusable buttons (2, 3).
void dialogOverButton(Stepper& s, Frame_Input in, float w, float h) {
  s.begin(in);
  View behind = s.button(1, w, h);
  View a = s.button(2, 60, 20), b = s.button(3, 60, 20);
  for (Widget_ID id : {1, 2, 3}) widget_make_focusable(s.store, id);
  View_Dialog d;
  d.id = 4;
  d.open = true;
  d.child = view_box(col({a, b}, 4));
  s.paint_frame(col({behind, View(d)}));
}

// A widget that handles Tab itself (a code editor indents with it) keeps
// the focus through Tab and Shift+Tab in the frames its view claims Tab;
// once it stops claiming, Tab moves on as before.
TEST(WidgetStore, AWidgetThatTakesTabKeepsTheFocus) {
  Stepper s;
  Frame_Input tab;
  tab.tab_pressed = true;
  Frame_Input shift_tab = tab;
  shift_tab.shift_held = true;
  auto build = [&](bool claim) {
    for (Widget_ID id : {Widget_ID(1), Widget_ID(2), Widget_ID(3)}) {
      widget_set(s.store, id, widget_get(s.store, id, Widget_Kind::Button));
      widget_make_focusable(s.store, id, 0);
    }
    if (claim && s.store.focused_id == 2) s.store.keeps_tab_id = 2;
  };
  s.begin();
  s.store.focused_id = 2;
  build(true);
  s.begin(tab);
  EXPECT_EQ(s.store.focused_id, 2u) << "Tab stays with the widget that takes it";
  build(true);
  s.begin(shift_tab);
  EXPECT_EQ(s.store.focused_id, 2u) << "Shift+Tab too";
  build(false);
  s.begin(tab);
  EXPECT_EQ(s.store.focused_id, 3u) << "a frame that made no claim: Tab moves on";
  s.store.keeps_tab_id = 2;
  build(false);
  s.begin(tab);
  EXPECT_EQ(s.store.focused_id, 1u) << "a claim by a widget without the focus changes nothing";
}

TEST(WidgetStore, TabStaysInsideAModalDialog) {
  Stepper s;
  Frame_Input tab;
  tab.tab_pressed = true;
  auto frame = [&](Frame_Input in) { dialogOverButton(s, in, 100, 20); };
  frame({});
  std::vector<Widget_ID> order;
  for (int i = 0; i < 3; i++) {
    frame(tab);
    order.push_back(s.store.focused_id);
  }
  EXPECT_EQ(order, (std::vector<Widget_ID>{2, 3, 2})) << "the widget behind the dialog is skipped";
}

// A button that fills the window lies behind the dialog with its centre on
// the card: Tab still keeps to the dialog's own widgets, and Space then
// cannot press what the dialog covers.
TEST(WidgetStore, TabSkipsAWidgetBehindTheCardWhoseCentreIsOnIt) {
  Stepper s;
  Frame_Input tab;
  tab.tab_pressed = true;
  Frame_Input shift_tab = tab;
  shift_tab.shift_held = true;
  auto frame = [&](Frame_Input in) { dialogOverButton(s, in, 800, 600); };
  frame({});
  const Rect r = s.store.states[1].last_rect, card = s.store.modal_rect;
  ASSERT_TRUE(r.x + r.w / 2 >= card.x && r.x + r.w / 2 < card.x + card.w && r.y + r.h / 2 >= card.y &&
              r.y + r.h / 2 < card.y + card.h)
      << "the fixture: the widget behind has its centre on the card";
  std::vector<Widget_ID> order;
  for (int i = 0; i < 3; i++) {
    frame(tab);
    order.push_back(s.store.focused_id);
  }
  frame(shift_tab);
  order.push_back(s.store.focused_id);
  EXPECT_EQ(order, (std::vector<Widget_ID>{2, 3, 2, 3})) << "only the dialog's two buttons, both ways";
}

// The focus leaves a widget that the last frame no longer built (a code tab
// that closed, a hidden panel's field): nothing on screen would show it, and
// the keys would go on to it. A widget still built keeps it, and a pass that
// painted nothing (the window could not draw) decides nothing.
TEST(WidgetStore, FocusLeavesAWidgetNoLongerBuilt) {
  Stepper s;
  Frame_Input tab;
  tab.tab_pressed = true;
  s.begin();
  View a = s.button(1, 80, 20), b = s.button(2, 80, 20);
  s.paint_frame(row({a, b}));
  s.store.focused_id = 2;
  s.begin();
  EXPECT_EQ(s.store.focused_id, 2u) << "built in the frame before";
  a = s.button(1, 80, 20);
  s.paint_frame(a);
  s.begin();
  EXPECT_EQ(s.store.focused_id, 0u) << "the frame before built only the other button";

  a = s.button(1, 80, 20);
  s.paint_frame(a);
  s.store.focused_id = 1;
  s.begin();
  EXPECT_EQ(s.store.focused_id, 1u);
  s.begin();  // a pass that built and painted nothing
  EXPECT_EQ(s.store.focused_id, 1u) << "a frame that painted nothing says nothing is gone";

  // Tab from a focus on a widget gone starts at the first widget again.
  a = s.button(1, 80, 20), b = s.button(2, 80, 20);
  for (Widget_ID id : {1, 2}) widget_make_focusable(s.store, id);
  s.paint_frame(row({a, b}));
  s.store.focused_id = 0x77;  // never built
  s.begin(tab);
  EXPECT_EQ(s.store.focused_id, 1u);
}

TEST(WidgetStore, FocusLossOnClickElsewhere) {
  Stepper s;
  s.begin();
  View b = s.button(5, 100, 20);
  s.paint_frame(row({b}));
  s.store.focused_id = 5;
  Frame_Input inside = at(10, 10);
  inside.left_pressed = true;
  s.begin(inside);
  EXPECT_EQ(s.store.focused_id, 5u) << "a press on the focused widget keeps focus";
  b = s.button(5, 100, 20);
  s.paint_frame(row({b}));
  Frame_Input outside = at(300, 300);
  outside.left_pressed = true;
  s.begin(outside);
  EXPECT_EQ(s.store.focused_id, 0u);
}

TEST(WidgetStore, CaptureBlocksOthersWhileRenewed) {
  Stepper s;
  s.begin(at(10, 10));
  View a = s.button(1, 50, 20), b = s.button(2, 50, 20);
  s.paint_frame(col({a, b}));
  s.store.pointer_capture_id = 2;
  s.store.pointer_capture_frame = s.store.frame;
  s.begin(at(10, 10));
  EXPECT_FALSE(widget_hovered(s.store, 1)) << "captured by another widget";
  s.button(1, 50, 20);
  s.button(2, 50, 20);
  s.begin(at(10, 10));
  EXPECT_TRUE(widget_hovered(s.store, 1)) << "a capture not renewed lapses";
}

TEST(WidgetStore, EscapeCancelsDragAndIsConsumed) {
  Stepper s;
  s.begin();
  s.store.drag.active = true;
  s.store.drag.source_id = 7;
  s.store.drag.payload_kind = "node";
  s.begin();
  EXPECT_EQ(s.store.pointer_capture_id, 7u) << "a drag holds the pointer";
  Frame_Input esc;
  esc.escape_pressed = true;
  s.begin(esc);
  EXPECT_FALSE(s.store.drag.active);
  EXPECT_TRUE(s.store.drag.payload_kind.empty());
  EXPECT_FALSE(s.in.escape_pressed) << "no other widget sees that Escape";
}

TEST(WidgetStore, EvictionEvery600FramesKeepsFocused) {
  Stepper s;
  s.begin();
  widget_set(s.store, 1, widget_get(s.store, 1, Widget_Kind::Button));
  widget_set(s.store, 2, widget_get(s.store, 2, Widget_Kind::Button));
  uint64_t stored = s.store.frame;
  s.store.focused_id = 2;
  // 7,201 frames later it is stale but survives until the next multiple of 600.
  while (s.store.frame < stored + WIDGET_EVICT_AGE + 1) s.begin();
  EXPECT_TRUE(s.store.states.count(1));
  while (s.store.frame % WIDGET_EVICT_EVERY != 599) s.begin();
  EXPECT_TRUE(s.store.states.count(1));
  s.begin();
  EXPECT_EQ(s.store.frame % WIDGET_EVICT_EVERY, 0u);
  EXPECT_FALSE(s.store.states.count(1));
  EXPECT_TRUE(s.store.states.count(2)) << "the focused widget's state is never evicted";
}

TEST(WidgetStore, FrameDeadlinesKeepTheEarliestAndResetPerFrame) {
  Stepper s;
  s.begin();
  // A tooltip wants a frame when its hover delay ends, a caret when it blinks.
  widget_request_frame_at(s.store, s.now_ns + 500'000'000);
  widget_request_frame_at(s.store, s.now_ns + 300'000'000);
  widget_request_frame_at(s.store, s.now_ns + 900'000'000);
  EXPECT_EQ(s.store.next_frame_deadline_ns, s.now_ns + 300'000'000);
  s.now_ns += 16'000'000;
  s.begin();
  EXPECT_EQ(s.store.next_frame_deadline_ns, 0) << "requests are per frame";
  widget_request_frame_at(s.store, s.now_ns + 284'000'000);
  EXPECT_EQ(s.store.next_frame_deadline_ns, 1'300'000'000);
}

TEST(WidgetStore, PaintedRectsAreWhatTheNextFrameReads) {
  Stepper s;
  // Frame 1: a row lays the button out at x = 150 behind a 150-wide box.
  s.begin(at(160, 5));
  View b = s.button(3, 80, 20);
  s.paint_frame(row({box(150, 20), b}));
  expect_rect(s.store.states[3].last_rect, {150, 0, 80, 20}, "recorded where painted");
  // Frame 2: hover is decided from that rectangle, before anything moves.
  s.begin(at(160, 5));
  bool hov = false;
  b = s.button(3, 80, 20, &hov);
  EXPECT_TRUE(hov);
  s.paint_frame(row({box(10, 20), b}));  // now painted at x = 10
  s.begin(at(160, 5));
  s.button(3, 80, 20, &hov);
  EXPECT_FALSE(hov) << "frame 3 reads frame 2's rectangle";
}

// A widget that stops being built keeps its state (and its last rectangle)
// for thousands of frames; only the paint stamp tells that it is gone.
TEST(WidgetStore, PaintedLastTellsAWidgetStillDrawnFromOneThatWent) {
  Stepper s;
  s.begin();
  View a = s.button(1, 80, 20), b = s.button(2, 80, 20);
  s.paint_frame(row({a, b}));
  EXPECT_TRUE(widget_painted_last(s.store, s.store.states[1]));
  EXPECT_TRUE(widget_painted_last(s.store, s.store.states[2]));
  // The next frame builds and paints only the first: the second keeps its
  // state and rectangle but is not painted.
  s.begin();
  EXPECT_TRUE(widget_painted_last(s.store, s.store.states[2])) << "before painting, last frame's paint counts";
  a = s.button(1, 80, 20);
  s.paint_frame(a);
  s.begin();
  ASSERT_TRUE(s.store.states.count(2));
  EXPECT_GT(s.store.states[2].last_rect.w, 0) << "the stale rectangle is still there";
  EXPECT_TRUE(widget_painted_last(s.store, s.store.states[1]));
  EXPECT_FALSE(widget_painted_last(s.store, s.store.states[2]));
  // A pass that paints nothing (the window could not draw) does not make
  // the widgets of the last painted frame stale.
  s.begin();
  EXPECT_TRUE(widget_painted_last(s.store, s.store.states[1]));
  // A state made by hand, never painted, does not count.
  Widget_State fresh;
  fresh.last_rect = {0, 0, 10, 10};
  EXPECT_FALSE(widget_painted_last(s.store, fresh));
}

}  // namespace
}  // namespace orvel
