// The driver's scene forms: `send` with the scene and rename messages, and
// the checks on the current scene index, the pending rename, the browser's
// rows and the entries of a project folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/browser/update/browser_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/project/node_def.h"
#include "editor/script_driver/script_driver.h"
#include "support/files.h"

namespace ambervane_editor {
namespace {

// Runs single script lines against a small editor state and looks at what they leave behind.
// Commands go through run(), which returns the last line of the driver's report while the queued
// messages collect in msgs_; checks go through check(), which returns the value read and sets
// whether it matched. The driver keeps state outside the fixture, so it is reset both before and
// after each test. SetUp must connect the report file and the message queue before a line runs,
// and the file must be detached from the driver before it is closed.
class ScriptScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptDriver_Reset();
    // tmpfile opens for both writing and reading and the file vanishes when closed, so run() can
    // read the report back through the same handle.
    out_ = std::tmpfile();
    ScriptDriver_SetOutput(out_);
    // ctx_ keeps a plain pointer, so msgs_ has to stay the same object for the whole test; run()
    // clears it and never replaces it.
    ctx_.msgs = &msgs_;
    // Gives scene 0 "Main" and scene 1 "Level", each with a single node at index 0. The indexes in
    // the cases and the browser's row count depend on these two scenes.
    for (const char* name : {"Main", "Level"}) {
      SceneDef sc;
      sc.name = name;
      sc.nodes = std::vector<NodeDef>{NodeDef_Make("Root", ambervane::SceneNodeKind::Node2D, -1)};
      s_.project.scenes.push_back(std::move(sc));
    }
  }
  void TearDown() override {
    // Detached first, so the driver does not keep a handle that the next line closes.
    ScriptDriver_SetOutput(nullptr);
    std::fclose(out_);
    ScriptDriver_Reset();
  }
  // Runs one command line; the last line of the report.
  std::string run(const std::string& line) {
    // Only the messages are cleared. The report file keeps growing over the calls, which is why
    // just its last line is returned.
    msgs_.clear();
    runCommand(s_, &ctx_, line);
    std::fflush(out_);
    // C streams need a flush or a reposition between writing and reading. The loop below then
    // reads to the end of the file, so the next command's report is appended there.
    std::rewind(out_);
    std::string text, last;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, out_)) text.append(buf, n);
    // end is the index of the closing newline, and the search for the newline before it starts one
    // character earlier. For "one\ntwo\n" end is 7, start is 3, and the result is the 3 characters
    // from 4, "two". With a single line no earlier newline is found and the result starts at 0.
    size_t end = text.empty() ? 0 : text.size() - 1;
    size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  }
  // The returned text is what the check read or, where it could not read, the reason, such as
  // "can't read nothing".
  std::string check(const std::string& text, bool* matched) { return runCheck(s_, &ctx_, text, matched); }
  // A table of checks: each one's value and whether it matched.
  struct CheckCase {
    const char* what;
    std::string check;
    bool matched;
    std::string value;
  };
  void expectChecks(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
      // Starts as the opposite of what is wanted, so a check that never sets it fails the case.
      bool matched = !c.matched;
      EXPECT_EQ(check(c.check, &matched), c.value) << c.what;
      EXPECT_EQ(matched, c.matched) << c.what;
    }
  }
  // A fresh folder under /tmp, removed when the test ends.
  std::filesystem::path tempFolder() { return temp_.path; }

  FILE* out_ = nullptr;
  // GoogleTest builds a new fixture object for each test, so each test gets its own folder.
  test_support::Temp_Dir temp_{"ambervane_script_scenes"};
  State s_;
  std::vector<Msg> msgs_;
  orvel::Ctx<Msg> ctx_;
};

