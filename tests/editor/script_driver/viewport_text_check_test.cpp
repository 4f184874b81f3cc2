// The viewport_text check reads the texts the preview's last frame drew: a
// label whose text the scene holds passes only when the frame drew it, not
// when it is hidden, outside the picture, changed since the last render or
// drawn with a hollow box for a character the font lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_preview_fixture.h"

namespace preview_test {
namespace {

class ViewportTextCheck : public ScriptPreviewTest {
 protected:
  std::pair<std::string, bool> check(const std::string& text) {
    return ScriptPreviewTest::check("viewport_text " + text);
  }
};

TEST_F(ViewportTextCheck, ATextHeldButNotDrawnFails) {
  struct Case {
    const char* what;
    const char* text;  // the label's text
    ambervane::Vec2 at;
    bool visible;
    const char* changedAfter;  // the text set after the render, or null
    std::string value;
    bool matched;
  };
  const Case cases[] = {
      {"drawn", "Hello", {4, 4}, true, nullptr, "Hello", true},
      {"hidden", "Hello", {4, 4}, false, nullptr, "(none)", false},
      {"outside the picture", "Hello", {400, 4}, true, nullptr, "(none)", false},
      {"changed but not yet rendered", "Hello", {4, 4}, true, "Bye", "Hello", false},
      {"a character the font lacks", "Hi\xEE\x80\x80", {4, 4}, true, nullptr, "Hi\xEF\xBF\xBD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene().nodes = std::vector<NodeDef>{};
    NodeDef label = NodeDef_Make("l", ambervane::SceneNodeKind::Label, -1);
    label.textMut() = c.text;
    label.position = c.at;
    label.visible = c.visible;
    add(label);
    state.primaryNode = 0;
    ASSERT_TRUE(render().ok);
    std::string want = c.text;
    if (c.changedAfter) {
      scene().nodes.mut()[0].textMut() = c.changedAfter;
      want = c.changedAfter;
    }
    auto [value, matched] = check(want);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(matched, c.matched);
  }
  // Without a script the preview keeps no log.
  Preview_LogDrawnTexts(false);
  scene().nodes.mut()[0].position = {6, 6};
  ASSERT_TRUE(render().ok);
  EXPECT_TRUE(preview.drawnTexts.texts.empty());
}

}  // namespace
}  // namespace preview_test
