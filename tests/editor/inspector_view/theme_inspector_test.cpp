// The UI theme editor: the inspected theme's values, font and standing as
// the project's theme, new themes for the selected control or for the
// inspector, undo of each edit, and the inspector's rows for a theme.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/inspector/theme_edit.h"
#include "editor/inspector_view/inspector_panel.h"
#include "editor/project/theme_file.h"
#include "inspector_panel_fixture.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// The result of UITheme_Get is not checked: for a name the theme does not know, v stays empty,
// which the glowColor case relies on. i is the theme's index in the project.
std::string field(const State& s, const char* name, int i = 0) {
  std::string v;
  ambervane::UITheme_Get(s.project.themes[size_t(i)].theme, name, &v);
  return v;
}

// Theme a is index 0 and theme b index 1, each entered both as an asset and as a theme. The
// default folder is for tests that need no files; those that write a theme pass a Temp_Dir.
State withThemes(const std::string& folder = "/nonexistent") {
  State s = makeState(1);
  s.project.folder = folder;
  for (const char* p : {"themes/a.theme.xml", "themes/b.theme.xml"}) {
    s.project.assets.push_back({p, AssetKind::Theme, {}, false});
    ThemeDef t;
    t.path = p;
    s.project.themes.push_back(t);
  }
  return s;
}

// A node is selected and no theme is, so the three theme messages have no target and must leave
// the project as it was.
TEST(ThemeEdit, NothingChangesWithoutAThemeInTheInspector) {
  State s = withThemes();
  s.primaryNode = 0;
  const Project before = s.project;
  send(s, Theme_Field_Changed{"textSize", "30"});
  send(s, Theme_Font_Changed{"fonts/a.ttf"});
  send(s, Theme_Project_Set{true});
  EXPECT_EQ(s.project.themes, before.themes);
  EXPECT_EQ(s.project.uiTheme, "");
  EXPECT_EQ(Inspector_Choose(s), InspectorChoice::Node);
  for (const LogLine& l : s.log) EXPECT_EQ(l.text.find("not built"), std::string::npos) << l.text;
}

// For a refused text, want is the theme's default: 20 for textSize, 8 for spacing, #161c2ee6 for
// panelColor. Accepted colours come back in lower case, and with alpha digits only when they are
// not fully opaque.
TEST(ThemeEdit, FieldTextsTakenAndRefused) {
  struct Case {
    const char* what;
    const char* field;
    const char* text;
    const char* want;  // the field's text afterwards
  } cases[] = {
      {"a number", "textSize", "24.5", "24.5"},
      {"trimmed", "padding", "  12 ", "12"},
      {"six digits are opaque", "panelColor", "#FF8800", "#ff8800"},
      {"eight digits keep alpha", "panelColor", "#ff880080", "#ff880080"},
      {"three digits refused", "panelColor", "#fff", "#161c2ee6"},
      {"a unit refused", "textSize", "24px", "20"},
      {"NaN refused", "textSize", "nan", "20"},
      {"infinity refused", "spacing", "inf", "8"},
      {"an unknown field changes nothing", "glowColor", "#ffffff", ""},
  };
  for (const Case& c : cases) {
    State s = withThemes();
    // theme.selection is the index of the inspected theme, and -1 means none. The messages carry
    // no theme of their own, so this decides which one is edited.
    s.theme.selection = 0;
    send(s, Theme_Field_Changed{c.field, c.text});
    EXPECT_EQ(field(s, c.field), c.want) << c.what;
    // Compares theme b with a freshly made one, so an edit that leaked past the selected theme
    // would show.
    EXPECT_EQ(s.project.themes[1], withThemes().project.themes[1]) << c.what << ": the other theme";
  }
}

// notLoaded holds the reason a file failed to load, and an accepted edit empties it. Theme a
// covers this for a field edit and theme b for a font edit.
TEST(ThemeEdit, AnEditMakesAThemeThatFailedToLoadSaveable) {
  State s = withThemes();
  s.project.themes[0].notLoaded = "it isn't a theme file (Invalid_XML)";
  s.theme.selection = 0;
  send(s, Theme_Field_Changed{"textSize", "24px"});
  EXPECT_FALSE(s.project.themes[0].notLoaded.empty()) << "a refused text is no edit";
  send(s, Theme_Field_Changed{"textSize", "30"});
  EXPECT_TRUE(s.project.themes[0].notLoaded.empty());
  s.project.themes[1].notLoaded = "it could not be read";
  s.theme.selection = 1;
  send(s, Theme_Font_Changed{"fonts/a.ttf"});
  EXPECT_TRUE(s.project.themes[1].notLoaded.empty());
}

