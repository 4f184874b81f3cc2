// The main view driven through a real X server with xdotool, as a user
// would: File > Open Recent shows the other projects and Clear, Help > About
// opens and closes on Escape, an edit puts "*" in the window's title and
// Save takes it away, and Quit with or without unsaved changes does what
// each answer of the prompt says. The test checks what a user sees from
// outside: the window's title, the files on disk, whether the editor quit,
// the clipboard, and screenshots where a check needs pixels (every state's
// picture is kept under build/tests/editor/main_view/xdo_main_view/).
//
// It starts an X server of its own, so no other test's window takes the
// pointer or the keyboard focus. The editor plays a short script that only
// prints where the menu items and buttons lie and then waits; every wait of
// the test has a deadline and fails naming what it waited for, and a
// failing case kills its editor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_lines.h"
#include "support/files.h"
#include "support/run.h"
#include "support/steps.h"
#include "support/vulkan.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test_support::read_file;

// The editor's start (a Vulkan device on the software rasteriser, the
// window settling, a project opening) under a loaded machine, and one
// gesture's effect.
constexpr double kStartSeconds = 40;
constexpr double kStepSeconds = 10;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls f every 50 ms until it holds or the deadline passes.
template <class F>
bool within(double seconds, F f) {
  auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  for (;;) {
    if (f()) return true;
    if (Clock::now() > until) return false;
    sleepMs(50);
  }
}

// An outside tool, bounded by coreutils' timeout so a stuck one cannot hang
// the test; its standard output, trailing line breaks removed.
int tool(std::vector<std::string> argv, std::string* out = nullptr) {
  argv.insert(argv.begin(), {"timeout", "10"});
  std::string text;
  int rc = test_support::run_program(argv, &text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (out) *out = text;
  return rc;
}

std::string outputDir() { return std::string(AMBERVANE_BINARY_DIR) + "/tests/editor/main_view/xdo_main_view"; }

using Rectf = test_support::Printed_Rect;

// A virtual X server of the test's own: Xvfb tells the display it took
// through -displayfd once it accepts clients.
class XServer {
 public:
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int st;
    if (!within(5, [&] { return waitpid(pid_, &st, WNOHANG) != 0; })) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &st, 0);
    }
  }
  // The display (":N"), or empty with *error set.
  std::string start(std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) return *error = "no pipe", "";
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int e = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (e != 0) {
      pid_ = -1;
      close(fds[0]);
      return *error = std::string("Xvfb could not start: ") + std::strerror(e), "";
    }
    std::string number;
    auto until = Clock::now() + std::chrono::seconds(15);
    while (number.find('\n') == std::string::npos && Clock::now() < until) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return *error = "Xvfb gave no display within 15 s", "";
    number.resize(number.find('\n'));
    return ":" + number;
  }

 private:
  pid_t pid_ = -1;
};

double meanOf(const fs::path& png, const Rectf& r);

// The editor under a script, seen from outside.
class Editor : public test_support::Child_Lines {
 public:
  std::string script, wid;

