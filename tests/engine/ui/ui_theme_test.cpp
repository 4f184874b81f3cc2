// UI themes: fields read and set by name, every field round-tripping
// through its text, the theme file reader's rules, and the game's cache
// with its one-time failure report.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/ui/ui_theme.h"
#include "support/files.h"

using namespace ambervane;

TEST(UITheme, GetAndSetByName) {
  UITheme t;
  std::string s;
  EXPECT_TRUE(UITheme_Get(t, "padding", &s));
  EXPECT_EQ(s, "10");
  EXPECT_TRUE(UITheme_Get(t, "scrollbarColor", &s));
  EXPECT_EQ(s, "#5a6896c8");
  // An unknown name also empties the string: s still holds "#5a6896c8" before this call and must
  // be empty after it.
  EXPECT_FALSE(UITheme_Get(t, "nope", &s));
  EXPECT_EQ(s, "");
  struct Case {
    const char* what;
    const char* field;
    const char* text;
    bool ok;
  };
  // Blanks around a number are accepted, so " 200 " sets 200. A colour needs its # and either six
  // or eight digits; the three-digit short form is refused.
  const Case cases[] = {
      {"a number", "textSize", " 200 ", true},        {"red with alpha 80", "textColor", "#ff000080", true},
      {"six digits", "panelColor", "#00ff00", true},  {"six digits without #", "borderColor", "00ff00", false},
      {"three digits", "borderColor", "#0f0", false}, {"not a number", "padding", "wide", false},
      {"unknown field", "shadow", "1", false},
  };
  // The cases all write to the same theme, so the checks below see what the accepted ones left
  // behind together.
  for (const Case& c : cases) EXPECT_EQ(UITheme_Set(t, c.field, c.text), c.ok) << c.what;
  EXPECT_EQ(t.textSize, 200) << "no clamping to the advised maximum";
  // The last two digits are the alpha in hexadecimal: 80 reads as 128. With six digits, as for
  // panelColor, the alpha is 255.
  EXPECT_EQ(t.textColor, (Color{255, 0, 0, 128}));
  EXPECT_EQ(t.panelColor, (Color{0, 255, 0, 255}));
  // Both texts tried on borderColor were refused, and a refused text must leave the field as it
  // was.
  EXPECT_EQ(t.borderColor, UITheme{}.borderColor);
}

TEST(UITheme, EveryFieldRoundTripsThroughItsText) {
  // A theme whose every field differs from the default, field by field.
  UITheme changed;
  int i = 0;
  for (const UIThemeFieldInfo& f : UITheme_Fields()) {
    i++;
    // The text comes from the field's position, counted from 1. A number field in third place gets
    // "3.25", whose fraction a float holds exactly, so no rounding can spoil the comparison. A
    // colour field in twelfth place gets "#2222227f", with an alpha that differs from the 255 of a
    // six-digit colour.
    std::string text =
        f.type == UIThemeFieldType::F32 ? std::to_string(i) + ".25" : "#" + std::string(6, char('0' + i % 10)) + "7f";
    ASSERT_TRUE(UITheme_Set(changed, f.name, text)) << f.name;
  }
  // Pins the number of fields in the table, so a field added or removed there has to be matched
  // here.
  EXPECT_EQ(i, 21);
  UITheme back;
  for (const UIThemeFieldInfo& f : UITheme_Fields()) {
    std::string text;
    ASSERT_TRUE(UITheme_Get(changed, f.name, &text)) << f.name;
    ASSERT_TRUE(UITheme_Set(back, f.name, text)) << f.name;
  }
  EXPECT_EQ(back, changed);
  // Two untouched themes would be equal as well; this shows that the values set above really
  // travelled through the text.
  EXPECT_NE(back, UITheme{});
  // Groups: the first field of each.
  std::vector<std::string> groups;
  // Only fields with a group text add an entry, so the list below also fixes the order of the
  // groups and that none is named twice.
  for (const UIThemeFieldInfo& f : UITheme_Fields())
    if (f.group[0]) groups.emplace_back(f.group);
  EXPECT_EQ(groups,
            (std::vector<std::string>{"Text", "Panels", "Buttons", "Text fields", "Progress bars", "Scroll boxes"}));
}

