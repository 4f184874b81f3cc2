// The States tab under the display's real pointer: a script adds a
// StateMachine and opens the tab, then waits while xdotool double-clicks
// empty graph space: a new state, selected, through the X server as a
// user's hand would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/child_lines.h"
#include "support/files.h"
#include "support/run.h"
#include "support/vulkan.h"

namespace {

using test_support::on_path;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
int tool(std::vector<std::string> argv, std::string* out = nullptr) { return test_support::run_program(argv, out); }

// The number beside each command is its place in the script, and the test waits for output by that
// place (:11, :12, :13), so adding or removing a command means changing those strings too. The
// rect is printed before the two long waits, which hold the script while the clicks arrive from
// outside.
const char* const kScript =
    "select_node Title\n"                                      // 1
    "click_widget panel-add-node\n"                            // 2
    "wait_until add_dialog open\n"                             // 3
    "type statemachine\n"                                      // 4
    "key return\n"                                             // 5
    "wait_until add_dialog closed\n"                           // 6
    "scroll_into_view inspector-scroll inspector-sm-edit-1\n"  // 7
    "click_widget inspector-sm-edit-1\n"                       // 8
    "wait_until tab States\n"                                  // 9
    "wait 10\n"                                                // 10
    "print_rect states-graph\n"                                // 11
    "wait_until states states 2 timeout=60\n"                  // 12
    "wait_until states selected state timeout=60\n"            // 13
    "wait_until states transitions 0\n"                        // 14
    "# input: real\n";

TEST(XdoStates, ADoubleClickWithTheRealPointerAddsAState) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  AMBERVANE_NEED_VULKAN();
  test_support::Temp_Dir tmp("xdo_states");
  const std::string dir = tmp.path.string();
  // Gets the same path, p in the temporary folder, that the editor opens below, so it has to
  // finish first.
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p"}), 0);
  std::string script = dir + "/states.script";
  ASSERT_TRUE(test_support::write_file(script, kScript));
  test_support::Child_Lines e;
  ASSERT_TRUE(e.start({test_support::built_program("ambervane-editor"), "--script", script, dir + "/p"}));
  std::string printed = e.expect("[script] " + script + ":11 ", 120);
  ASSERT_NE(printed.find(" ok "), std::string::npos) << e.dump();
  test_support::Printed_Rect graph = e.rect("states-graph");
  ASSERT_GT(graph.w, 0) << e.dump();

  std::string wid;
  tool({"xdotool", "search", "--sync", "--pid", std::to_string(e.pid())}, &wid);
  // xdotool prints one window id per row; the first is kept without its newline, as it becomes an
  // argument of the next calls.
  if (size_t nl = wid.find('\n'); nl != std::string::npos) wid.resize(nl);
  ASSERT_FALSE(wid.empty());
  tool({"xdotool", "windowfocus", "--sync", wid});
  sleepMs(300);
  // Empty space right of the first box (which sits at 40, 60).
  int x = int(graph.x + 300), y = int(graph.y + 100);
  // With --window the position counts from the window's corner: a graph at (200, 80) is clicked at
  // (500, 180).
  tool({"xdotool", "mousemove", "--window", wid, std::to_string(x), std::to_string(y)});
  sleepMs(150);
  tool({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"});
  // The 70 outlasts the script's own timeout=60, so a wait that runs out there can still be
  // reported by the script.
  EXPECT_NE(e.expect("[script] " + script + ":12 ", 70).find(" ok "), std::string::npos) << e.dump();
  EXPECT_NE(e.expect("[script] " + script + ":13 ", 70).find(" ok "), std::string::npos) << e.dump();
  // The space after the colon sets the closing message apart from those of single commands, such
  // as ":14 ". The transitions check has no expectation of its own and counts through "0 failed".
  EXPECT_EQ(e.expect("[script] " + script + ": ", 60), "[script] " + script + ": PASSED (0 failed)") << e.dump();
}

}  // namespace
