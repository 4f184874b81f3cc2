// A node dropped from the scene tree onto a code tab: without a script the
// code editor holds, the drop says why in one warning line, never reports
// success, and always ends the drag.
#include "editor/store/script_fields.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

TEST(NodeFieldDrop, Table) {
  struct Case {
    const char* what;
    int64_t codeTabs, activeTab, node;
    std::string line;
  } cases[] = {
      {"a code tab in front and a node", 1, 1, 1,
       "scripts/tab0.odin has no script struct (a struct with `using script: e.Script`)"},
      {"the second tab in front", 2, 2, 0,
       "scripts/tab1.odin has no script struct (a struct with `using script: e.Script`)"},
      {"the scene in front", 1, 0, 0, "No script is shown"},
      {"a tab number past the tabs", 1, 2, 0, "No script is shown"},
      {"a node index past the scene", 1, 1, 2, "No node"},
      {"no node dragged", 1, 1, -1, "No node"},
  };
  for (const Case& c : cases) {
    State s = makeState();
    for (int64_t i = 0; i < c.codeTabs; ++i)
      s.code.tabs.push_back(CodeTab{"scripts/tab" + std::to_string(i) + ".odin"});
    s.code.active = c.activeTab;
    send(s, Tree_Drag_Pressed{c.node, {5, 5}});
    send(s, Tree_Drag_Started{});
    size_t before = s.log.size();
    send(s, Tree_Drag_Dropped_On_Code{});
    ASSERT_EQ(s.log.size(), before + 1) << c.what;
    EXPECT_EQ(s.log.back().text, c.line) << c.what;
    EXPECT_EQ(s.log.back().level, LogLevel::Warning) << c.what;
    EXPECT_FALSE(s.tree.drag.pressed || s.tree.drag.active) << c.what << ": the drag ended";
    EXPECT_EQ(s.project.scenes[0].nodes.size(), 2u) << c.what;
    EXPECT_FALSE(NodeField_Insert(s, c.node).ok) << c.what;
  }
}