TEST(ThemeEdit, FontAndProjectTheme) {
  State s = withThemes();
  s.theme.selection = 0;
  send(s, Theme_Font_Changed{"fonts/a.ttf"});
  EXPECT_EQ(s.project.themes[0].font, "fonts/a.ttf");
  // The font list's entry for no font is stored as an empty string, not as its label.
  send(s, Theme_Font_Changed{"(built-in font)"});
  EXPECT_EQ(s.project.themes[0].font, "");
  // Only the format version is written: a theme left at its defaults, with no font, has no other
  // attributes.
  EXPECT_EQ(ThemeDef_ToXML(s.project.themes[0]), "<theme formatVersion=\"13\"/>\n");
  send(s, Theme_Project_Set{true});
  EXPECT_EQ(s.project.uiTheme, "themes/a.theme.xml");
  s.theme.selection = 1;
  // The project holds a single theme path, so setting b replaces a without a having to be cleared
  // first.
  send(s, Theme_Project_Set{true});
  EXPECT_EQ(s.project.uiTheme, "themes/b.theme.xml") << "only the second is the project's theme";
  send(s, Theme_Project_Set{false});
  EXPECT_EQ(s.project.uiTheme, "");
}

// Five seconds of fake time pass between the edits, and each then undoes on its own, newest first:
// project theme, font, text size. One redo brings back only the oldest, taking the size from 20 to
// 30.
TEST(ThemeEdit, UndoRestoresEachEdit) {
  FakeClock clock;
  State s = withThemes();
  s.theme.selection = 0;
  send(s, Theme_Field_Changed{"textSize", "30"});
  advanceMs(5000);
  send(s, Theme_Font_Changed{"fonts/a.ttf"});
  advanceMs(5000);
  send(s, Theme_Project_Set{true});
  act(s, Action::Undo);
  EXPECT_EQ(s.project.uiTheme, "");
  act(s, Action::Undo);
  EXPECT_EQ(s.project.themes[0].font, "");
  act(s, Action::Undo);
  EXPECT_EQ(field(s, "textSize"), "20");
  act(s, Action::Redo);
  EXPECT_EQ(field(s, "textSize"), "30");
}

// The new theme goes to the node only if the message asks for that and the node is a control.
// Otherwise the inspector opens it, which also drops the node selection.
TEST(ThemeEdit, NewThemeForTheSelectedControlOrForTheInspector) {
  struct Case {
    const char* what;
    K kind;
    bool forSelected;
    bool nodeGetsIt;
  } cases[] = {
      {"a button gets the new theme", K::Button, true, true},
      {"a rich text gets it", K::RichText, true, true},
      {"a sprite is no control: the inspector opens it", K::Sprite, true, false},
      {"from a menu: the inspector opens it", K::Button, false, false},
  };
  for (const Case& c : cases) {
    // Creating a theme writes its file at once, so each case needs a real folder of its own.
    Temp_Dir d;
    State s = withThemes(d.str());
    s.project.scenes[0].nodes.mut()[0].kind = c.kind;
    s.primaryNode = 0;
    send(s, Theme_Created{c.forSelected});
    ASSERT_EQ(s.project.themes.size(), 3u) << c.what;
    EXPECT_EQ(s.project.themes[2].path, "themes/theme.theme.xml") << c.what;
    EXPECT_EQ(readFile(d.path / "themes/theme.theme.xml"), "<theme formatVersion=\"13\"/>\n") << c.what;
    EXPECT_EQ(lastLog(s), "Made themes/theme.theme.xml") << c.what;
    if (c.nodeGetsIt) {
      EXPECT_EQ(firstNode(s).ui().theme, "themes/theme.theme.xml") << c.what;
      EXPECT_EQ(s.theme.selection, -1) << c.what;
      EXPECT_EQ(s.primaryNode, 0) << c.what;
      EXPECT_EQ(Inspector_Choose(s), InspectorChoice::Node) << c.what;
    } else {
      EXPECT_EQ(firstNode(s).ui().theme, "") << c.what;
      // The new theme is appended after a and b, so its index is 2.
      EXPECT_EQ(s.theme.selection, 2) << c.what;
      EXPECT_EQ(s.primaryNode, -1) << c.what;
      EXPECT_EQ(Inspector_Choose(s), InspectorChoice::Theme) << c.what;
    }
  }
}