TEST_F(ScriptScenes, SendTable) {
  struct Case {
    const char* what;
    std::string line;
    bool queued;
    // Lambdas without captures convert to this plain function pointer. It is nullptr in the
    // refused rows, where the loop does not call it.
    bool (*is)(const Msg&);  // the queued message is the one meant
  } cases[] = {
      {"an operation and a scene", "send Scene_Action Duplicate 1", true,
       [](const Msg& m) {
         // Msg_Get gives null when the message is of another type, so x is tested before its
         // fields are read.
         const auto* x = Msg_Get<Scene_Action>(m);
         return x && x->op == SceneOp::Duplicate && x->scene == 1;
       }},
      {"New with no scene", "send Scene_Action New -1", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Scene_Action>(m);
         // -1 stands for no scene and has to reach the message unchanged.
         return x && x->op == SceneOp::New && x->scene == -1;
       }},
      {"an index with a base prefix", "send Scene_Action Set_Start 0x1", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Scene_Action>(m);
         return x && x->op == SceneOp::Set_Start && x->scene == 1;
       }},
      {"an operation in the wrong case", "send Scene_Action duplicate 1", false, nullptr},
      {"an operation without its scene", "send Scene_Action Delete", false, nullptr},
      {"a scene that is no integer", "send Scene_Action Delete 1.5", false, nullptr},
      {"the rename text keeps its inner spaces", "send Rename_Text_Changed Level  2", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Rename_Text_Changed>(m);
         // The two spaces must survive, so the text has to come from the rest of the line and not
         // from words joined again.
         return x && x->value == "Level  2";
       }},
      {"an empty rename text", "send Rename_Text_Changed", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Rename_Text_Changed>(m);
         return x && x->value.empty();
       }},
      {"a commit by Enter", "send Rename_Committed true", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Rename_Committed>(m);
         return x && x->byKey;
       }},
      {"a commit without a value is by Enter", "send Rename_Committed", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Rename_Committed>(m);
         // A missing word counts as true. Only "false" turns byKey off in these cases, and "yes"
         // further down is refused instead of being read as true.
         return x && x->byKey;
       }},
      {"a commit by the focus leaving", "send Rename_Committed false", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Rename_Committed>(m);
         return x && !x->byKey;
       }},
      {"a commit with another word", "send Rename_Committed yes", false, nullptr},
      {"a cancel", "send Rename_Cancelled", true, [](const Msg& m) { return Msg_Get<Rename_Cancelled>(m) != nullptr; }},
      {"the field's focus", "send Rename_Focused", true,
       [](const Msg& m) { return Msg_Get<Rename_Focused>(m) != nullptr; }},
      {"a node rename", "send Rename_Started 0", true,
       [](const Msg& m) {
         const auto* x = Msg_Get<Rename_Started>(m);
         // The form takes a node's index, not its name: "Root" in the next row names an existing
         // node and is still refused.
         return x && x->value == 0;
       }},
      {"a node rename without a node", "send Rename_Started Root", false, nullptr},
  };
  for (const Case& c : cases) {
    std::string report = run(c.line);
    if (c.queued) {
      // "ok" is padded to the width of "FAIL". A search is used so that text in front of the word
      // does not matter.
      EXPECT_NE(report.find(" ok   " + c.line), std::string::npos) << c.what << ": " << report;
      // ASSERT, because the next line reads msgs_[0].
      ASSERT_EQ(msgs_.size(), 1u) << c.what;
      EXPECT_TRUE(c.is(msgs_[0])) << c.what;
      // An accepted send leaves the driver with three frames to wait before it goes on.
      EXPECT_EQ(driver.waitFrames, 3) << c.what;
    } else {
      // A refused line is repeated whole in the report with its reason, and must queue nothing.
      EXPECT_NE(report.find(" FAIL " + c.line + ": unknown message or value"), std::string::npos)
          << c.what << ": " << report;
      EXPECT_TRUE(msgs_.empty()) << c.what;
    }
  }
}

TEST_F(ScriptScenes, SceneIndexAndRename) {
  struct Case {
    const char* what;
    // The value is built from the kind, the index and the text. The last flag differs between rows
    // and does not show in it.
    RenameState rename;
    int64_t current;
    std::string check;
    bool matched;
    // On a mismatch this is still what the state holds, not what the line expected: asking for
    // "Level 2" while the text is "Level" gives "scene 1 Level".
    std::string value;
  } cases[] = {
      {"no rename", {}, 1, "rename none", true, "none"},
      {"a scene rename",
       {true, RenameKind::Scene, 1, "Level 2", true},
       1,
       "rename scene 1 Level 2",
       true,
       "scene 1 Level 2"},
      {"a node rename", {true, RenameKind::Node, 0, "Root", false}, 0, "rename node 0 Root", true, "node 0 Root"},
      {"a component rename",
       {true, RenameKind::Component, 3, "enemy", false},
       0,
       "rename component 3 enemy",
       true,
       "component 3 enemy"},
      {"another text",
       {true, RenameKind::Scene, 1, "Level", false},
       0,
       "rename scene 1 Level 2",
       false,
       "scene 1 Level"},
      {"the current scene", {}, 1, "scene_index 1", true, "1"},
      {"another scene", {}, 0, "scene_index 1", false, "0"},
  };
  for (const Case& c : cases) {
    // Both fields are set in every round, so no row inherits the rename or the scene of the row
    // before.
    s_.rename = c.rename;
    s_.currentScene = c.current;
    bool matched = !c.matched;
    EXPECT_EQ(check(c.check, &matched), c.value) << c.what;
    EXPECT_EQ(matched, c.matched) << c.what;
  }
}

TEST_F(ScriptScenes, BrowserRowsCountsTheBrowsersRows) {
  bool matched = false;
  // The expected number comes from BrowserRows itself, so the check is compared with the rows the
  // browser would list; the literal 12 below then pins the count, 10 headings + 2 scenes.
  std::string want = std::to_string(BrowserRows(s_).size());
  EXPECT_EQ(check("browser_rows " + want, &matched), want);
  EXPECT_TRUE(matched);
  EXPECT_EQ(want, "12") << "ten headings and the two scenes under the open Scenes folder";
}

