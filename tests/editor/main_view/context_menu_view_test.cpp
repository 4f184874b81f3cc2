// The log's context menu in the whole window: a right click on a Console or
// Output line opens it on that line (only inside the list, not through a
// popup or a dialog of the frame before), its items follow the list, an item
// copies through the clipboard and closes the menu, and Escape or a press
// outside closes it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/session/context_menu.h"
#include "editor/main_view/context_menu_view.h"
#include "main_view_fixture.h"
#include "orvel/core/temp_arena.h"

namespace {

using namespace main_view_test;

// Stays empty until the sink runs, so a test can tell "nothing was copied" from "an empty text was
// copied". It is shared by all tests here, and each LogWindow clears it on construction.
std::optional<std::string> g_copied;
// Takes an owned copy, because a string_view does not keep its text alive after the call.
void sink(std::string_view text) { g_copied = std::string(text); }

// A window with three console lines (indices 0 to 2) and one output line. The tests below refer to
// these texts and indices, so changing a list here changes their expected values.
struct LogWindow : Window {
  LogWindow() {
    g_copied.reset();
    ContextMenu_SetClipboardSink(sink);
    s.log = {{LogLevel::Info, "Opened Test"}, {LogLevel::Warning, "missing.png"}, {LogLevel::Error, "bad scene"}};
    s.output = {{LogLevel::Info, "build started"}};
    frame();
    frame();
  }
  // Uninstalls the sink but leaves g_copied alone; the next LogWindow resets it.
  ~LogWindow() { ContextMenu_SetClipboardSink(nullptr); }
  // Plays a whole click over three frames: the pointer arrives, the button goes down, the button
  // comes up. The held state in mouse_buttons is set and cleared by hand so that it spans exactly
  // the press frame.
  void rightClickAt(float x, float y) {
    input.mouse_pos[0] = x;
    input.mouse_pos[1] = y;
    frame();
    unsigned r = unsigned(orvel::Mouse_Button::Right);
    input.mouse_pressed[r] = input.mouse_pressed_raw[r] = true;
    input.mouse_buttons[r] = true;
    frame();
    input.mouse_released[r] = true;
    input.mouse_buttons[r] = false;
    frame();
  }
  void rightClick(const std::string& key) {
    // A failed ASSERT here returns from this helper only, not from the calling test, so callers
    // check for themselves that the menu opened.
    orvel::Rect r = rect_of(key);
    ASSERT_GT(r.w, 0) << key << " is drawn";
    rightClickAt(r.x + 30, r.y + r.h / 2);
  }
  // Flattens the menu for the current state into comparable strings: "-" for a separator, and a
  // suffix for a disabled item. The texts are copied before the temporary arena is reset, so the
  // result does not depend on it.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s))
      out.push_back(it.separator ? "-" : std::string(it.label) + (it.disabled ? " (disabled)" : ""));
    orvel::temp_reset();
    return out;
  }
};

TEST(LogContextMenu, ARightClickOnALineOpensItsMenuThere) {
  LogWindow w;
  w.rightClick("console-scroll-line-1");
  ASSERT_TRUE(w.s.contextMenu.open) << "sent: " << w.sent.size();
  // The first field of Ctx_Log selects the output list when true; the second is the line's index.
  EXPECT_EQ(w.s.contextMenu.target, ContextTarget(Ctx_Log{false, 1}));
  orvel::Rect line = w.rect_of("console-scroll-line-1");
  EXPECT_EQ(w.s.contextMenu.at, (Vec2{line.x + 30, line.y + line.h / 2}));
  EXPECT_EQ(w.labels(), (std::vector<std::string>{"Copy Line", "Copy All", "-", "Clear"}));
  EXPECT_GT(w.win.store.overlay_rects.size(), 0u) << "the popup is drawn as an overlay";
}

