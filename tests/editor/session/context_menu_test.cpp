// The context menu's record, the log menu's copies and the file items: what
// opens a menu, what refuses it, what each copy puts on the clipboard and
// which folder Show in File Manager hands the system's opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "editor/session/context_menu.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/tool_updates.h"
#include "support/editor/core_fixture.h"
#include "support/editor/fake_opener.h"
#include "support/files.h"

namespace {

using namespace core_test;

// nullopt means that no copy has reached the sink since the last reset, which is not the same as a
// copy of an empty text. It is a global because the sink is a plain function and has no object to
// write into.
std::optional<std::string> g_copied;
// The view is turned into a string of its own, so a test can still read the text after the
// sender's buffer is gone.
void sink(std::string_view text) { g_copied = std::string(text); }

// Copies land in g_copied instead of the system clipboard.
struct Clipboard {
  Clipboard() {
    // Cleared before the sink goes in, so a text left by an earlier case or test can't pass for a
    // copy made by this one.
    g_copied.reset();
    ContextMenu_SetClipboardSink(sink);
  }
  // Runs at the end of each scope that holds a Clipboard, also when a failed ASSERT leaves the
  // test early, so the sink doesn't stay set for later tests.
  ~Clipboard() { ContextMenu_SetClipboardSink(nullptr); }
};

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
  // Sent with the first menu still open: the second opening has to overwrite both the place and
  // the target without a close in between.
  send(s, Context_Menu_Opened{Vec2{5, 6}, Ctx_Log{false, -1}});
  EXPECT_TRUE(s.contextMenu.open) << "a new right click replaces the menu";
  EXPECT_EQ(s.contextMenu.target, ContextTarget(Ctx_Log{false, -1}));
  send(s, Context_Menu_Closed{});
  EXPECT_FALSE(s.contextMenu.open);
  EXPECT_EQ(s.contextMenu.at, (Vec2{5, 6})) << "closing keeps where it was";
  EXPECT_EQ(s.log.size(), lines) << "opening and closing the log menu writes nothing";
}

// Each target is out of range for a fresh state or holds nothing. makeState gives scenes 0 to 2
// and two nodes in the first scene, so scene tab 3 is the first index past the end and node 9 lies
// well past it.
TEST(ContextMenu, TargetsThatAreGoneStayClosedQuietly) {
  struct Case {
    const char* what;
    ContextTarget target;
    const char* line;  // "" when the target is refused silently
  } cases[] = {
      {"a node that is gone", Ctx_Node{9, {}, true}, ""},
      {"a scene tab past the list", Ctx_Scene_Tab{3}, ""},
      {"a code tab with none open", Ctx_Code_Tab{0}, ""},
      {"no target", ContextTarget{}, ""},
  };
  for (const Case& c : cases) {
    State s = makeState();
    send(s, Context_Menu_Opened{Vec2{1, 1}, c.target});
    EXPECT_FALSE(s.contextMenu.open) << c.what;
    // Tests the first character, which is 0 for "": such a case must leave the log empty. A case
    // with a text needs exactly one line, a warning with that text.
    if (*c.line) {
      ASSERT_EQ(s.log.size(), 1u) << c.what;
      EXPECT_EQ(s.log[0].text, c.line) << c.what;
      EXPECT_EQ(s.log[0].level, LogLevel::Warning) << c.what;
    } else {
      EXPECT_TRUE(s.log.empty()) << c.what << ": " << lastLog(s);
    }
  }
}

// Every panel's graph targets open the menu of the tool that registers them:
// none is left without one.
TEST(ContextMenu, EveryGraphTargetHasItsToolsMenu) {
  // Walks the enum's own entries instead of a list written here, so a graph kind added to them
  // later is checked without touching this test.
  for (const auto& e : ambervane::EnumTraits<GraphKind>::entries) {
    bool registered = false;
    // One tool listing the kind is enough; once it is found, the || skips the search in the
    // remaining tools.
    for (const ToolUpdate* tool : Tool_Updates())
      registered = registered || std::ranges::find(tool->menuGraphs, e.value) != tool->menuGraphs.end();
    EXPECT_TRUE(registered) << e.name << " has no tool's menu";
  }
}

