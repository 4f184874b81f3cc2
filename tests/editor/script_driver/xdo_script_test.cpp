// Synthetic and real input agree: the same gestures (a button click, a key
// chord, a click into a text field, typing and Backspace) reach the same
// checked editor state once played by a script and once through the X
// server with xdotool, while a script of waits checks the state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_lines.h"
#include "support/files.h"
#include "support/run.h"
#include "support/xdo.h"
#include "support/steps.h"
#include "support/vulkan.h"

namespace {

using test_support::on_path;
const auto run = test_support::xdo;

using Rectf = test_support::Printed_Rect;

std::string writeScript(const std::string& dir, const std::string& name, const std::string& text) {
  std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

class Probe : public test_support::Child_Lines {
 public:
  bool start(const std::string& script, const std::string& project) {
    return Child_Lines::start({test_support::built_program("ambervane_script_probe"), "--script", script, project});
  }
};

// The gestures as a script plays them, each followed by its check.
const char* const kSynthetic =
    "select_node Title\n"
    "click_widget probe-move\n"
    "expect tool Move\n"
    "key ctrl+r\n"
    "expect tool Rotate\n"
    "click_widget probe-name\n"
    "expect typing true\n"
    "key end\n"
    "type Screen\n"
    "expect selected TitleScreen\n"
    "key backspace\n"
    "expect selected TitleScree\n";

// The same checks, waiting for the gestures that xdotool makes through the
// display's real pointer, which the window hears only when the script says so.
const char* const kWaiting =
    "select_node Title\n"
    "wait_until tool Move timeout=60\n"
    "wait_until tool Rotate timeout=60\n"
    "wait_until typing true timeout=60\n"
    "wait_until selected TitleScreen timeout=60\n"
    "wait_until selected TitleScree timeout=60\n"
    "# input: real\n";

TEST(XdoScript, SyntheticAndRealInputReachTheSameState) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  AMBERVANE_NEED_VULKAN();
  test_support::Temp_Dir tmp("xdo_script");
  const std::string dir = tmp.path.string();
  test_support::Steps step;

  step("Synthetic input from a script");
  std::string synthetic = writeScript(dir, "synthetic.script", kSynthetic);
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p1"}), 0);
  {
    Probe p;
    ASSERT_TRUE(p.start(synthetic, dir + "/p1"));
    std::string summary = p.expect("[script] " + synthetic + ": ", 120);
    ASSERT_FALSE(summary.empty() && !p.alive()) << "the probe could not start:\n" << p.dump();
    EXPECT_EQ(summary, "[script] " + synthetic + ": PASSED (0 failed)") << p.dump();
  }

  step("The same gestures through the X server");
  std::string waiting = writeScript(dir, "waiting.script", kWaiting);
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p2"}), 0);
  Probe p;
  ASSERT_TRUE(p.start(waiting, dir + "/p2"));
  ASSERT_FALSE(p.expect("[script] " + waiting + ":1 ok   select_node Title", 60).empty()) << p.dump();
  const std::string wid = test_support::focus_window("ambervane script probe");
  ASSERT_FALSE(wid.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto clickCentre = [&](const Rectf& r) {
    run({"xdotool", "mousemove", "--window", wid, std::to_string(int(r.x + r.w / 2)),
         std::to_string(int(r.y + r.h / 2))});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    run({"xdotool", "click", "1"});
  };
  auto key = [&](const std::string& k) { run({"xdotool", "key", "--delay", "40", k}); };
  auto ok = [&](const std::string& detail) {
    std::string l = p.expect("[script] " + waiting + ":", 70);
    EXPECT_NE(l.find(" ok   " + detail), std::string::npos) << l << "\n" << p.dump();
  };

  clickCentre(p.rect("probe-move"));
  ok("wait_until tool Move");
  key("ctrl+r");
  ok("wait_until tool Rotate");
  clickCentre(p.rect("probe-name"));
  ok("wait_until typing true");
  key("End");
  run({"xdotool", "type", "--delay", "60", "Screen"});
  ok("wait_until selected TitleScreen");
  key("BackSpace");
  ok("wait_until selected TitleScree");
  EXPECT_EQ(p.expect("[script] " + waiting + ": ", 30), "[script] " + waiting + ": PASSED (0 failed)") << p.dump();
}

}  // namespace
