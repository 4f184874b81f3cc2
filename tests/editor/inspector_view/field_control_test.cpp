// The script-field control of every field type, laid out and painted in a
// window without a GPU: the control each type gets under its identity, what
// it shows of the stored text, and the Script_Prop_Changed it sends.
#include "editor/inspector_view/field_control.h"

#include <gtest/gtest.h>

#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"

namespace {

using namespace ambervane_editor;
using T = ScriptFieldType;

// Runs FieldControl inside a 600 by 400 test window and checks the widgets laid out, the texts
// drawn and the messages sent. The build callback reads the harness's state, props and field again
// on every frame, so a test sets these first and then calls frame(). Messages are only collected
// in sent and never applied to s, so the control goes on showing the props the test gave it.
// lastValue() turns the collected messages into the text that would be stored. The last two tests
// need no window: they call FieldControl_NodeChoices directly on a scene.
struct Harness : test_support::Editor_Window {
  std::vector<Msg> sent;
  State s = core_test::makeState(1);
  Props props;
  ScriptFieldDesc field;
  PropTarget target = DataTarget{0};

  Harness(T type, std::string def = {}) : Editor_Window(600, 400) {
    field.name = "speed";
    field.type = type;
    field.defaultValue = std::move(def);
    // Two folders hold a ship.png, so the file name a texture shows does not tell which path is
    // stored.
    s.project.assets = {{"art/a/ship.png", AssetKind::Image},
                        {"art/b/ship.png", AssetKind::Image},
                        {"sfx/boom.wav", AssetKind::Audio},
                        {"art/hero.ASE", AssetKind::Image},
                        {"anims/walk.anim.xml", AssetKind::Animation}};
    // Both callbacks capture this, so a Harness has to stay at the address where it was
    // constructed.
    build = [this] {
      return orvel::col({FieldControl(&ctx, s, props, field, {.width = 260, .numberWidth = 120}, "data0", target)}, 0,
                        8);
    };
    on_msg = [this](const Msg& m) { sent.push_back(m); };
  }
  void type(const std::string& key, const char* text) { type_into(key, text); }
  // The value of the last Script_Prop_Changed, after applying what was sent.
  std::string lastValue() {
    // Searched from the end because one edit may send several messages, and the newest holds the
    // final text.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (const auto* x = Msg_Get<Script_Prop_Changed>(*it)) return x->value;
    // Typed numbers arrive as Number_Text_Changed: apply them to see the text.
    State copy = s;
    // The control's target is DataTarget{0} while the result is read from back(), so both mean
    // this record only if makeState leaves the data list empty. It starts with the same props the
    // control was drawn from.
    copy.project.data.push_back(DataDef{"d.data.json", "T", props, {}, {}, {}});
    for (const Msg& m : sent)
      if (Msg_Get<Number_Text_Changed>(m)) update(copy, m);
    // The fallback "(default)" keeps a missing entry distinct from one stored as empty text.
    return std::string(Props_Value(copy.project.data.back().values, "speed", "(default)"));
  }
};

TEST(FieldControl, EachTypeGetsItsControl) {
  struct Case {
    const char* what;
    T type;
    const char* hint;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"Float: a number field", T::Float, "", {"inspector-prop-speed-data0", "inspector-prop-speed-data0-inc"}},
      {"Int: a number field", T::Int, "", {"inspector-prop-speed-data0-dec"}},
      {"Bool: a checkbox", T::Bool, "", {"inspector-prop-speed-data0"}},
      {"String: a text input", T::String, "", {"inspector-prop-speed-data0"}},
      {"String with the hint scene: a choice", T::String, "scene", {"inspector-prop-speed-data0"}},
      {"Vector2: two boxes", T::Vector2, "", {"inspector-prop-speed-x-data0", "inspector-prop-speed-y-data0"}},
      {"Color: a picker", T::Color, "", {"inspector-prop-speed-data0"}},
      {"Enum: a select", T::Enum, "", {"inspector-prop-speed-data0"}},
      {"Texture", T::Texture, "", {"inspector-prop-speed-data0"}},
      {"Sound", T::Sound, "", {"inspector-prop-speed-data0"}},
      {"Font", T::Font, "", {"inspector-prop-speed-data0"}},
      {"Data", T::Data, "", {"inspector-prop-speed-data0"}},
      {"Component", T::Component, "", {"inspector-prop-speed-data0"}},
      {"Music", T::Music, "", {"inspector-prop-speed-data0"}},
      {"Animation", T::Animation, "", {"inspector-prop-speed-data0"}},
  };
  for (const Case& c : cases) {
    Harness h(c.type);
    // Setting the hint after construction is enough, because nothing reads the field before the
    // first frame.
    h.field.hint = c.hint;
    h.field.enumNames = {"Low", "High"};
    h.frame();
    h.frame();
    // A Vector2 has no widget under the plain key: the axis goes between the field's name and the
    // owner, as in inspector-prop-speed-x-data0.
    for (const std::string& k : c.keys) EXPECT_TRUE(h.laid_out(k)) << c.what << ": " << k;
  }
  // A Node field outside a node's scripts is a note.
  Harness n(T::Node);
  n.frame();
  EXPECT_TRUE(n.drew("none (node fields work on node scripts)"));
  n.props = {{"speed", "../Player"}};
  n.frame();
  EXPECT_TRUE(n.drew("../Player (node fields work on node scripts)"));
}