  ~Editor() { end(); }
  bool start(const fs::path& dir, const std::string& name, const std::string& lines, const fs::path& project,
             const fs::path& settings) {
    script = (dir / name).string();
    // xdotool moves the display's real pointer, which the editor hears only
    // when the script says so.
    test_support::write_file(script, lines + "# input: real\n");
    return Child_Lines::start({test_support::built_program("ambervane-editor"), "--settings", settings.string(),
                               "--script", script, project.string()});
  }
  // Kills the editor at once: a polite end would stop at the unsaved
  // changes prompt.
  void end() {
    if (alive()) kill(pid(), SIGKILL);
  }
  // The report line of script line n, or empty after the deadline.
  std::string line(int n, double seconds) {
    return expect("[script] " + script + ":" + std::to_string(n) + " ", seconds);
  }
  bool ok(int n, double seconds) { return line(n, seconds).find(" ok ") != std::string::npos; }
  bool reached(int n) {
    std::string prefix = "[script] " + script + ":" + std::to_string(n) + " ";
    for (const std::string& l : lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // The editor's window, found by its process; with the keyboard focus.
  std::string findWindow() {
    std::string out;
    bool found = within(kStepSeconds, [&] {
      tool({"xdotool", "search", "--pid", std::to_string(pid())}, &out);
      for (size_t at = 0; at < out.size();) {
        size_t nl = out.find('\n', at);
        std::string id = out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        std::string name;
        if (!id.empty() && tool({"xdotool", "getwindowname", id}, &name) == 0 && !name.empty()) {
          wid = id;
          return true;
        }
        if (nl == std::string::npos) break;
        at = nl + 1;
      }
      return false;
    });
    if (!found) return "no window of the editor's process within " + std::to_string(int(kStepSeconds)) + " s";
    tool({"xdotool", "windowfocus", wid});
    std::string focus;
    if (!within(kStepSeconds, [&] { return tool({"xdotool", "getwindowfocus"}, &focus) == 0 && focus == wid; }))
      return "the window " + wid + " did not get the keyboard focus (it went to " + focus + ")";
    return {};
  }
  std::string title() {
    std::string out;
    tool({"xdotool", "getwindowname", wid}, &out);
    return out;
  }
  // Waits for the title; false (with *seen the last one) after the deadline.
  bool titleIs(const std::string& want, std::string* seen) {
    return within(kStepSeconds, [&] { return (*seen = title()) == want; });
  }
  void moveTo(float x, float y) {
    tool({"xdotool", "mousemove", "--window", wid, std::to_string(int(x)), std::to_string(int(y))});
    sleepMs(120);
  }
  void click(float x, float y, const char* button = "1") {
    moveTo(x, y);
    tool({"xdotool", "mousedown", button});
    sleepMs(80);
    tool({"xdotool", "mouseup", button});
    sleepMs(150);
  }
  void click(const Rectf& r, const char* button = "1") { click(r.cx(), r.cy(), button); }
  // A key, with a modifier held down across frames of its own: the editor
  // reads the modifiers held when the frame runs, so a modifier pressed and
  // let go within one frame would not count.
  void key(const std::string& k, const std::string& modifier = "") {
    if (!modifier.empty()) tool({"xdotool", "keydown", modifier});
    sleepMs(80);
    tool({"xdotool", "key", k});
    sleepMs(80);
    if (!modifier.empty()) tool({"xdotool", "keyup", modifier});
    sleepMs(150);
  }
  // A picture of the window as the X server shows it.
  fs::path shot(const std::string& name) {
    fs::path file = fs::path(outputDir()) / (name + ".png");
    tool({"import", "-window", wid, file.string()});
    return file;
  }
  // The mean brightness of a rectangle of the window now.
  double mean(const Rectf& r) {
    fs::path scratch = fs::path(script).parent_path() / "latest.png";
    tool({"import", "-window", wid, scratch.string()});
    return meanOf(scratch, r);
  }
  // Waits until the window's picture inside r differs from `before`: what
  // a gesture draws there (a menu's card, a popup) is on the screen. The
  // editor's frames come late on a loaded machine, so the next gesture
  // waits for this rather than for a fixed time.
  bool changes(const Rectf& r, double before, const std::string& what) {
    double now = before;
    if (within(kStepSeconds, [&] { return std::abs((now = mean(r)) - before) > 0.01; })) return true;
    ADD_FAILURE() << what << " was not drawn within " << kStepSeconds << " s (brightness " << now << ", before "
                  << before << ")";
    return false;
  }
  // Opens a menu of the menu bar, or a submenu by hovering its row, and
  // waits until the row `shows` is drawn.
  bool openMenu(const Rectf& title, const Rectf& shows, bool hover = false) {
    double before = mean(shows);
    if (hover)
      moveTo(title.cx(), title.cy());
    else
      click(title);
    return changes(shows, before, "the menu");
  }
  // File > ..., Scene > ...: opens the menu, then clicks the item.
  bool choose(const std::string& path) {
    Rectf title = rect(path.substr(0, path.find('/'))), item = rect(path);
    if (!openMenu(title, item)) return false;
    click(item);
    return true;
  }
  bool exits(double seconds) {
    return within(seconds, [&] { return !alive(); });
  }
};

// The mean brightness (0 to 1) of a rectangle of a picture.
double meanOf(const fs::path& png, const Rectf& r) {
  std::string out;
  char crop[96];
  std::snprintf(crop, sizeof crop, "%dx%d+%d+%d", int(r.w), int(r.h), int(r.x), int(r.y));
  tool({"convert", png.string(), "-crop", crop, "+repage", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"},
       &out);
  return std::strtod(out.c_str(), nullptr);
}

// A demo project under its own name, so the title tells which one is open.
fs::path project(const fs::path& dir, const std::string& folder, const std::string& name) {
  fs::path p = dir / folder;
  EXPECT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), p.string()}), 0);
  std::string xml = read_file((p / "project.xml").string());
  size_t at = xml.find("name=\"Asteroids Demo\"");
  EXPECT_NE(at, std::string::npos) << "the demo's project.xml names its project";
  if (at != std::string::npos) xml.replace(at, 21, "name=\"" + name + "\"");
  EXPECT_TRUE(test_support::write_file((p / "project.xml").string(), xml));
  return p;
}

