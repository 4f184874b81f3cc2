// The player played with the X server's own keyboard and mouse (xdotool):
// keys reach a menu whose "quit" ends the game, and a click in a resized
// window reaches a Button through the letterbox's placement, whose action
// changes the scene; a click in the bars beside the frame reaches nothing;
// a fullscreen game's window is the desktop's size; a touch button worked
// by the mouse presses its action once, by a click or held, and lets it up
// again for its key; letters bound to navigation actions type into a
// focused text field.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/player/window_fit.h"
#include "support/child_lines.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"
#include "support/xdo.h"

namespace {

using test_support::on_path;
const auto xdo = test_support::xdo;

const char* const kMenuScene =
    "<scene formatVersion=\"13\" name=\"Menu\">\n"
    "  <node kind=\"Menu\" name=\"Main\" x=\"320\" y=\"200\">\n"
    "    <item label=\"Stay\" action=\"scene:Menu\"/>\n"
    "    <item label=\"Quit\" action=\"quit\"/>\n"
    "  </node>\n"
    "</scene>\n";

// A Button at game pixels 20..120 by 200..280 going to Second.
const char* const kFirstScene =
    "<scene formatVersion=\"13\" name=\"First\">\n"
    "  <node kind=\"Button\" name=\"Go\" x=\"20\" y=\"200\" width=\"100\" height=\"80\" text=\"Go\" "
    "action=\"scene:Second\"/>\n"
    "</scene>\n";

const char* const kSecondScene = "<scene formatVersion=\"13\" name=\"Second\"></scene>\n";

// A 640 x 480 project named `title`; its input actions are `actions` (the
// menu keys unless given).
const char* const kMenuActions =
    "  <action name=\"ui_down\"><key key=\"Down\"/></action>\n"
    "  <action name=\"ui_up\"><key key=\"Up\"/></action>\n"
    "  <action name=\"ui_accept\"><key key=\"Enter\"/></action>\n";

std::string makeProject(const test_support::Temp_Dir& tmp, const std::string& title, const std::string& start,
                        const std::vector<std::pair<std::string, std::string>>& scenes, const std::string& more = "",
                        const std::string& actions = kMenuActions) {
  const std::filesystem::path dir = tmp.path / "game";
  std::filesystem::create_directories(dir / "scenes");
  std::string xml = "<project formatVersion=\"13\" name=\"" + title +
                    "\" width=\"640\" height=\"480\" scaleMode=\"Letterbox\" startScene=\"" + start + "\"" + more +
                    ">\n";
  for (const auto& [name, text] : scenes) {
    xml += "  <scene name=\"" + name + "\" path=\"scenes/" + name + ".scene.xml\"/>\n";
    test_support::write_file((dir / "scenes" / (name + ".scene.xml")).string(), text);
  }
  xml += actions + "</project>\n";
  test_support::write_file((dir / "project.xml").string(), xml);
  return dir.string();
}

// Whether some line of the player's output holds `text`, waiting up to
// `seconds` for it.
bool saw(test_support::Child_Lines& g, const std::string& text, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    for (const std::string& l : g.lines())
      if (l.find(text) != std::string::npos) return true;
    test_support::sleep_ms(50);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool endsWithin(test_support::Child_Lines& g, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (g.alive() && std::chrono::steady_clock::now() < end) test_support::sleep_ms(50);
  return !g.alive();
}

TEST(XdoPlayerInput, DownAndReturnOnTheMenuPickQuitAndTheGameEnds) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  test_support::Temp_Dir tmp("xdo_player_menu");
  const std::string project = makeProject(tmp, "Xdo Menu Game", "Menu", {{"Menu", kMenuScene}});
  test_support::Child_Lines g;
  // Far more frames than the test takes: only the menu's quit ends it early.
  ASSERT_TRUE(g.start({PLAYER_PROGRAM, project, "--software", "--frames", "100000"}));
  ASSERT_TRUE(saw(g, "First frame drawn", 60)) << g.dump();
  ASSERT_FALSE(test_support::focus_window("Xdo Menu Game").empty());
  test_support::sleep_ms(300);
  xdo({"xdotool", "key", "Down"});
  test_support::sleep_ms(300);
  xdo({"xdotool", "key", "Return"});
  ASSERT_TRUE(endsWithin(g, 20)) << "the menu's Quit did not end the game\n" << g.dump();
  EXPECT_EQ(g.exit_code(), 0) << g.dump();
}

TEST(XdoPlayerInput, AClickThroughTheLetterboxPressesTheButtonUnderIt) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  test_support::Temp_Dir tmp("xdo_player_click");
  const std::string project =
      makeProject(tmp, "Xdo Click Game", "First", {{"First", kFirstScene}, {"Second", kSecondScene}});
  test_support::Child_Lines g;
  ASSERT_TRUE(g.start({PLAYER_PROGRAM, project, "--software", "--frames", "100000"}));
  ASSERT_TRUE(saw(g, "First frame drawn", 60)) << g.dump();
  const std::string wid = test_support::focus_window("Xdo Click Game");
  ASSERT_FALSE(wid.empty());
  // A wide window: the 640 x 480 frame is letterboxed, with bars left and
  // right.
  xdo({"xdotool", "windowsize", "--sync", wid, "1100", "500"});
  test_support::sleep_ms(500);
  const SDL_Rect place = ambervane::WindowFit_Place(ambervane::ScaleMode::Letterbox, {640, 480}, {1100, 500});
  ASSERT_GT(place.x, 100) << "bars beside the frame";
  auto click = [&](int x, int y) {
    xdo({"xdotool", "mousemove", "--window", wid, std::to_string(x), std::to_string(y)});
    test_support::sleep_ms(150);
    xdo({"xdotool", "click", "1"});
    test_support::sleep_ms(400);
  };
  const float k = place.w / 640.0f;
  const int buttonY = int(place.y + 240 * k);
  // In the left bar, at the button's height: nothing of the game is there.
  click(place.x / 2, buttonY);
  EXPECT_FALSE(saw(g, "Switching to scene: Second", 1)) << "a click in the bar pressed the button\n" << g.dump();
  // The button's middle (game 70, 240) where the frame shows it; stretched
  // over the whole window this point would be game x 168, beside it.
  click(int(place.x + 70 * k), buttonY);
  EXPECT_TRUE(saw(g, "Switching to scene: Second", 10)) << "the click missed the button\n" << g.dump();
}

