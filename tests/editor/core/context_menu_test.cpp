// The context menu's record and the log menu's copies: what opens a menu,
// what refuses it, and what each copy puts on the clipboard.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/session/context_menu.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// Holds the last copied text. nullopt means that nothing was copied, which is different from a
// copy of an empty text.
std::optional<std::string> g_copied;
// The view is turned into a string of its own, because the text behind it need not outlive the
// call.
void sink(std::string_view text) { g_copied = std::string(text); }

// Copies land in g_copied instead of the system clipboard.
struct Clipboard {
  // Forgets the previous test's copy before the sink is installed, so an old text can't pass for a
  // new one.
  Clipboard() {
    g_copied.reset();
    ContextMenu_SetClipboardSink(sink);
  }
  // Done in the destructor, so the sink is also removed when an ASSERT ends the test early.
  ~Clipboard() { ContextMenu_SetClipboardSink(nullptr); }
};

// The two lists hold different texts at the same index: row 1 is "missing.png" in the console and
// "main.odin(3): error" in the output. A copy from the wrong list therefore shows.
State withLogs() {
  State s = makeState();
  s.log = {{LogLevel::Info, "Opened Test"}, {LogLevel::Warning, "missing.png"}, {LogLevel::Error, "bad scene"}};
  s.output = {{LogLevel::Info, "build started"}, {LogLevel::Error, "main.odin(3): error"}};
  return s;
}

TEST(ContextMenu, TheLogMenuOpensAtTheClickAndClosesKeepingItsTarget) {
  State s = withLogs();
  send(s, Context_Menu_Opened{Vec2{120, 640}, Ctx_Log{true, 1}});
  ASSERT_TRUE(s.contextMenu.open);
  EXPECT_EQ(s.contextMenu.at, (Vec2{120, 640}));
  EXPECT_EQ(s.contextMenu.target, ContextTarget(Ctx_Log{true, 1}));
  size_t lines = s.log.size();
  // The second click differs from the first in its place and in both fields of the target, so
  // anything left over from the first menu would be noticed.
  send(s, Context_Menu_Opened{Vec2{5, 6}, Ctx_Log{false, -1}});
  EXPECT_TRUE(s.contextMenu.open) << "a new right click replaces the menu";
  EXPECT_EQ(s.contextMenu.target, ContextTarget(Ctx_Log{false, -1}));
  send(s, Context_Menu_Closed{});
  EXPECT_FALSE(s.contextMenu.open);
  EXPECT_EQ(s.contextMenu.at, (Vec2{5, 6})) << "closing keeps where it was";
  EXPECT_EQ(s.log.size(), lines) << "opening and closing the log menu writes nothing";
}

TEST(ContextMenu, MenusNotBuiltYetSaySoOnceAndStayClosed) {
  // A target that exists gets a warning that its menu isn't built, and one that doesn't exist is
  // refused silently. Scene tabs 2 and 3 lie on either side of the list's end.
  struct Case {
    const char* what;
    ContextTarget target;
    const char* line;  // "" when the target is refused silently
  } cases[] = {
      {"a node in the tree", Ctx_Node{1, {}, false}, "The node context menu is not built yet"},
      {"the empty viewport", Ctx_Viewport{{3, 4}}, "The viewport's context menu is not built yet"},
      {"the empty scene tree", Ctx_Tree{}, "The scene tree's context menu is not built yet"},
      {"a scene tab", Ctx_Scene_Tab{2}, "The scene tab's context menu is not built yet"},
      {"a panel", Ctx_Graph{}, "The panel's context menu is not built yet"},
      {"a guide", Ctx_Guide{0}, "The guide's context menu is not built yet"},
      {"a node that is gone", Ctx_Node{9, {}, true}, ""},
      {"a scene tab past the list", Ctx_Scene_Tab{3}, ""},
      {"a code tab with none open", Ctx_Code_Tab{0}, ""},
  };
  for (const Case& c : cases) {
    // A fresh State for each case keeps the log empty beforehand, so a size of exactly 1 means
    // that the line was written once.
    State s = makeState();
    send(s, Context_Menu_Opened{Vec2{1, 1}, c.target});
    EXPECT_FALSE(s.contextMenu.open) << c.what;
    if (*c.line) {
      ASSERT_EQ(s.log.size(), 1u) << c.what;
      EXPECT_EQ(s.log[0].text, c.line) << c.what;
      EXPECT_EQ(s.log[0].level, LogLevel::Warning) << c.what;
    } else {
      EXPECT_TRUE(s.log.empty()) << c.what << ": " << lastLog(s);
    }
  }
}

