// The menu of a node in the Live tab's tree of the running game: its rows
// by the game's state, the message each row sends, and nothing for an index
// the tree does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/main_view/view_live.h"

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

}  // namespace
