// Checks that report on the texts a pane shows read them from the paint
// log: a wrapped text reads as one, and a text handed to a widget but not
// painted where it shows (outside the pane, clipped or scrolled away) is
// not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/script_driver/script_render.h"
#include "orvel/core/view.h"
#include "support/orvel/cpu_window.h"

namespace ambervane_editor {
namespace {

orvel::View text(std::string_view s, orvel::Color c, float wrap = 0) {
  orvel::View_Text t;
  t.str = s;
  t.color = c;
  t.size = 14;
  t.max_width = wrap;
  return t;
}

bool has(const std::vector<Painted_Text>& texts, std::string_view part) {
  for (const Painted_Text& t : texts)
    if (t.text.find(part) != std::string::npos) return true;
  return false;
}

TEST(PaintedTexts, AWrappedTextReadsAsOneAndAnUnpaintedOneIsNotThere) {
  test_support::Cpu_Window win(400, 300);
  const orvel::Color fg{1, 1, 1, 1}, link{0.2f, 0.5f, 1, 1};
  const std::string wrapped = "Attached to three nodes in the menu scene and the play scene";
  // What the pane's widgets were handed, which the checks read before.
  const std::vector<std::string> held = {wrapped, "Row under the pointer", "Scrolled away", "Above the pane"};
  // The pane is the lower half; a text above it and one in a clip too
  // short for it are handed out but not shown there.
  orvel::View pane =
      orvel::col({text("Above the pane", fg), orvel::View_Spacer{.size = 150}, text(wrapped, fg, 120),
                  text("Row under the pointer", link),
                  orvel::clip({400, 20}, orvel::col({orvel::View_Spacer{.size = 40}, text("Scrolled away", fg)}))});
  win.paint(pane, {0, 0, 400, 300});
  int lines = 0;
  for (const orvel::Paint_Record& r : win.ops(orvel::Paint_Op::Text))
    lines += r.text.find("Attached") == 0 || r.continues;
  ASSERT_GE(lines, 3) << "the text is wrapped over several lines";
  const std::vector<Painted_Text> shown = Script_PaintedTexts(win.log, {0, 150, 400, 150});
  ASSERT_TRUE(has(shown, wrapped)) << "the lines joined back";
  EXPECT_TRUE(has(shown, "Row under the pointer"));
  for (const Painted_Text& t : shown)
    if (t.text == "Row under the pointer") EXPECT_EQ(t.color, link) << "the colour it was painted in";
  for (const char* gone : {"Scrolled away", "Above the pane"}) {
    SCOPED_TRACE(gone);
    EXPECT_FALSE(has(shown, gone));
    bool inHeld = false;
    for (const std::string& h : held) inHeld = inHeld || h.find(gone) != std::string::npos;
    EXPECT_TRUE(inHeld) << "the widgets held it: reading them would have passed";
  }
  // A word longer than the width is broken inside it and read back whole.
  win.paint(text("Supercalifragilisticexpialidocious", fg, 60), {0, 0, 400, 300});
  const std::vector<Painted_Text> word = Script_PaintedTexts(win.log, {0, 0, 400, 300});
  ASSERT_EQ(word.size(), 1u);
  EXPECT_EQ(word[0].text, "Supercalifragilisticexpialidocious");
}

}  // namespace
}  // namespace ambervane_editor
