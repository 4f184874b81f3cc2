// The node-type section of a node made from a node type of the project's
// code, laid out and painted in a window without a GPU: it shows only for
// such a node, above the Script section; it says what the type is built on,
// warns when the type's code now embeds another kind, gives the type's
// fields their controls (or its stored values under a notice), and its open
// button sends the type's name.
#include <gtest/gtest.h>

#include "inspector_panel_fixture.h"

namespace {

using namespace ambervane_editor;
using inspector_test::K;

// A Node2D inspected.
struct Panel : inspector_test::Panel {
  Panel() : inspector_test::Panel(K::Node2D) {}
};

ScriptDesc crate(K base) {
  ScriptDesc d;
  d.name = "Crate";
  d.base = base;
  ScriptFieldDesc weight;
  weight.name = "weight";
  weight.type = ambervane::ScriptFieldType::Int;
  weight.defaultValue = "5";
  d.fields.push_back(weight);
  return d;
}

// The notes wrap: their first words are drawn together.
constexpr const char* kBuiltOn = "A node type of your code, built on Node2D";
constexpr const char* kEmbeds = "Its code now embeds a Sprite, not a Node2D";

TEST(NodeTypeSection, ShowsTheTypeItsBaseAndItsFields) {
  struct Case {
    const char* what;
    const char* customKind;
    bool described;
    K base;
    std::vector<const char*> texts;   // drawn
    std::vector<const char*> absent;  // not drawn
    bool fieldControl;
  } cases[] = {
      {"a node of a built-in kind: no section", "", true, K::Node2D, {}, {"A node type of your code"}, false},
      {"a described type built on the node's kind", "Crate", true, K::Node2D, {kBuiltOn}, {kEmbeds}, true},
      {"a type whose code now embeds another kind", "Crate", true, K::Sprite, {kBuiltOn, kEmbeds}, {}, true},
      {"a type the catalog does not describe: its stored value, read only",
       "Crate",
       false,
       K::Node2D,
       {kBuiltOn, "Build the scripts", "weight"},
       {kEmbeds},
       false},
  };
  for (const Case& c : cases) {
    Panel p;
    p.node().customKindMut() = c.customKind;
    p.node().customPropsMut() = {{"weight", "7"}};
    if (c.described) p.s.scriptCatalog.nodeTypes = {crate(c.base)};
    p.two_frames();
    for (const char* t : c.texts) EXPECT_TRUE(p.drew_part(t)) << c.what << ": draws " << t;
    for (const char* t : c.absent) EXPECT_FALSE(p.drew_part(t)) << c.what << ": does not draw " << t;
    EXPECT_EQ(p.laid_out("inspector-node-type-open"), *c.customKind != 0) << c.what;
    EXPECT_EQ(p.laid_out("inspector-prop-weight-0-type"), c.fieldControl) << c.what;
  }
}

TEST(NodeTypeSection, ComesAboveTheScriptSection) {
  Panel p;
  p.node().customKindMut() = "Crate";
  p.s.scriptCatalog.nodeTypes = {crate(K::Node2D)};
  p.two_frames();
  EXPECT_LT(p.rect_of("inspector-node-type-open").y, p.rect_of("inspector-new-script").y);
}

TEST(NodeTypeSection, TheOpenButtonSendsTheTypesName) {
  Panel p;
  p.node().customKindMut() = "Crate";
  p.two_frames();
  p.click(p.rect_of("inspector-node-type-open"));
  p.frame();
  const Node_Script_Open* open = nullptr;
  for (const Msg& m : p.sent)
    if (const Node_Script_Open* o = Msg_Get<Node_Script_Open>(m)) open = o;
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->value, "Crate");
  // The type's file does not exist here: opening its code tab says so.
  EXPECT_TRUE(core_test::lastLog(p.s).starts_with("Couldn't open ")) << core_test::lastLog(p.s);
  EXPECT_TRUE(core_test::lastLog(p.s).ends_with("scripts/crate.odin")) << core_test::lastLog(p.s);
}

}  // namespace