TEST(XdoPlayerInput, AFullscreenGameFillsTheDesktop) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  test_support::Temp_Dir tmp("xdo_player_fullscreen");
  const std::string project =
      makeProject(tmp, "Xdo Fullscreen Game", "Second", {{"Second", kSecondScene}}, " fullscreen=\"true\"");
  test_support::Child_Lines g;
  ASSERT_TRUE(g.start({PLAYER_PROGRAM, project, "--software", "--frames", "100000"}));
  ASSERT_TRUE(saw(g, "First frame drawn", 60)) << g.dump();
  const std::string wid = test_support::focus_window("Xdo Fullscreen Game");
  ASSERT_FALSE(wid.empty());
  test_support::sleep_ms(500);
  std::string geometry, screen;
  test_support::run_program({"xdotool", "getwindowgeometry", wid}, &geometry);
  test_support::run_program({"xdotool", "getdisplaygeometry"}, &screen);
  if (size_t nl = screen.find('\n'); nl != std::string::npos) screen.resize(nl);
  for (char& c : screen)
    if (c == ' ') c = 'x';
  EXPECT_NE(geometry.find("Geometry: " + screen), std::string::npos)
      << "the window is not the desktop's size (" << screen << "):\n"
      << geometry << g.dump();
  EXPECT_TRUE(saw(g, "(fullscreen)", 1)) << g.dump();
}

// A menu whose one item goes to Second, and a touch button (always shown)
// at game pixels 500, 380 pushing "ui_accept".
const char* const kTouchScene =
    "<scene formatVersion=\"13\" name=\"First\">\n"
    "  <node kind=\"Menu\" name=\"Main\" x=\"320\" y=\"100\">\n"
    "    <item label=\"Go\" action=\"scene:Second\"/>\n"
    "  </node>\n"
    "  <node kind=\"TouchButton\" name=\"Accept\" x=\"500\" y=\"380\" text=\"A\" touchVisibility=\"Always\" "
    "touchActions=\"ui_accept\"/>\n"
    "</scene>\n";

// Second's menu quits.
const char* const kQuitScene =
    "<scene formatVersion=\"13\" name=\"Second\">\n"
    "  <node kind=\"Menu\" name=\"End\" x=\"320\" y=\"100\">\n"
    "    <item label=\"Quit\" action=\"quit\"/>\n"
    "  </node>\n"
    "</scene>\n";

