// The Add Node dialog's view without a GPU: its row metrics, the list's
// height limits, the scroll that keeps the highlight in view, and the
// messages its keys and rows send.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/main_view/add_node_dialog.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/scroll.h"
#include "orvel/core/view.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_frame.h"
#include "support/orvel/view_find.h"

namespace {

using namespace core_test;

TEST(AddNodeDialog, Metrics) {
  orvel::Theme th = test_support::test_theme();  // base 14, extra small 11, small 13
  AddNodeMetrics m = AddNode_Metrics(th);
  EXPECT_EQ(m.row, 52) << "ceil(14 * 1.35 + 11 * 1.35 + 2 + 16) = ceil(51.75)";
  EXPECT_EQ(m.heading, 34) << "ceil(16 + 13 * 1.35) = ceil(33.55)";
}

TEST(AddNodeDialog, ListHeight) {
  struct Case {
    const char* what;
    float content, window, want;
  } cases[] = {
      {"window unknown: the content", 800, 0, 800}, {"short content in a big window", 300, 1000, 300},
      {"never taller than 520", 2000, 1400, 520},   {"a small window keeps three rows", 2000, 300, 150},
      {"the window less 230", 2000, 700, 470},      {"an empty list keeps one row", -2, 900, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(AddNode_ListHeight(c.content, 50, c.window), c.want) << c.what;
}

TEST(AddNodeDialog, RevealOffset) {
  struct Case {
    const char* what;
    float y, offset;
    bool first;
    bool moves;
    float want;
  } cases[] = {
      {"in view: no scroll", 100, 0, false, false, 0},
      {"below: its bottom 4 above the list's bottom", 400, 0, false, true, 400 + 50 + 4 - 300},
      {"above: its top 4 below the list's top", 100, 200, false, true, 96},
      {"the first entry scrolls back to the very top", 35, 200, true, true, 0},
      {"nothing highlighted", -1, 200, false, false, 0},
  };
  for (const Case& c : cases) {
    float got = 0;
    EXPECT_EQ(AddNode_RevealOffset(c.y, 50, 300, c.offset, c.first, &got), c.moves) << c.what;
    if (c.moves) { EXPECT_EQ(got, c.want) << c.what; }
  }
}

struct DialogFrame : test_support::Editor_Frame {
  // The list's offset in the view the frame built: what painting shows and
  // writes back as the list's scroll.
  float listOffset = -1;
  std::vector<std::string> frame(const State& s) {
    begin();
    orvel::View v = AddNode_DialogView(s, &ctx);
    const orvel::View_Scroll* list = test_support::find_scroll(v, orvel::widget_id_from_text(kAddNodeListKey));
    listOffset = list ? list->offset_y : -1;
    end();
    return take_names();
  }
};

TEST(AddNodeDialog, KeysSendMovesAndConfirm) {
  State s = makeState(1);
  s.addNode.open = true;
  struct Case {
    const char* what;
    orvel::Key key;
    const char* want;
  } cases[] = {
      {"Up moves the highlight", orvel::Key::Up, "Add_Node_Highlight_Moved"},
      {"Down moves the highlight", orvel::Key::Down, "Add_Node_Highlight_Moved"},
      {"Enter confirms", orvel::Key::Enter, "Add_Node_Confirmed"},
      {"Escape cancels", orvel::Key::Escape, "Add_Node_Cancelled"},
  };
  for (const Case& c : cases) {
    DialogFrame f;
    f.frame(s);
    f.input.keys_pressed.add(c.key);
    std::vector<std::string> got = f.frame(s);
    EXPECT_NE(std::find(got.begin(), got.end(), c.want), got.end()) << c.what;
  }
  DialogFrame closed;
  s.addNode.open = false;
  closed.input.keys_pressed.add(orvel::Key::Enter);
  EXPECT_TRUE(closed.frame(s).empty()) << "a closed dialog registers no keys";
}

// Down past the rows the list shows scrolls the list to the highlighted
// entry in the frame that moves it, so the one Enter adds is on screen (the
// painter writes the built view's offset back as the list's scroll, so an
// offset changed after the list was built would be lost); back at the
// first, the list is at its top again.
TEST(AddNodeDialog, TheListScrollsToTheHighlight) {
  orvel::Renderer renderer;
  orvel::Window_Target window;
  window.fb_size[0] = 1280, window.fb_size[1] = 720;  // a list of 490 (720 - 230)
  renderer.cur = &window;
  State s = makeState(1);
  s.addNode.open = true;
  DialogFrame f;
  f.ctx.renderer = &renderer;
  f.frame(s);
  auto st = f.store.states.find(orvel::widget_id_from_text(kAddNodeListKey));
  ASSERT_NE(st, f.store.states.end()) << "the list keeps its scroll state";
  // What painting the list writes back: where it lies and how tall its rows are.
  st->second.last_rect = {0, 0, 388, 490};
  orvel::Scroll_Memory& sm = orvel::widget_memory<orvel::Scroll_Memory>(st->second);
  sm.content_h = 3000;
  struct Case {
    const char* what;
    int64_t highlight;
    bool scrolled;
  } cases[] = {
      {"the second entry shows without scrolling", 1, false},
      {"the fifteenth lies below the list: it scrolls", 14, true},
      {"back at the first: the top", 0, false},
  };
  for (const Case& c : cases) {
    s.addNode.highlight = c.highlight;
    f.frame(s);
    EXPECT_EQ(f.listOffset > 0, c.scrolled) << c.what << " (offset " << f.listOffset << ")";
    sm.scroll_y = std::max(f.listOffset, 0.0f);  // as painting the list leaves it
  }
}

TEST(AddNodeDialog, ClickingARowChoosesItsKind) {
  State s = makeState(1);
  s.addNode.open = true;
  s.addNode.search = "spr";
  DialogFrame f;
  f.frame(s);
  orvel::Widget_ID row = orvel::widget_id_from_text("add-node-Sprite");
  orvel::widget_record_rect(f.store, row, {10, 10, 300, 50}, {});
  f.input.mouse_pos[0] = 50;
  f.input.mouse_pos[1] = 30;
  f.input.mouse_pressed[0] = f.input.mouse_buttons[0] = true;
  f.frame(s);
  orvel::widget_record_rect(f.store, row, {10, 10, 300, 50}, {});
  f.input.mouse_buttons[0] = false;
  f.input.mouse_released[0] = true;
  f.begin();
  AddNode_DialogView(s, &f.ctx);
  const Add_Node_Kind_Chosen* chosen = nullptr;
  for (const Msg& m : f.msgs)
    if (const auto* x = Msg_Get<Add_Node_Kind_Chosen>(m)) chosen = x;
  ASSERT_TRUE(chosen) << "the row under the click (key add-node-Sprite) chose its kind";
  EXPECT_EQ(chosen->value, K::Sprite);
  orvel::temp_reset();
}

}  // namespace