TEST(LogContextMenu, BelowTheLastLineTheMenuHasNoLine) {
  LogWindow w;
  orvel::Rect area = w.rect_of("console-scroll"), last = w.rect_of("console-scroll-line-2");
  // Makes sure that the click 10 pixels below the last line still lands inside the list. With the
  // list starting at 100 and the last line ending at 160, the height must exceed 80, and the click
  // falls at 170.
  ASSERT_GT(area.h, last.y + last.h - area.y + 20) << "room below the lines";
  w.rightClickAt(area.x + 30, last.y + last.h + 10);
  ASSERT_TRUE(w.s.contextMenu.open);
  EXPECT_EQ(w.s.contextMenu.target, ContextTarget(Ctx_Log{false, -1}));
  EXPECT_EQ(w.labels(), (std::vector<std::string>{"Copy Line (disabled)", "Copy All", "-", "Clear"}));
}

TEST(LogContextMenu, TheOutputListsMenuNamesTheOutput) {
  LogWindow w;
  // The tab is switched directly in the state, so frames must run before the output line's
  // rectangle can be looked up.
  w.s.layout.bottomTab = BottomTab::Output;
  w.frame();
  w.frame();
  w.rightClick("output-scroll-line-0");
  ASSERT_TRUE(w.s.contextMenu.open);
  EXPECT_EQ(w.s.contextMenu.target, ContextTarget(Ctx_Log{true, 0}));
  w.click(w.row("Copy Line"));
  EXPECT_EQ(g_copied, "build started");
}

TEST(LogContextMenu, ItemsFollowTheList) {
  struct Case {
    const char* what;
    Ctx_Log target;
    size_t lines;
    std::vector<std::string> want;
  } cases[] = {
      {"a line of a list", {false, 0}, 2, {"Copy Line", "Copy All", "-", "Clear"}},
      {"no line", {false, -1}, 2, {"Copy Line (disabled)", "Copy All", "-", "Clear"}},
      {"a line past the end", {false, 2}, 2, {"Copy Line (disabled)", "Copy All", "-", "Clear"}},
      {"an empty list", {false, -1}, 0, {"Copy Line (disabled)", "Copy All (disabled)", "-", "Clear (disabled)"}},
      {"the output list, empty while the console is not",
       {true, 0},
       0,
       {"Copy Line (disabled)", "Copy All (disabled)", "-", "Clear (disabled)"}},
  };
  for (const Case& c : cases) {
    LogWindow w;
    // The list under test gets the case's line count while the other one keeps lines, so items
    // that looked at the wrong list would come out enabled in the two empty cases.
    w.s.log.resize(c.target.output ? 3 : c.lines);
    w.s.output.resize(c.target.output ? c.lines : 1);
    w.s.contextMenu = {true, {10, 10}, c.target};
    EXPECT_EQ(w.labels(), c.want) << c.what;
  }
}

TEST(LogContextMenu, ClearShowsTheKeymapsChord) {
  LogWindow w;
  w.s.contextMenu = {true, {10, 10}, Ctx_Log{false, 0}};
  // The span is read directly because labels() drops shortcuts and messages; the arena is reset
  // only after the last use of the items.
  std::span<const orvel::Menu_Item<Msg>> items = ContextMenu_Items(w.s);
  ASSERT_EQ(items.size(), 4u);
  Chord c = w.s.settings.keymap[size_t(Action::Clear_Console)].slot[0];
  // An empty first slot falls back to the second, so the expected chord follows the keymap rather
  // than a fixed key.
  if (c == Chord{}) c = w.s.settings.keymap[size_t(Action::Clear_Console)].slot[1];
  EXPECT_EQ(items[3].shortcut.key, c.key);
  EXPECT_EQ(items[3].shortcut.mods, c.mods);
  // Guards the pointer dereferenced on the next line.
  ASSERT_TRUE(Msg_Get<Action_Msg>(items[3].msg));
  EXPECT_EQ(Msg_Get<Action_Msg>(items[3].msg)->value, Action::Clear_Console);
  orvel::temp_reset();
}

