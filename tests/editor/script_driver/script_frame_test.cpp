// The driver's frame step without a window: the settle gate, lines run in
// one frame until one needs a frame of its own, waits, the report and
// summary lines, the limits and the exit code. The clock is the test's.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/oracle.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/store/update.h"
#include "editor/project/node_def.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/script_render.h"
#include "orvel/platform/platform.h"
#include "orvel/widget/widget_store.h"
#include "support/files.h"

namespace ambervane_editor {
namespace {

int64_t g_now = 0;
int64_t fakeNow() { return g_now; }

// A state with one scene of two nodes and a context that collects messages.
class ScriptFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptDriver_Reset();
    ScriptDriver_SetClock(fakeNow);
    g_now = 1'000'000'000;
    out_ = std::tmpfile();
    ScriptDriver_SetOutput(out_);
    SceneDef sc;
    sc.name = "Main";
    sc.nodes = std::vector<NodeDef>{NodeDef_Make("Root", ambervane::SceneNodeKind::Node2D, -1),
                                    NodeDef_Make("Ship", ambervane::SceneNodeKind::Node2D, 0)};
    s_.project.name = "Probe";
    s_.project.scenes.push_back(std::move(sc));
    ctx_.msgs = &msgs_;
  }
  void TearDown() override {
    ScriptDriver_SetOutput(nullptr);
    ScriptDriver_SetClock(nullptr);
    std::fclose(out_);
    ScriptDriver_Reset();
  }
  // Starts the script and lets the window "settle" (no renderer: 0 by 0).
  void start(std::vector<std::string> lines) {
    ScriptDriver_Start("t.script", std::move(lines));
    frame();
    g_now += kSettleNs;
  }
  void frame() { ScriptDriver_Frame(s_, &ctx_); }
  std::string output() {
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, out_)) text.append(buf, n);
    return text;
  }
  bool quitQueued() const {
    for (const Msg& m : msgs_)
      if (Msg_Get<Quit_Without_Asking>(m)) return true;
    return false;
  }

  FILE* out_ = nullptr;
  State s_;
  std::vector<Msg> msgs_;
  orvel::Ctx<Msg> ctx_;
};

TEST_F(ScriptFrame, OnlyCommentsPassWithTheSummaryAlone) {
  start({"# a comment", "", "   ", ""});
  frame();
  EXPECT_EQ(output(), "[script] t.script: PASSED (0 failed)\n");
  EXPECT_TRUE(quitQueued());
  EXPECT_EQ(ScriptDriver_ExitCode(), 0);
  EXPECT_FALSE(driver.active);
}

TEST_F(ScriptFrame, NothingRunsBeforeTheWindowSettles) {
  ScriptDriver_Start("t.script", {"expect tool Select"});
  frame();
  g_now += kSettleNs - 1;
  frame();
  EXPECT_EQ(output(), "") << "1.5 s have not passed";
  g_now += 1;
  frame();
  EXPECT_EQ(output(), "[script] t.script:1 ok   expect tool Select\n[script] t.script: PASSED (0 failed)\n");
}

TEST_F(ScriptFrame, ChecksRunInOneFrameAndFailuresAreCounted) {
  start({"expect tool Select", "expect  tool   Move  ", "expect Tool Select", "expect nodes {selected}", "frobnicate 1",
         "expect scene Main"});
  frame();
  EXPECT_EQ(output(),
            "[script] t.script:1 ok   expect tool Select\n"
            "[script] t.script:2 FAIL expect  tool   Move (Select)\n"
            "[script] t.script:3 FAIL expect Tool Select (unknown check 'Tool')\n"
            "[script] t.script:4 FAIL expect nodes -1 (2)\n"
            "[script] t.script:5 FAIL unknown command: frobnicate 1\n"
            "[script] t.script:6 ok   expect scene Main\n"
            "[script] t.script: FAILED (4 failed)\n");
  EXPECT_EQ(ScriptDriver_ExitCode(), 1);
}

TEST_F(ScriptFrame, WaitLetsFramesPass) {
  start({"wait 3", "expect tool Select", "wait", "quit", "expect tool Move"});
  frame();  // runs "wait 3"
  for (int i = 0; i < 3; i++) frame();
  EXPECT_EQ(output(), "") << "three frames skipped";
  frame();  // the check, then "wait"
  frame();  // the one frame of "wait"
  EXPECT_EQ(output(), "[script] t.script:2 ok   expect tool Select\n");
  frame();  // quit: the line after it never runs
  EXPECT_EQ(output(), "[script] t.script:2 ok   expect tool Select\n[script] t.script: PASSED (0 failed)\n");
}