TEST(ContextMenu, TheBrowsersMenuOpensOnItsSelection) {
  State s = makeState();
  send(s, Context_Menu_Opened{Vec2{1, 1}, Ctx_Browser{}});
  EXPECT_TRUE(s.contextMenu.open);
  EXPECT_EQ(s.contextMenu.target, ContextTarget(Ctx_Browser{}));
  EXPECT_TRUE(s.log.empty()) << lastLog(s);
}

TEST(ContextMenu, LogCopiesPutTheRowsTextsOnTheClipboard) {
  // line counts from 0 and is ignored by Copy_All, which is sent -1. Three console rows make 2 the
  // last valid index, so 3 is the first one past the list. Copy_All puts a line break between rows
  // and none after the last.
  struct Case {
    const char* what;
    LogCommand op;
    bool output;
    int64_t line;
    bool emptyLists;
    std::optional<std::string> copied;  // nullopt: the clipboard is left alone
  } cases[] = {
      {"a console line, without its level tag", LogCommand::Copy_Line, false, 1, false, "missing.png"},
      {"an output line", LogCommand::Copy_Line, true, 1, false, "main.odin(3): error"},
      {"the first line", LogCommand::Copy_Line, false, 0, false, "Opened Test"},
      {"a line past the list", LogCommand::Copy_Line, false, 3, false, std::nullopt},
      {"no line", LogCommand::Copy_Line, false, -1, false, std::nullopt},
      {"the whole console, one row a line", LogCommand::Copy_All, false, -1, false,
       "Opened Test\nmissing.png\nbad scene"},
      {"the whole output", LogCommand::Copy_All, true, -1, false, "build started\nmain.odin(3): error"},
      {"an empty console", LogCommand::Copy_All, false, -1, true, std::nullopt},
      {"a command the menu does not know", LogCommand(7), false, 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since a copy that does nothing would otherwise leave the previous
    // case's text in g_copied.
    Clipboard clip;
    State s = withLogs();
    if (c.emptyLists) s.log.clear(), s.output.clear();
    // Counted after the lists may have been cleared, so the later comparison also holds for the
    // empty console.
    size_t lines = s.log.size();
    send(s, Log_Command{c.op, c.output, c.line});
    EXPECT_EQ(g_copied, c.copied) << c.what;
    EXPECT_EQ(s.log.size(), lines) << c.what << ": a copy writes no console line";
  }
}

TEST(ContextMenu, ARowWithAnEmptyTextLeavesTheClipboardAlone) {
  Clipboard clip;
  State s = makeState();
  // The row exists and its index is valid, so it is the empty text alone that must stop the copy.
  s.log = {{LogLevel::Info, ""}};
  send(s, Log_Command{LogCommand::Copy_Line, false, 0});
  EXPECT_FALSE(g_copied.has_value());
}

TEST(ContextMenu, CommandsOfMenusNotBuiltYetSaySo) {
  State s = makeState();
  // The command is sent without opening a menu first; the answer comes from handling the command
  // itself.
  send(s, Node_Command{NodeCommand::Toggle_Visible});
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].text, "The context menu's command is not built yet");
  // The node starts out visible, so a toggle that was carried out would show up here.
  EXPECT_TRUE(s.project.scenes[0].nodes[0].visible) << "nothing was done";
}

}  // namespace