// The project's files by name and bytes.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& p) {
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("project.xml", read_file((p / "project.xml").string()));
  for (const auto& e : fs::directory_iterator(p / "scenes"))
    out.emplace_back("scenes/" + e.path().filename().string(), read_file(e.path().string()));
  std::sort(out.begin(), out.end());
  return out;
}

class XdoMainView : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* t : {"Xvfb", "xdotool", "import", "convert", "xclip", "timeout"})
      AMBERVANE_NEED_ORACLE(test_support::on_path(t), t);
    AMBERVANE_NEED_VULKAN();
    std::string error;
    display_ = x_.start(&error);
    ASSERT_FALSE(display_.empty()) << error;
    // The editor, xdotool and the picture tools all talk to our server; the
    // home, settings and recent-projects list are the test's own.
    home_ = tmp_.path / "home";
    fs::create_directories(home_);
    for (const auto& [k, v] :
         std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display_},
                                                          {"HOME", home_.string()},
                                                          {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                                                          {"XDG_DATA_HOME", (home_ / ".local/share").string()}}) {
      const char* old = std::getenv(k.c_str());
      saved_.emplace_back(k, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(k.c_str(), v.c_str(), 1);
    }
    // Each run's pictures replace the last run's, none left over.
    static bool cleared = false;
    if (!cleared) {
      std::error_code ec;
      fs::remove_all(outputDir(), ec);
      cleared = true;
    }
    fs::create_directories(outputDir());
  }
  void TearDown() override {
    for (auto& [k, v] : saved_) v ? ::setenv(k.c_str(), v->c_str(), 1) : ::unsetenv(k.c_str());
  }
  // Starts the editor on a project, waits for the script's first lines (the
  // rectangles) and finds its window; false with a failure when it cannot.
  bool launch(Editor& e, const std::string& name, const std::string& lines, int printed, const fs::path& p) {
    EXPECT_TRUE(e.start(tmp_.path, name, lines, p, home_ / "editor.ini"));
    for (int n = 1; n <= printed; ++n) {
      std::string l = e.line(n, kStartSeconds);
      if (l.find(" ok ") == std::string::npos) {
        ADD_FAILURE() << name << ": line " << n << " did not pass: '" << l << "'\n" << e.dump();
        return false;
      }
    }
    std::string why = e.findWindow();
    if (!why.empty()) ADD_FAILURE() << name << ": " << why << "\n" << e.dump();
    return why.empty();
  }

  test_support::Temp_Dir tmp_{"xdo_main_view"};
  fs::path home_;
  XServer x_;
  std::string display_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(XdoMainView, OpenRecentAboutTheModifiedMarkAndSave) {
  test_support::Steps step;
  fs::path p0 = project(tmp_.path, "p0", "Demo Zero"), p1 = project(tmp_.path, "p1", "Demo One"),
           p2 = project(tmp_.path, "p2", "Demo Two");
  const std::string script = "open_project " + p1.string() +
                             "\n"                                        // 1
                             "wait_until project Demo One timeout=30\n"  // 2
                             "open_project " +
                             p2.string() +
                             "\n"                                                        // 3
                             "wait_until project Demo Two timeout=30\n"                  // 4
                             "expect recent p2,p1,p0\n"                                  // 5
                             "print_menu_rect File\n"                                    // 6
                             "print_menu_rect File/Open Recent\n"                        // 7
                             "print_menu_rect File/Open Recent/p1\n"                     // 8
                             "print_menu_rect File/Open Recent/Clear Recent Projects\n"  // 9
                             "print_menu_rect Help\n"                                    // 10
                             "print_menu_rect Help/About\n"                              // 11
                             "print_menu_rect Scene\n"                                   // 12
                             "print_menu_rect Scene/New Scene\n"                         // 13
                             "print_rect toolbar-save\n"                                 // 14
                             "print_rect console-scroll-line-0\n"                        // 15
                             "wait_until recent none timeout=200\n"                // 16: File > Open Recent > Clear
                             "wait_until project the test ends it timeout=200\n";  // 17: keeps the editor open
  Editor e;
  ASSERT_TRUE(launch(e, "menus.script", script, 15, p0));
  const fs::path recentFile = home_ / "recent_projects.txt";
  std::string seen;

  step("The window shows the project last opened");
  EXPECT_TRUE(e.titleIs("Demo Two - Ambervane Editor", &seen)) << seen;
  e.shot("01-workspace");
  EXPECT_EQ(read_file(recentFile.string()), p2.string() + "\n" + p1.string() + "\n" + p0.string() + "\n")
      << "the recent list on disk, newest first";

  step("File > Open Recent shows the other projects and Clear");
  Rectf file = e.rect("File"), recent = e.rect("File/Open Recent"), rowP1 = e.rect("File/Open Recent/p1"),
        clear = e.rect("File/Open Recent/Clear Recent Projects");
  ASSERT_GT(rowP1.w, 0) << e.dump();
  ASSERT_GT(clear.y, rowP1.y) << "Clear comes after the projects";
  ASSERT_TRUE(e.openMenu(file, recent));
  double clearBefore = e.mean(clear);
  ASSERT_TRUE(e.openMenu(recent, rowP1, true)) << "the submenu shows the p1 row";
  EXPECT_TRUE(e.changes(clear, clearBefore, "the Clear row"));
  e.shot("02-open-recent");
  e.moveTo(rowP1.x + 10, rowP1.cy());  // along the row, not across the card below
  e.click(rowP1);
  EXPECT_TRUE(e.titleIs("Demo One - Ambervane Editor", &seen)) << "the row opens p1: " << seen;
  EXPECT_TRUE(within(kStepSeconds, [&] { return read_file(recentFile.string()).rfind(p1.string() + "\n", 0) == 0; }))
      << "p1 is first on the list on disk";

  ASSERT_TRUE(e.openMenu(file, recent));
  ASSERT_TRUE(e.openMenu(recent, clear, true));
  e.moveTo(clear.x + 10, clear.cy());
  e.shot("03-open-recent-clear");
  e.click(clear);
  EXPECT_TRUE(e.ok(16, kStepSeconds)) << "the list is empty in the editor\n" << e.dump();
  EXPECT_TRUE(within(kStepSeconds, [&] { return read_file(recentFile.string()).find('/') == std::string::npos; }))
      << "and on disk: '" << read_file(recentFile.string()) << "'";

  step("Help > About opens, Escape closes it");
  Rectf bar{0, file.y, file.x + 400, file.h};
  double plain = meanOf(e.shot("04-before-about"), bar), dimmed = plain, after = 0;
  ASSERT_TRUE(e.choose("Help/About"));
  EXPECT_TRUE(within(kStepSeconds, [&] { return (dimmed = e.mean(bar)) < plain * 0.8; }))
      << "the dialog dims the window behind it (" << dimmed << " vs " << plain << ")";
  e.shot("05-about");
  e.key("Escape");
  EXPECT_TRUE(within(kStepSeconds, [&] { return std::abs((after = e.mean(bar)) - plain) < 0.01; }))
      << "Escape closed the dialog (" << after << " vs " << plain << ")";
  e.shot("06-about-closed");

  step("An edit marks the title, Save clears it");
  size_t scenes = snapshot(p1).size();
  ASSERT_TRUE(e.choose("Scene/New Scene"));
  EXPECT_TRUE(e.titleIs("Demo One* - Ambervane Editor", &seen)) << seen;
  e.shot("07-modified");
  EXPECT_EQ(snapshot(p1).size(), scenes) << "nothing is written before Save";
  e.click(e.rect("toolbar-save"));
  EXPECT_TRUE(e.titleIs("Demo One - Ambervane Editor", &seen)) << seen;
  e.shot("08-saved");
  EXPECT_EQ(snapshot(p1).size(), scenes + 1) << "Save wrote the new scene's file";

  step("Copy Line of the Console's menu reaches the X clipboard");
  Rectf line0 = e.rect("console-scroll-line-0");
  ASSERT_GT(line0.w, 0);
  // The menu's first row, Copy Line, lies just below and right of the click.
  Rectf copyLine{line0.x + 40, line0.cy() + 12, 40, 16};
  double before = e.mean(copyLine);
  e.click(line0.x + 20, line0.cy(), "3");
  ASSERT_TRUE(e.changes(copyLine, before, "the log's menu"));
  e.shot("09-log-menu");
  e.click(copyLine);
  std::string clip;
  EXPECT_TRUE(within(kStepSeconds,
                     [&] {
                       return tool({"xclip", "-selection", "clipboard", "-o"}, &clip) == 0 && clip.find("Opened") == 0;
                     }))
      << "the first console line: '" << clip << "'";
}

