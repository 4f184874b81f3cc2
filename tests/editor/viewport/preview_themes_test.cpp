// The project's themes in the preview game: every render lends the editor's
// theme records to the game, so an edit, a new theme or a change of the
// project's theme shows at once (the game reads a theme file once and keeps
// it); a theme font that can't be loaded is told once.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/resources/resource_manager.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_nodes.h"
#include "support/editor/preview_fixture.h"

using namespace preview_test;
using ambervane::SceneNodeKind;

namespace {

class PreviewThemes : public PreviewTest {
 protected:
  NodeDef& button(const std::string& theme) {
    NodeDef n = NodeDef_Make("b", SceneNodeKind::Button, -1);
    n.textMut() = "Hello";
    n.uiMut().theme = theme;
    return add(std::move(n));
  }
  ThemeDef& theme(const std::string& path, float textSize) {
    ThemeDef t;
    t.path = path;
    t.theme.textSize = textSize;
    state.project.themes.push_back(t);
    return state.project.themes.back();
  }
  // The look the live button takes from its theme, as it draws now.
  ambervane::ControlStyle style() {
    EXPECT_FALSE(preview.nodes.empty());
    auto* c = ambervane::Control_Of(preview.nodes.at(0));
    EXPECT_NE(c, nullptr);
    return c ? ambervane::Control_Style(c) : ambervane::ControlStyle{};
  }
};

TEST_F(PreviewThemes, AnEditedThemeShowsAtOnce) {
  // The file still says 40: the game would keep what it read from it.
  ASSERT_TRUE(test_support::write_file((dir / "t.theme.xml").string(),
                                       "<theme formatVersion=\"13\" textSize=\"40\" borderWidth=\"8\"/>\n"));
  theme("t.theme.xml", 40).theme.borderWidth = 8;
  button("t.theme.xml");
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 40);
  const int64_t rebuilds = preview.rebuilds;
  state.project.themes[0].theme.textSize = 10;
  state.project.themes[0].theme.borderWidth = 0;
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 10) << "the edit, not the file read at the first render";
  EXPECT_EQ(style().theme.borderWidth, 0);
  EXPECT_EQ(preview.rebuilds, rebuilds) << "an edit needs no rebuild";
}

TEST_F(PreviewThemes, AThemeMadeInTheSessionShows) {
  button("themes/new.theme.xml");  // no file yet
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 20) << "the default look";
  theme("themes/new.theme.xml", 30);
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 30) << "the record, though the game found no file before";
}

TEST_F(PreviewThemes, TheProjectsThemeReachesUnthemedControls) {
  theme("whole.theme.xml", 33);
  button("");
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 20);
  state.project.uiTheme = "whole.theme.xml";
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 33);
  state.project.uiTheme.clear();
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 20);
}

TEST_F(PreviewThemes, ARemovedThemeIsNoLongerLent) {
  theme("gone.theme.xml", 30);
  button("gone.theme.xml");
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 30);
  state.project.themes.clear();  // no file on disk either
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(style().ts, 20) << "the game's own reading of the path: nothing there";
  EXPECT_EQ(preview.themes.count("gone.theme.xml"), 1u) << "the entry stays until the preview goes";
}

TEST_F(PreviewThemes, AFontThatWontLoadIsToldOnce) {
  theme("t.theme.xml", 24).font = "fonts/missing.ttf";
  button("t.theme.xml");
  ASSERT_TRUE(render().ok);
  std::vector<std::string> told = Preview_TakeFontProblems(state);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("t.theme.xml"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("fonts/missing.ttf"), std::string::npos) << told[0];
  EXPECT_FALSE(Preview_ThemeFontProblem("t.theme.xml").empty());
  size_t errors = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(render().ok);
    EXPECT_TRUE(Preview_TakeFontProblems(state).empty()) << "told once";
  }
  for (const std::string& l : log) errors += l.find("Error loading font") != std::string::npos;
  EXPECT_EQ(errors, 1u) << "the failed font isn't opened again at every draw";
  // Back to the built-in font: the problem is gone.
  state.project.themes[0].font.clear();
  ASSERT_TRUE(render().ok);
  EXPECT_TRUE(Preview_TakeFontProblems(state).empty());
  EXPECT_TRUE(Preview_ThemeFontProblem("t.theme.xml").empty());
}

}  // namespace