TEST(UITheme, FileReader) {
  struct Case {
    const char* what;
    const char* xml;
    ProjectError error;
  };
  // 13 is the highest version accepted here and 14 is refused. A version that does not read as a
  // number doesn't make the file fail.
  const Case cases[] = {
      {"no attributes", "<theme/>", ProjectError::None},
      {"another root", "<style/>", ProjectError::Invalid_XML},
      {"not XML", "<theme", ProjectError::Invalid_XML},
      {"version 13", "<theme formatVersion=\"13\"/>", ProjectError::None},
      {"version 14", "<theme formatVersion=\"14\"/>", ProjectError::Unsupported_Version},
      {"version not a number", "<theme formatVersion=\"new\"/>", ProjectError::None},
  };
  for (const Case& c : cases) {
    ThemeData t;
    // The record starts out dirty, since the reader has to clear the font on every outcome,
    // including files it refuses.
    t.font = "left over";
    EXPECT_EQ(ParseTheme(c.xml, &t), c.error) << c.what;
    // The theme itself is compared only after a successful read; what it holds after a failure
    // isn't fixed by this test.
    if (c.error == ProjectError::None) { EXPECT_EQ(t.theme, UITheme{}) << c.what; }
    EXPECT_EQ(t.font, "") << c.what;
  }
  ThemeData t;
  // One element mixes values to take with things to pass over: the unknown attribute, the child
  // and the text cause no error, and the unreadable padding keeps its default of 10.
  ASSERT_EQ(ParseTheme("<theme font=\"fonts/a.ttf\" textSize=\"31\" caretColor=\"#ff000080\" bogus=\"1\" "
                       "padding=\"x\"><child/>text</theme>",
                       &t),
            ProjectError::None);
  EXPECT_EQ(t.font, "fonts/a.ttf");
  EXPECT_EQ(t.theme.textSize, 31);
  EXPECT_EQ(t.theme.caretColor, (Color{255, 0, 0, 128}));
  EXPECT_EQ(t.theme.padding, 10);
}

// The reader names each known value whose text it can't use; unknown
// attributes, the font and text it takes are not named, nor anything of a
// file it refuses.
TEST(UITheme, ReaderNamesTheValuesItRefuses) {
  struct Case {
    const char* what;
    const char* xml;
    std::vector<std::string> refused;
  } cases[] = {
      {"values it takes", "<theme textSize=\"31\" panelColor=\" #FF8800 \" font=\"x\" futureGlow=\"?\"/>", {}},
      {"a short colour, a colour function and a unit",
       "<theme textColor=\"#ffcc0\" panelColor=\"rgb(1,2,3)\" textSize=\"20px\" futureGlow=\"#ff00ff\"/>",
       {"textColor \"#ffcc0\" isn't a colour", "panelColor \"rgb(1,2,3)\" isn't a colour",
        "textSize \"20px\" isn't a number"}},
      {"numbers that aren't finite",
       "<theme textSize=\"nan\" padding=\"-inf\"/>",
       {"textSize \"nan\" isn't a finite number", "padding \"-inf\" isn't a finite number"}},
      {"a refused file", "<theme textColor=\"#ffcc0\" formatVersion=\"14\"/>", {}},
  };
  for (const Case& c : cases) {
    ThemeData t;
    // The list starts with a stale entry, so a reader that only appended would fail even the cases
    // that expect nothing.
    RefusedValues refused{{"stale", "a", "b", "c"}};
    // The result is ignored on purpose of the cases: the version 14 file fails, and its bad
    // textColor must go unnamed although it stands before the version.
    ParseTheme(c.xml, &t, &refused);
    std::vector<std::string> names;
    for (const RefusedValue& r : refused) names.push_back(RefusedValue_Describe(r));
    EXPECT_EQ(names, c.refused) << c.what;
  }
}

namespace {
std::vector<std::string> logged;
// The text is copied into a string because the view need not stay valid after the call. The list
// is shared by the whole program, so a test clears it before installing this sink.
void collect(LogLevel, std::string_view text, void*) { logged.emplace_back(text); }
}  // namespace