// A wait or wait_until that can't mean what it says fails its line at once
// and the script goes on with the next one.
TEST_F(ScriptFrame, WaitsThatMeanNothingFailTheirLine) {
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"past 64 bits", "wait 99999999999999999999"},
      {"negative", "wait -5"},
      {"not a number", "wait soon"},
      {"two counts", "wait 2 3"},
      {"no check", "wait_until"},
      {"a time-out and no check", "wait_until timeout=3"},
  };
  for (const auto& c : cases) {
    TearDown();  // each case on a fresh driver, state and output
    s_ = State{};
    msgs_.clear();
    SetUp();
    start({c.line, "expect tool Select"});
    frame();
    EXPECT_EQ(output().substr(0, output().find('\n') + 1),
              "[script] t.script:1 FAIL " + c.line +
                  (c.line.starts_with("wait_until") ? " (no check to wait for)\n"
                                                    : " (a wait is one whole number of frames, 0 or more, within 64 "
                                                      "bits)\n"))
        << c.what;
    for (int i = 0; i < 3; i++) frame();
    EXPECT_NE(output().find("[script] t.script:2 ok   expect tool Select\n"), std::string::npos) << c.what;
    EXPECT_EQ(ScriptDriver_ExitCode(), 1) << c.what;
  }
}

// A text past what one line types fails its line, naming its size, instead
// of queueing millions of events.
TEST_F(ScriptFrame, TypingTooMuchFailsTheLine) {
  start({"type " + std::string(4 << 20, 'a'), "expect tool Select"});
  frame();
  EXPECT_EQ(output(),
            "[script] t.script:1 FAIL type: 4194304 bytes of text; a line types at most 16384\n"
            "[script] t.script:2 ok   expect tool Select\n"
            "[script] t.script: FAILED (1 failed)\n");
}

// The scene_xml and project_file_kept checks compare bytes: a change that
// keeps the length (a renamed node, one letter of a file) is still a change,
// reported where it starts.
TEST_F(ScriptFrame, KeptTextsCompareEveryByte) {
  test_support::Temp_Dir dir("ambervane_kept");
  struct Case {
    const char* what;
    std::string keep, check;
    void (*change)(State&, const std::filesystem::path&);
    std::string reported;  // the check's actual value, as its line shows it
  } cases[] = {
      {"scene: a node renamed to a name as long", "keep_scene_xml", "expect scene_xml kept",
       [](State& s, const std::filesystem::path&) { s.project.scenes[0].nodes[1].name = "Shop"; }, "changed at byte"},
      {"scene: nothing changed", "keep_scene_xml", "expect scene_xml kept", [](State&, const std::filesystem::path&) {},
       ""},
      {"file: one letter", "keep_project_file notes.txt", "expect project_file_kept notes.txt kept",
       [](State&, const std::filesystem::path& d) { test_support::write_file((d / "notes.txt").string(), "abcX"); },
       "changed at byte 3"},
      {"file: rewritten the same", "keep_project_file notes.txt", "expect project_file_kept notes.txt kept",
       [](State&, const std::filesystem::path& d) { test_support::write_file((d / "notes.txt").string(), "abcd"); },
       ""},
  };
  for (const auto& c : cases) {
    TearDown();  // each case on a fresh driver, state and output
    s_ = State{};
    msgs_.clear();
    SetUp();
    s_.project.folder = dir.path.string();
    test_support::write_file((dir.path / "notes.txt").string(), "abcd");
    start({c.keep, "wait 1", c.check});
    frame();  // keeps, then waits
    c.change(s_, dir.path);
    for (int i = 0; i < 4; i++) frame();
    std::string out = output();
    if (c.reported.empty()) {
      EXPECT_NE(out.find(":3 ok   " + c.check), std::string::npos) << c.what << ": " << out;
    } else {
      EXPECT_NE(out.find(":3 FAIL " + c.check + " (" + c.reported), std::string::npos) << c.what << ": " << out;
    }
  }
}