TEST(ContextMenu, TheScenesMenusOpenQuietly) {
  struct Case {
    const char* what;
    ContextTarget target;
  } cases[] = {
      {"a node in the tree", Ctx_Node{1, {}, false}},
      {"the empty viewport", Ctx_Viewport{{3, 4}}},
      {"the empty scene tree", Ctx_Tree{}},
      {"a guide", Ctx_Guide{0}},
      {"a Git change row", Ctx_Graph{GraphKind::Git_Change, 0, -1, {}}},
      {"a plugin", Ctx_Graph{GraphKind::Plugin, 0, -1, {}}},
  };
  for (const Case& c : cases) {
    // A new state for each case: a menu left open by the case before would make this one pass
    // whatever its target did.
    State s = makeState();
    send(s, Context_Menu_Opened{Vec2{1, 1}, c.target});
    EXPECT_TRUE(s.contextMenu.open) << c.what;
    EXPECT_TRUE(s.log.empty()) << c.what << ": " << lastLog(s);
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
  struct Case {
    const char* what;
    LogCommand op;
    // Picks s.output when true and s.log when false.
    bool output;
    // Counted from 0, so 3 is the first index past the three console rows. The whole-list cases
    // pass -1 and still expect every row, so Copy_All must not depend on a valid line.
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
    Clipboard clip;
    State s = withLogs();
    if (c.emptyLists) s.log.clear(), s.output.clear();
    // Counted after the lists may have been cleared, so the check below compares against 0 or 3,
    // whichever this case starts with.
    size_t lines = s.log.size();
    send(s, Log_Command{c.op, c.output, c.line});
    // Compares optionals: a nullopt case passes only if the sink was never called, and a copy of
    // "" would fail it.
    EXPECT_EQ(g_copied, c.copied) << c.what;
    EXPECT_EQ(s.log.size(), lines) << c.what << ": a copy writes no console line";
  }
}

TEST(ContextMenu, ARowWithAnEmptyTextLeavesTheClipboardAlone) {
  Clipboard clip;
  State s = makeState();
  // Row 0 exists, so the copy is refused for its empty text and not for a line out of range.
  s.log = {{LogLevel::Info, ""}};
  send(s, Log_Command{LogCommand::Copy_Line, false, 0});
  EXPECT_FALSE(g_copied.has_value());
}

TEST(ContextMenu, FileCopiesPutTheAbsoluteOrTheProjectRelativePath) {
  struct Case {
    const char* what;
    FileCommand op;
    std::string path;
    std::string copied;
  } cases[] = {
      {"a project path, made absolute", FileCommand::Copy_Path, "assets/ship.png", "/games/demo/assets/ship.png"},
      {"an absolute path as given", FileCommand::Copy_Path, "/tmp/notes.txt", "/tmp/notes.txt"},
      {"the empty path is the project folder", FileCommand::Copy_Path, "", "/games/demo"},
      {"a path with dot steps, cleaned", FileCommand::Copy_Path, "scripts/../scenes/A.scene.xml",
       "/games/demo/scenes/A.scene.xml"},
      {"relative: as stored", FileCommand::Copy_Relative_Path, "assets/ship.png", "assets/ship.png"},
      {"relative: an absolute path inside the project", FileCommand::Copy_Relative_Path,
       "/games/demo/scripts/main.odin", "scripts/main.odin"},
      {"relative: a file outside the project gets .. steps", FileCommand::Copy_Relative_Path, "/games/shared/music.ogg",
       "../shared/music.ogg"},
      {"relative: the project folder itself", FileCommand::Copy_Relative_Path, "", "."},
  };
  for (const Case& c : cases) {
    Clipboard clip;
    State s = makeState();
    // The test doesn't create this folder; the expected paths follow from the text alone. From
    // /games/demo, /games/shared/music.ogg is one step up and then down, which gives
    // ../shared/music.ogg.
    s.project.folder = "/games/demo";
    send(s, File_Command{c.op, c.path});
    EXPECT_EQ(g_copied, c.copied) << c.what;
    EXPECT_TRUE(s.log.empty()) << c.what << ": a copy writes no console line: " << lastLog(s);
  }
}

TEST(ContextMenu, ARelativeProjectFolderIsMadeAbsolute) {
  Clipboard clip;
  State s = makeState();
  s.project.folder = "demo";
  send(s, File_Command{FileCommand::Copy_Path, "assets/a.png"});
  ASSERT_TRUE(g_copied.has_value());
  // Built from the working directory at run time, so the test holds wherever it is started: from
  // /work the copy is /work/demo/assets/a.png.
  EXPECT_EQ(*g_copied, (std::filesystem::current_path() / "demo/assets/a.png").string());
  // g_copied still holds the absolute path here. The relative one differs from it, so a second
  // copy that never arrived would be noticed.
  send(s, File_Command{FileCommand::Copy_Relative_Path, "assets/a.png"});
  EXPECT_EQ(g_copied, "assets/a.png");
}

TEST(ContextMenu, ShowInFileManagerOpensTheFolderHoldingThePath) {
  Temp_Dir project;
  // Puts assets and ship.png on disk, while dialogues and atlases stay missing. The cases need a
  // real folder because the answer depends on what exists: a folder on disk opens itself, anything
  // else its parent, even a parent that isn't there, as with atlases/a.atlas.
  writeFile(project.path / "assets/ship.png", "png");
  struct Case {
    const char* what;
    std::string path;
    std::string folder;  // relative to the project ("" for the project itself)
  } cases[] = {
      {"a file opens its folder", "assets/ship.png", "assets"},
      {"a folder opens itself", "assets", "assets"},
      {"a folder not made yet opens the project folder", "dialogues", ""},
      {"the empty path is the project folder", "", ""},
      {"a file in a folder not made yet opens that folder's path", "atlases/a.atlas", "atlases"},
  };
  for (const Case& c : cases) {
    State s = makeState();
    s.project.folder = project.str();
    FakeOpener fake(true);
    send(s, File_Command{FileCommand::Show_In_Folder, c.path});
    std::string folder = c.folder.empty() ? project.str() : project / c.folder;
    // The expected text is one URI and its newline, so opening a second folder would fail as well.
    EXPECT_EQ(fake.opened(), "file://" + folder + "\n") << c.what;
    // Asks the function directly with the same path, so the folder it names and the one handed to
    // the opener can't drift apart.
    EXPECT_EQ(File_FolderToShow(s, c.path), folder) << c.what;
    EXPECT_TRUE(s.log.empty()) << c.what << ": " << lastLog(s);
  }
}

TEST(ContextMenu, ShowInFileManagerWithoutAnOpenerSaysSo) {
  State s = makeState();
  s.project.folder = "/games/demo";
  FakeOpener fake(false);
  send(s, File_Command{FileCommand::Show_In_Folder, "assets/ship.png"});
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].level, LogLevel::Warning);
  // The message names the folder that was to be opened, not the file asked for: assets/ship.png
  // becomes /games/demo/assets.
  EXPECT_EQ(s.log[0].text, "Couldn't open /games/demo/assets: xdg-open isn't installed (package xdg-utils)");
}