// The browser's checks read the project and the browser, never a scene:
// they answer with no scene open, where another tool's check says there is
// none to read.
TEST_F(ScriptScenes, TheBrowsersChecksAnswerWithNoSceneOpen) {
  // Removes the two scenes SetUp added.
  s_.project.scenes.clear();
  // Gives the search check a value of its own to find; the other checks read the browser as it
  // starts out.
  s_.browser.search = "hero";
  const struct {
    std::string check, value;
  } cases[] = {
      {"remove_dialog closed", "closed"}, {"browser_focused false", "false"}, {"browser_search hero", "hero"},
      {"asset_drag none", "none"},        {"browser_selected none", "none"},
  };
  for (const auto& c : cases) {
    bool matched = false;
    EXPECT_EQ(check(c.check, &matched), c.value) << c.check;
    EXPECT_TRUE(matched) << c.check;
  }
  // True beforehand, so the false expected below has to come from the check.
  bool matched = true;
  EXPECT_EQ(check("bus_selection -1", &matched), "no current scene for bus_selection");
  EXPECT_FALSE(matched);
}

// Entries directly in a folder, sorted, hidden ones and sub-folders
// included; a folder outside the project or missing cannot be read.
TEST_F(ScriptScenes, ProjectFilesTable) {
  const std::filesystem::path root = tempFolder();
  // An empty root would turn the paths below into relative ones, under the working directory.
  ASSERT_FALSE(root.empty());
  std::filesystem::create_directories(root / "proj" / "scenes" / "old");
  std::filesystem::create_directories(root / "proj" / "empty");
  // This folder really exists beside the project, so the refusal of ../outside below comes from
  // where it lies and not from its absence.
  std::filesystem::create_directories(root / "outside");
  for (const char* f : {"scenes/Main.scene.xml", "scenes/Level 2.scene.xml", "scenes/.Main.scene.xml.tmp"})
    std::ofstream(root / "proj" / f) << "x";
  // The project is the inner folder, which leaves room for something outside it within the same
  // temporary folder.
  s_.project.folder = (root / "proj").string();
  // The order is by character: '.' before 'L', 'L' before 'M', and capitals before the 'o' of old.
  // Commas separate the entries because names may hold spaces, a sub-folder ends in a slash, and a
  // folder with no entries reads as "none".
  expectChecks({
      {"files, a hidden one and a sub-folder, sorted",
       "project_files scenes .Main.scene.xml.tmp,Level 2.scene.xml,Main.scene.xml,old/", true,
       ".Main.scene.xml.tmp,Level 2.scene.xml,Main.scene.xml,old/"},
      {"a file missing from the expected list", "project_files scenes Level 2.scene.xml,Main.scene.xml,old/", false,
       ".Main.scene.xml.tmp,Level 2.scene.xml,Main.scene.xml,old/"},
      {"an empty folder", "project_files empty none", true, "none"},
      {"a missing folder", "project_files nothing none", false, "can't read nothing"},
      {"a folder outside the project", "project_files ../outside none", false, "can't read ../outside"},
  });
  // The scenes folder is still on disk, but with no project folder there is nothing to resolve the
  // name against.
  s_.project.folder.clear();
  expectChecks({{"no project folder", "project_files scenes none", false, "can't read scenes"}});
}

// A file's text checked for a piece of it; a failure shows what the file
// held (line breaks written \n, long files cut on a character boundary).
TEST_F(ScriptScenes, ProjectFileTextShowsTheFileWhenItFails) {
  const std::filesystem::path root = tempFolder();
  ASSERT_FALSE(root.empty());
  std::filesystem::create_directories(root / ".editor");
  std::ofstream(root / ".editor" / "guides.ini") << "[PlayScene]\nx = 699\n";
  // The 399 letters fill bytes 0 to 398, so the two-byte character takes 399 and 400 and a cut
  // after 400 bytes would split it. The whole character is dropped and 399 letters plus "..."
  // remain.
  std::string longText(399, 'a');
  // The hex escape ends at 't' because that is no hex digit; a letter from a to f in its place
  // would be read as part of the escape.
  longText += "\xc3\xa9tail";  // "é" across the 400-byte cut
  std::ofstream(root / "long.txt") << longText;
  s_.project.folder = root.string();
  // The first word is the path and the rest of the line, spaces included, is the piece looked for.
  // The doubled backslashes in the expected values stand for a written backslash and n, which
  // keeps the shown file on one line.
  expectChecks({
      {"found", "project_file_contains .editor/guides.ini x = 699", true, "found"},
      {"missing: the file is shown", "project_file_contains .editor/guides.ini x = 700", false,
       "not found in: [PlayScene]\\nx = 699\\n"},
      {"lacked", "project_file_lacks .editor/guides.ini x = 700", true, "not found"},
      {"present where it should lack", "project_file_lacks .editor/guides.ini x = 699", false,
       "found in: [PlayScene]\\nx = 699\\n"},
      {"a long file is cut before a split character", "project_file_contains long.txt nothing", false,
       "not found in: " + std::string(399, 'a') + "..."},
      {"a missing file", "project_file_contains none.ini x", false, "can't read none.ini"},
  });
}

}  // namespace
}  // namespace ambervane_editor
