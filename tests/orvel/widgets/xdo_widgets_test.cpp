// The widgets through the real X server: the probe application is driven
// with xdotool (clicks, Tab, shortcuts, wheel, typing including non-ASCII
// text, selecting with the mouse) and the messages its update received are
// checked, together with a clipboard round trip through xclip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/oracle.h"
#include "support/child_lines.h"
#include "support/files.h"
#include "support/run.h"
#include "support/steps.h"
#include "support/vulkan.h"

namespace {

using test_support::on_path;

// Runs a program; returns its standard output. With wait false the program
// is only reaped (xclip forks its server and exits).
std::string run(const std::vector<std::string>& args, const std::string& input = {}, bool wait = true) {
  std::string out;
  test_support::run_program(args, &out, {.input = input, .wait_for_output = wait});
  return out;
}

struct Rectf {
  float x = 0, y = 0, w = 0, h = 0;
};

// The probe application, its output read line by line: "RECT name x y w h"
// for where things were laid out, "OVERLAY ..." for popups, "MSG ..." for
// the messages its update received.
class Probe : public test_support::Child_Lines {
 public:
  bool start() { return Child_Lines::start({test_support::built_program("orvel_widget_probe")}); }
  // Messages ("MSG ...") that arrived after the cursor, waiting a little first.
  std::vector<std::string> msgs_for(double seconds) { return take_after("MSG ", seconds); }
  Rectf rect(const std::string& name) {
    Rectf r;
    for (const std::string& l : lines()) {
      if (l.rfind("RECT " + name + " ", 0) != 0) continue;
      std::sscanf(l.c_str() + 6 + name.size(), "%f %f %f %f", &r.x, &r.y, &r.w, &r.h);
    }
    return r;
  }
  Rectf last_overlay() {
    Rectf r;
    for (const std::string& l : lines())
      if (l.rfind("OVERLAY ", 0) == 0) std::sscanf(l.c_str() + 8, "%f %f %f %f", &r.x, &r.y, &r.w, &r.h);
    return r;
  }
};

struct Xdo {
  std::string wid;
  void sh(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    run(args);
  }
  void move(float x, float y) { sh({"mousemove", "--window", wid, std::to_string(int(x)), std::to_string(int(y))}); }
  void click_at(float x, float y, int button = 1) {
    move(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sh({"click", std::to_string(button)});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  void click(const Rectf& r, int button = 1) { click_at(r.x + r.w / 2, r.y + r.h / 2, button); }
  void key(const std::string& k) {
    sh({"key", "--delay", "40", k});
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  void type(const std::string& t) { sh({"type", "--delay", "60", t}); }
};

TEST(XdoWidgets, DrivenThroughTheXServer) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_ORACLE(on_path("xdotool"), "xdotool");
  AMBERVANE_NEED_VULKAN();
  Probe p;
  ASSERT_TRUE(p.start());
  test_support::Steps step;
  if (p.expect("RECT zone", 40).empty()) {
    if (!p.alive()) FAIL() << "the probe could not start:\n" << p.dump();
    FAIL() << "no layout from the probe:\n" << p.dump();
  }
  Xdo x;
  x.wid = run({"xdotool", "search", "--sync", "--name", "orvel widget probe"});
  while (!x.wid.empty() && (x.wid.back() == '\n' || x.wid.back() == '\r')) x.wid.pop_back();
  if (size_t nl = x.wid.find('\n'); nl != std::string::npos) x.wid.resize(nl);
  ASSERT_FALSE(x.wid.empty());
  x.sh({"windowfocus", "--sync", x.wid});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  step("Buttons and checkboxes");
  // Buttons and checkboxes.
  x.click(p.rect("click"));
  EXPECT_FALSE(p.expect("MSG click").empty()) << "button click";
  x.click(p.rect("check"));
  EXPECT_FALSE(p.expect("MSG check 1").empty()) << "checkbox";
  // Tab moves the focus on to the text field.
  x.key("Tab");
  EXPECT_FALSE(p.expect("FOCUS field").empty()) << "Tab";

  step("Grapheme editing");
  // Grapheme editing: the flag, then e + combining acute, go whole.
  x.key("End");
  x.key("BackSpace");
  EXPECT_FALSE(p.expect("MSG text 0 ae\xCC\x81").empty()) << "flag removed as one cluster";
  x.key("BackSpace");
  EXPECT_FALSE(p.expect("MSG text 0 a").empty()) << "e + accent removed as one cluster";
  // Non-ASCII typing, then undo of the typed run.
  // xdotool types a character outside the keymap by remapping a spare key
  // for a moment; a key event can race that remapping and be lost, so each
  // character is checked and typed again when nothing arrived.
  {
    std::string cur = "a";
    const std::string word = "h\xC3\xA9llo w\xC3\xB6rld";
    for (size_t i = 0; i < word.size();) {
      size_t n = 1;
      while (i + n < word.size() && (uint8_t(word[i + n]) & 0xC0) == 0x80) n++;
      std::string ch = word.substr(i, n);
      bool ok = false;
      for (int attempt = 0; attempt < 4 && !ok; attempt++) {
        x.type(ch);
        ok = !p.expect("MSG text 0 " + cur + ch, 1.5).empty();
      }
      EXPECT_TRUE(ok) << "typing " << ch;
      cur += ch;
      i += n;
    }
  }
  x.key("ctrl+z");
  std::string undone = p.expect("MSG text 0 a", 5);
  EXPECT_FALSE(undone.empty());
  // Selecting with the mouse: a drag across the whole text, then typing over it.
  x.key("ctrl+y");
  p.expect("MSG text 0 ah");
  Rectf f = p.rect("field");
  x.move(f.x + 13, f.y + f.h / 2);
  x.sh({"mousedown", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  x.move(f.x + f.w - 20, f.y + f.h / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  x.sh({"mouseup", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  x.type("Z");
  EXPECT_FALSE(p.expect("MSG text 0 Z").empty()) << "mouse selection replaced by typing";

  step("Clipboard round trip");
  // Clipboard round trip through xclip.
  if (test_support::have_oracle(on_path("xclip"), "xclip")) {
    // xclip stays behind to serve the selection: do not wait for it.
    run({"xclip", "-selection", "clipboard", "-i"}, "from xclip\r\nline two", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    x.key("ctrl+a");
    x.key("ctrl+v");
    EXPECT_FALSE(p.expect("MSG text 0 from xclipline two").empty()) << "paste, line break dropped";
    x.key("ctrl+a");
    x.key("ctrl+c");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string got = run({"xclip", "-selection", "clipboard", "-o"});
    EXPECT_EQ(got, "from xclipline two");
  }

  step("Select");
  // Select: Escape, keyboard stepping, then opening and picking a row.
  x.click(p.rect("select"));
  EXPECT_FALSE(p.expect("FOCUS select").empty());
  x.key("Escape");
  x.key("Down");
  EXPECT_FALSE(p.expect("MSG select 0 Three").empty()) << "Down steps without opening";
  x.click(p.rect("select"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Rectf pop = p.last_overlay();
  ASSERT_GT(pop.h, 10) << p.dump();
  float row_h = (pop.h - 10) / 3;
  x.click_at(pop.x + 30, pop.y + 5 + row_h * 0.5f);
  EXPECT_FALSE(p.expect("MSG select 0 One").empty()) << "picking a row";

  step("Scroll container");
  // Scroll container: wheel, bar drag, keys.
  Rectf sc = p.rect("scroll");
  x.move(sc.x + 50, sc.y + 50);
  x.sh({"click", "5"});
  EXPECT_FALSE(p.expect("SCROLL 40").empty()) << "wheel";
  x.move(sc.x + sc.w - 4, sc.y + 12);
  x.sh({"mousedown", "1"});
  x.move(sc.x + sc.w - 4, sc.y + sc.h + 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  x.sh({"mouseup", "1"});
  std::string bottom = p.expect("SCROLL ");
  for (std::string more; !(more = p.expect("SCROLL ", 0.3)).empty();) bottom = more;
  EXPECT_GT(std::atof(bottom.c_str() + 7), 300) << "bar dragged to the end";
  for (int i = 0; i < 8 && p.expect("FOCUS scroll", 0.3).empty(); i++) x.key("Tab");
  x.key("Home");
  EXPECT_FALSE(p.expect("SCROLL 0").empty()) << "Home key";
  x.key("Next");
  EXPECT_FALSE(p.expect("SCROLL 120").empty()) << "Page Down key";

  step("Context menu");
  // Context menu: key navigation skips the separator and the disabled item.
  x.click(p.rect("zone"), 3);
  EXPECT_FALSE(p.expect("MSG menu_open").empty());
  x.key("Down");
  x.key("Down");
  x.key("Return");
  EXPECT_FALSE(p.expect("MSG ctx 0 delete").empty()) << "Down, Down, Enter";
  EXPECT_FALSE(p.expect("MSG menu_dismiss").empty());
  // Its submenu, by keys.
  x.click(p.rect("zone"), 3);
  EXPECT_FALSE(p.expect("MSG menu_open").empty());
  x.key("Up");
  x.key("Right");
  x.key("Down");
  x.key("Return");
  EXPECT_FALSE(p.expect("MSG recent 0 second").empty()) << "submenu by keys";
  EXPECT_FALSE(p.expect("MSG menu_dismiss").empty());

  step("Menu bar");
  // Menu bar: a click on a title, a click on an item; shortcuts while closed.
  Rectf bar = p.rect("bar");
  x.click_at(bar.x + 10, bar.y + bar.h / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  x.click_at(bar.x + 30, bar.y + bar.h + 5 + 34 + 17);
  EXPECT_FALSE(p.expect("MSG open").empty()) << "menu bar item";
  x.key("ctrl+n");
  EXPECT_FALSE(p.expect("MSG new").empty()) << "menu shortcut";
  x.key("ctrl+d");
  EXPECT_FALSE(p.expect("MSG duplicate").empty());
  x.key("ctrl+alt+z");
  EXPECT_TRUE(p.msgs_for(0.3).empty()) << "a disabled item's shortcut does nothing";

  step("Modal dialog");
  // Modal dialog: focus moves in, clicks behind reach nothing, Enter and Escape.
  x.click(p.rect("dialog_btn"));
  EXPECT_FALSE(p.expect("MSG dialog_open").empty());
  EXPECT_FALSE(p.expect("FOCUS ok").empty()) << "initial focus";
  x.click(p.rect("click"));
  EXPECT_TRUE(p.msgs_for(0.4).empty()) << "the button behind the scrim does not react";
  x.key("Return");
  EXPECT_FALSE(p.expect("MSG dialog_ok").empty());
  x.click(p.rect("dialog_btn"));
  EXPECT_FALSE(p.expect("MSG dialog_open").empty());
  x.key("Escape");
  EXPECT_FALSE(p.expect("MSG dialog_dismiss").empty());
  EXPECT_FALSE(p.expect("FOCUS dialog_btn").empty()) << "focus returns";
  if (HasFailure()) std::fprintf(stderr, "probe output:\n%s", p.dump().c_str());
}

}  // namespace
