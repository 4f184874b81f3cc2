// UI theme files as the editor reads, writes and makes them: only values
// that differ from the defaults are written, what is written reads back the
// same, and a file that is no theme leaves a record that is never saved over.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "base/whole_file.h"
#include "editor/project/data_resources.h"
#include "editor/project/project_save.h"
#include "editor/project/script_files.h"
#include "editor/project/theme_file.h"
#include "engine/ui/ui_theme.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane_editor;
using test_support::Temp_Dir;

namespace {

// The result of the read isn't checked here, so a caller learns that it went wrong only by
// comparing the text. The limit of 1 << 20 bytes is far above what these tests write through the
// editor.
std::string readAll(const std::string& path) {
  std::string out;
  ambervane::File_ReadWhole(path, out, 1 << 20);
  return out;
}

// Binary mode keeps each newline as one byte, which the byte-for-byte comparisons below rely on.
// The stream is a temporary, so the file is closed when the statement ends and a load on the next
// line sees all of it. A file already there is replaced.
void writeFile(const std::filesystem::path& p, std::string_view text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Checks that the field took its value, because a misspelt name would otherwise leave a default
// theme and the case using it would fail with a puzzling text.
ThemeDef withField(const char* field, const char* text) {
  ThemeDef t;
  t.path = "themes/t.theme.xml";
  EXPECT_TRUE(ambervane::UITheme_Set(t.theme, field, text)) << field;
  return t;
}

}  // namespace

TEST(ThemeFile, WritesOnlyWhatDiffersInFieldOrder) {
  ThemeDef plain;
  plain.path = "themes/a.theme.xml";
  ThemeDef two = plain;
  // The colour is set before the size, yet the expected text has textSize first: the order comes
  // from the theme's fields and not from the order of the edits.
  ambervane::UITheme_Set(two.theme, "buttonColor", "#102030");
  ambervane::UITheme_Set(two.theme, "textSize", "24.5");
  ThemeDef font = plain;
  // Holds the four characters the writer must escape inside a double-quoted attribute (&, ", < and
  // >) and the apostrophe, which may stand there as it is.
  font.font = "fonts/a&b \"c\" <d> 'e'.ttf";
  struct Case {
    const char* what;
    ThemeDef theme;
    const char* text;
  } cases[] = {
      {"all defaults", plain, "<theme formatVersion=\"13\"/>\n"},
      {"text size and button colour, in field order", two,
       "<theme formatVersion=\"13\" textSize=\"24.5\" buttonColor=\"#102030\"/>\n"},
      {"a font escaped, apostrophes kept", font,
       "<theme formatVersion=\"13\" font=\"fonts/a&amp;b &quot;c&quot; &lt;d&gt; 'e'.ttf\"/>\n"},
      {"an opaque colour has no alpha pair", withField("panelColor", "#FF8800"),
       "<theme formatVersion=\"13\" panelColor=\"#ff8800\"/>\n"},
      {"a translucent one has", withField("panelColor", "#ff880080"),
       "<theme formatVersion=\"13\" panelColor=\"#ff880080\"/>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThemeDef_ToXML(c.theme), c.text) << c.what;
}

// Two kinds of trouble are kept apart. A bad value costs only its own field, which keeps its
// default, and the load still succeeds. Text that isn't XML, another root or a version above 13
// fails the whole load, so the textSize of 30 in the version 14 file is not taken and the default
// 20 stays. A missing or unreadable version doesn't count as newer.
TEST(ThemeFile, ReadsWhatTheFileSays) {
  Temp_Dir d;
  struct Case {
    const char* what;
    const char* text;
    const char* field;
    const char* value;  // the field's text after loading
    const char* problem;
  } cases[] = {
      {"version 13", "<theme formatVersion=\"13\" textSize=\"30\"/>", "textSize", "30", ""},
      {"version 1", "<theme formatVersion=\"1\" textSize=\"30\"/>", "textSize", "30", ""},
      {"no version", "<theme textSize=\"30\"/>", "textSize", "30", ""},
      {"a version that is no number", "<theme formatVersion=\"new\" textSize=\"30\"/>", "textSize", "30", ""},
      {"a newer version", "<theme formatVersion=\"14\" textSize=\"30\"/>", "textSize", "20",
       "themes/t.theme.xml isn't a theme file (Unsupported_Version)"},
      {"not XML", "<theme textSize=", "textSize", "20", "themes/t.theme.xml isn't a theme file (Invalid_XML)"},
      {"another root", "<material/>", "textSize", "20", "themes/t.theme.xml isn't a theme file (Invalid_XML)"},
      {"three hex digits keep the default", "<theme panelColor=\"#FFF\"/>", "panelColor", "#161c2ee6", ""},
      {"six upper-case digits are opaque", "<theme panelColor=\" #FF8800 \"/>", "panelColor", "#ff8800", ""},
      {"a number with a unit is ignored", "<theme textSize=\"24px\"/>", "textSize", "20", ""},
      {"a fraction", "<theme textSize=\"24.5\"/>", "textSize", "24.5", ""},
      {"NaN keeps the default", "<theme textSize=\"nan\" padding=\"inf\"/>", "textSize", "20", ""},
      {"infinity keeps the default", "<theme padding=\"-inf\"/>", "padding", "10", ""},
  };
  for (const Case& c : cases) {
    writeFile(d.path / "themes/t.theme.xml", c.text);
    ThemeDef t;
    // Left over from an imagined earlier load: a load that fails must reset the record it is
    // given, which the last check of the loop looks for.
    t.font = "stale";
    EXPECT_EQ(Project_LoadTheme(d.str(), "themes/t.theme.xml", t), c.problem) << c.what;
    EXPECT_EQ(t.path, "themes/t.theme.xml") << c.what;
    std::string v;
    ambervane::UITheme_Get(t.theme, c.field, &v);
    EXPECT_EQ(v, c.value) << c.what;
    // notLoaded is filled exactly when a problem is returned. The save goes by the record alone,
    // so a problem that was returned but not recorded would let defaults replace the user's file.
    EXPECT_EQ(t.notLoaded.empty(), std::string(c.problem).empty()) << c.what;
    // A float NaN is unequal even to itself, so a NaN let into the theme could make the record
    // differ from its own copy.
    EXPECT_TRUE(t == t) << c.what;
    if (!t.notLoaded.empty()) { EXPECT_EQ(t.font, "") << c.what; }
  }
}

TEST(ThemeFile, RefusesWhatIsNoThemeFile) {
  Temp_Dir d;
  // A folder with a theme's name exists on disk but has no text to read, so it must give the same
  // problem as a missing file.
  std::filesystem::create_directories(d.path / "themes/folder.theme.xml");
  // One byte over the limit: 1,048,577 spaces. The size has to be what is reported, although the
  // text isn't XML either.
  writeFile(d.path / "themes/big.theme.xml", std::string((1u << 20) + 1, ' '));
  // Padded with spaces to exactly 1,048,576 bytes, so the limit itself is still allowed. White
  // space after the root element is legal XML, so the padding doesn't spoil the theme.
  std::string under = "<theme formatVersion=\"13\" textSize=\"22\"/>";
  writeFile(d.path / "themes/under.theme.xml", under + std::string((1u << 20) - under.size(), ' '));
  // This file exists and holds a valid theme, so the refusal below can only come from where it
  // lies.
  writeFile(d.path / "../outside.theme.xml", "<theme/>");
  struct Case {
    const char* what;
    const char* path;
    const char* problem;
  } cases[] = {
      {"missing", "themes/none.theme.xml", "Couldn't read themes/none.theme.xml"},
      {"a folder", "themes/folder.theme.xml", "Couldn't read themes/folder.theme.xml"},
      {"too large", "themes/big.theme.xml",
       "Couldn't read themes/big.theme.xml: it is larger than the 1 MiB a theme file may be"},
      {"a theme of exactly the limit reads", "themes/under.theme.xml", ""},
      {"outside the folder", "../outside.theme.xml",
       "Couldn't read ../outside.theme.xml: it is outside the project folder"},
      {"absolute", "/etc/passwd", "Couldn't read /etc/passwd: it is outside the project folder"},
  };
  for (const Case& c : cases) {
    ThemeDef t;
    EXPECT_EQ(Project_LoadTheme(d.str(), c.path, t), c.problem) << c.what;
    EXPECT_EQ(t.notLoaded.empty(), std::string_view(c.problem).empty()) << c.what;
    // A refused file leaves the default values, never some of the file's.
    if (!t.notLoaded.empty()) EXPECT_EQ(t.theme, ambervane::UITheme{}) << c.what;
  }
}

TEST(ThemeFile, FontAndValuesReadBackUnchanged) {
  Temp_Dir d;
  ThemeDef t;
  t.path = "themes/t.theme.xml";
  // A raw newline or tab in an attribute is turned into a space by an XML parser, so both must be
  // written as character references to come back unchanged. That is also why the text can be held
  // to a single newline, at its end.
  t.font = "fonts/a & b \"quoted\"\n<x>\t'y'.ttf";
  // Going through the field list covers a field added later without a change here. 7.25 has an
  // exact binary form, so it must read back equal, and the colour's alpha of 0d makes the writer
  // use all eight digits.
  for (const ambervane::UIThemeFieldInfo& f : ambervane::UITheme_Fields())
    ambervane::UITheme_Set(t.theme, f.name, f.type == ambervane::UIThemeFieldType::F32 ? "7.25" : "#0a0b0c0d");
  std::string text = ThemeDef_ToXML(t);
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
  writeFile(d.path / t.path, text);
  ThemeDef back;
  EXPECT_EQ(Project_LoadTheme(d.str(), t.path, back), "");
  // A load also records the file's text and the writer's text for it, and equality includes them.
  // The record made by hand has neither, so they are filled in before the comparison. Here both
  // are the same text, since the writer made the file.
  t.asRead = {text, text};  // the file as read, which is what the writer writes of it
  EXPECT_EQ(back, t);
  // An attribute of a newer editor is dropped on the next write.
  writeFile(d.path / t.path, "<theme formatVersion=\"13\" glowColor=\"#ffffff\" textSize=\"30\"/>");
  // back still holds the font and the values of the first file. The short text expected next shows
  // that a load replaces the whole record and doesn't merge into it.
  ASSERT_EQ(Project_LoadTheme(d.str(), t.path, back), "");
  EXPECT_EQ(ThemeDef_ToXML(back), "<theme formatVersion=\"13\" textSize=\"30\"/>\n");
}

TEST(ThemeFile, EqualityComparesEveryByte) {
  ThemeDef a;
  a.path = "themes/a.theme.xml";
  ThemeDef b = a;
  EXPECT_EQ(a, b);
  // The default is #161c2ee6, so only the alpha moves, by one step from 230 to 231.
  ambervane::UITheme_Set(b.theme, "panelColor", "#161c2ee7");
  EXPECT_NE(a, b) << "alpha differs";
  // Starts again from an equal copy, so that the path is the only difference in the next check.
  b = a;
  b.path = "themes/A.theme.xml";
  EXPECT_NE(a, b) << "paths compare byte for byte";
}

TEST(ThemeFile, NewThemesTakeTheFirstFreeName) {
  Temp_Dir d;
  Project p;
  p.folder = d.str();
  std::string problem;
  // The return value is the new record's index in p.themes. The name is trimmed and put in lower
  // case, and an empty one becomes "theme", so all three calls ask for the same file and the later
  // two get _2 and _3.
  EXPECT_EQ(Project_CreateTheme(p, "  Theme ", problem), 0);
  EXPECT_EQ(Project_CreateTheme(p, "theme", problem), 1);
  EXPECT_EQ(Project_CreateTheme(p, "", problem), 2);
  ASSERT_EQ(p.themes.size(), 3u);
  EXPECT_EQ(p.themes[0].path, "themes/theme.theme.xml");
  EXPECT_EQ(p.themes[1].path, "themes/theme_2.theme.xml");
  EXPECT_EQ(p.themes[2].path, "themes/theme_3.theme.xml");
  // Each new theme is also listed as an asset, in step with p.themes.
  ASSERT_EQ(p.assets.size(), 3u);
  EXPECT_EQ(p.assets[2].kind, AssetKind::Theme);
  EXPECT_EQ(readAll(d / "themes/theme_3.theme.xml"), "<theme formatVersion=\"13\"/>\n");
  // An asset recorded as themes/Theme.theme.xml blocks the first name.
  Temp_Dir e;
  Project q;
  q.folder = e.str();
  // Nothing is on disk in this folder, so the asset record alone takes the name, and it does so
  // although its case differs. The index is still 0 while the file is numbered 2: one counts
  // records, the other names tried.
  q.assets.push_back({"themes/Theme.theme.xml", AssetKind::Theme, {}, false});
  EXPECT_EQ(Project_CreateTheme(q, "theme", problem), 0);
  EXPECT_EQ(q.themes[0].path, "themes/theme_2.theme.xml");
}

// A file name holds at most 255 bytes: a long base name is cut to fit, the
// number taking its last letters, and the theme is written.
TEST(ThemeFile, NewThemeNamesFitInAFileName) {
  // The ending .theme.xml takes 10 bytes, which leaves 245 letters of 255. The first candidate has
  // no number; _12 takes 3 more bytes and leaves 242.
  EXPECT_EQ(Theme_CandidatePath(std::string(300, 't'), 1), "themes/" + std::string(245, 't') + ".theme.xml");
  EXPECT_EQ(Theme_CandidatePath(std::string(300, 't'), 12), "themes/" + std::string(242, 't') + "_12.theme.xml");
  Temp_Dir d;
  Project p;
  p.folder = d.str();
  std::string problem;
  ASSERT_EQ(Project_CreateTheme(p, std::string(300, 't'), problem), 0) << problem;
  // The same long name again: its first candidate is taken, so _2 is added and 243 letters stay
  // (243 + 2 + 10 = 255). Cutting the name after adding the number would lose the number and give
  // the taken name again.
  ASSERT_EQ(Project_CreateTheme(p, std::string(300, 't'), problem), 1) << problem;
  EXPECT_EQ(p.themes[1].path, "themes/" + std::string(243, 't') + "_2.theme.xml");
  EXPECT_TRUE(std::filesystem::exists(d / ("themes/" + std::string(243, 't') + "_2.theme.xml")));
}

// A project whose folder is gone gets no new files and no folder made again:
// a theme, a data resource and a script each fail with a problem instead.
TEST(ThemeFile, NothingIsMadeInAProjectWhoseFolderIsGone) {
  Temp_Dir d;
  Project p;
  // A path that was never made stands for a folder deleted while the project is open.
  p.folder = (d.path / "gone").string();
  std::string problem;
  EXPECT_EQ(Project_CreateTheme(p, "theme", problem), -1);
  EXPECT_NE(problem, "");
  // Cleared before each call, so that a text left by the call before can't pass for this one's
  // problem.
  problem.clear();
  EXPECT_EQ(Project_CreateData(p, "stats", "Stats", problem), -1);
  EXPECT_NE(problem, "");
  problem.clear();
  // A script is returned as a string, so failure is an empty one here and not -1.
  EXPECT_EQ(Project_CreateScript(p, "Player", ScriptKind::Node, problem), "");
  EXPECT_NE(problem, "");
  EXPECT_FALSE(std::filesystem::exists(d.path / "gone")) << "the project's folder was made again";
}

TEST(ThemeFile, ANewThemeThatCannotBeWrittenAddsNothing) {
  Temp_Dir d;
  // A file where the themes folder should be.
  writeFile(d.path / "themes", "not a folder");
  Project p;
  p.folder = d.str();
  std::string problem;
  EXPECT_EQ(Project_CreateTheme(p, "theme", problem), -1);
  // Searching backwards from position 0 tests for a prefix. The rest of the message is the reason
  // for the failure, which is not pinned down here.
  EXPECT_EQ(problem.rfind("Couldn't write themes/theme.theme.xml: ", 0), 0u) << problem;
  // A record left behind would list a theme that has no file.
  EXPECT_TRUE(p.themes.empty());
  EXPECT_TRUE(p.assets.empty());
}

TEST(ThemeFile, SavingLeavesAThemeThatFailedToLoadUntilItIsEdited) {
  Temp_Dir d;
  // Version 99 can't be read, and its textSize of 40 is what would be lost if the record's
  // defaults were written over it.
  const std::string broken = "<theme formatVersion=\"99\" textSize=\"40\"/>";
  writeFile(d.path / "themes/t.theme.xml", broken);
  Project p;
  p.folder = d.str();
  p.name = "T";
  p.assets.push_back({"themes/t.theme.xml", AssetKind::Theme, {}, false});
  ThemeDef t;
  EXPECT_NE(Project_LoadTheme(d.str(), "themes/t.theme.xml", t), "");
  // The failed record still joins the project, so the save meets it and has to pass over it by its
  // notLoaded.
  p.themes.push_back(t);
  std::vector<std::string> notes;
  SaveOptions o;
  o.notes = &notes;
  // A skipped theme doesn't make the save fail; it is told through the notes, with the reason kept
  // from the load.
  ASSERT_EQ(Project_Save(p, o), "");
  EXPECT_EQ(readAll(d / "themes/t.theme.xml"), broken);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "themes/t.theme.xml was not saved: it isn't a theme file (Unsupported_Version)");
  // Once edited, the record is the user's and is written.
  p.themes[0].notLoaded.clear();
  // The record began from the defaults, so the written file has only this edit and the 40 of the
  // unreadable file is gone.
  ambervane::UITheme_Set(p.themes[0].theme, "textSize", "22");
  ASSERT_EQ(Project_Save(p, o), "");
  EXPECT_EQ(readAll(d / "themes/t.theme.xml"), "<theme formatVersion=\"13\" textSize=\"22\"/>\n");
}

// Reading with the editor's own loader could hide a mistake that its writer shares. An independent
// XML parser shows that the escapes are standard and that the attributes stand in field order
// after the version and the font.
TEST(ThemeFile, PythonReadsWhatWeWrite) {
  AMBERVANE_NEED_ORACLE(test_support::is_executable("/usr/bin/python3"), "/usr/bin/python3");
  Temp_Dir d;
  ThemeDef t;
  t.path = "themes/t.theme.xml";
  t.font = "fonts/Tom & \"Jerry\" <1>.ttf";
  ambervane::UITheme_Set(t.theme, "textSize", "24.5");
  ambervane::UITheme_Set(t.theme, "scrollbarColor", "#01020304");
  writeFile(d.path / t.path, ThemeDef_ToXML(t));
  std::string out;
  ASSERT_EQ(
      test_support::run_tool({"/usr/bin/python3", "-c",
                              "import sys, xml.etree.ElementTree as E\n"
                              "r = E.parse(sys.argv[1]).getroot()\n"
                              "sys.stdout.write(r.tag + '|' + '|'.join(k + '=' + v for k, v in r.attrib.items()))\n",
                              d / t.path},
                             out),
      0)
      << out;
  EXPECT_EQ(out, "theme|formatVersion=13|font=fonts/Tom & \"Jerry\" <1>.ttf|textSize=24.5|scrollbarColor=#01020304");
}

// A theme file nobody changed is left as it is by a save (its layout, the
// XML declaration and its comments stay); once its record changes, or the
// file changed on disk since it was read, the save writes it. A file
// holding what the writer would drop (an attribute of a newer editor) is
// written, so the next save drops it.
TEST(ThemeFile, ASaveLeavesAThemeNobodyChanged) {
  // Laid out in a way the writer never produces, so any rewrite shows up as a changed text.
  const std::string commented =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- Palette agreed with the art lead. Do not change without asking. -->\n"
      "<theme\n  formatVersion=\"13\"\n  textSize=\"40\"\n  borderWidth=\"8\"\n/>\n";
  struct Case {
    const char* what;
    std::string file;
    std::function<void(ThemeDef&)> edit;  // null: none
    bool onDiskMeanwhile;                 // the file is changed on disk before the save
    // True when the file must stay byte for byte; false when it must become the writer's text for
    // the record.
    bool kept;
  } cases[] = {
      {"untouched, laid out by hand", commented, nullptr, false, true},
      {"untouched, an older format version", "<theme formatVersion=\"12\" textSize=\"40\"/>", nullptr, false, true},
      {"edited", commented, [](ThemeDef& t) { t.theme.textSize = 10; }, false, false},
      {"edited, then back to what was read", commented,
       [](ThemeDef& t) {
         // Ends with the value that was read, so the save has to compare contents: a flag set by
         // the first edit would cause a needless rewrite.
         t.theme.textSize = 10;
         t.theme.textSize = 40;
       },
       false, true},
      {"changed on disk since it was read", commented, nullptr, true, false},
      {"an attribute of a newer editor", "<theme formatVersion=\"13\" textSize=\"40\" glowColor=\"#ff0000\"/>", nullptr,
       false, false},
      {"a child element", "<theme formatVersion=\"13\" textSize=\"40\"><extra/></theme>", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_Dir d;
    writeFile(d.path / "themes/t.theme.xml", c.file);
    Project p;
    p.folder = d.str();
    p.name = "T";
    p.assets.push_back({"themes/t.theme.xml", AssetKind::Theme, {}, false});
    ThemeDef t;
    ASSERT_EQ(Project_LoadTheme(d.str(), "themes/t.theme.xml", t), "");
    if (c.edit) c.edit(t);
    p.themes.push_back(t);
    // The record still says 40 while the file now says 12. The file is no longer what was read, so
    // the save writes the record over it.
    if (c.onDiskMeanwhile) writeFile(d.path / "themes/t.theme.xml", "<theme textSize=\"12\"/>");
    std::vector<std::string> notes;
    SaveOptions o;
    o.notes = &notes;
    ASSERT_EQ(Project_Save(p, o), "");
    const std::string now = readAll(d / "themes/t.theme.xml");
    if (c.kept)
      EXPECT_EQ(now, c.file);
    else
      EXPECT_EQ(now, ThemeDef_ToXML(p.themes[0]));
    // notes[0] is evaluated only when the check fails, which is when there is a note to show.
    EXPECT_TRUE(notes.empty()) << notes[0];
  }
}
