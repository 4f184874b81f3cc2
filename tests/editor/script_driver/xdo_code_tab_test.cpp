// A code tab driven by the X server's own keyboard and clipboard: xdotool
// types into the script (also under a second keyboard layout), xclip puts
// text on the clipboard that Ctrl+V pastes and reads back what Ctrl+C
// copied, and Ctrl+S writes the file the editor shows, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_lines.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"
#include "support/xdo.h"
#include "support/vulkan.h"

namespace {

using test_support::on_path;
const auto run = test_support::xdo;
const auto sleepMs = test_support::sleep_ms;

// Opens a script, waits for the keyboard, then for what the real keys do.
const char* const kWaiting =
    "write_project_file scripts/player.odin package game\\n\\nmain :: proc() {\\n}\\n\n"
    "send Code_Open_Requested scripts/player.odin\n"
    "wait_until code_tab player.odin timeout=20\n"
    "wait_until code_focused true timeout=20\n"
    "print_rect code-canvas\n"
    "wait_until code_contains hello := 1 timeout=90\n"
    "wait_until code_contains from xclip timeout=90\n"
    "wait_until code_dirty false timeout=90\n"
    "wait_until code_contains hello := 1\\nzyx timeout=90\n"
    "# input: real\n";

TEST(XdoCodeTab, RealKeysLayoutsClipboardAndSave) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  AMBERVANE_NEED_ORACLE(on_path("xclip"), "xclip");
  AMBERVANE_NEED_ORACLE(on_path("setxkbmap"), "setxkbmap");
  AMBERVANE_NEED_VULKAN();
  test_support::Temp_Dir tmp("xdo_code_tab");
  const std::string dir = tmp.path.string();
  const std::string script = dir + "/code.script";
  std::ofstream(script) << kWaiting;
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p"}), 0);
  test_support::Child_Lines e;
  ASSERT_TRUE(e.start({test_support::built_program("ambervane-editor"), "--script", script, dir + "/p"}));
  ASSERT_FALSE(e.expect("[script] " + script + ":5 ok", 180).empty()) << e.dump();
  const std::string wid = test_support::focus_window("Ambervane Editor");
  ASSERT_FALSE(wid.empty());
  sleepMs(300);
  auto key = [&](const char* k) {
    run({"xdotool", "key", "--clearmodifiers", k});
    sleepMs(80);
  };
  // Typing at the end of the first line, then on a new line.
  key("ctrl+Home");
  key("End");
  key("Return");
  run({"xdotool", "type", "--delay", "30", "hello := 1"});
  sleepMs(300);
  // The clipboard both ways.
  // xclip stays behind to serve the selection: its output goes to a file, so
  // nothing waits for it to close.
  test_support::run_program({"xclip", "-selection", "clipboard", "-i"}, nullptr,
                            {.input = "from xclip", .stdout_path = "/dev/null"});
  sleepMs(200);
  key("ctrl+End");
  key("ctrl+v");
  sleepMs(300);
  key("ctrl+Home");
  key("shift+End");
  key("ctrl+c");
  sleepMs(300);
  std::string copied;
  test_support::run_program({"xclip", "-selection", "clipboard", "-o"}, &copied);
  EXPECT_EQ(copied, "package game");
  // Held as a hand holds it, so Ctrl is down in the frame that sees S.
  run({"xdotool", "keydown", "ctrl"});
  sleepMs(150);
  run({"xdotool", "key", "s"});
  sleepMs(150);
  run({"xdotool", "keyup", "ctrl"});
  ASSERT_FALSE(e.expect("[script] " + script + ":8 ok", 90).empty()) << e.dump();
  std::string saved = test_support::read_file(dir + "/p/scripts/player.odin");
  key("ctrl+Home");
  key("End");
  // A second layout: the same characters come through where its keys sit.
  run({"setxkbmap", "de"});
  sleepMs(300);
  key("Down");
  key("Return");
  run({"xdotool", "type", "--delay", "30", "zyx"});
  sleepMs(300);
  run({"setxkbmap", "us"});
  sleepMs(300);
  std::string summary = e.expect("[script] " + script + ": ", 120);
  EXPECT_EQ(summary, "[script] " + script + ": PASSED (0 failed)") << e.dump();
  EXPECT_EQ(saved, "package game\nhello := 1\n\nmain :: proc() {\n}\nfrom xclip");
}

}  // namespace