TEST(UITheme, GameCacheReadsOnceAndReportsAFailureOnce) {
  test_support::Temp_Dir dir{"ui_theme"};
  test_support::write_file(dir / "good.theme.xml", "<theme textSize=\"33\"/>");
  test_support::write_file(dir / "bad.theme.xml", "<nottheme/>");
  Game game;
  game.projectDir = dir.str();
  logged.clear();
  LogSink old = Log_SetSink(collect, nullptr);
  const ThemeData* good = Game_LoadTheme(&game, "good.theme.xml");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->theme.textSize, 33);
  // The same address shows that the second call returned the cached record instead of reading the
  // file into another one.
  EXPECT_EQ(Game_LoadTheme(&game, "good.theme.xml"), good);
  EXPECT_FALSE(Game_LoadTheme(&game, "bad.theme.xml"));
  EXPECT_FALSE(Game_LoadTheme(&game, "bad.theme.xml"));
  EXPECT_FALSE(Game_LoadTheme(&game, "missing.theme.xml"));
  EXPECT_FALSE(Game_LoadTheme(&game, "../outside.theme.xml"));
  EXPECT_FALSE(Game_LoadTheme(&game, ""));
  Log_SetSink(old, nullptr);
  // Five calls failed but only three lines may appear. The first names the parse error of
  // bad.theme.xml, and the different wording of the second shows that repeating that call logged
  // nothing.
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_NE(logged[0].find("Couldn't load theme"), std::string::npos);
  EXPECT_NE(logged[0].find("Invalid_XML"), std::string::npos);
  EXPECT_NE(logged[1].find("Couldn't read theme"), std::string::npos);
  Game_FreeThemes(&game);
}

// A host's themes stand in for the files under their paths and stay the
// host's: freeing the game's themes leaves them, and a theme lent before but
// not now leaves the map, so the game reads its file again.
TEST(UITheme, LentThemesStandInForTheFilesAndStayTheHosts) {
  test_support::Temp_Dir dir{"ui_theme"};
  test_support::write_file(dir / "a.theme.xml", "<theme textSize=\"33\"/>");
  Game game;
  game.projectDir = dir.str();
  // Loading the file first makes the game hold its own record for this path, so the lending below
  // has to override a cached theme and not just fill a gap.
  ASSERT_EQ(Game_LoadTheme(&game, "a.theme.xml")->theme.textSize, 33) << "read by the game first";
  // The game will hand out the addresses of these two records, so they must live for as long as
  // they are lent.
  ThemeData a, b;
  a.theme.textSize = 10;
  b.theme.textSize = 12;
  const LentTheme both[] = {{"a.theme.xml", &a}, {"b.theme.xml", &b}};
  Game_LendThemes(&game, both);
  EXPECT_EQ(Game_LoadTheme(&game, "a.theme.xml"), &a) << "in place of the file the game read";
  EXPECT_EQ(Game_LoadTheme(&game, "b.theme.xml"), &b) << "a theme without a file";
  a.theme.textSize = 11;
  EXPECT_EQ(Game_LoadTheme(&game, "a.theme.xml")->theme.textSize, 11) << "the host's record itself";
  const LentTheme onlyB[] = {{"b.theme.xml", &b}};
  // Each call gives the complete set of lent themes: leaving a out of this list is what withdraws
  // it.
  Game_LendThemes(&game, onlyB);
  const ThemeData* fromFile = Game_LoadTheme(&game, "a.theme.xml");
  ASSERT_TRUE(fromFile);
  EXPECT_NE(fromFile, &a);
  // By now a holds 11, so 33 can only come from the file.
  EXPECT_EQ(fromFile->theme.textSize, 33) << "no longer lent: the file again";
  Game_FreeThemes(&game);  // frees the one it read, not b (ASan would tell)
  EXPECT_TRUE(game.themes.empty());
  EXPECT_TRUE(game.themesLent.empty());
  EXPECT_EQ(b.theme.textSize, 12);
}
