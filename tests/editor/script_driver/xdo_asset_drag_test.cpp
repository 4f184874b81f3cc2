// An asset dragged from the browser onto the viewport with the X server's
// own pointer (xdotool): the press on the picture's row, the moves and the
// release over the viewport add a Sprite, as the same gesture does when a
// script plays it (ui_scripts/assets_drag.script).
#include <gtest/gtest.h>

#include <chrono>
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
const auto sleepMs = test_support::sleep_ms;

// Where the tree and the viewport lie, then the waits for the gesture's
// effect; only the display's pointer moves the window meanwhile.
const char* const kWaiting =
    "wait 2\n"
    "print_rect browser-tree\n"
    "print_rect viewport-canvas\n"
    "wait_until nodes 3 timeout=90\n"
    "expect kind Sprite\n"
    "expect selected ship\n"
    "# input: real\n";

TEST(XdoAssetDrag, APictureDraggedOntoTheViewportBecomesASprite) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  AMBERVANE_NEED_VULKAN();
  test_support::Temp_Dir tmp("xdo_asset_drag");
  const std::string dir = tmp.path.string();
  const std::string script = dir + "/drag.script";
  std::ofstream(script) << kWaiting;
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p"}), 0);
  test_support::Child_Lines e;
  ASSERT_TRUE(e.start({test_support::built_program("ambervane-editor"), "--script", script, dir + "/p"}));
  // The editor's start under a loaded machine can take a while.
  ASSERT_FALSE(e.expect("[script] " + script + ":3 ok", 120).empty()) << e.dump();
  test_support::Printed_Rect tree = e.rect("browser-tree"), canvas = e.rect("viewport-canvas");
  ASSERT_GT(tree.w, 0) << e.dump();
  ASSERT_GT(canvas.w, 0) << e.dump();
  const std::string wid = test_support::focus_window("Ambervane Editor");
  ASSERT_FALSE(wid.empty());
  sleepMs(300);
  // Row 6 is ship.png: [Scenes], three scenes, [Scripts], [Images], ship.png.
  const int rowHeight = 26;
  int x0 = int(tree.x + 60), y0 = int(tree.y + 6.5f * rowHeight);
  int x1 = int(canvas.cx()), y1 = int(canvas.cy());
  auto move = [&](int x, int y) {
    run({"xdotool", "mousemove", "--window", wid, std::to_string(x), std::to_string(y)});
    sleepMs(120);
  };
  move(x0, y0);
  run({"xdotool", "mousedown", "1"});
  sleepMs(150);
  for (int k = 1; k <= 6; ++k) move(x0 + (x1 - x0) * k / 6, y0 + (y1 - y0) * k / 6);
  run({"xdotool", "mouseup", "1"});
  std::string summary = e.expect("[script] " + script + ": ", 120);
  EXPECT_EQ(summary, "[script] " + script + ": PASSED (0 failed)") << e.dump();
}

}  // namespace