TEST_F(ScriptFrame, WaitUntilTimesOutAndReportsTheActualValue) {
  start({"wait_until tool Move timeout=0", "wait_until tool Select timeout=zz", "expect nodes 2"});
  frame();  // stores the wait
  g_now += 1;
  frame();  // times out, then the next wait is stored
  EXPECT_EQ(output(), "[script] t.script:1 FAIL wait_until tool Move: timed out after 0s (Select)\n");
  EXPECT_EQ(driver.timeout, kWaitUntilDefaultNs) << "a time-out that is no number keeps 10 s";
  frame();  // matched
  EXPECT_NE(output().find("[script] t.script:2 ok   wait_until tool Select\n"), std::string::npos);
  for (int i = 0; i < 4; i++) frame();
  EXPECT_NE(output().find("[script] t.script: FAILED (1 failed)\n"), std::string::npos);
}

TEST_F(ScriptFrame, TheWholeScriptLimitEndsIt) {
  start({"wait 1000000000", "expect tool Select"});
  frame();
  g_now = driver.started + kScriptLimitNs;
  frame();
  EXPECT_EQ(output(), "") << "exactly 300 s is still within the limit";
  g_now += 1;
  frame();
  EXPECT_EQ(output(), "[script] t.script:1 FAIL script timed out\n[script] t.script: FAILED (1 failed)\n");
  EXPECT_EQ(ScriptDriver_ExitCode(), 1);
}

TEST_F(ScriptFrame, AScriptThatDidNotFinishFails) {
  start({"expect tool Select", "wait 100"});
  frame();
  EXPECT_EQ(ScriptDriver_ExitCode(), 1) << "the loop ended before the script did";
}

// A render that is missing counts as a failed line (it once printed FAIL
// without counting it, so the script passed).
TEST_F(ScriptFrame, SavingAMissingViewportRenderFailsTheLine) {
  start({"save_viewport_render /tmp/never_written.png"});
  frame();
  frame();
  EXPECT_EQ(output(),
            "[script] t.script:1 FAIL save_viewport_render /tmp/never_written.png: no render yet\n"
            "[script] t.script: FAILED (1 failed)\n");
  EXPECT_EQ(ScriptDriver_ExitCode(), 1);
}

TEST_F(ScriptFrame, MessagesAreQueuedIntoTheFrame) {
  start({"action Tool_Move", "select_node Ship", "action tool_move", "select_node Nobody"});
  frame();
  bool action = false, picked = false;
  for (const Msg& m : msgs_) {
    if (const auto* a = Msg_Get<Action_Msg>(m)) action = a->value == Action::Tool_Move;
    if (const auto* p = Msg_Get<Node_Picked>(m)) picked = p->value == 1;
  }
  EXPECT_TRUE(action);
  EXPECT_FALSE(picked) << "the action waits three frames first";
  for (int i = 0; i < 4; i++) frame();
  for (const Msg& m : msgs_)
    if (const auto* p = Msg_Get<Node_Picked>(m)) picked = p->value == 1;
  EXPECT_TRUE(picked);
  for (int i = 0; i < 4; i++) frame();
  std::string out = output();
  EXPECT_NE(out.find("t.script:3 FAIL action tool_move: unknown action"), std::string::npos) << out;
  EXPECT_NE(out.find("t.script:4 FAIL select_node Nobody: no node 'Nobody' in the scene"), std::string::npos) << out;
}

