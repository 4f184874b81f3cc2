// The Live tab's tree of the running game: its rows indented by depth, and
// the menu of a node: its rows by the game's state, the message each row
// sends, and nothing for an index the tree does not hold.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/play/view/view_live.h"
#include "../main_view/main_view_fixture.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"

namespace {

using namespace ambervane_editor;

State liveState(bool paused, std::string selected) {
  State s;
  s.live.connected = true;
  s.live.paused = paused;
  s.live.selected = std::move(selected);
  s.live.nodes = {{"0", "World", "Node2D", "", true, 0}, {"7", "Ship", "Sprite", "0", true, 1}};
  return s;
}

// "-" a separator; the label with " [x]" when checked.
std::vector<std::string> labels(const std::vector<menu_rows::Item>& items) {
  std::vector<std::string> out;
  for (const menu_rows::Item& it : items)
    out.push_back(it.separator ? "-" : std::string(it.label) + (it.checked ? " [x]" : ""));
  return out;
}

TEST(LiveMenu, RowsFollowTheGamesState) {
  struct Case {
    const char* what;
    bool paused;
    const char* selected;
    int64_t item;
    std::vector<std::string> rows;
  } cases[] = {
      {"a node while playing", false, "", 1, {"Show Its Properties", "Copy Name", "-", "Pause the Game"}},
      {"the shown node while paused", true, "7", 1, {"Show Its Properties [x]", "Copy Name", "-", "Resume the Game"}},
      {"another node than the shown one", false, "7", 0, {"Show Its Properties", "Copy Name", "-", "Pause the Game"}},
      {"past the tree", false, "", 2, {}},
      {"before the tree", false, "", -1, {}},
  };
  for (const Case& c : cases) {
    State s = liveState(c.paused, c.selected);
    std::vector<menu_rows::Item> items;
    Live_MenuItems(s, Ctx_Graph{GraphKind::Live_Node, c.item, -1, {}}, items);
    EXPECT_EQ(labels(items), c.rows) << c.what;
  }
}

// The text a row's message carries, with the message's name.
std::string carried(const Msg& m) {
  if (const auto* x = Msg_Get<Live_Selected>(m)) return "select " + x->value;
  if (const auto* x = Msg_Get<Text_Copied>(m)) return "copy " + x->value;
  if (const auto* x = Msg_Get<Live_Command>(m)) return "command " + x->value;
  return "other";
}

TEST(LiveMenu, RowsSendTheLiveMessages) {
  struct Case {
    const char* what;
    bool paused;
    size_t row;
    const char* msg;
  } cases[] = {
      {"show", false, 0, "select 7"},
      {"copy", false, 1, "copy Ship"},
      {"pause", false, 3, "command pause"},
      {"resume", true, 3, "command resume"},
  };
  for (const Case& c : cases) {
    State s = liveState(c.paused, "");
    std::vector<menu_rows::Item> items;
    Live_MenuItems(s, Ctx_Graph{GraphKind::Live_Node, 1, -1, {}}, items);
    ASSERT_GT(items.size(), c.row) << c.what;
    EXPECT_EQ(carried(items[c.row].msg), c.msg) << c.what;
  }
}

// Every node has the same name, so where the name starts is where the row's
// text ends less the width of the unindented name: each depth level moves it
// by the whole width of its three blanks, not by half of it as a centred
// label would.
TEST(LiveTree, EachLevelIndentsTheNameByItsBlanks) {
  test_support::Editor_Window w(1280, 800);
  State s = core_test::makeState(1);
  s.playState = PlayState::Playing;
  s.play.output = OutputMode::Game;
  s.live.connected = true;
  s.layout.workspaceSize = {1280, 800};
  // Depths 0, 1, 2, 1: the last node's parent was never sent.
  s.live.nodes = {{"a", "Node", "Node2D", "", true, 0},
                  {"b", "Node", "Node2D", "a", true, 1},
                  {"c", "Node", "Node2D", "b", true, 2},
                  {"d", "Node", "Node2D", "x", true, 1}};
  w.build = [&] { return LivePanel(&w.ctx, s); };
  w.frame();
  std::map<std::string, orvel::Paint_Record> labels;  // by the drawn text
  for (const orvel::Paint_Record& r : w.win.ops(orvel::Paint_Op::Text))
    if (r.text.ends_with("Node") && r.text.find_first_not_of(' ') == r.text.size() - 4) labels[r.text] = r;
  ASSERT_EQ(labels.size(), 3u) << "one text per depth";
  const orvel::Paint_Record& root = labels.at("Node");
  float rowLeft = w.rect_of("live-node-0").x;
  for (size_t i = 0; i < s.live.nodes.size(); ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "live-node-%zu", i);
    EXPECT_FLOAT_EQ(w.rect_of(key).x, rowLeft) << "row " << i << " starts where the others do";
  }
  for (int depth = 1; depth <= 2; ++depth) {
    const orvel::Paint_Record& r = labels.at(std::string(size_t(depth) * 3, ' ') + "Node");
    float blanks = r.rect.w - root.rect.w;
    ASSERT_GT(blanks, 0) << "depth " << depth << ": the blanks take room";
    float nameX = r.rect.x + r.rect.w - root.rect.w, rootX = root.rect.x;
    EXPECT_NEAR(nameX - rootX, blanks, 0.5f) << "depth " << depth << ": the name moves by the blanks' width";
  }
}

// A narrow centre column (the left panel dragged wide, or a small window):
// the header's statistics wrap inside the body, which scrolls inside the
// bottom panel, so no text of the Live tab is drawn past the panel's edge.
TEST(LiveHeader, StatisticsStayInsideANarrowPanel) {
  struct Case {
    const char* what;
    uint32_t w, h;
    float left;
  } cases[] = {
      {"left panel dragged wide", 1440, 900, 840},
      {"a small window", 800, 500, 240},
      {"room enough", 1920, 1080, 240},
  };
  for (const Case& c : cases) {
    main_view_test::Window w(c.w, c.h);
    w.s.layout.leftWidth = c.left;
    w.s.layout.bottomTab = BottomTab::Live;
    w.s.playState = PlayState::Playing;
    w.s.play.output = OutputMode::Game;
    w.s.live.connected = true;
    w.s.live.scene = "MenuScene";
    w.s.live.nodes = {{"0", "World", "Node2D", "", true, 0}, {"7", "Ship", "Sprite", "0", true, 1}};
    w.s.live.stats = {63, 15.8f, 0.12f, 0.05f, 1.2f, 2, 2};
    w.frame();
    w.frame();
    w.frame();
    orvel::Rect panel = w.rect_of(std::string(kLiveScrollKey));
    orvel::Rect stats = w.rect_of(std::string(kLiveStatsKey));
    ASSERT_GT(panel.w, 0) << c.what;
    ASSERT_GT(stats.w, 0) << c.what;
    EXPECT_LE(stats.x + stats.w, panel.x + panel.w + 0.5f) << c.what << ": the statistics end inside the panel";
    bool drawn = false;
    for (const orvel::Paint_Record& r : w.win.ops(orvel::Paint_Op::Text)) {
      // The statistics' lines, not the status bar's frame rate.
      bool stat = r.text.find("fps") != std::string::npos || r.text.find("drawn") != std::string::npos;
      if (!stat || r.text.find("viewport") != std::string::npos) continue;
      drawn = true;
      EXPECT_LE(r.rect.x + r.rect.w, panel.x + panel.w + 0.5f) << c.what << ": \"" << r.text << "\"";
    }
    EXPECT_TRUE(drawn) << c.what;
  }
}

}  // namespace
