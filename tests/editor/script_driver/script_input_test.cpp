// The driver's building blocks: widget ids of text keys against the
// published FNV-1a 64 vectors, integer arguments, key chords, rectangle
// tests, the context-menu lookup, script lines, durations and PNG saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/script_render.h"
#include "support/files.h"

namespace ambervane_editor {
namespace {

// Feeds literal inputs straight to the script driver's helper functions and compares what comes
// back; no editor state or fixture is involved. Where one function has many inputs, a local table
// holds them, and the text of each case is printed with a failure so the row can be found. The
// tests share nothing and can run in any order. The PNG test alone touches the disk, inside a
// temporary folder of its own.
TEST(ScriptInput, WidgetIdsArePublishedFnv1a64WithBit63) {
  struct Case {
    const char* what;
    std::string_view key;
    uint64_t fnv;
  } cases[] = {
      {"empty key is the offset basis", "", 0xcbf29ce484222325ull},
      {"one letter", "a", 0xaf63dc4c8601ec8cull},
      {"published vector foobar", "foobar", 0x85944171f73967e8ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Script_Fnv1a64(c.key), c.fnv) << c.what;
    // The id is the hash with the top bit forced on. For "a" the hash begins with 0xaf, whose top
    // bit is already set, so id and hash are equal there.
    EXPECT_EQ(Script_WidgetId(c.key), c.fnv | (1ull << 63)) << c.what;
  }
}

TEST(ScriptInput, IntegerArguments) {
  struct Case {
    const char* what;
    std::string arg;
    // Digits follow the prefix's base: 0x1F is 1*16 + 15 = 31 and 0z10 is 1*12 + 0 = 12. No
    // accepted row wants 7, so a 7 can only mean that the text was refused.
    int64_t want;  // default 7 when it does not parse
  } cases[] = {
      {"decimal", "42", 42},
      {"hexadecimal prefix", "0x1F", 31},
      {"binary prefix", "0b101", 5},
      {"octal prefix", "0o17", 15},
      {"duodecimal prefix", "0z10", 12},
      {"underscores ignored", "1_000", 1000},
      {"leading minus", "-12", -12},
      {"leading plus", "+3", 3},
      {"a lone sign is no number", "-", 7},
      {"trailing letters", "12ab", 7},
      {"a fraction is no integer", "1.5", 7},
      {"empty", "", 7},
      {"two-character text keeps its 0", "05", 5},
      {"beyond 64 bits", "99999999999999999999", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(atoi({c.arg}, 0, 7), c.want) << c.what;
  // With no words, index 0 is past the end. The default is 9 here, unlike in the table, which
  // shows that the caller's own value comes back.
  EXPECT_EQ(atoi({}, 0, 9), 9) << "missing argument gives the default";
}

TEST(ScriptInput, KeyChords) {
  struct Case {
    const char* what;
    std::string_view chord;
    bool ok;
    SDL_Scancode sc;
    uint16_t mods;
  } cases[] = {
      {"plain letter", "a", true, SDL_SCANCODE_A, 0},
      {"modifiers and key, any case", "Ctrl+Shift+s", true, SDL_SCANCODE_S, kModCtrl | kModShift},
      {"control and super", "control+super+F5", true, SDL_SCANCODE_F5, kModCtrl | kModGui},
      {"a single digit is its key", "alt+1", true, SDL_SCANCODE_1, kModAlt},
      {"named key", "return", true, SDL_SCANCODE_RETURN, 0},
      {"keypad key", "kp_enter", true, SDL_SCANCODE_KP_ENTER, 0},
      {"chord ending in plus has no key", "ctrl+", false, SDL_SCANCODE_UNKNOWN, 0},
      {"unknown modifier", "hyper+a", false, SDL_SCANCODE_UNKNOWN, 0},
      {"unknown key", "ctrl+banana", false, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Case& c : cases) {
    KeyChord k;
    // ASSERT ends the whole test at the first wrong verdict, so the fields below are compared only
    // after a parse that succeeded as expected.
    ASSERT_EQ(Script_ParseChord(c.chord, &k), c.ok) << c.what;
    // The scancode and modifiers in refused rows are fillers and are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(k.scancode, c.sc) << c.what;
    EXPECT_EQ(k.mods, c.mods) << c.what;
  }
}

TEST(ScriptInput, ClickModifiers) {
  uint16_t m = 0;
  // Index 2 is where a modifier word would stand. Two words leave it absent, which still counts as
  // success.
  EXPECT_TRUE(clickModifiers({"k", "1"}, 2, &m));
  EXPECT_EQ(m, 0) << "no word: no modifier";
  EXPECT_TRUE(clickModifiers({"k", "1", "ALT"}, 2, &m));
  EXPECT_EQ(m, kModAlt) << "alt is accepted in any case";
  // Script_ParseChord takes "control" as a modifier, but this function refuses it, so the two word
  // lists must not be assumed equal.
  EXPECT_FALSE(clickModifiers({"k", "1", "control"}, 2, &m)) << "only ctrl, shift and alt";
}

TEST(ScriptInput, RectangleTests) {
  // The overlap runs from 5 to 10 on each axis, hence x = 5 and w = 10 - 5 = 5.
  orvel::Rect r = intersect({0, 0, 10, 10}, {5, 5, 10, 10});
  EXPECT_EQ(r.x, 5);
  EXPECT_EQ(r.w, 5);
  // Right edge minus left edge would be 10 - 20 = -10 here; the result has to stop at 0.
  r = intersect({0, 0, 10, 10}, {20, 20, 5, 5});
  EXPECT_EQ(r.w, 0) << "disjoint: empty, never negative";
  EXPECT_EQ(r.h, 0);
  // Margin (view - row) / 2, limited to 24.
  EXPECT_TRUE(clearOfEdges(false, {0, 0, 10, 20}, {0, 0, 10, 20})) << "row as tall as the view, inside";
  // Row and view are both 20 tall, so the margin is 0, yet the row now ends at 21, past the view's
  // 20.
  EXPECT_FALSE(clearOfEdges(false, {0, 1, 10, 20}, {0, 0, 10, 20})) << "one pixel out";
  // (120 - 20) / 2 = 50 is cut to 24. A row at 23 is one pixel short of that and the next case, at
  // 24, just passes.
  EXPECT_FALSE(clearOfEdges(false, {0, 23, 10, 20}, {0, 0, 10, 120})) << "margin is 24, not 50";
  EXPECT_TRUE(clearOfEdges(false, {0, 24, 10, 20}, {0, 0, 10, 120}));
  EXPECT_TRUE(clearOfEdges(true, {0, 0, 10, 20}, {0, 0, 10, 120})) << "at the top the first row touches the edge";
}

TEST(ScriptInput, ContextMenuLookup) {
  // The second entry is left out of contextItemLabels but still takes an index, which is why "Add
  // Node" is found at 2 and "Align" at 3.
  std::vector<ScriptMenuItem> items = {
      {"Add Node Below", false, {}}, {"", true, {}},
      {"Add Node", false, {}},       {"Align", false, {{"Left", false, {}}, {"Right/Edge", false, {}}}},
      {"Trailing/", false, {}},
  };
  int p = 0, i = 0;
  EXPECT_EQ(find(items, "Add Node"), 2) << "an exact label wins over an earlier prefix";
  EXPECT_EQ(find(items, "Add"), 0) << "a prefix picks the first item";
  EXPECT_TRUE(contextItemFind(items, "Align/Right/Edge", &p, &i)) << "only the first slash splits";
  // p is the index of the parent in the outer list, and i the index inside its submenu.
  EXPECT_EQ(p, 3);
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(contextItemFind(items, "Trailing/", &p, &i)) << "a slash at the end is part of the label";
  // A parent of -1 marks an item of the outer list itself; i then indexes that list.
  EXPECT_EQ(p, -1);
  EXPECT_EQ(i, 4);
  EXPECT_FALSE(contextItemFind(items, "Add Node/x", &p, &i)) << "no submenu";
  EXPECT_EQ(contextItemLabels(items), "Add Node Below, Add Node, Align/..., Trailing/");
}

TEST(ScriptDriverText, LinesAndDurations) {
  std::vector<std::string> lines = Script_SplitLines("a\r\nb\n\nc\n");
  // The split gives a, b, an empty line, c and the empty rest. ASSERT, because the lines below
  // index up to 4.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "a") << "one carriage return dropped";
  EXPECT_EQ(lines[3], "c");
  EXPECT_EQ(lines[4], "") << "a final newline leaves an empty last line";
  struct Case {
    int64_t ns;
    const char* text;
  } cases[] = {{10'000'000'000, "10s"},
               {2'500'000'000, "2.5s"},
               {500'000'000, "500ms"},
               {90'000'000'000, "1m30s"},
               {0, "0s"},
               {3'600'000'000'000, "1h0m0s"}};
  // Once a larger unit appears, the smaller ones are written even at zero, as in 1h0m0s, while
  // half a second drops to 500ms.
  for (const Case& c : cases) EXPECT_EQ(Script_DurationText(c.ns), c.text) << c.ns;
}

TEST(ScriptRender, MissingRenderAndUnwritableFileAreErrors) {
  test_support::Temp_Dir tmp("script_png");
  const std::string dir = tmp.path.string();
  // Four bytes for each pixel of a 2 by 2 image make 16; the 3 by 3 size tried below would need
  // 36.
  std::vector<uint8_t> px(2 * 2 * 4, 200);
  EXPECT_EQ(Script_SavePng({}, 0, 0, dir + "/a.png"), "no render yet");
  EXPECT_EQ(Script_SavePng(px, 3, 3, dir + "/a.png"), "no render yet") << "too few bytes for the size";
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.png"));
  // A missing folder is made; one that is a file can't be.
  EXPECT_EQ(Script_SavePng(px, 2, 2, dir + "/made/a.png"), "");
  EXPECT_TRUE(std::filesystem::exists(dir + "/made/a.png"));
  // The unnamed stream is closed at the end of this statement, so "file" exists as a plain file
  // before a path through it is tried.
  std::ofstream(dir + "/file") << "x";
  std::string bad = dir + "/file/a.png";
  EXPECT_EQ(Script_SavePng(px, 2, 2, bad), "can't write " + bad);
  EXPECT_EQ(Script_SavePng(px, 2, 2, dir + "/b.png"), "");
  FILE* f = std::fopen((dir + "/b.png").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  // A PNG file starts with the byte 0x89 followed by these three letters, so they sit at 1 to 3.
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
}

}  // namespace
}  // namespace ambervane_editor