// The clipboard the user had before the script is back after the summary
// when the editor copied meanwhile (one without text is left empty); a copy
// another program made during the script, after the editor's or without
// one, is left alone.
TEST_F(ScriptFrame, TheClipboardIsRestoredOnlyFromTheEditorsOwnCopy) {
  AMBERVANE_NEED_DISPLAY();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* w = SDL_CreateWindow("clipboard", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(w, nullptr);
  s_.log = {{LogLevel::Info, "copied by the editor"}};
  struct Case {
    const char* what;
    const char* before;
    const char* first;  // copied by another program once the script runs, before the editor's copy
    bool editorCopies;
    const char* elsewhere;  // copied by another program afterwards (null: nothing)
    const char* after;
  } cases[] = {
      {"the editor's copy is undone", "from before the script", nullptr, true, nullptr, "from before the script"},
      {"a clipboard without text is left empty", "", nullptr, true, nullptr, ""},
      {"another program's copy after the editor's stays", "from before the script", nullptr, true, "copied elsewhere",
       "copied elsewhere"},
      {"another program's copy stays when the editor copied nothing", "from before the script", nullptr, false,
       "copied elsewhere", "copied elsewhere"},
      {"a copy made elsewhere while the script ran comes back, not the older one", "from before the script",
       "copied elsewhere first", true, nullptr, "copied elsewhere first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptDriver_Reset();
    SDL_SetClipboardText(c.before);
    start({"expect tool Select", "wait 2"});
    frame();
    if (c.first) SDL_SetClipboardText(c.first);
    if (c.editorCopies) {
      update(s_, Msg_Make(Log_Command{LogCommand::Copy_All, false, -1}));
      char* now = SDL_GetClipboardText();
      EXPECT_STREQ(now, "copied by the editor");
      SDL_free(now);
    }
    if (c.elsewhere) SDL_SetClipboardText(c.elsewhere);
    for (int i = 0; i < 4; i++) frame();
    ASSERT_TRUE(driver.finished);
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, c.after);
    SDL_free(text);
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
}

// While a script runs the window hears its pointer only: the display's real
// pointer (an Enter as another window closes over this one) would move it
// between a press and a release. A script that says "# input: real" hears
// both, and the end of a script gives the real pointer back.
TEST_F(ScriptFrame, TheWindowHearsTheScriptsPointerOnly) {
  AMBERVANE_NEED_DISPLAY();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The pointer events that come out of the queue: 's' for the script's,
  // 'r' for the real pointer's, in order.
  auto heard = [] {
    SDL_Event real{};
    real.type = SDL_MOUSEMOTION;
    real.motion.x = 7;
    SDL_PushEvent(&real);
    SDL_Event press = Script_Button(true, 1, {20, 30});
    SDL_PushEvent(&press);
    real.type = SDL_MOUSEBUTTONUP;
    real.button.which = 0;
    real.button.x = 7;
    SDL_PushEvent(&real);
    SDL_Event wheel = Script_Wheel({20, 30}, 0, 1);
    SDL_PushEvent(&wheel);
    std::string got;
    orvel::platform::Event e;
    while (orvel::platform::poll_event(&e)) {
      if (e.kind == orvel::platform::Event_Kind::Mouse_Motion || e.kind == orvel::platform::Event_Kind::Mouse_Button_Up)
        got += e.x == 7 ? 'r' : '?';
      if (e.kind == orvel::platform::Event_Kind::Mouse_Button_Down ||
          e.kind == orvel::platform::Event_Kind::Mouse_Wheel)
        got += e.x == 20 ? 's' : '?';
    }
    return got;
  };
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_EQ(heard(), "rsrs") << "no script: every pointer";
  start({"wait 2"});
  EXPECT_EQ(heard(), "ss") << "a script running: its own pointer only";
  for (int i = 0; i < 4 && !driver.finished; i++) frame();
  ASSERT_TRUE(driver.finished);
  EXPECT_EQ(heard(), "rsrs") << "the script ended";
  ScriptDriver_Reset();
  start({"wait 2", "# input: real"});
  EXPECT_EQ(heard(), "rsrs") << "a script that waits for real input";
  ScriptDriver_Reset();
  start({"wait 2"});
  ScriptDriver_Reset();
  EXPECT_EQ(heard(), "rsrs") << "a reset driver";
  SDL_Quit();
}

}  // namespace
}  // namespace ambervane_editor

