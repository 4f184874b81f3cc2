// The Console and Output lists with entries of several lines: such an entry
// takes as many rows as it has lines, so it is drawn clear of its
// neighbours, and a right click on any of its lines names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/main_view/log_view.h"
#include "orvel/widgets/scroll.h"
#include "main_view_fixture.h"

namespace {

using namespace main_view_test;

// Breaks at the end add no row while breaks between lines do, so "a\n\nb" takes 3 rows and
// "done\r\n\r\n" takes 1. The empty text still takes a row, which keeps a place for it in the
// list.
TEST(LogView, AnEntryTakesARowPerLine) {
  struct Case {
    const char* what;
    const char* text;
    size_t rows;
  } cases[] = {
      {"one line", "Imported assets/s16.wav", 1},
      {"an empty text", "", 1},
      {"two lines (a tool's error)", "Converting broken.m4a: bad header\nConversion failed!", 2},
      {"a break at the end makes no row", "done\n", 1},
      {"breaks of CR LF at the end neither", "done\r\n\r\n", 1},
      {"a blank line inside counts", "a\n\nb", 3},
      {"a long text of one line", "a very long line that the view does not wrap at all, however long it grows", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(LogLine_Rows(LogLine{LogLevel::Error, c.text}), c.rows) << c.what;
  std::vector<LogLine> lines{{LogLevel::Info, "a"}, {LogLevel::Error, "b\nc"}, {LogLevel::Info, "d"}};
  // Entries of 1, 2 and 1 rows start at rows 0, 1 and 3, and the closing 4 is the total. Entry i
  // therefore takes starts[i + 1] - starts[i] rows, and n entries give n + 1 numbers; the empty
  // list gives the single 0.
  EXPECT_EQ(Log_Starts(lines), (std::vector<size_t>{0, 1, 3, 4}));
  EXPECT_EQ(Log_Starts({}), (std::vector<size_t>{0}));
}

TEST(LogView, EntriesOfSeveralRowsInViewAndUnderThePointer) {
  // Rows of pitch 20 under a padding of 8; entry 1 takes three rows, entry 3 two.
  const std::vector<size_t> starts{0, 1, 4, 5, 7};
  struct Span {
    const char* what;
    float offset, height;
    size_t first, last;
  } spans[] = {
      {"all of it", 0, 400, 0, 4},
      {"the first row and the top of the tall entry", 0, 40, 0, 2},
      {"only the middle of the tall entry", 8 + 40, 20, 1, 2},
      {"the end of the tall entry and what follows", 8 + 60, 40, 1, 3},
      {"the second row of the last entry", 8 + 120, 20, 3, 4},
      {"no height", 0, 0, 0, 0},
  };
  // The span names entries, not rows, and its last is one past the end. An offset of 48 with a
  // height of 20 shows the content from 48 to 68, or 40 to 60 without the padding: row 2 alone.
  // That row belongs to entry 1, which holds rows 1 to 3, so the span is 1 to 2.
  for (const Span& c : spans) {
    orvel::Row_Span r = orvel::scroll_rows_visible(starts, 20, 8, c.offset, c.height);
    EXPECT_EQ(r.first, c.first) << c.what;
    EXPECT_EQ(r.last, c.last) << c.what;
  }
  EXPECT_EQ(orvel::scroll_rows_visible(std::vector<size_t>{0}, 20, 8, 0, 200).last, 0u) << "an empty log";
  struct At {
    const char* what;
    float y;
    int64_t want;
  } ats[] = {
      {"in the padding above", 4, -1},           {"the first entry", 8, 0},
      {"the tall entry's first row", 8 + 20, 1}, {"the tall entry's last row", 8 + 79, 1},
      {"the entry after it", 8 + 80, 2},         {"the last entry's second row", 8 + 139, 3},
      {"below the last entry", 8 + 140, -1},
  };
  // The row is (y - 8) / 20, and the answer is the entry that holds it. At 8 + 79 that is row 3,
  // the last of entry 1; one unit lower row 4 begins, and with it entry 2. The 7 rows end at 148,
  // and from there on the answer is -1.
  for (const At& c : ats) EXPECT_EQ(orvel::scroll_rows_at(starts, 20, 8, c.y), c.want) << c.what;
}

TEST(LogView, ALineIsRevealedWithTheLeastScroll) {
  struct Case {
    const char* what;
    float offset, top, bottom, want;
  } cases[] = {
      {"already in view", 100, 150, 170, 100}, {"above the view", 100, 40, 60, 40},
      {"below the view", 100, 400, 420, 220},  {"taller than the view: its top", 100, 400, 700, 400},
      {"never above the list", 10, -5, 5, 0},
  };
  // The view is 200 high. A line below it is brought to the bottom edge, 420 - 200 = 220, and a
  // line above it to the top edge. For the line of 300 the bottom edge would give 500 and hide its
  // beginning at 400, so its top wins.
  for (const Case& c : cases) EXPECT_EQ(Log_RevealOffset(c.offset, 200, c.top, c.bottom), c.want) << c.what;
}

// The Console scrolled up to its first line: the line to reveal (a git
// failure's) is scrolled into view once; afterwards the user's scrolling
// stays.
TEST(LogView, TheLineToRevealIsScrolledIntoViewOnce) {
  Window w;
  for (int i = 0; i < 120; ++i) w.s.log.push_back({LogLevel::Info, "line " + std::to_string(i)});
  w.s.layout.bottomTab = BottomTab::Console;
  w.frame();
  w.frame();
  orvel::Widget_ID id = orvel::widget_id_from_text("console-scroll") | orvel::ID_BIT63;
  // The scroll position is kept in the widget store under the list's id with ID_BIT63 set, so the
  // id has to be built the same way here. The reference lets the test scroll by assigning to it.
  auto scrollY = [&]() -> float& {
    return orvel::widget_memory<orvel::Scroll_Memory>(w.win.store.states.at(id)).scroll_y;
  };
  ASSERT_GT(scrollY(), 0) << "the Console follows its end";
  scrollY() = 0;
  w.frame();
  ASSERT_TRUE(w.laid_out("console-scroll-line-0"));
  EXPECT_FALSE(w.laid_out("console-scroll-line-60")) << "out of view";
  w.s.logReveal = 61;
  w.frame();
  w.frame();
  EXPECT_TRUE(w.laid_out("console-scroll-line-60")) << "scrolled into view";
  scrollY() = 0;
  w.frame();
  w.frame();
  EXPECT_EQ(scrollY(), 0) << "once: the user's own scrolling wins from then on";
}

struct TwoLineWindow : Window {
  explicit TwoLineWindow(bool output) {
    std::vector<LogLine> lines{{LogLevel::Info, "Imported assets/s16.wav"},
                               {LogLevel::Error, "Converting broken.m4a: Invalid data\nConversion failed!"},
                               {LogLevel::Info, "Imported assets/s24.wav"}};
    (output ? s.output : s.log) = lines;
    s.layout.bottomTab = output ? BottomTab::Output : BottomTab::Console;
    frame();
    frame();
  }
};

TEST(LogView, AnEntryOfTwoLinesIsDrawnClearOfItsNeighbours) {
  for (bool output : {false, true}) {
    const char* list = output ? "output" : "console";
    TwoLineWindow w(output);
    const std::string key = std::string(list) + "-scroll-line-";
    orvel::Rect above = w.rect_of(key + "0"), two = w.rect_of(key + "1"), below = w.rect_of(key + "2");
    // A rect of height 0 could pass the comparisons of position below with nothing drawn, so the
    // heights are checked first.
    ASSERT_GT(above.h, 0) << list;
    ASSERT_GT(two.h, 0) << list;
    ASSERT_GT(below.h, 0) << list;
    EXPECT_GE(two.h, 1.8f * above.h) << list << ": the entry is two lines high";
    EXPECT_GE(two.y, above.y + above.h) << list << ": its first line is drawn over the line above";
    EXPECT_GE(below.y, two.y + two.h) << list << ": its second line is drawn over the line below";
    EXPECT_EQ(below.h, above.h) << list;
  }
}

TEST(LogView, ARightClickOnTheSecondLineOfAnEntryNamesTheEntry) {
  for (bool output : {false, true}) {
    const char* list = output ? "output" : "console";
    TwoLineWindow w(output);
    const std::string key = std::string(list) + "-scroll-line-";
    orvel::Rect two = w.rect_of(key + "1"), below = w.rect_of(key + "2");
    struct Case {
      const char* what;
      float y;
      int64_t line;
    } cases[] = {
        {"the entry's second line", two.y + two.h * 0.8f, 1},
        {"the line after it", below.y + below.h / 2, 2},
    };
    for (const Case& c : cases) {
      // The menu left open by the case before would pass the check for an open one, so it is
      // closed first.
      w.s.contextMenu = {};
      w.input.mouse_pos[0] = two.x + 30;
      w.input.mouse_pos[1] = c.y;
      w.frame();
      unsigned r = unsigned(orvel::Mouse_Button::Right);
      w.input.mouse_pressed[r] = w.input.mouse_pressed_raw[r] = true;
      w.input.mouse_buttons[r] = true;
      w.frame();
      w.input.mouse_released[r] = true;
      w.input.mouse_buttons[r] = false;
      w.frame();
      ASSERT_TRUE(w.s.contextMenu.open) << list << ": " << c.what;
      EXPECT_EQ(w.s.contextMenu.target, ContextTarget(Ctx_Log{output, c.line})) << list << ": " << c.what;
    }
  }
}

}  // namespace