TEST(ThemeEdit, ANewThemeThatCannotBeWrittenIsReported) {
  Temp_Dir d;
  // A plain file named "themes" takes the folder's place, so the theme file cannot be created
  // beneath it.
  writeFile(d.path / "themes", "a file where the folder should be");
  State s = withThemes(d.str());
  send(s, Theme_Created{false});
  // A failed write must leave no trace in the project: still two themes, and none opened in the
  // inspector.
  EXPECT_EQ(s.project.themes.size(), 2u);
  // Only the start of the line is compared, because the rest is the reason for the failure.
  EXPECT_EQ(lastLog(s).rfind("Couldn't write themes/theme.theme.xml: ", 0), 0u) << lastLog(s);
  EXPECT_EQ(s.theme.selection, -1);
}

// The folder and the ".theme.xml" ending are cut off; a text with neither comes back unchanged.
TEST(ThemeEdit, TheNamesOfThemes) {
  EXPECT_EQ(Theme_Name("themes/theme_2.theme.xml"), "theme_2");
  EXPECT_EQ(Theme_Name("themes/dark.theme.xml"), "dark");
  EXPECT_EQ(Theme_Name("plain"), "plain");
}

TEST(ThemeInspector, RowsAndWhatTheySend) {
  inspector_test::Panel p(K::Sprite);
  ThemeDef t;
  t.path = "themes/theme_2.theme.xml";
  p.s.project.themes.push_back(t);
  p.s.project.assets.push_back({t.path, AssetKind::Theme, {}, false});
  p.s.project.assets.push_back({"fonts/round.ttf", AssetKind::Font, {}, false});
  // The subject is an index into project.themes, so the theme has to be added before this call.
  Inspector_Show(p.s, ThemeSubject{0});
  p.two_frames();
  EXPECT_TRUE(p.drew_part("  theme_2"));
  EXPECT_TRUE(p.drew("Theme  \u00B7  theme_2"));
  EXPECT_TRUE(p.drew("The whole project's theme"));
  EXPECT_TRUE(p.drew("Controls use it when they (or a parent) name it in their Theme."));
  EXPECT_TRUE(p.drew("(built-in font)"));
  for (const char* heading : {"Text", "Panels", "Buttons", "Text fields", "Progress bars", "Scroll boxes"})
    EXPECT_TRUE(p.drew(heading)) << heading;
  for (const char* label : {"Text size", "Disabled text", "Corner radius", "Hovered", "Bar fill", "Scrollbar"})
    EXPECT_TRUE(p.drew(label)) << label;
  for (const char* key : {"theme-textSize", "theme-textSize-value", "theme-textSize-reset", "theme-panelColor",
                          "theme-panelColor-alpha", "theme-panelColor-alpha-value", "theme-scrollbarColor-alpha"})
    EXPECT_TRUE(p.laid_out(key)) << key;
  // A typed size is sent as a whole number; a typed alpha of 255 makes the
  // colour six digits.
  p.type_into("theme-textSize-value", "13.6");
  p.two_frames();
  // 13.6 is rounded to 14, not cut to 13. The row does this before sending, since the update
  // itself accepts 24.5 as it stands.
  EXPECT_EQ(field(p.s, "textSize"), "14");
  p.type_into("theme-panelColor-alpha-value", "255");
  p.two_frames();
  // The alpha started at e6, which is 230. At 255 the colour is opaque and its text loses the last
  // two digits.
  EXPECT_EQ(field(p.s, "panelColor"), "#161c2e");
  // The check box makes it the project's theme.
  p.click(p.rect_of("theme-project"));
  p.two_frames();
  EXPECT_EQ(p.s.project.uiTheme, "themes/theme_2.theme.xml");
  // The hint under the check box follows its state: before the click it said that controls have to
  // name the theme.
  EXPECT_TRUE(p.drew("Every control uses it unless it or a parent names another."));
}

// The inspector still opens a theme whose file failed to load, and shows a notice because
// notLoaded is not empty.
TEST(ThemeInspector, SaysWhenItsFileDidNotLoad) {
  inspector_test::Panel p(K::Sprite);
  ThemeDef t;
  t.path = "themes/broken.theme.xml";
  t.notLoaded = "it isn't a theme file (Invalid_XML)";
  p.s.project.themes.push_back(t);
  Inspector_Show(p.s, ThemeSubject{0});
  p.two_frames();
  EXPECT_TRUE(p.drew_part("Its file didn't load"));
}

}  // namespace