namespace ambervane_editor {
namespace {

// Every failure of the pointer commands names its line; nothing was drawn,
// so each fails on its arguments or on the widget it can't find.
TEST_F(ScriptFrame, PointerCommandFailuresNameTheLine) {
  struct Case {
    const char* what;
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"a widget not drawn", "click_widget Save As", "no widget with key 'Save As' was drawn last frame"},
      {"a right click off screen", "right_click_widget nothing", "not on screen"},
      {"click_at's fractions", "click_at w 0.5", "expected a widget key and 2 fractions"},
      {"drag_widget's fractions", "drag_widget w 0 0", "expected a widget key and 4 fractions"},
      {"click_offset's distances", "click_offset w 1", "expected a widget key and dx dy"},
      {"wheel steps", "wheel_widget w", "expected a drawn widget and wheel steps"},
      {"a scroll not drawn", "scroll_by s 10", "expected a scroll that was drawn and a distance"},
      {"scroll_into_view's keys", "scroll_into_view s", "expected a scroll key and a widget key"},
      {"click_row's row", "click_row t", "expected a tree key and a row"},
      {"a tree not drawn", "click_row t 1", "no tree with key 't' was drawn last frame"},
      {"double_click_row's row", "double_click_row t", "expected a drawn tree and a row"},
      {"right_click_row's rows", "right_click_row t", "expected a tree key and rows"},
      {"drag_row_to's widget", "drag_row_to t 1", "expected a tree key, a row and a widget key"},
      {"click_tab's index", "click_tab t", "expected a tabs key and a tab index"},
      {"no context menu", "click_context_item Copy", "no context menu is open"},
      {"no popup", "click_overlay_item 0", "the popup has 0 buttons"},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  start(lines);
  for (int i = 0; i < 4; i++) frame();
  std::string out = output();
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string want =
        "[script] t.script:" + std::to_string(i + 1) + " FAIL " + cases[i].line + ": " + cases[i].message + "\n";
    EXPECT_NE(out.find(want), std::string::npos) << cases[i].what << "\n" << out;
  }
}

// A widget state outlives its widget by thousands of frames: the pointer
// commands act only on widgets painted in the last frame, else fail as for
// a key never drawn (a stale rectangle would send the click to whatever is
// drawn there now).
TEST_F(ScriptFrame, PointerCommandsFailOnAWidgetNotDrawnLastFrame) {
  orvel::Widget_Store store;
  orvel::widget_store_init(store);
  ctx_.widgets = &store;
  auto paint = [&](std::string_view key) {
    orvel::widget_record_rect(store, orvel::widget_id_from_text(key), {10, 10, 100, 20}, {});
  };
  // Frame 2 paints both fields; frame 3 only "Position_Y" (the selection
  // changed): "Position_X" keeps its state and rectangle.
  store.frame = 2;
  paint("Position_X");
  paint("Position_Y");
  store.frame = 3;
  paint("Position_Y");
  store.frame = 4;
  struct Case {
    const char* what;
    const char* line;
    const char* message;  // null: the line passes
  };
  const Case cases[] = {
      {"click_widget on a widget gone", "click_widget Position_X",
       "no widget with key 'Position_X' was drawn last frame"},
      {"double_click_widget on a widget gone", "double_click_widget Position_X",
       "no widget with key 'Position_X' was drawn last frame"},
      {"click_at on a widget gone", "click_at Position_X 0.5 0.5",
       "no widget with key 'Position_X' was drawn last frame"},
      {"click_offset on a widget gone", "click_offset Position_X 1 1",
       "no widget with key 'Position_X' was drawn last frame"},
      {"drag_offset on a widget gone", "drag_offset Position_X 1 1 5 5",
       "no widget with key 'Position_X' was drawn last frame"},
      {"right_click_widget on a widget gone", "right_click_widget Position_X", "not on screen"},
      {"wheel_widget on a widget gone", "wheel_widget Position_X 1", "expected a drawn widget and wheel steps"},
      {"click_widget on a widget drawn last frame", "click_widget Position_Y", nullptr},
  };
  for (const Case& c : cases) {
    ScriptDriver_Reset();
    ScriptDriver_SetClock(fakeNow);
    start({c.line});
    frame();
    std::string out = output();
    std::string want = "[script] t.script:1 " + std::string(c.message ? "FAIL " : "ok   ") + c.line +
                       (c.message ? std::string(": ") + c.message : std::string()) + "\n";
    EXPECT_NE(out.find(want), std::string::npos) << c.what << "\n" << out;
  }
  ctx_.widgets = nullptr;
  orvel::widget_store_destroy(store);
}

// close_current_tab runs the click on the front tab's close button as a
// line of its own: the report shows that derived line.
TEST_F(ScriptFrame, CloseCurrentTabReportsItsDerivedLine) {
  start({"close_current_tab"});
  frame();
  std::string out = output();
  EXPECT_NE(out.find("[script] t.script:1 FAIL click_widget scene-tab-0-close: no widget with key "
                     "'scene-tab-0-close' was drawn last frame\n"),
            std::string::npos)
      << out;
  s_.currentScene = 5;  // no such scene: it has no tab
  ScriptDriver_Reset();
  ScriptDriver_SetClock(fakeNow);
  ScriptDriver_SetOutput(out_);
  start({"close_current_tab"});
  frame();
  EXPECT_NE(output().find("[script] t.script:1 FAIL close_current_tab: the open scene has no tab\n"), std::string::npos)
      << output();
}

// A line that must fail is marked "fails" on itself: its failure is the
// line's, not the script's; a marked line that passes fails the script at
// the end under its own number, and an unmarked line fails it as always.
TEST_F(ScriptFrame, LinesMarkedToFailMustFailAndNoOtherMay) {
  start({"fails expect tool Move", "fails expect tool Select", "expect tool Move", "fails frobnicate", "fails"});
  frame();
  EXPECT_EQ(output(),
            "[script] t.script:1 ok   fails as marked: expect tool Move (Select)\n"
            "[script] t.script:2 ok   expect tool Select\n"
            "[script] t.script:3 FAIL expect tool Move (Select)\n"
            "[script] t.script:4 ok   fails as marked: unknown command: frobnicate\n"
            "[script] t.script:5 FAIL fails (fails what?)\n"
            "[script] t.script:2 FAIL the line is marked to fail, but it passed\n"
            "[script] t.script: FAILED (3 failed)\n");
  EXPECT_EQ(ScriptDriver_ExitCode(), 1);
}

TEST_F(ScriptFrame, AScriptWhoseMarkedLinesAllFailPasses) {
  start({"fails expect tool Move", "expect tool Select", "fails wait_until tool Rotate timeout=1"});
  frame();
  g_now += 2'000'000'000;
  frame();
  frame();
  EXPECT_EQ(output(),
            "[script] t.script:1 ok   fails as marked: expect tool Move (Select)\n"
            "[script] t.script:2 ok   expect tool Select\n"
            "[script] t.script:3 ok   fails as marked: wait_until tool Rotate: timed out after 1s (Select)\n"
            "[script] t.script: PASSED (0 failed)\n");
  EXPECT_EQ(ScriptDriver_ExitCode(), 0);
}

// Under the UI test runner a picture is named relative to the test's own
// folder; a fixed path elsewhere (shared by tests running side by side) or
// one climbing out is refused.
TEST_F(ScriptFrame, PicturesStayInTheTestsOwnFolder) {
  test_support::Temp_Dir dir("script_pictures");
  const std::string work = dir.str();
  ASSERT_EQ(setenv("AMBERVANE_SCRIPT_WORK", work.c_str(), 1), 0);
  struct Case {
    const char* what;
    std::string path;
    std::string placed;  // empty: refused
  } cases[] = {
      {"a name", "shot.png", work + "/shot.png"},
      {"in a folder, made", "deep/er/shot.png", work + "/deep/er/shot.png"},
      {"inside, named whole", work + "/whole.png", work + "/whole.png"},
      {"a fixed name under /tmp", "/tmp/ambervane-shot.png", ""},
      {"climbing out", "../shot.png", ""},
      {"in and out again", "deep/../../shot.png", ""},
      {"the folder itself", ".", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    std::string placed = Script_PicturePath(c.path, &why);
    EXPECT_EQ(placed, c.placed) << c.what;
    if (c.placed.empty()) { EXPECT_FALSE(why.empty()) << c.what; }
  }
  EXPECT_TRUE(std::filesystem::is_directory(work + "/deep/er"));
  unsetenv("AMBERVANE_SCRIPT_WORK");
}

// The Actions that arrive are noted for the actions_run check; in a dry run
// they are noted and not run.
TEST_F(ScriptFrame, ActionsThatArriveAreNotedAndADryRunRunsNone) {
  start({"keys_dry_run on", "wait 2", "expect actions_run Tool_Move, Tool_Rotate", "expect tool Select",
         "keys_dry_run off", "key F13", "wait 2", "expect actions_run Tool_Move", "expect tool Move",
         "keys_dry_run maybe"});
  auto framesUntil = [&](const std::string& seen) {
    for (int i = 0; i < 20 && output().find(seen) == std::string::npos; i++) frame();
  };
  framesUntil(":1 ok   keys_dry_run on");
  update(s_, Msg_Make(Action_Msg{Action::Tool_Move}));
  update(s_, Msg_Make(Action_Msg{Action::Tool_Rotate}));
  framesUntil(":6 ok   key F13");
  update(s_, Msg_Make(Action_Msg{Action::Tool_Move}));
  framesUntil("t.script: ");
  const std::string out = output();
  EXPECT_NE(out.find(":3 ok   expect actions_run Tool_Move, Tool_Rotate\n"), std::string::npos) << out;
  EXPECT_NE(out.find(":4 ok   expect tool Select\n"), std::string::npos) << out;
  EXPECT_NE(out.find(":8 ok   expect actions_run Tool_Move\n"), std::string::npos) << out;
  EXPECT_NE(out.find(":9 ok   expect tool Move\n"), std::string::npos) << out;
  EXPECT_NE(out.find(":10 FAIL keys_dry_run maybe: expected on or off\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace ambervane_editor