TEST(FieldControl, WhatTheControlShows) {
  struct Case {
    const char* what;
    T type;
    Props props;
    const char* def;
    std::vector<const char*> texts;
  };
  // The expected texts also fix the decimals: two for Float ("1.5" shows 1.50), none for Int, one
  // for each Vector2 box ("3" shows 3.0 and 0.0).
  const Case cases[] = {
      {"the first entry of the name wins", T::String, {{"speed", "one"}, {"speed", "two"}}, "", {"one"}},
      {"no entry: the default", T::Float, {}, "1.5", {"1.50"}},
      {"leading number of a text", T::Float, {{"speed", "12px"}}, "", {"12.00"}},
      {"no number: 0", T::Int, {{"speed", ""}}, "", {"0"}},
      {"Vector2 without a comma", T::Vector2, {{"speed", "3"}}, "", {"3.0", "0.0"}},
      {"Vector2 with blanks", T::Vector2, {{"speed", "1.5 , -2"}}, "", {"1.5", "-2.0"}},
      {"Vector2 with three parts", T::Vector2, {{"speed", "1,2,3"}}, "", {"1.0", "2.0"}},
      {"empty texture: (None)", T::Texture, {}, "", {"(None)"}},
      {"a texture by its file name", T::Texture, {{"speed", "art/b/ship.png"}}, "", {"ship.png"}},
      {"an unknown choice as it is", T::Texture, {{"speed", "gone/x.png"}}, "", {"gone/x.png"}},
      {"an Enum value as it is", T::Enum, {{"speed", "Medium"}}, "", {"Medium"}},
  };
  for (const Case& c : cases) {
    Harness h(c.type, c.def);
    h.props = c.props;
    h.field.enumNames = {"Low", "High"};
    h.frame();
    h.frame();
    for (const char* t : c.texts) EXPECT_TRUE(h.drew(t)) << c.what << ": shows " << t;
  }
}

TEST(FieldControl, ChangesSendTheFieldsText) {
  {
    Harness h(T::Bool);
    // Only the lower-case text counts as checked. Were "True" read as checked, the click would
    // write false instead.
    h.props = {{"speed", "True"}};
    h.frame();
    h.frame();
    h.click(h.rect_of("inspector-prop-speed-data0"));
    EXPECT_EQ(h.lastValue(), "true") << "True is unchecked; toggling writes true";
  }
  {
    Harness h(T::Int, "0");
    h.field.min = 0;
    h.field.max = 10;
    h.frame();
    h.frame();
    // Typed numbers arrive as Number_Text_Changed, so lastValue() gets its answer by replaying
    // them on the copy. 12.7 is above the maximum of 10 and ends as "10", without decimals.
    h.type("inspector-prop-speed-data0", "12.7");
    EXPECT_EQ(h.lastValue(), "10") << "the catalog's bounds, then the integer part";
  }
  {
    Harness h(T::Vector2);
    h.props = {{"speed", "1.5, 2"}};
    h.frame();
    h.frame();
    // Only y is typed, so the 1.5 in the result has to come from the stored text: editing one axis
    // must not lose the other.
    h.type("inspector-prop-speed-y-data0", "3");
    EXPECT_EQ(h.lastValue(), "1.5, 3") << "x always first";
  }
  {
    Harness h(T::String);
    h.frame();
    h.frame();
    h.type("inspector-prop-speed-data0", "abc");
    EXPECT_EQ(h.lastValue(), "abc");
  }
}

TEST(FieldControl, NodeChoicesRelativeToTheNode) {
  State s = core_test::makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // a0 (Node2D) with child a1 (Sprite).
  sc.nodes.mut()[1].parent = 0;
  sc.nodes.mut()[1].kind = ambervane::SceneNodeKind::Sprite;
  // An empty type accepts every node. Seen from a1, the node itself is "." and its parent a0 is
  // "..".
  EXPECT_EQ(FieldControl_NodeChoices(s.project, sc, 1, ""), (std::vector<std::string>{".", ".."}));
  // A child is reached by its bare name, and a0 is left out because it is no Sprite.
  EXPECT_EQ(FieldControl_NodeChoices(s.project, sc, 0, "Sprite"), (std::vector<std::string>{"a1"}));
  // With no match the list is empty; it does not fall back to offering all nodes.
  EXPECT_TRUE(FieldControl_NodeChoices(s.project, sc, 0, "Camera").empty());
}

// A field of an engine type takes nodes whose kind builds that type or one
// that embeds it first, through any number of records.
TEST(FieldControl, NodeChoicesOfABaseType) {
  using K = ambervane::SceneNodeKind;
  State s = core_test::makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // The position in this list gives both the node's index and its name, n0 to n5, and the expected
  // paths follow the same order. The Sprite has to stay last, since the check below asks on behalf
  // of node 5.
  const K kinds[] = {K::DynamicBody, K::StaticBody, K::Camera, K::Button, K::AudioPlayer2D, K::Sprite};
  std::vector<NodeDef> nodes;
  // Parent -1 puts all of them at the top level, so they are siblings and n5 reaches each other
  // one as "../" and its name.
  for (size_t i = 0; i < std::size(kinds); ++i) nodes.push_back(NodeDef_Make("n" + std::to_string(i), kinds[i], -1));
  sc.nodes = std::move(nodes);
  struct Case {
    const char* type;
    std::vector<std::string> paths;
  } cases[] = {
      {"PhysicsBody", {"../n0", "../n1"}},
      {"DynamicBody", {"../n0"}},
      {"Camera2D", {"../n2"}},
      {"Control", {"../n3"}},
      {"AudioPlayer", {"../n4"}},
      {"Node", {".", "../n0", "../n1", "../n2", "../n3", "../n4"}},
      {"NoSuchType", {}},
  };
  // Node 5 is the Sprite n5, so "." turns up only for "Node", the one listed type that a Sprite
  // also satisfies.
  for (const Case& c : cases) EXPECT_EQ(FieldControl_NodeChoices(s.project, sc, 5, c.type), c.paths) << c.type;
}

}  // namespace