TEST(LogContextMenu, CopyLineCopiesTheClickedLineAndCloses) {
  LogWindow w;
  w.rightClick("console-scroll-line-2");
  ASSERT_TRUE(w.s.contextMenu.open);
  w.click(w.row("Copy Line"));
  EXPECT_EQ(g_copied, "bad scene") << "the text without its level tag";
  EXPECT_FALSE(w.s.contextMenu.open) << "choosing an item closes the menu";
  EXPECT_EQ(w.count<Log_Command>(), 1);
}

TEST(LogContextMenu, CopyAllCopiesEveryLine) {
  LogWindow w;
  w.rightClick("console-scroll-line-0");
  w.click(w.row("Copy All"));
  // Lines are joined by a newline, with none after the last.
  EXPECT_EQ(g_copied, "Opened Test\nmissing.png\nbad scene");
  EXPECT_FALSE(w.s.contextMenu.open);
}

TEST(LogContextMenu, EscapeOrAPressOutsideClosesWithoutCopying) {
  LogWindow w;
  w.rightClick("console-scroll-line-0");
  ASSERT_TRUE(w.s.contextMenu.open);
  w.key(orvel::Key::Escape);
  EXPECT_FALSE(w.s.contextMenu.open) << "Escape";
  w.rightClick("console-scroll-line-0");
  ASSERT_TRUE(w.s.contextMenu.open);
  // The popup hangs down from the click: a press at the list's far right is
  // outside it.
  orvel::Rect area = w.rect_of("console-scroll");
  w.click(orvel::Rect{area.x + area.w - 20, area.y + 10, 4, 4});
  EXPECT_FALSE(w.s.contextMenu.open) << "a press outside";
  EXPECT_FALSE(g_copied.has_value());
  EXPECT_EQ(w.count<Log_Command>(), 0);
}

TEST(LogContextMenu, NoMenuThroughAPopupADialogOrOutsideTheList) {
  struct Case {
    const char* what;
    bool about, overlay, outside;
  } cases[] = {
      {"a dialog was open in the frame before", true, false, false},
      {"a popup covered the line in the frame before", false, true, false},
      {"the pointer is right of the list", false, false, true},
  };
  for (const Case& c : cases) {
    LogWindow w;
    orvel::Rect line = w.rect_of("console-scroll-line-1"), area = w.rect_of("console-scroll");
    float x = c.outside ? area.x + area.w + 5 : line.x + 30, y = line.y + line.h / 2;
    w.input.mouse_pos[0] = x;
    w.input.mouse_pos[1] = y;
    if (c.about) {
      w.s.layout.aboutOpen = true;
      w.frame();
    }
    w.frame();
    // Added after the frame, so it is in the store when the press frame starts: a 10 by 10
    // rectangle centred on the pointer.
    if (c.overlay) w.win.store.overlay_rects.push_back(orvel::Rect{x - 5, y - 5, 10, 10});
    unsigned r = unsigned(orvel::Mouse_Button::Right);
    // The press is written out here because rightClickAt runs a frame before pressing, which would
    // come between the overlay added above and the press.
    w.input.mouse_pressed[r] = w.input.mouse_pressed_raw[r] = true;
    w.input.mouse_buttons[r] = true;
    w.frame();
    EXPECT_EQ(w.count<Context_Menu_Opened>(), 0) << c.what;
    EXPECT_FALSE(w.s.contextMenu.open) << c.what;
  }
}

TEST(LogContextMenu, WhileTheMenuIsOpenTheKeymapIsOff) {
  LogWindow w;
  w.rightClick("console-scroll-line-0");
  ASSERT_TRUE(w.s.contextMenu.open);
  w.key(orvel::Key::W);
  EXPECT_EQ(w.s.viewport.tool, Tool::Select) << "the Move tool's key does nothing while the menu is open";
  EXPECT_TRUE(w.s.contextMenu.open) << "a key the menu does not use leaves it open";
  w.key(orvel::Key::Escape);
  ASSERT_FALSE(w.s.contextMenu.open);
  // The same key now switches the tool, which shows that the earlier press was held back by the
  // menu and not merely unbound.
  w.key(orvel::Key::W);
  EXPECT_EQ(w.s.viewport.tool, Tool::Move) << "and works again once it closed";
}

}  // namespace
