// The inspector panel laid out and painted in a window without a GPU: every
// row's widget sits under its key, and typing into a field found by its key
// reaches the node through the editor's update.
#include "editor/inspector_view/inspector_panel.h"

#include <gtest/gtest.h>

#include "orvel/core/input.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"

namespace {

using namespace ambervane_editor;

struct Panel : test_support::Editor_Window {
  State s = core_test::makeState(1);

  Panel() : Editor_Window(400, 900) {
    s.project.scenes[0].nodes.mut()[0].kind = ambervane::SceneNodeKind::Sprite;
    s.primaryNode = 0;
  }
  void frame() {
    step([&] { return inspectorView(&ctx, s, 340); }, [&](const Msg& m) { update(s, m); });
  }
  void click(orvel::Rect r) { test_support::click_at(*this, r.x + r.w - 3, r.y + r.h / 2); }
  void type_into(const std::string& key, const char* text) {
    click(rect_of(key));
    test_support::select_all_and_type(*this, text);
  }
};

TEST(InspectorPanel, EveryRowUnderItsKey) {
  Panel p;
  p.frame();
  p.frame();
  for (const char* key :
       {"inspector-name-0", "inspector-Position_X-0", "inspector-Position_X-0-dec", "inspector-Position_X-0-inc",
        "inspector-Position_Y-0", "inspector-Rotation-0", "inspector-Scale_X-0", "inspector-Scale_Y-0",
        "inspector-Layer-0", "inspector-visible-0", "inspector-Z_Index-0", "inspector-Y_Sort-0",
        "inspector-Blend_Mode-0", "inspector-Process_Mode-0", "inspector-Groups-0", "inspector-link-Position",
        "inspector-link-Scale"}) {
    orvel::Rect r = p.rect_of(key);
    EXPECT_GT(r.w, 0) << key << " is laid out";
    EXPECT_LE(r.x + r.w, 340.5f) << key << " fits the sidebar";
  }
  // X and Y fields of a pair line up.
  EXPECT_EQ(p.rect_of("inspector-Position_X-0").x, p.rect_of("inspector-Position_Y-0").x);
  EXPECT_EQ(p.rect_of("inspector-Position_X-0").w, p.rect_of("inspector-Position_Y-0").w);
}

TEST(InspectorPanel, TypingByKeyStoresClampedValues) {
  struct Case {
    const char* what;
    const char* key;
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"position", "inspector-Position_X-0", "42", 42},
      {"position inf refused", "inspector-Position_X-0", "inf", 0},
      {"layer clamps", "inspector-Layer-0", "9", 7},
      {"layer truncates", "inspector-Layer-0", "2.9", 2},
      {"z index clamps", "inspector-Z_Index-0", "5000000", 1000000},
  };
  for (const Case& c : cases) {
    Panel p;
    p.frame();
    p.frame();
    p.type_into(c.key, c.text);
    const NodeDef& n = p.s.project.scenes[0].nodes[0];
    double got = std::string(c.key).find("Layer") != std::string::npos     ? double(n.layer)
                 : std::string(c.key).find("Z_Index") != std::string::npos ? double(n.zIndex)
                                                                           : double(n.position.x);
    EXPECT_DOUBLE_EQ(got, c.want) << c.what;
  }
}

TEST(InspectorPanel, LinkedScaleAndButtons) {
  Panel p;
  p.frame();
  p.frame();
  p.click(p.rect_of("inspector-link-Scale"));
  EXPECT_TRUE(p.s.inspector.linked[1]);
  p.type_into("inspector-Scale_X-0", "2");
  EXPECT_FLOAT_EQ(p.s.project.scenes[0].nodes[0].scale.y, 2) << "linked scale follows";
  p.click(p.rect_of("inspector-Layer-0-inc"));
  EXPECT_EQ(p.s.project.scenes[0].nodes[0].layer, 1);
}

// A text with line feeds shows in its single-line field with a mark for
// each: selecting the node, drawing its rows and focusing the field edit
// nothing, so the node keeps its text and the project stays unmodified with
// no undo step. Typing at the end keeps the line feeds; typing over the
// whole text replaces them.
TEST(InspectorPanel, TextsWithLineFeedsKeepThemInTheirFields) {
  using K = ambervane::SceneNodeKind;
  struct Case {
    const char* what;
    K kind;
    const char* key;
    void (*set)(NodeDef&, std::string);
    std::string (*get)(const NodeDef&);
  };
  auto setText = [](NodeDef& n, std::string t) { n.textMut() = std::move(t); };
  auto getText = [](const NodeDef& n) { return std::string(n.text()); };
  const Case cases[] = {
      {"Label text", K::Label, "inspector-Text-0", setText, getText},
      {"RichText text", K::RichText, "inspector-Text-0", setText, getText},
      {"TextField text", K::TextField, "inspector-Text-0", setText, getText},
      {"TextField placeholder", K::TextField, "inspector-ui-Placeholder-0",
       [](NodeDef& n, std::string t) { n.uiMut().placeholder = std::move(t); },
       [](const NodeDef& n) { return n.ui().placeholder; }},
      {"node name", K::Label, "inspector-name-0", [](NodeDef& n, std::string t) { n.name = std::move(t); },
       [](const NodeDef& n) { return std::string(n.name); }},
  };
  for (const Case& c : cases) {
    for (const std::string text : {"first line\nsecond line", "para one\n\npara two", "one\r\ntwo"}) {
      SCOPED_TRACE(testing::Message() << c.what << ": " << testing::PrintToString(text));
      Panel p;
      NodeDef& n = p.s.project.scenes[0].nodes.mut()[0];
      n.kind = c.kind;
      c.set(n, text);
      p.frame();
      p.frame();
      ASSERT_TRUE(p.laid_out(c.key));
      p.click(p.rect_of(c.key));
      p.frame();
      const NodeDef& shown = p.s.project.scenes[0].nodes[0];
      EXPECT_EQ(c.get(shown), text);
      EXPECT_FALSE(State_Modified(p.s));
      EXPECT_TRUE(p.s.undoStack.empty());
      test_support::end_and_type(p, "!");
      EXPECT_EQ(c.get(p.s.project.scenes[0].nodes[0]), text + "!") << "an append keeps the line feeds";
      // The user's own edit goes through.
      p.type_into(c.key, "typed");
      EXPECT_EQ(c.get(p.s.project.scenes[0].nodes[0]), "typed");
      EXPECT_TRUE(State_Modified(p.s));
    }
  }
}

}  // namespace
