// A tile stroke with the X server's own pointer (xdotool): with the Tiles
// tab open on a TileMap, a left-button drag across the viewport paints the
// brush tile as one undo step and leaves the selection alone, as the same
// stroke does when a script plays it (ui_scripts/tile_painting.script).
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

// The scene with a TileMap of the sample file, the Tiles tab with tile 2
// as the brush, where the canvas lies, then the waits for the stroke.
const char* const kWaiting =
    "wait 2\n"
    "write_project_file scenes/PlayScene.scene.xml <?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n<scene "
    "formatVersion=\"13\" name=\"PlayScene\">\\n\\t<node kind=\"TileMap\" name=\"Ground\" x=\"640\" y=\"360\" "
    "tilemap=\"art/tilemap.aseprite\"/>\\n</scene>\\n\n"
    "reopen_project\n"
    "wait 3\n"
    "send Scene_Tab_Changed 1\n"
    "wait_until scene PlayScene timeout=20\n"
    "select_node Ground\n"
    "send Bottom_Tab Tiles\n"
    "wait_until widget_visible tiles-palette true timeout=20\n"
    "click_tile 2\n"
    "wait_until tile_brush 2 timeout=20\n"
    "print_rect viewport-canvas\n"
    "wait_until undo 1 timeout=90\n"
    "expect selected Ground\n"
    "expect tile_tool Paint\n"
    "# input: real\n";

TEST(XdoTilePaint, ADragAcrossTheViewportPaintsOneStroke) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  AMBERVANE_NEED_VULKAN();
  test_support::Temp_Dir tmp("xdo_tile_paint");
  const std::string dir = tmp.path.string();
  const std::string script = dir + "/paint.script";
  std::ofstream(script) << kWaiting;
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p"}), 0);
  std::filesystem::create_directories(dir + "/p/art");
  std::filesystem::copy_file(test_support::samples_path("aseprite/tilemap.aseprite"), dir + "/p/art/tilemap.aseprite");
  test_support::Child_Lines e;
  ASSERT_TRUE(e.start({test_support::built_program("ambervane-editor"), "--script", script, dir + "/p"}));
  ASSERT_FALSE(e.expect("[script] " + script + ":12 ok", 180).empty()) << e.dump();
  test_support::Printed_Rect canvas = e.rect("viewport-canvas");
  ASSERT_GT(canvas.w, 0) << e.dump();
  const std::string wid = test_support::focus_window("Ambervane Editor");
  ASSERT_FALSE(wid.empty());
  sleepMs(300);
  auto move = [&](int x, int y) {
    run({"xdotool", "mousemove", "--window", wid, std::to_string(x), std::to_string(y)});
    sleepMs(120);
  };
  int x0 = int(canvas.cx()) - 40, y0 = int(canvas.cy());
  move(x0, y0);
  run({"xdotool", "mousedown", "1"});
  sleepMs(150);
  for (int k = 1; k <= 5; ++k) move(x0 + 20 * k, y0);
  run({"xdotool", "mouseup", "1"});
  std::string summary = e.expect("[script] " + script + ": ", 120);
  EXPECT_EQ(summary, "[script] " + script + ": PASSED (0 failed)") << e.dump();
}

}  // namespace
