// Measuring and painting as rectangles: stacks, flex shares, alignment, wrap
// rows, scroll containers, text views and the plain views' edge cases.
#include <gtest/gtest.h>

#include <cmath>

#include "support/orvel/cpu_window.h"
#include "support/orvel/layout_checks.h"

using test_support::box;
using test_support::Cpu_Window;
using test_support::expect_rect;

namespace orvel {
namespace {

// Builds small view trees, measures or paints them on a Cpu_Window, and compares the sizes and
// rectangles with expected numbers. w.paint starts a new log, and w.ops then gives the logged
// rectangles in paint order, so rects[1] is the second one painted. The placement, size and scroll
// cases are tables whose fault text names the broken rule when a row fails. Widget state sits in
// w.store under the view's id and can be read after the paint.
View flexv(const View& child, float weight, float min_main = 0) {
  View v = flex(child, weight);
  v.as<View_Flex>()->min_main = min_main;
  return v;
}

// A box that measures w by h and fills the rectangle it is given: an empty
// stack of that size with a background.
View filling(float w, float h) {
  return row(std::span<const View>{}, 0, 0, w, h, Main_Align::Start, Cross_Align::Start, {1, 1, 1, 1});
}

struct Stack_Case {
  const char* fault;  // what a failing row would catch
  Stack_Direction dir;
  Main_Align align;
  Rect rect;
  // A function pointer, so the lambdas in the table must capture nothing. The views are built only
  // when the row is run.
  std::vector<View> (*children)();
  std::vector<Rect> want;  // the children's painted rectangles, in order
};

TEST(Layout, StackPlacementTable) {
  Cpu_Window w;
  const Stack_Case cases[] = {
      {"flex shares by weight after the fixed child",
       Stack_Direction::Row,
       Main_Align::Start,
       {0, 0, 300, 10},
       [] {
         // 300 - 100 leaves 200 for the weights 1 and 3, so 50 and 150.
         return std::vector<View>{box(100, 10), flexv(box(0, 10), 1), flexv(box(0, 10), 3)};
       },
       {{0, 0, 100, 10}, {100, 0, 50, 10}, {150, 0, 150, 10}}},
      {"a flex below min_main is frozen there and the rest shared again",
       Stack_Direction::Row,
       Main_Align::Start,
       {0, 0, 200, 10},
       [] {
         // An even split would give 100 each, below the first child's 120. It takes 120 and the
         // other gets the remaining 80.
         return std::vector<View>{flexv(box(0, 10), 1, 120), flexv(box(0, 10), 1)};
       },
       {{0, 0, 120, 10}, {120, 0, 80, 10}}},
      {"space-between with one child centres it",
       Stack_Direction::Row,
       Main_Align::Space_Between,
       {0, 0, 300, 10},
       [] { return std::vector<View>{box(100, 10)}; },
       {{100, 0, 100, 10}}},
      {"space-around: lead free/2n, gaps free/n",
       Stack_Direction::Row,
       Main_Align::Space_Around,
       {0, 0, 180, 10},
       [] {
         // Free space is 180 - 90 = 90. The lead is 90 / 6 = 15 and the gaps are 90 / 3 = 30, so
         // the children start at 15, 75 and 135.
         return std::vector<View>{box(30, 10), box(30, 10), box(30, 10)};
       },
       {{15, 0, 30, 10}, {75, 0, 30, 10}, {135, 0, 30, 10}}},
      {"a flex child disables main alignment",
       Stack_Direction::Row,
       Main_Align::Center,
       {0, 0, 300, 10},
       [] {
         // The flex child takes the 200 left over, so Center has no free space to divide.
         return std::vector<View>{box(100, 10), flexv(box(0, 10), 1)};
       },
       {{0, 0, 100, 10}, {100, 0, 200, 10}}},
      {"column end alignment puts free space first",
       Stack_Direction::Column,
       Main_Align::End,
       {10, 20, 50, 100},
       [] {
         // Free space is 100 - 50 = 50, so the first child starts at 20 + 50 = 70 and the last
         // ends at 120, the bottom of the column.
         return std::vector<View>{box(50, 30), box(50, 20)};
       },
       {{10, 70, 50, 30}, {10, 100, 50, 20}}},
      {"shrinking children keep their own size while the row has room",
       Stack_Direction::Row,
       Main_Align::Start,
       {0, 0, 300, 10},
       [] {
         return std::vector<View>{box(100, 10), shrink(filling(50, 10)), flexv(box(0, 10), 1)};
       },
       {{0, 0, 100, 10}, {100, 0, 50, 10}, {150, 0, 150, 10}}},
      {"of shrinking children the widest gives way first",
       Stack_Direction::Row,
       Main_Align::Start,
       {0, 0, 200, 10},
       [] {
         // The children want 230 in a row of 200. The extra 30 comes off the 120, which becomes 90
         // and is still wider than 60, so the last child is untouched.
         return std::vector<View>{box(50, 10), shrink(filling(120, 10)), shrink(filling(60, 10))};
       },
       {{0, 0, 50, 10}, {50, 0, 90, 10}, {140, 0, 60, 10}}},
      {"shrinking children give way evenly once alike, and a flex after them gets nothing",
       Stack_Direction::Row,
       Main_Align::Start,
       {0, 0, 250, 10},
       [] {
         // The children want 300 in a row of 250, so 50 must go: 150 falls to 100, level with its
         // neighbour. The spacer paints no rectangle, which is why three are expected from four
         // children.
         return std::vector<View>{shrink(filling(150, 10)), shrink(filling(100, 10)), flex(View_Spacer{}, 1),
                                  box(50, 10)};
       },
       {{0, 0, 100, 10}, {100, 0, 100, 10}, {200, 0, 50, 10}}},
      {"a shrinking column child gives way to the fixed ones",
       Stack_Direction::Column,
       Main_Align::Start,
       {0, 0, 10, 100},
       [] {
         // 80 + 60 is 40 over the height. The fixed 60 stays whole, so the shrinking child drops
         // to 40.
         return std::vector<View>{shrink(filling(10, 80)), box(10, 60)};
       },
       {{0, 0, 10, 40}, {0, 40, 10, 60}}},
      {"a shrinking child left no room is not painted",
       Stack_Direction::Row,
       Main_Align::Start,
       {0, 0, 100, 10},
       [] {
         // The fixed child uses all 100, so the shrinking one is left with 0 and logs no
         // rectangle.
         return std::vector<View>{box(100, 10), shrink(filling(50, 10))};
       },
       {{0, 0, 100, 10}}},
      {"children overflowing the stack are not shrunk",
       Stack_Direction::Row,
       Main_Align::Center,
       {0, 0, 100, 10},
       [] {
         // Free space is 100 - 160 = -60. Centring by half of that would start at -30; the row
         // must start at 0 and run past its end instead.
         return std::vector<View>{box(80, 10), box(80, 10)};
       },
       {{0, 0, 80, 10}, {80, 0, 80, 10}}},
  };
  for (const Stack_Case& c : cases) {
    auto kids = c.children();
    View s = c.dir == Stack_Direction::Row ? row(kids, 0, 0, 0, 0, c.align) : col(kids, 0, 0, 0, 0, c.align);
    w.paint(s, c.rect);
    auto rects = w.ops(Paint_Op::Rect);
    // Stops the test on a count mismatch, since the loop below indexes want by the number of
    // painted rectangles.
    ASSERT_EQ(rects.size(), c.want.size()) << c.fault;
    for (size_t i = 0; i < rects.size(); i++) expect_rect(rects[i].rect, c.want[i], c.fault);
  }
}

TEST(Layout, CrossAlignmentAndPadding) {
  Cpu_Window w;
  struct {
    Cross_Align a;
    Rect want;
  } cases[] = {
      {Cross_Align::Start, {5, 5, 20, 10}},
      {Cross_Align::Center, {5, 40, 20, 10}},
      {Cross_Align::End, {5, 75, 20, 10}},
      {Cross_Align::Stretch, {5, 5, 20, 80}},
  };
  for (auto& c : cases) {
    // Padding 5 leaves a band from 5 to 85 in the row, which is 90 high. A child 10 high starts at
    // 5, at 5 + 70 / 2 = 40 or at 85 - 10 = 75, and a stretched one fills the 80.
    View s = row({box(20, 0)}, 0, 5, 0, 0, Main_Align::Start, c.a);
    // A zero-height rect takes the allotted height; give it 10 unless stretched.
    s.as<View_Stack>()->children[0].as<View_Rect>()->size.y = c.a == Cross_Align::Stretch ? 0 : 10;
    w.paint(s, {0, 0, 100, 90});
    auto rects = w.ops(Paint_Op::Rect);
    ASSERT_EQ(rects.size(), 1u);
    expect_rect(rects[0].rect, c.want, "cross alignment");
  }
}

struct Size_Case {
  const char* fault;
  View (*make)();
  Vec2 want;
};

TEST(Layout, ViewSizeTable) {
  Cpu_Window w;
  const Size_Case cases[] = {
      {"explicit column width with measured height",
       [] {
         // Padding counts at both ends and the gap once: 8 + 20 + 4 + 20 + 8 = 60. The given width
         // of 200 already includes the padding.
         return col({box(50, 20), box(50, 20)}, 4, 8, 200, 0);
       },
       {200, 60}},
      {"a spacer adds along the main axis only, gaps still count",
       [] {
         View_Spacer sp;
         sp.size = 40;
         // 30 + 2 + 40 + 2 + 30 = 104 wide, and the tallest child gives the 12.
         return row({box(30, 10), View(sp), box(30, 12)}, 2);
       },
       {104, 12}},
      {"select without width measures 160 and font + padding high",
       [] {
         View_Select s;
         s.font_size = 13;
         // The vertical padding counts twice: 13 + 2 * 6 = 25.
         s.padding = {8, 6};
         return View(s);
       },
       {160, 25}},
      {"rich text is at least max_width wide",
       [] {
         // Static, because the view is measured after the lambda has returned and the lines must
         // still exist then.
         static Rich_Line lines[2];
         lines[0].width = 120;
         lines[0].height = 18;
         lines[1].width = 80;
         lines[1].height = 18;
         View_Rich_Text t;
         t.lines = lines;
         t.max_width = 300;
         return View(t);
       },
       {300, 36}},
      {"an empty stack measures its padding", [] { return col({}, 4, 6); }, {12, 12}},
      {"both fixed sizes skip the children", [] { return row({box(500, 500)}, 0, 0, 10, 20); }, {10, 20}},
      {"popups and splits take no room",
       [] {
         View_Dialog d;
         // Even an open dialog must measure 0 by 0.
         d.open = true;
         return View(d);
       },
       {0, 0}},
      {"no view measures as nothing", [] { return View(); }, {0, 0}},
      {"canvas falls back to min per axis",
       [] {
         View_Canvas c;
         c.size = {0, 30};
         // min applies only to an axis whose size is 0: x becomes 12, while y stays 30 although
         // min.y is 99.
         c.min = {12, 99};
         return View(c);
       },
       {12, 30}},
      {"wrap row without width lays children on one line",
       [] {
         // 60 + 10 + 30 + 10 + 20 is 130, and padding 2 on both sides makes 134. The tallest
         // child, 20, gives 24 in the same way.
         return wrap_row({box(60, 10), box(30, 20), box(20, 5)}, 10, 0, 2);
       },
       {134, 24}},
  };
  for (const Size_Case& c : cases) {
    View v = c.make();
    Vec2 s = view_size(&w.r, &v);
    EXPECT_NEAR(s.x, c.want.x, 0.01f) << c.fault;
    EXPECT_NEAR(s.y, c.want.y, 0.01f) << c.fault;
  }
}

TEST(Layout, WrapRowBreaksWhereItMeasures) {
  Cpu_Window w;
  // avail 100, spacing 10: 60 + 10 + 30 = 100 fits, 20 opens a new line.
  View v = wrap_row({box(60, 10), box(30, 14), box(20, 8)}, 10, 3, 0, 100);
  Vec2 s = view_size(&w.r, &v);
  EXPECT_FLOAT_EQ(s.x, 100);
  // A line is as high as its tallest child: 14 for the first and 8 for the second, with the line
  // spacing of 3 between them.
  EXPECT_FLOAT_EQ(s.y, 14 + 3 + 8);
  w.paint(v, {0, 0, 100, s.y});
  auto rects = w.ops(Paint_Op::Rect);
  ASSERT_EQ(rects.size(), 3u);
  expect_rect(rects[0].rect, {0, 0, 60, 10}, "first line, first child");
  expect_rect(rects[1].rect, {70, 0, 30, 14}, "first line, second child");
  expect_rect(rects[2].rect, {0, 17, 20, 8}, "second line after line spacing");
  // A child wider than the line still gets a line of its own.
  View wide = wrap_row({box(10, 5), box(150, 5)}, 0, 0, 0, 100);
  // 10 + 150 does not fit in 100, so the two children take a line each: 5 + 5 with no line
  // spacing.
  EXPECT_FLOAT_EQ(view_size(&w.r, &wide).y, 10);
}

TEST(Layout, StretchedColumnUsesHeightForWidth) {
  Cpu_Window w;
  View_Text t;
  t.str = "one two three four five six seven";
  t.size = 14;
  t.max_width = 60;
  View inner = col({View(t)});
  // The text wraps at its own 60 and not at the 300 offered, so the height equals the plain
  // measurement.
  float h = view_height_for_width(&w.r, &inner, 300);
  EXPECT_EQ(h, view_size(&w.r, &inner).y) << "a text keeps its own max_width";
  View wr = wrap_row({box(60, 10), box(60, 10)}, 0);
  // 60 + 60 is over 100, so there are two lines of 10. At 200 both fit on one.
  EXPECT_FLOAT_EQ(view_height_for_width(&w.r, &wr, 100), 20) << "wrap row wraps at the width";
  EXPECT_FLOAT_EQ(view_height_for_width(&w.r, &wr, 200), 10);
}

TEST(Layout, ScrollClampsSnapsAndShowsItsBar) {
  struct {
    const char* fault;
    float scale, content_h, offset, want_offset;
    bool bar;
  } cases[] = {
      {"offset past the end is clamped to content - view", 1, 1000, 900, 700, true},
      {"no bar and full width when the content fits", 1, 200, 50, 0, false},
      {"offset snapped down to whole device pixels", 1.5f, 1000, 10.5f, 10, true},
  };
  for (auto& c : cases) {
    // A new window for each case, because the scale is given at construction and the state stored
    // under id 77 would otherwise carry over.
    Cpu_Window w(800, 600, c.scale);
    View_Scroll sc;
    sc.id = 77;
    sc.size = {200, 300};
    // The zero width lets the content take whatever width it is offered, so its rectangle shows
    // whether the bar took room.
    sc.content = view_box(box(0, c.content_h));
    sc.offset_y = c.offset;
    sc.track_color = {0.2f, 0.2f, 0.2f, 1};
    sc.thumb_color = {0.8f, 0.8f, 0.8f, 1};
    w.paint(View(sc), {0, 0, 200, 300});
    auto rects = w.ops(Paint_Op::Rect);
    ASSERT_GE(rects.size(), 1u) << c.fault;
    // The content moves up by the offset, so its top lies at minus that offset. The limit is 1000
    // - 300 = 700, and it is 0 when 200 fits in 300. At scale 1.5 an offset of 10.5 is 15.75
    // device pixels, cut to 15, which is 10 again in view units.
    EXPECT_NEAR(rects[0].rect.y, -c.want_offset, 0.001f) << c.fault;
    EXPECT_FLOAT_EQ(rects[0].rect.w, c.bar ? 190 : 200) << c.fault;
    EXPECT_EQ(rects.size(), c.bar ? 3u : 1u) << c.fault;
    if (c.bar) {
      // Thumb at the bottom of the track when scrolled to the end.
      const Rect& track = rects[1].rect;
      const Rect& thumb = rects[2].rect;
      // The track starts at 190, exactly where the narrowed content ends.
      EXPECT_FLOAT_EQ(track.x, 200 - 8 - 2);
      if (c.want_offset == 700) { EXPECT_NEAR(thumb.y + thumb.h, track.y + track.h, 0.01f); }
    }
    // The stored offset is the clamped and snapped one, not the one the view asked for.
    EXPECT_NEAR(widget_memory<Scroll_Memory>(w.store.states[77]).scroll_y, c.want_offset, 0.001f) << c.fault;
    EXPECT_FLOAT_EQ(widget_memory<Scroll_Memory>(w.store.states[77]).content_h, c.content_h) << c.fault;
  }
}

TEST(Layout, SplitPanesAndDivider) {
  Cpu_Window w;
  View_Split sp;
  sp.id = 5;
  sp.direction = Stack_Direction::Row;
  sp.first = view_box(box(0, 0));
  sp.second = view_box(box(0, 0));
  sp.first_size = 120;
  sp.divider_thickness = 6;
  w.paint(View(sp), {0, 0, 400, 200});
  auto rects = w.ops(Paint_Op::Rect);
  ASSERT_EQ(rects.size(), 3u);
  expect_rect(rects[0].rect, {0, 0, 120, 200}, "first pane");
  // The second pane starts after the first pane and the divider, at 120 + 6 = 126, and gets the
  // remaining 400 - 126 = 274.
  expect_rect(rects[1].rect, {126, 0, 274, 200}, "second pane");
  // The line is 2 wide and centred in the divider's 6, so it starts at 120 + 2 = 122. It stops 8
  // short of both ends: 200 - 16 = 184.
  expect_rect(rects[2].rect, {122, 8, 2, 184}, "divider line");
  sp.first_size = 1000;  // never past the end
  w.paint(View(sp), {0, 0, 400, 200});
  expect_rect(w.ops(Paint_Op::Rect)[1].rect, {400, 0, 0, 200}, "second pane clamped");
  expect_rect(w.store.states[5].last_rect, {0, 0, 400, 200}, "split recorded");
}

TEST(Layout, PlainViews) {
  Cpu_Window w;
  // Image not in the cache: magenta.
  View_Image im;
  im.path = "no/such/image.png";
  im.size = {0, 40};
  im.radius = 3;
  w.paint(View(im), {5, 5, 50, 90});
  auto rects = w.ops(Paint_Op::Rect);
  ASSERT_EQ(rects.size(), 1u);
  // The zero width is filled from the 50 offered, while the height stays at its own 40 out of 90.
  expect_rect(rects[0].rect, {5, 5, 50, 40}, "magenta placeholder");
  EXPECT_EQ(rects[0].color, (Color{1, 0, 1, 1}));

  // Progress: determinate fill and running chip.
  View_Progress pg;
  pg.value = 1.7f;
  pg.height = 4;
  w.paint(View(pg), {0, 0, 100, 4});
  EXPECT_FLOAT_EQ(w.ops(Paint_Op::Rect)[1].rect.w, 100) << "value clamped to 1";
  pg.chip = 0.3f;
  pg.chip_pos = 0.85f;
  w.paint(View(pg), {0, 0, 100, 4});
  // The chip starts at 85 and would reach 115; cutting it at 100 leaves 15.
  expect_rect(w.ops(Paint_Op::Rect)[1].rect, {85, 0, 15, 4}, "chip cut at the end");

  // Spinner: eight dots, the first full alpha at phase 0.
  View_Spinner sp;
  sp.size = 20;
  sp.color = {1, 1, 1, 1};
  w.paint(View(sp), {0, 0, 20, 20});
  auto dots = w.ops(Paint_Op::Rect);
  ASSERT_EQ(dots.size(), 8u);
  EXPECT_FLOAT_EQ(dots[0].color.a, 1);
  EXPECT_NEAR(dots[0].rect.w, 4.8f, 1e-4);

  // An empty column still paints its background; a zero view paints nothing.
  w.paint(col({}, 0, 4, 0, 0, Main_Align::Start, Cross_Align::Start, {0, 0, 1, 1}), {0, 0, 30, 30});
  EXPECT_EQ(w.ops(Paint_Op::Rect).size(), 1u);
  w.paint(View(), {0, 0, 30, 30});
  // Holds only because paint drops the earlier log; otherwise the column's background would still
  // be recorded.
  EXPECT_TRUE(w.log.records.empty());

  // Opacity multiplies and restores the target's alpha.
  View_Opacity op;
  op.factor = 0.5f;
  op.child = view_box(box(10, 10));
  // Emptied so that the vertex read through back() comes from the paint below.
  w.t.batch.vertices.clear();
  w.paint(View(op), {0, 0, 10, 10});
  ASSERT_FALSE(w.t.batch.vertices.empty());
  EXPECT_FLOAT_EQ(w.t.batch.vertices.back().color[3], 0.5f);
  EXPECT_FLOAT_EQ(w.t.alpha_multiplier, 1);
}

TEST(Layout, BuildersAndIdentities) {
  Cpu_Window w;
  View o = overlay({1, 2, 3, 4}, box(5, 5));
  EXPECT_EQ(o.as<View_Overlay>()->placement, Overlay_Placement::Below);
  View c = col({});
  EXPECT_TRUE(c.as<View_Stack>()->children.empty());
  EXPECT_EQ(View().index(), 0u);
  EXPECT_EQ(tab_id(42, 0), 42ull | (1ull << 63));
  EXPECT_EQ(View(View_Opacity{}).kind(), View_Kind::Opacity);
  // Pins the number itself, so adding a kind before this one or reordering the kinds fails here.
  EXPECT_EQ(size_t(View_Kind::Opacity), 30u);
}

}  // namespace
}  // namespace orvel