TEST(ContextMenu, AFileCommandOutsideItsValuesDoesNothing) {
  Clipboard clip;
  State s = makeState();
  FakeOpener fake(true);
  send(s, File_Command{FileCommand(9), "assets/ship.png"});
  EXPECT_FALSE(g_copied.has_value());
  EXPECT_TRUE(s.log.empty()) << lastLog(s);
  // Something opened by mistake might leave its record a moment later, so checking at once could
  // pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(fake.record)) << "nothing was opened";
}

TEST(ContextMenu, TheBrowsersNewUIThemeMakesATheme) {
  test_support::Temp_Dir d("ambervane-new-theme");
  State s = makeState();
  s.project.folder = d.str();
  send(s, Theme_Created{false});
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].text, "Made themes/theme.theme.xml");
  EXPECT_TRUE(std::filesystem::exists(d.path / "themes/theme.theme.xml"));
  // In a project whose folder is gone nothing is made, and the folder stays gone.
  State gone = makeState();
  gone.project.folder = (d.path / "gone").string();
  send(gone, Theme_Created{false});
  ASSERT_EQ(gone.log.size(), 1u);
  EXPECT_EQ(gone.log[0].level, LogLevel::Error);
  // The parent folder does exist, so creating missing folders on the way to the theme would bring
  // this one back.
  EXPECT_FALSE(std::filesystem::exists(d.path / "gone"));
}