// Quit, from the File menu or with Ctrl+Q, with and without unsaved
// changes, and each answer of the prompt. A case whose answer leaves the
// editor open with its changes hands it to the next case.
TEST_F(XdoMainView, QuitAsksOnlyWithChangesAndEachAnswerDoesItsPart) {
  struct Case {
    const char* what;
    bool menu;           // File > Quit; else Ctrl+Q
    bool modified;       // New Scene first (or the changes a case before left)
    const char* answer;  // the prompt's button key, "Escape", or "" for no prompt
    bool quits, saves;
  } cases[] = {
      {"nothing unsaved: File > Quit quits at once", true, false, "", true, false},
      {"nothing unsaved: Ctrl+Q quits at once", false, false, "", true, false},
      {"Cancel keeps the editor and the changes", true, true, "save-prompt-cancel", false, false},
      {"Escape on the prompt is Cancel", false, true, "Escape", false, false},
      {"Don't Save quits and leaves the files as they were", true, true, "save-prompt-discard", true, false},
      {"Save writes the project, then quits", false, true, "save-prompt-save", true, true},
  };
  // Each prompt of a run: its opening, its buttons and its closing.
  std::string script =
      "print_menu_rect File\n"              // 1
      "print_menu_rect File/Quit\n"         // 2
      "print_menu_rect Scene\n"             // 3
      "print_menu_rect Scene/New Scene\n";  // 4
  for (int k = 0; k < 3; ++k)
    script +=
        "wait_until confirm_dialog open timeout=200\n"     // 5 + 5k
        "print_rect save-prompt-save\n"                    // 6 + 5k
        "print_rect save-prompt-discard\n"                 // 7 + 5k
        "print_rect save-prompt-cancel\n"                  // 8 + 5k
        "wait_until confirm_dialog closed timeout=200\n";  // 9 + 5k
  script += "wait_until project the test ends it timeout=200\n";

  std::unique_ptr<Editor> e;
  fs::path p;
  std::vector<std::pair<std::string, std::string>> before;
  std::string title, marked;
  int prompts = 0, n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool reuse = e && e->alive() && c.modified;
    if (!reuse) {
      std::string id = "quit" + std::to_string(n++), name = "Quit " + std::to_string(n);
      p = project(tmp_.path, id, name);
      before = snapshot(p);
      title = name + " - Ambervane Editor";
      marked = name + "* - Ambervane Editor";
      prompts = 0;
      e = std::make_unique<Editor>();
      if (!launch(*e, id + ".script", script, 4, p)) continue;
      std::string seen;
      EXPECT_TRUE(e->titleIs(title, &seen)) << seen;
      if (c.modified) {
        if (!e->choose("Scene/New Scene") || !e->titleIs(marked, &seen)) {
          ADD_FAILURE() << "the edit did not mark the title: " << seen;
          continue;
        }
      }
    }
    if (c.menu) {
      if (!e->choose("File/Quit")) continue;
    } else {
      e->key("q", "ctrl");
    }
    int open = 5 + 5 * prompts;
    if (!*c.answer) {
      EXPECT_TRUE(e->exits(kStepSeconds)) << "quits without a prompt\n" << e->dump();
      EXPECT_FALSE(e->reached(open)) << "no prompt was shown";
    } else {
      if (!e->ok(open, kStepSeconds)) {
        ADD_FAILURE() << "the prompt did not open\n" << e->dump();
        e.reset();
        continue;
      }
      prompts++;
      for (int k = open + 1; k <= open + 3; ++k) EXPECT_TRUE(e->ok(k, kStepSeconds)) << e->dump();
      sleepMs(250);
      e->shot("quit-" + std::to_string(n) + "-prompt-" + std::to_string(prompts));
      if (std::string(c.answer) == "Escape")
        e->key("Escape");
      else
        e->click(e->rect(c.answer));
      if (c.quits) {
        EXPECT_TRUE(e->exits(kStepSeconds)) << e->dump();
      } else {
        EXPECT_TRUE(e->ok(open + 4, kStepSeconds)) << "the prompt closed\n" << e->dump();
        sleepMs(250);
        EXPECT_TRUE(e->alive()) << "the editor stays";
        EXPECT_EQ(e->title(), marked) << "the changes stay unsaved";
        e->shot("quit-" + std::to_string(n) + "-after-" + std::to_string(prompts));
      }
    }
    if (!e->alive()) { EXPECT_EQ(e->exit_code(), 1) << "a normal exit, before the script's end"; }
    auto after = snapshot(p);
    if (c.saves) {
      EXPECT_EQ(after.size(), before.size() + 1) << "the new scene's file is written";
      EXPECT_NE(after[0].second, before[0].second) << "project.xml lists it";
    } else {
      EXPECT_EQ(after, before) << "the project's files are as they were";
    }
  }
}

}  // namespace
