// Popups (overlays, tooltips, dialogs, toasts) and the widget views' paint
// rules, as rectangles; plus the selection-range clamp.
#include <gtest/gtest.h>

#include <cmath>

#include "support/orvel/cpu_window.h"
#include "support/orvel/layout_checks.h"

using test_support::box;
using test_support::Cpu_Window;
using test_support::expect_rect;

namespace orvel {
namespace {

// Makes an overlay with a child 40 wide and h tall, then sets the placement on the finished view.
View ov(Rect anchor, float h, Vec2 off, Overlay_Placement pl = Overlay_Placement::Below) {
  View v = overlay(anchor, box(40, h), off);
  v.as<View_Overlay>()->placement = pl;
  return v;
}

TEST(Popups, OverlayPlacementTable) {
  struct {
    const char* fault;
    View (*make)();
    Vec2 want;
  } cases[] = {
      {"below does not fit: flips above the anchor",
       [] {
         // Below would start at 500 + 20 + 4 = 524 and end at 724, past 600. Above starts at 500 -
         // 200 - 4 = 296.
         return ov({10, 500, 50, 20}, 200, {0, 4});
       },
       {10, 296}},
      {"fits neither way: stays below, then moved up into the window",
       [] {
         // Below ends at 324 + 400 = 724 and above would start at -104, so neither side fits. The
         // overlay keeps its side and is shifted to 600 - 400 = 200.
         return ov({10, 300, 50, 20}, 400, {0, 4});
       },
       {10, 200}},
      {"taller than the window: top at 0",
       [] {
         // Shifting up would give 600 - 700 = -100. The clamp to 0 comes last, so the top stays
         // visible and the bottom is cut off.
         return ov({10, 300, 50, 20}, 700, {0, 4});
       },
       {10, 0}},
      {"above flips below when it does not fit above",
       [] {
         // Above would start at 10 - 100 - 4 = -94, so it goes to 10 + 20 + 4 = 34.
         return ov({10, 10, 50, 20}, 100, {0, 4}, Overlay_Placement::Above);
       },
       {10, 34}},
      {"kept inside the right edge",
       [] {
         // 790 + 40 passes 800, so x becomes 800 - 40 = 760.
         return ov({790, 10, 5, 20}, 10, {0, 0});
       },
       {760, 30}},
      {"a pinned overlay is never moved",
       [] {
         // Pinned overlays are placed from the anchor's top left corner plus the offset, without
         // adding the anchor's height: 790 + 3 and 590 + 4. The box runs out of the window on both
         // axes and is left there.
         View v = overlay({790, 590, 5, 5}, box(40, 40), {3, 4}, 0, false, true);
         return v;
       },
       {793, 594}},
  };
  for (auto& c : cases) {
    Cpu_Window w(800, 600);
    View v = c.make();
    // Painting the view only queues the overlay. The entry, with its origin already resolved,
    // stays in the store until render_overlays runs.
    w.paint(v, {0, 0, 800, 600});
    ASSERT_EQ(w.store.overlays.size(), 1u) << c.fault;
    EXPECT_FLOAT_EQ(w.store.overlays[0].origin.x, c.want.x) << c.fault;
    EXPECT_FLOAT_EQ(w.store.overlays[0].origin.y, c.want.y) << c.fault;
  }
}

TEST(Popups, OpacityAndShadow) {
  Cpu_Window w;
  w.paint(overlay({0, 0, 10, 10}, box(20, 20)), {0, 0, 800, 600});
  ASSERT_EQ(w.store.overlays.size(), 1u);
  EXPECT_EQ(w.store.overlays[0].opacity, 1) << "opacity 0 in the view means opaque";
  EXPECT_EQ(w.store.overlays[0].shadow_radius, 8);
  // An entry with opacity <= 0 (only when written directly) is skipped.
  w.store.overlays[0].opacity = 0;
  // Empties the log so that whatever is in it afterwards can only come from the overlay pass.
  w.log.clear();
  render_overlays(&w.r);
  EXPECT_TRUE(w.log.records.empty());
  EXPECT_TRUE(w.store.overlays.empty()) << "the queue is consumed";
  // Half opacity reaches the painted vertices.
  w.paint(overlay({0, 0, 10, 10}, box(20, 20), {}, 0.5f, true), {0, 0, 800, 600});
  // Drops what the view pass batched, so that vertex 0 belongs to the overlay.
  w.t.batch.vertices.clear();
  render_overlays(&w.r);
  ASSERT_FALSE(w.t.batch.vertices.empty());
  EXPECT_FLOAT_EQ(w.t.batch.vertices[0].color[3], 0.5f);
}

TEST(Popups, TooltipBoxAndShadow) {
  Cpu_Window w;
  View_Tooltip t;
  t.id = 3;
  t.child = view_box(box(40, 20));
  t.text = "Line one\nsecond";
  t.show = true;
  t.padding = {6, 4};
  t.font_size = 13;
  t.radius = 5;
  t.shadow = -1;
  t.color_bg = {0, 0, 0, 1};
  t.color_fg = {1, 1, 1, 1};
  w.paint(View(t), {100, 580, 40, 20});
  ASSERT_EQ(w.store.overlays.size(), 1u);
  const Overlay_Entry& e = w.store.overlays[0];
  EXPECT_EQ(e.shadow_radius, 5) << "shadow -1 uses the corner radius";
  // Measuring an empty string still gives the height of one line, which the size check uses: two
  // lines plus 4 of padding above and below.
  float lh = measure_text(&w.r, "", 13, 0).h;
  EXPECT_FLOAT_EQ(e.size.y, 2 * lh + 8);
  // Below would start at 580 + 20 + 4 = 604, already outside the window whatever the font's line
  // height.
  EXPECT_FLOAT_EQ(e.origin.y, 580 - e.size.y - 4) << "no room below: above the rect";
  expect_rect(w.store.states[3].last_rect, {100, 580, 40, 20}, "tooltip records its rect");
  w.paint_root(col({}));  // overlay pass paints the queued card
}

// Popups opened at anchors near every edge and corner of an 800 x 600
// window: each lands wholly inside it. The same rule places overlays, menu
// cards, select and picker popups, and tooltips.
TEST(Popups, PopupsNearEachWindowEdgeStayInside) {
  // Calls popup_place directly, with no views or painting. The offset is {0, 4} throughout, so a
  // popup below starts at anchor.y + anchor.h + 4 and one above at anchor.y - size.y - 4. In the
  // bottom right case x is 800 - 260 = 540 and y is 590 - 246 - 4 = 340.
  struct Case {
    const char* what;
    Rect anchor;
    Vec2 size;
    Overlay_Placement placement;
    Vec2 want;
  } cases[] = {
      {"right edge: moved left", {780, 100, 20, 20}, {260, 246}, Overlay_Placement::Below, {540, 124}},
      {"left edge, anchor partly outside", {-30, 100, 20, 20}, {200, 100}, Overlay_Placement::Below, {0, 124}},
      {"bottom edge: flipped above", {100, 580, 50, 20}, {260, 246}, Overlay_Placement::Below, {100, 330}},
      {"top edge, opening above: flipped below", {100, 0, 50, 20}, {200, 100}, Overlay_Placement::Above, {100, 24}},
      {"bottom right corner", {790, 590, 10, 10}, {260, 246}, Overlay_Placement::Below, {540, 340}},
      {"top right corner, above", {790, 0, 10, 10}, {260, 246}, Overlay_Placement::Above, {540, 14}},
      {"a menu card at a point by the right edge", {795, 300, 0, 0}, {160, 120}, Overlay_Placement::Below, {640, 304}},
      {"fits neither side: moved up into the window",
       {100, 250, 50, 20},
       {100, 400},
       Overlay_Placement::Below,
       {100, 200}},
      {"wider and taller than the window: from the corner",
       {400, 300, 10, 10},
       {900, 700},
       Overlay_Placement::Below,
       {0, 0}},
  };
  for (const Case& c : cases) {
    Vec2 at = popup_place(c.anchor, c.size, {0, 4}, c.placement, {800, 600});
    EXPECT_FLOAT_EQ(at.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(at.y, c.want.y) << c.what;
    // A popup larger than the window cannot lie inside it, so for that case only the origin is
    // checked.
    if (c.size.x <= 800 && c.size.y <= 600) {
      EXPECT_GE(at.x, 0) << c.what;
      EXPECT_GE(at.y, 0) << c.what;
      EXPECT_LE(at.x + c.size.x, 800) << c.what;
      EXPECT_LE(at.y + c.size.y, 600) << c.what;
    }
  }
}

// A tooltip longer than the window is wide wraps at its spaces into a box
// that fits, wherever its owner sits.
TEST(Popups, LongTooltipsWrapAndStayInside) {
  struct Case {
    const char* what;
    uint32_t w, h;
    Rect at;
  } cases[] = {
      {"a wide window, owner at the left", 1440, 900, {10, 860, 600, 24}},
      {"a narrow window, owner at the right", 400, 300, {380, 10, 20, 20}},
      {"a narrow window, owner at the bottom", 400, 300, {0, 290, 400, 10}},
  };
  std::string text;
  // Ten copies of a 40-character sentence, far wider than any of the windows on one line. The line
  // feed added afterwards mixes a forced break with the wrapped ones.
  for (int i = 0; i < 10; i++) text += "Console: the game's log while it plays. ";
  text += "\nA short last line";
  for (const Case& c : cases) {
    Cpu_Window w(c.w, c.h);
    View_Tooltip t;
    t.id = 3;
    t.child = view_box(box(c.at.w, c.at.h));
    t.text = text;
    t.show = true;
    t.padding = {6, 4};
    t.font_size = 12;
    w.paint(View(t), c.at);
    ASSERT_EQ(w.store.overlays.size(), 1u) << c.what;
    const Overlay_Entry& e = w.store.overlays[0];
    EXPECT_GE(e.origin.x, 0) << c.what;
    EXPECT_GE(e.origin.y, 0) << c.what;
    EXPECT_LE(e.origin.x + e.size.x, float(c.w)) << c.what;
    // The text column is at most 480 wide and the padding adds 6 on each side; the 0.01 absorbs
    // float rounding. In the 400 wide windows the check against the window's width is the tighter
    // one.
    EXPECT_LE(e.size.x, 480 + 12 + 0.01f) << c.what << ": a reading measure, not the window's width";
    float lh = measure_text(&w.r, "", 12, 0).h;
    EXPECT_GT(e.size.y, 3 * lh) << c.what << ": wrapped into several lines";
    EXPECT_LE(e.origin.y + e.size.y, float(c.h) + 0.01f) << c.what;
    w.paint_root(col({}));
  }
}

// A dialog card whose size leaves an odd number of pixels around it still
// starts on a whole pixel, so its lines stay sharp.
TEST(Popups, DialogCardsSitOnWholePixels) {
  // With 421 x 695 in 800 x 900 the exact centre is at 189.5, 102.5, so the card has to be
  // rounded. With 420 x 694 it is at 190, 103 and needs no rounding.
  struct Case {
    const char* what;
    uint32_t w, h;
    float cw, ch;
  } cases[] = {
      {"odd leftover on both axes (the Add Node dialog)", 800, 900, 421, 695},
      {"even leftover", 800, 900, 420, 694},
  };
  for (const Case& c : cases) {
    Cpu_Window w(c.w, c.h);
    View_Dialog d;
    d.id = 9;
    d.open = true;
    d.padding = 0;
    d.child = view_box(box(c.cw, c.ch));
    w.paint(View(d), {0, 0, float(c.w), float(c.h)});
    Rect card = w.store.modal_rect;
    EXPECT_EQ(card.x, std::floor(card.x)) << c.what;
    EXPECT_EQ(card.y, std::floor(card.y)) << c.what;
    // Half a pixel of tolerance accepts rounding in either direction but nothing further from the
    // centre.
    EXPECT_NEAR(card.x, (float(c.w) - c.cw) / 2, 0.5f) << c.what << ": still centred";
    EXPECT_NEAR(card.y, (float(c.h) - c.ch) / 2, 0.5f) << c.what << ": still centred";
  }
}

TEST(Popups, DialogDiscardsEarlierPopupsAndSetsModal) {
  Cpu_Window w;
  View_Tooltip t;
  t.child = view_box(box(10, 10));
  t.text = "tip";
  t.show = true;
  t.font_size = 12;
  View_Select sel;
  sel.id = 44;
  sel.width = 100;
  sel.font_size = 13;
  View_Dialog d;
  d.id = 9;
  d.open = true;
  d.padding = 10;
  d.child = view_box(col({View(sel), overlay({0, 0, 10, 10}, box(50, 50))}));
  d.color_scrim = {0, 0, 0, 0.4f};
  // The tooltip comes first in the column, so it is already queued when the dialog is painted.
  // Only popups queued before the dialog are dropped; the overlay inside the card is queued later
  // and survives.
  w.paint(col({View(t), View(d)}), {0, 0, 800, 600});
  ASSERT_EQ(w.store.overlays.size(), 2u) << "tooltip dropped: scrim and card remain";
  // The scrim is queued ahead of the card, so it is painted beneath it.
  EXPECT_EQ(w.store.overlays[0].child.kind(), View_Kind::Rect);
  Rect card = w.store.modal_rect;
  // The select's width of 100 plus 10 of padding on each side.
  EXPECT_FLOAT_EQ(card.w, 120);
  EXPECT_FLOAT_EQ(card.x, (800 - 120) / 2);
  // The card's child is painted during this pass, not when the dialog was queued. The queue
  // therefore grows while it is being walked, and the pass has to reach the entries added on the
  // way.
  render_overlays(&w.r);
  // The overlay queued inside the card was appended and painted in the same
  // pass; the select inside the card recorded that it was in an overlay.
  EXPECT_EQ(w.store.states[44].last_overlay_frame, w.store.frame);
  EXPECT_TRUE(w.store.overlays.empty());
  // A card wider than the window is limited to the window minus 16.
  d.width = 5000;
  w.paint(View(d), {0, 0, 800, 600});
  EXPECT_FLOAT_EQ(w.store.modal_rect.w, 784);
}

// The margin is kept on the anchored sides: bottom right is 800 - 100 - 12 = 688 and 600 - 20 - 12
// = 568. Top centre takes x from (800 - 100) / 2 = 350. A child 1000 wide is narrowed to 800 - 2 *
// 12 = 776.
TEST(Popups, ToastAnchorsAndNarrowing) {
  struct {
    Toast_Anchor a;
    float child_w;
    Rect want;
  } cases[] = {
      {Toast_Anchor::Bottom_Right, 100, {688, 568, 100, 20}},
      {Toast_Anchor::Top_Center, 100, {350, 12, 100, 20}},
      {Toast_Anchor::Bottom_Left, 1000, {12, 568, 776, 20}},
  };
  for (auto& c : cases) {
    Cpu_Window w;
    View_Toast t;
    t.visible = true;
    t.child = view_box(box(c.child_w, 20));
    t.anchor = c.a;
    t.margin = 12;
    w.paint(View(t), {0, 0, 800, 600});
    ASSERT_EQ(w.store.overlays.size(), 1u);
    const auto& e = w.store.overlays[0];
    expect_rect({e.origin.x, e.origin.y, e.size.x, e.size.y}, c.want, "toast");
  }
  Cpu_Window w;
  // visible is left at its default, and a toast that is not visible queues nothing.
  View_Toast hidden;
  hidden.child = view_box(box(10, 10));
  w.paint(View(hidden), {0, 0, 800, 600});
  EXPECT_TRUE(w.store.overlays.empty());
}

// The shade moves towards the opposite end: 0.9 * 0.85 = 0.765 for the light button, and 0.1 +
// 0.15 * (1 - 0.1) = 0.235 for the dark one. Alpha is unchanged.
TEST(WidgetPaint, ButtonShading) {
  Cpu_Window w;
  struct {
    Color c;
    Color want;
  } cases[] = {
      {{0.9f, 0.9f, 0.9f, 1}, {0.765f, 0.765f, 0.765f, 1}},  // light: 15 % darker
      {{0.1f, 0.1f, 0.1f, 1}, {0.235f, 0.235f, 0.235f, 1}},  // dark: 15 % lighter
  };
  for (auto& c : cases) {
    View_Button b;
    b.label = "OK";
    b.color = c.c;
    b.pressed = true;
    b.font_size = 14;
    w.paint(View(b), {0, 0, 80, 30});
    // The button's background is its first rectangle. Index 0 is right on the second round too
    // only because paint starts each time with a fresh log.
    Color got = w.ops(Paint_Op::Rect)[0].color;
    EXPECT_NEAR(got.r, c.want.r, 1e-4);
    EXPECT_EQ(got.a, 1);
  }
}

TEST(WidgetPaint, EdgeCases) {
  Cpu_Window w;
  // A checkbox with an empty label measures and paints only the box.
  View_Checkbox cb;
  cb.box_size = 16;
  cb.gap = 6;
  cb.font_size = 13;
  View v = cb;
  // The gap of 6 must not be counted without a label, or the width would be 22.
  EXPECT_EQ(view_size(&w.r, &v), (Vec2{16, 16}));
  w.paint(v, {0, 0, 16, 16});
  EXPECT_TRUE(w.ops(Paint_Op::Text).empty());

  // A slider with max = min: empty fill, thumb at the track's left end.
  View_Slider s;
  s.value = 5;
  // The range is 0, so computing the thumb's position as a fraction of it would divide by zero.
  // The value 5 also lies outside the range.
  s.min_value = s.max_value = 3;
  s.thumb_r = 6;
  s.track_h = 4;
  w.paint(View(s), {0, 0, 100, 20});
  auto rs = w.ops(Paint_Op::Rect);
  ASSERT_GE(rs.size(), 4u);
  // Rectangle 1 is the fill and 2 the thumb. The thumb's centre is at 6, its own radius, so its
  // left edge touches x 0.
  EXPECT_FLOAT_EQ(rs[1].rect.w, 0);
  EXPECT_FLOAT_EQ(rs[2].rect.x + rs[2].rect.w / 2, 6);

  // A select with an empty value shows the placeholder colour.
  View_Select sel;
  sel.placeholder = "Pick";
  sel.color_placeholder = {0.5f, 0.5f, 0.5f, 1};
  sel.color_fg = {1, 1, 1, 1};
  sel.font_size = 13;
  sel.padding = {8, 6};
  w.paint(View(sel), {0, 0, 160, 25});
  auto texts = w.ops(Paint_Op::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Pick");
  EXPECT_EQ(texts[0].color, sel.color_placeholder);
}

TEST(WidgetPaint, TextInputMarksAndLineFeedSelection) {
  Cpu_Window w;
  std::string text = "ab\ncd";
  // The line feed at offset 2 belongs to neither line: the first covers 0 to 2 and the second
  // starts at 3.
  Visual_Line lines[2] = {{0, 2, false}, {3, 5, false}};
  Text_Mark marks[2] = {{0, 1, Mark_Style::Squiggle, {1, 0, 0, 1}}, {3, 5, Mark_Style::Underline, {0, 1, 0, 1}}};
  View_Text_Input ti;
  ti.text = text;
  ti.multiline = true;
  ti.focused = true;
  ti.font_size = 14;
  ti.padding = {4, 4};
  ti.visual_lines = lines;
  ti.marks = marks;
  ti.cursor_pos = 4;
  // The selection runs from 1 to 4 and covers "b", the line feed and "c", which gives one
  // rectangle on each line.
  ti.selection_anchor = 1;
  ti.color_selection = {0, 0, 1, 0.5f};
  w.paint(View(ti), {0, 0, 200, 80});
  std::vector<Paint_Record> sel;
  // The field may draw other rectangles as well, so the selection is picked out by its colour.
  for (auto& rec : w.ops(Paint_Op::Rect))
    if (rec.color == ti.color_selection) sel.push_back(rec);
  ASSERT_EQ(sel.size(), 2u);
  float b_w = measure_text(&w.r, "b", 14, 0).w;
  // The selected line feed is made visible by 0.4 of the font size, here 5.6, added after the "b".
  EXPECT_NEAR(sel[0].rect.w, b_w + 0.4f * 14, 0.01f) << "extra after the line feed";
  // A squiggle narrower than 1 unit is not drawn; a 4-wide one is two points.
  Text_Mark tiny = {0, 1, Mark_Style::Squiggle, {1, 0, 0, 1}};
  std::string one = "i";
  View_Text_Input t2;
  t2.text = "ab";
  t2.font_size = 14;
  t2.padding = {0, 0};
  t2.marks = {&tiny, 1};
  w.paint(View(t2), {0, 0, 100, 20});
  auto strokes = w.ops(Paint_Op::Stroke);
  ASSERT_EQ(strokes.size(), 1u);
  float aw = measure_text(&w.r, "a", 14, 0).w;
  // For strokes the log keeps the number of points in radius. An "a" 9 units wide would give
  // ceil(9 / 4) + 1 = 4 points.
  EXPECT_EQ(int(strokes[0].radius), int(std::ceil(aw / 4)) + 1) << "points every 4 units plus the end";
}

TEST(Fault, SelectionOutsideItsTextIsClamped) {
  Cpu_Window w;
  std::string s = "abc";
  View_Text t;
  t.str = s;
  t.size = 14;
  t.selectable = true;
  t.id = 1;
  // The ends clamp to 0 and 3, so the highlight is exactly as wide as the whole text.
  t.sel_start = -50;
  t.sel_end = 100000;
  t.color_selection = {0, 0, 1, 1};
  w.paint(View(t), {0, 0, 200, 20});
  auto rects = w.ops(Paint_Op::Rect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR(rects[0].rect.w, measure_text(&w.r, "abc", 14, 0).w, 0.01f);
  // The wrapped and multi-line forms and rich text clamp the same way.
  t.max_width = 20;
  // Nothing is asserted for the wrapped form; it only has to paint without reading outside the
  // text.
  w.paint(View(t), {0, 0, 200, 60});
  t.max_width = 0;
  std::string two = "ab\ncd";
  t.str = two;
  w.paint(View(t), {0, 0, 200, 60});
  // One rectangle for each of the two lines.
  EXPECT_EQ(w.ops(Paint_Op::Rect).size(), 2u);
  Text_Span span;
  span.str = "xyz";
  // A segment names a span by index, then a range in its text, then its x and width in the line.
  Rich_Segment seg = {0, 0, 3, 0, 30};
  Rich_Segment bad = {7, 0, 3, 0, 30};  // no such span
  Rich_Segment segs[2] = {seg, bad};
  Rich_Line line;
  line.segments = segs;
  line.height = 18;
  line.ascent = 14;
  View_Rich_Text rt;
  rt.spans = {&span, 1};
  rt.lines = {&line, 1};
  rt.selectable = true;
  rt.sel_start = 2;
  rt.sel_end = 999;
  w.paint(View(rt), {0, 0, 200, 20});
  // The selection from 2 to 999 clamps to the last letter of "xyz". The segment that points at
  // span 7 adds neither a rectangle nor a text, which keeps both counts at one.
  EXPECT_EQ(w.ops(Paint_Op::Rect).size(), 1u);
  EXPECT_EQ(w.ops(Paint_Op::Text).size(), 1u);
}

TEST(WidgetPaint, TextViewRules) {
  Cpu_Window w;
  std::string s = "A rather long label that will not fit";
  View_Text t;
  t.str = s;
  t.size = 14;
  t.overflow = Text_Overflow::Ellipsis;
  w.paint(View(t), {0, 0, 0, 20});
  EXPECT_EQ(w.ops(Paint_Op::Text)[0].text, s) << "0-wide rect: drawn unelided";
  w.paint(View(t), {0, 0, 80, 20});
  std::string shown = w.ops(Paint_Op::Text)[0].text;
  // The ellipsis character U+2026 takes three bytes in UTF-8, so the last three bytes are
  // compared.
  EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
  // A text with one line feed: two line heights, as wide as the wider line.
  std::string two = "ab\n\tabcd";
  t.str = two;
  t.overflow = Text_Overflow::Visible;
  View v = t;
  Vec2 sz = view_size(&w.r, &v);
  EXPECT_FLOAT_EQ(sz.y, 2 * measure_text(&w.r, "", 14, 0).h);
  // A tab measures as four spaces, which makes the second line the wider one.
  EXPECT_NEAR(sz.x, measure_text(&w.r, "    abcd", 14, 0).w, 0.01f);
  // Centre alignment.
  std::string hi = "hi";
  t.str = hi;
  t.align = Cross_Align::Center;
  w.paint(View(t), {0, 0, 100, 20});
  float tw = measure_text(&w.r, "hi", 14, 0).w;
  // The free space is halved: a text 12 wide in the 100 wide rect would start at 44.
  EXPECT_NEAR(w.ops(Paint_Op::Text)[0].rect.x, (100 - tw) / 2, 0.01f);
}

TEST(WidgetPaint, RichTextLinksAreStamped) {
  Cpu_Window w;
  Text_Span spans[2];
  spans[0].str = "See ";
  spans[1].str = "the docs";
  spans[1].link = "https://example.invalid/docs";
  spans[1].underline = true;
  // The segments sit side by side: "See " at x 0, 30 wide, and the link at x 30, 60 wide.
  Rich_Segment segs[2] = {{0, 0, 4, 0, 30}, {1, 0, 8, 30, 60}};
  Rich_Line line;
  line.segments = segs;
  line.height = 18;
  line.ascent = 14;
  line.width = 90;
  View_Rich_Text rt;
  rt.spans = spans;
  rt.lines = {&line, 1};
  rt.id = 88;
  w.paint(View(rt), {10, 20, 200, 18});
  // The link rectangles live behind a pointer in the widget's memory under id 88. The assertion
  // stops the test before a null one is dereferenced.
  ASSERT_TRUE(widget_memory<Rich_Text_Memory>(w.store.states[88]).link_rects);
  ASSERT_EQ(widget_memory<Rich_Text_Memory>(w.store.states[88]).link_rects->size(), 1u);
  // The rectangle is in window coordinates: the view's x of 10 plus the segment's 30 gives 40, and
  // the height is the line's 18. The span without a link records none.
  expect_rect((*widget_memory<Rich_Text_Memory>(w.store.states[88]).link_rects)[0].rect, {40, 20, 60, 18}, "link rect");
  EXPECT_EQ(w.store.states[88].kind, Widget_Kind::Rich_Text);
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// Finds carets in the log by colour and by their width of 1.5, a value a float holds exactly, so
// comparing with == works.
std::vector<Paint_Record> carets(Cpu_Window& w, Color caret) {
  std::vector<Paint_Record> out;
  for (auto& r : w.ops(Paint_Op::Rect))
    if (r.color == caret && r.rect.w == 1.5f) out.push_back(r);
  return out;
}

TEST(WidgetPaint, TextInputCaretRules) {
  Cpu_Window w;
  Color caret = {1, 0.5f, 0, 1};
  // "abc def" wrapped after the space: the caret at 4 (end of line 0, start
  // of line 1, no line feed) is drawn once, at the start of the second line.
  std::string text = "abc def";
  // Here one line ends where the next begins, at 4, because wrapping removes no character. The
  // flag is true on the line that ended by wrapping.
  Visual_Line lines[2] = {{0, 4, true}, {4, 7, false}};
  View_Text_Input ti;
  ti.text = text;
  ti.multiline = true;
  ti.focused = true;
  ti.font_size = 14;
  ti.padding = {4, 4};
  ti.visual_lines = lines;
  // With the cursor and the anchor equal there is a caret but no selection.
  ti.cursor_pos = ti.selection_anchor = 4;
  ti.color_caret = caret;
  w.paint(View(ti), {0, 0, 200, 80});
  auto c = carets(w, caret);
  ASSERT_EQ(c.size(), 1u);
  // The left padding alone, so the caret stands before the line's first character.
  EXPECT_FLOAT_EQ(c[0].rect.x, 4);
  EXPECT_GT(c[0].rect.y, 4) << "on the second line";

  // Single line: a caret past the text sits at the text's start.
  View_Text_Input one;
  one.text = text;
  one.focused = true;
  one.font_size = 14;
  one.padding = {4, 4};
  // The text has 7 characters, so 99 is no valid position. The caret falls back to the left
  // padding and not to the end of the text.
  one.cursor_pos = 99;
  one.selection_anchor = 99;
  one.color_caret = caret;
  w.paint(View(one), {0, 0, 200, 30});
  c = carets(w, caret);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_FLOAT_EQ(c[0].rect.x, 4);
  // An unfocused empty field shows its placeholder, no caret.
  View_Text_Input empty;
  empty.placeholder = "Search";
  empty.font_size = 14;
  empty.padding = {4, 4};
  empty.color_placeholder = {0.5f, 0.5f, 0.5f, 1};
  empty.color_caret = caret;
  w.paint(View(empty), {0, 0, 200, 30});
  // The caret depends on focus, which this field leaves at its default.
  EXPECT_TRUE(carets(w, caret).empty());
  ASSERT_EQ(w.ops(Paint_Op::Text).size(), 1u);
  EXPECT_EQ(w.ops(Paint_Op::Text)[0].text, "Search");
}

}  // namespace
}  // namespace orvel