TEST(ContextMenu, NodeCommandsActOnTheSelectionsRoots) {
  State s = makeState();
  SceneDef& sc = s.project.scenes[0];
  // Makes node 1 a child of node 0, so the selection of both has a single root, node 0, and the
  // commands below should change only that one.
  sc.nodes[1].parent = 0;
  s.selection = {0, 1};
  s.primaryNode = 0;
  send(s, Node_Command{NodeCommand::Toggle_Visible});
  EXPECT_FALSE(sc.nodes[0].visible);
  EXPECT_TRUE(sc.nodes[1].visible) << "descendants are not touched";
  send(s, Node_Command{NodeCommand::Toggle_Visible});
  EXPECT_TRUE(sc.nodes[0].visible) << "one hidden root shows them all";
  sc.nodes[0].position = {5, 6};
  send(s, Node_Command{NodeCommand::Reset_Position});
  EXPECT_EQ(sc.nodes[0].position, (Vec2{0, 0}));
  send(s, Node_Command{NodeCommand::Bring_Forward});
  EXPECT_EQ(sc.nodes[0].zIndex, 1);
  // Goes down from node 0 to its child; Select_Parent then starts from there, so the order of the
  // two matters.
  send(s, Node_Command{NodeCommand::Select_Children});
  EXPECT_EQ(s.primaryNode, 1);
  send(s, Node_Command{NodeCommand::Select_Parent});
  EXPECT_EQ(s.primaryNode, 0);
  send(s, Node_Command{NodeCommand::Collapse_All});
  EXPECT_FALSE(sc.nodes[0].expanded);
}

TEST(ContextMenu, PasteHerePlacesTheFirstCopyAtThePoint) {
  State s = makeState();
  s.selection = {0};
  s.primaryNode = 0;
  s.project.scenes[0].nodes[0].position = {10, 20};
  act(s, Action::Copy_Node);
  send(s, Paste_Here{Vec2{300, 400}});
  // Two nodes and one copy. The test stops here if the paste failed, before primaryNode is used as
  // the index of the new node.
  ASSERT_EQ(s.project.scenes[0].nodes.size(), 3u);
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(s.primaryNode)].position, (Vec2{300, 400}));
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes.size(), 2u);
  // A second state, made after s has copied a node: the copied nodes belong to the state, so this
  // one has nothing to paste.
  State empty = makeState();
  send(empty, Paste_Here{Vec2{1, 1}});
  EXPECT_EQ(empty.project.scenes[0].nodes.size(), 2u) << "an empty clipboard pastes nothing";
}

// Paste Here holds the copies to the rule every paste keeps: an instance of
// a component never goes into that component.
TEST(ContextMenu, PasteHereRefusesAComponentInsideItself) {
  test_support::Temp_Dir dir;
  State s = makeState(1);
  s.project.folder = dir.path.string();
  send(s, Node_Primary_Picked{1});
  act(s, Action::Save_As_Component);  // a1 becomes an instance of components/a1.component.xml
  // The one scene and the new component, which sits at index 1 and is opened below by that index.
  ASSERT_EQ(s.project.scenes.size(), 2u);
  send(s, Node_Primary_Picked{1});
  act(s, Action::Copy_Node);
  openScene(s, 1);
  const size_t before = s.project.scenes[1].nodes.size();
  send(s, Paste_Here{Vec2{5, 5}});
  EXPECT_EQ(s.project.scenes[1].nodes.size(), before) << "nothing is pasted into the component itself";
  EXPECT_EQ(s.log.back().level, LogLevel::Warning);
  EXPECT_NE(lastLog(s).find("a1"), std::string::npos) << lastLog(s);
  // Into another scene it goes.
  openScene(s, 0);
  // Pastes the same copy again without a new Copy_Node, so the refusal must leave the copied nodes
  // in place. The scene goes from two nodes to three.
  send(s, Paste_Here{Vec2{5, 5}});
  EXPECT_EQ(s.project.scenes[0].nodes.size(), 3u);
}

}  // namespace
