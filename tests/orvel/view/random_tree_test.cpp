// Random view trees with hostile numbers (negative, zero, huge and NaN sizes,
// weights and offsets, selections past the text, broken UTF-8) are measured
// and painted without crashing, hanging or reading out of bounds (run under
// the sanitizer build to see the last).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "support/orvel/cpu_window.h"

using test_support::Cpu_Window;

namespace orvel {
namespace {

// All choices come from one generator, so in a given build the seed fixes the whole tree and the
// numbers drawn after it. Adding or moving a draw changes everything that follows for that seed.
struct Gen {
  std::mt19937 rng;
  bool tame = false;  // only ordinary numbers: no NaN, infinity, negatives or huge values
  explicit Gen(uint32_t seed, bool tame = false) : rng(seed), tame(tame) {}
  // Each call spends exactly two draws in either mode, so a seed gives the same tree shape tame or
  // not. After a roll that picks the specials, a second draw of 9 gives -50 (index 2), while a
  // tame generator returns 9.
  float num() {
    static const float specials[] = {
        0, -1, -50, 1e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.5f};
    if (rng() % 6 == 0 && !tame) return specials[rng() % 7];
    return float(rng() % 200);
  }
  View leaf() {
    static const char* texts[] = {"",
                                  "abc",
                                  "two\nlines",
                                  "tab\there",
                                  "long words wrap here",
                                  "\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80",
                                  "\xFF\xFE broken"};
    switch (rng() % 6) {
      case 0: {
        View_Rect r;
        r.size = {num(), num()};
        r.color = {1, 1, 1, 1};
        return r;
      }
      case 1: {
        View_Text t;
        t.str = texts[rng() % 7];
        t.size = rng() % 3 ? 14 : num();
        t.max_width = rng() % 2 ? num() : 0;
        t.overflow = Text_Overflow(rng() % 3);
        t.align = Cross_Align(rng() % 4);
        t.selectable = true;
        // Text ids are 1 to 5, button ids 10 to 14 and scrolls use 20, so these kinds never share
        // an id, but several views of one kind in a tree can.
        t.id = rng() % 5 + 1;
        // From -10 to 29, where the longest text has 20 bytes, so a selection can start before the
        // text, end after it or run backwards. The cast comes before the subtraction because the
        // draw is unsigned and would wrap. These stay out of range in tame mode too.
        t.sel_start = int(rng() % 40) - 10;
        t.sel_end = int(rng() % 40) - 10;
        return t;
      }
      case 2: {
        View_Spacer s;
        s.size = num();
        return s;
      }
      case 3: {
        View_Progress p;
        p.value = num();
        p.chip = rng() % 2 ? num() : 0;
        p.chip_pos = num();
        p.height = num();
        return p;
      }
      case 4: {
        View_Button b;
        b.id = rng() % 5 + 10;
        b.label = texts[rng() % 7];
        b.font_size = 13;
        b.overflow = Text_Overflow::Ellipsis;
        b.width = num();
        return b;
      }
      default: {
        View_Spinner s;
        s.size = num();
        s.phase = num();
        return s;
      }
    }
  }
  // Recursion ends at depth 0, or earlier at one node in four. A node has at most four children
  // plus the extra subtree of a split, each one level shallower, which bounds the tree. A
  // container may also get no children.
  View tree(int depth) {
    if (depth == 0 || rng() % 4 == 0) return leaf();
    int n = int(rng() % 5);
    std::vector<View> kids;
    for (int i = 0; i < n; i++) {
      View c = tree(depth - 1);
      if (rng() % 3 == 0) {
        View f = flex(c, num());
        f.as<View_Flex>()->min_main = rng() % 2 ? num() : 0;
        c = f;
      }
      kids.push_back(c);
    }
    switch (rng() % 6) {
      case 0: return row(kids, num(), num(), rng() % 2 ? num() : 0, 0, Main_Align(rng() % 5), Cross_Align(rng() % 4));
      case 1: return col(kids, num(), num(), 0, rng() % 2 ? num() : 0, Main_Align(rng() % 5), Cross_Align(rng() % 4));
      case 2: return wrap_row(kids, num(), num(), num(), rng() % 2 ? num() : 0);
      case 3: {
        View_Scroll s;
        s.id = 20;
        s.size = {num(), num()};
        s.content = view_box(col(kids));
        // Drawn without regard to the content's height, so the offset can lie far past the end of
        // what is scrolled.
        s.offset_y = num();
        return s;
      }
      case 4: return clip({num(), num()}, col(kids));
      default: {
        View_Split sp;
        sp.direction = Stack_Direction(rng() % 2);
        sp.first = view_box(col(kids));
        sp.second = view_box(tree(depth - 1));
        sp.first_size = num();
        sp.divider_thickness = num();
        return flex(View(sp), 1);
      }
    }
  }
};

// Compares bits because NaN is unequal to itself under ==, and a tree with NaN sizes may rightly
// measure to NaN twice.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Hostile numbers must not crash, hang or read out of bounds, and what comes
// out is a function of the tree: measuring again gives the same size.
TEST(RandomTrees, MeasureAndPaintSurvive) {
  Cpu_Window w;
  size_t painted = 0;
  for (uint32_t seed = 1; seed <= 300; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Gen g(seed);
    View v = g.tree(5);
    Vec2 s = view_size(&w.r, &v);
    Vec2 again = view_size(&w.r, &v);
    EXPECT_TRUE(sameBits(s.x, again.x) && sameBits(s.y, again.y)) << "measured twice, two sizes";
    float width = g.num();
    EXPECT_TRUE(sameBits(view_height_for_width(&w.r, &v, width), view_height_for_width(&w.r, &v, width)));
    w.paint(v, {0, 0, 640, 480});
    // Summed over all seeds, so a single tree may paint nothing as long as the average is above
    // one record a tree.
    painted += w.log.records.size();
    render_overlays(&w.r);
    temp_reset();
    // Done last for each seed, once nothing reads the tree's output any more, so that vertices
    // don't pile up over 300 trees.
    batch_reset(&w.t);
  }
  EXPECT_GT(painted, 300u) << "the trees painted something";
}

// Trees of ordinary numbers measure to finite sizes, never negative, and
// paint rectangles with finite corners.
TEST(RandomTrees, OrdinaryNumbersGiveFiniteLayouts) {
  Cpu_Window w;
  for (uint32_t seed = 1; seed <= 200; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Tame numbers run from 0 to 199. The texts are not tamed, so broken UTF-8 must give finite
    // sizes as well.
    Gen g(seed, true);
    View v = g.tree(5);
    Vec2 s = view_size(&w.r, &v);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && s.x >= 0 && s.y >= 0) << s.x << " x " << s.y;
    float h = view_height_for_width(&w.r, &v, g.num());
    EXPECT_TRUE(std::isfinite(h) && h >= 0) << h;
    w.paint(v, {0, 0, 640, 480});
    for (const Paint_Record& r : w.log.records)
      EXPECT_TRUE(std::isfinite(r.rect.x) && std::isfinite(r.rect.y) && std::isfinite(r.rect.w) &&
                  std::isfinite(r.rect.h))
          << "a painted record of kind " << int(r.op);
    render_overlays(&w.r);
    temp_reset();
    batch_reset(&w.t);
  }
}

}  // namespace
}  // namespace orvel