// Plays First, works the touch button by the mouse (`hold` milliseconds
// between press and release; 0 is one click, both in one frame), and sees
// the menu go to Second; then Return on Second's menu must end the game.
void touchThenKey(const char* title, int hold) {
  test_support::Temp_Dir tmp("xdo_player_touch");
  const std::string project = makeProject(tmp, title, "First", {{"First", kTouchScene}, {"Second", kQuitScene}});
  test_support::Child_Lines g;
  ASSERT_TRUE(g.start({PLAYER_PROGRAM, project, "--software", "--frames", "100000"}));
  ASSERT_TRUE(saw(g, "First frame drawn", 60)) << g.dump();
  const std::string wid = test_support::focus_window(title);
  ASSERT_FALSE(wid.empty());
  test_support::sleep_ms(300);
  xdo({"xdotool", "mousemove", "--window", wid, "500", "380"});
  test_support::sleep_ms(200);
  if (hold <= 0) {
    xdo({"xdotool", "click", "1"});
  } else {
    xdo({"xdotool", "mousedown", "1"});
    test_support::sleep_ms(hold);
    xdo({"xdotool", "mouseup", "1"});
  }
  ASSERT_TRUE(saw(g, "Switching to scene: Second", 10)) << "the touch button did not press ui_accept\n" << g.dump();
  test_support::sleep_ms(400);
  xdo({"xdotool", "key", "Return"});
  ASSERT_TRUE(endsWithin(g, 20)) << "Return no longer presses ui_accept after the touch\n" << g.dump();
  EXPECT_EQ(g.exit_code(), 0) << g.dump();
}

TEST(XdoPlayerInput, AClickOnATouchButtonPressesItsAction) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  touchThenKey("Xdo Touch Click Game", 0);
}

TEST(XdoPlayerInput, AHeldTouchButtonLetsItsActionUpWhenLetGo) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  touchThenKey("Xdo Touch Hold Game", 300);
}

// A name field at game pixels 20..320 by 100..140 and a Button below it
// going to Second.
const char* const kFieldScene =
    "<scene formatVersion=\"13\" name=\"First\">\n"
    "  <node kind=\"TextField\" name=\"Name\" x=\"20\" y=\"100\" width=\"300\" height=\"40\"/>\n"
    "  <node kind=\"Button\" name=\"Go\" x=\"20\" y=\"200\" width=\"100\" height=\"40\" text=\"Go\" "
    "action=\"scene:Second\"/>\n"
    "</scene>\n";

TEST(XdoPlayerInput, TypingWAndSStaysInTheFocusedTextField) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  test_support::Temp_Dir tmp("xdo_player_field");
  // A new project's navigation actions: W and S beside the arrows.
  const std::string project =
      makeProject(tmp, "Xdo Field Game", "First", {{"First", kFieldScene}, {"Second", kSecondScene}}, "",
                  "  <action name=\"ui_up\"><key key=\"Up\"/><key key=\"W\"/></action>\n"
                  "  <action name=\"ui_down\"><key key=\"Down\"/><key key=\"S\"/></action>\n"
                  "  <action name=\"ui_accept\"><key key=\"Enter\"/></action>\n");
  test_support::Child_Lines g;
  ASSERT_TRUE(g.start({PLAYER_PROGRAM, project, "--software", "--frames", "100000"}));
  ASSERT_TRUE(saw(g, "First frame drawn", 60)) << g.dump();
  const std::string wid = test_support::focus_window("Xdo Field Game");
  ASSERT_FALSE(wid.empty());
  test_support::sleep_ms(300);
  xdo({"xdotool", "mousemove", "--window", wid, "100", "120"});
  test_support::sleep_ms(150);
  xdo({"xdotool", "click", "1"});
  test_support::sleep_ms(300);
  xdo({"xdotool", "type", "--delay", "120", "sws"});
  test_support::sleep_ms(300);
  // Focused on the button, Return would press it; in the field it does not.
  xdo({"xdotool", "key", "Return"});
  EXPECT_FALSE(saw(g, "Switching to scene: Second", 1)) << "a typed letter moved the focus to the button\n" << g.dump();
  xdo({"xdotool", "key", "Down"});
  test_support::sleep_ms(300);
  xdo({"xdotool", "key", "Return"});
  EXPECT_TRUE(saw(g, "Switching to scene: Second", 10)) << "the Down arrow did not reach the button\n" << g.dump();
}

}  // namespace
