// Rich text: tags, runs, shared bottom lines, wrapping at words and the
// block's size, with a measure of half the size per byte.
#include <gtest/gtest.h>

#include "engine/ui/ui_controls.h"

using namespace ambervane;

namespace {

float halfSizePerByte(std::string_view t, float size, void*) { return float(t.size()) * size / 2; }

RichLayout lay(std::string_view text, float base = 20, float wrap = 0) {
  RichLayout l;
  richLayoutText(text, halfSizePerByte, nullptr, base, wrap, &l);
  return l;
}

std::vector<std::string> texts(const RichLayout& l) {
  std::vector<std::string> out;
  for (const RichRun& r : l.runs) out.emplace_back(r.text);
  return out;
}

}  // namespace

TEST(RichText, ColourTagMakesFourRunsOnOneLine) {
  RichLayout l = lay("one [color=#ff0000]two[/color] three");
  EXPECT_EQ(texts(l), (std::vector<std::string>{"one ", "two", " ", "three"}));
  EXPECT_EQ(l.runs[1].colour, (Color{255, 0, 0, 255}));
  EXPECT_EQ(l.runs[2].colour, (Color{0, 0, 0, 0}));
  for (const RichRun& r : l.runs) EXPECT_EQ(r.position.y, 0);
  EXPECT_EQ(l.runs[3].position.x, 80);
}

TEST(RichText, TagRules) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> runs;
    Color first;
    float firstSize;
  };
  const Case cases[] = {
      {"a closing tag alone changes nothing", "[/color]a", {"a"}, {0, 0, 0, 0}, 20},
      {"a colour name draws in the theme's colour", "[color=red]a[/color]", {"a"}, {0, 0, 0, 0}, 20},
      {"eight digits keep their alpha", "[color=#00ff0080]a", {"a"}, {0, 255, 0, 128}, 20},
      {"blanks around the value", "[color= #0000ff ]a", {"a"}, {0, 0, 255, 255}, 20},
      {"size 0 gives 1", "[size=0]a", {"a"}, {0, 0, 0, 0}, 1},
      {"size -3 gives 1", "[size=-3]a", {"a"}, {0, 0, 0, 0}, 1},
      {"a size that does not read gives the base", "[size=big]a", {"a"}, {0, 0, 0, 0}, 20},
      {"a huge size is clamped", "[size=1e30]a", {"a"}, {0, 0, 0, 0}, kUIMaxTextSize},
      {"a bold tag is shown literally", "[b]x", {"[", "b]x"}, {0, 0, 0, 0}, 20},
      {"a bracket without a close is text", "a [x", {"a ", "[", "x"}, {0, 0, 0, 0}, 20},
  };
  for (const Case& c : cases) {
    RichLayout l = lay(c.text);
    EXPECT_EQ(texts(l), c.runs) << c.what;
    if (l.runs.empty()) continue;
    EXPECT_EQ(l.runs[0].colour, c.first) << c.what;
    EXPECT_EQ(l.runs[0].size, c.firstSize) << c.what;
  }
}

TEST(RichText, MixedSizesShareTheBottomLine) {
  RichLayout l = lay("[size=40]Big[/size] small", 20);
  ASSERT_EQ(l.runs.size(), 3u);
  EXPECT_EQ(l.size.y, 50);
  EXPECT_EQ(l.runs[0].position.y, 0);
  EXPECT_EQ(l.runs[2].position.y, 25) << "lowered so both end at 50";
}

TEST(RichText, NewlinesWrappingAndEmptyText) {
  RichLayout l = lay("\n\n\n");
  EXPECT_TRUE(l.runs.empty());
  EXPECT_EQ(l.size.y, 75);
  // Two 60-pixel words (6 bytes at size 20) with a wrap of 100.
  l = lay("aaaaa bbbbbb", 20, 100);
  ASSERT_EQ(l.runs.size(), 2u);
  EXPECT_EQ(l.runs[1].position.x, 0);
  EXPECT_EQ(l.runs[1].position.y, 25);
  EXPECT_EQ(l.size.x, 100);
  // One 150-pixel word stays alone on its line.
  l = lay("ccccccccccccccc", 20, 100);
  ASSERT_EQ(l.runs.size(), 1u);
  EXPECT_EQ(l.size, (Vec2{100, 25}));
  EXPECT_EQ(lay("", 20, 100).size, (Vec2{100, 0}));
  EXPECT_EQ(lay("", 20, 0).size, (Vec2{0, 0}));
  // Without wrapping the block is as wide as its widest line, blanks included.
  EXPECT_EQ(lay("ab \nabcd").size.x, 40);
}

// Right-to-left words read from the right: in a left-to-right line a run of
// Hebrew words is placed right to left; a right-to-left line starts with its
// first word at the right and ends at the right of the wrap width.
TEST(RichText, RightToLeftWordsReadFromTheRight) {
  struct Case {
    const char* what;
    const char* text;
    float wrap;
    std::vector<std::string> runs;
    std::vector<float> x;  // by run
  } cases[] = {
      {"Hebrew words after Latin in a left-to-right line",
       "abc \u05d0\u05d1 \u05d2\u05d3",
       0,
       {"abc ", "\u05d0\u05d1 ", "\u05d2\u05d3"},
       {0, 80, 40}},
      {"a right-to-left line with Latin at its end, wrapped at 300",
       "\u05d0\u05d1 \u05d2\u05d3 abc",
       300,
       {"\u05d0\u05d1 ", "\u05d2\u05d3 ", "abc"},
       {250, 200, 170}},
      {"Latin alone keeps its places", "one two", 300, {"one ", "two"}, {0, 40}},
  };
  for (const Case& c : cases) {
    RichLayout l = lay(c.text, 20, c.wrap);
    ASSERT_EQ(texts(l), c.runs) << c.what;
    for (size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(l.runs[i].position.x, c.x[i]) << c.what << ", run " << i;
  }
}
