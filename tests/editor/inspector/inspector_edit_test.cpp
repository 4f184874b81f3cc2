// The inspector's messages on the primary node: typed numbers against the
// field's bounds, linked pairs, integer and float clamps, texts and choices,
// a body's rename and its joints, materials, and undo of each edit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "editor/inspector/inspector_edit.h"
#include "editor/inspector/material_edit.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// Each test builds a State with core_test's helpers, points primaryNode at a node, sends inspector
// messages and reads the node back out of the state. withNode and jointScene prepare the scene,
// node and nodeMut read and write it directly, and type stands in for a keystroke in a number
// field. Table cases start from a State of their own, so no case sees the edits of another. The
// direct writes must come before the message under test, since that message takes its starting
// values from them. Undo and redo go through act and are checked against values or scene clones
// taken earlier.
constexpr double kMax = std::numeric_limits<double>::max();
// A number such as 1e39 fits a double but not a float, so the cases need both limits to tell an
// open bound from the largest value a float field can hold.
constexpr double kFloatMax = double(std::numeric_limits<float>::max());

// Node 0 is both changed and selected here, so the default index of node and nodeMut reads the
// node that the messages edit.
State withNode(K kind = K::Sprite) {
  State s = makeState(1);
  s.project.scenes[0].nodes.mut()[0].kind = kind;
  s.primaryNode = 0;
  return s;
}
// Returns a reference into the state, not a copy. A value to compare with after a message has to
// be copied first, as the first test does with its before.
const NodeDef& node(const State& s, int i = 0) { return s.project.scenes[0].nodes[size_t(i)]; }
// Goes around the messages, so a linked pair isn't scaled and no bounds apply. The index isn't
// checked: the scene must already have that node.
NodeDef& nodeMut(State& s, int i = 0) { return s.project.scenes[0].nodes.mut()[size_t(i)]; }

// The id 7 is the same in each call, so texts sent one after another belong to one edit until
// Number_Edit_Ended{7}. The default bounds leave the field open on both sides.
void type(State& s, NodeField f, const char* text, double lo = -kMax, double hi = kMax) {
  send(s, Number_Text_Changed{f, 7, text, lo, hi});
}

// Two limits meet here: the lo and hi sent with the text, and the field's own. Columns "-5" comes
// with open bounds and still stores 1, so that floor belongs to the field. Layer "9" with bounds 0
// to 7 stores 7.
TEST(InspectorEdit, TypedTextAndBoundsToStoredValue) {
  struct Case {
    const char* what;
    NodeField field;
    const char* text;
    double lo, hi;
    double want;  // NaN: the field keeps its value
  };
  // NaN can mark "unchanged" because no case expects a NaN to be stored. It never equals itself,
  // so the loop has to test it with isnan.
  const double keep = std::nan("");
  // Refusal and clamping differ: "inf", "nan" and letters keep the old value, while a finite
  // number out of range is moved to the nearest limit. The bounds come before the float limit, so
  // 1e39 in a 0 to 10 field gives 10. The huge Columns result, 9223372036854774784, is 2^63 -
  // 1024, the largest double that still fits an int64.
  const Case cases[] = {
      {"position plain", NodeField::Position_X, "12.5", -kMax, kMax, 12.5},
      {"position with blanks", NodeField::Position_X, " 30 ", -kMax, kMax, 30},
      {"position letters", NodeField::Position_X, "abc", -kMax, kMax, keep},
      {"position inf refused", NodeField::Position_X, "inf", -kMax, kMax, keep},
      {"position 1e39 stops at the largest float", NodeField::Position_X, "1e39", -kMax, kMax, kFloatMax},
      {"position 1e39 in a 0 to 10 field stores 10", NodeField::Position_X, "1e39", 0, 10, 10},
      {"position nan refused", NodeField::Position_Y, "nan", -kMax, kMax, keep},
      {"rotation -inf refused", NodeField::Rotation, "-inf", -kMax, kMax, keep},
      {"scale -1e39 stops at the lowest float", NodeField::Scale_X, "-1e39", -kMax, kMax, -kFloatMax},
      {"layer 9 stores 7", NodeField::Layer, "9", 0, 7, 7},
      {"layer -3 stores 0", NodeField::Layer, "-3", 0, 7, 0},
      {"layer 2.9 stores 2", NodeField::Layer, "2.9", 0, 7, 2},
      {"layer 1e39 stores 7", NodeField::Layer, "1e39", 0, 7, 7},
      {"layer nan refused", NodeField::Layer, "nan", 0, 7, keep},
      {"z index beyond its range", NodeField::Z_Index, "1e30", -kMax, kMax, 1000000},
      {"z index negative truncates", NodeField::Z_Index, "-2.9", -kMax, kMax, -2},
      {"columns huge with open bounds", NodeField::Columns, "1e300", -kMax, kMax, 9223372036854774784.0},
      {"columns below one", NodeField::Columns, "-5", -kMax, kMax, 1},
      {"font size above hi", NodeField::Font_Size, "500", 1, 200, 200},
      {"radius below its floor", NodeField::Radius, "0.1", -kMax, kMax, 0.5},
      {"restitution clamp", NodeField::Restitution, "3", -kMax, kMax, 1},
      {"friction inf refused", NodeField::Friction, "inf", 0, kMax, keep},
  };
  for (const Case& c : cases) {
    // The same body serves every field, so Columns and Font_Size are stored on a DynamicBody too:
    // the message isn't tied to the node's kind.
    State s = withNode(K::DynamicBody);
    NodeDef& n = nodeMut(s);
    // The starting values differ from the wanted ones, so a message that did nothing can't pass.
    // Layer starts at 3 while its cases want 7, 0 or 2.
    n.position = {1, 2};
    n.layer = 3;
    n.zIndex = 4;
    n.columnsMut() = 5;
    n.frictionMut() = 0.25f;
    // A copy, since n refers to the very node the message is about to edit.
    const NodeDef before = n;
    type(s, c.field, c.text, c.lo, c.hi);
    const NodeDef& a = node(s);
    // Holds for refused and clamped texts as well: layer "9" stores 7 while the field still reads
    // "9". Rewriting the text would disturb someone halfway through a number.
    EXPECT_EQ(s.inspector.numberEdit.text, c.text) << c.what << ": the typed text stays";
    double got = 0, old = 0;
    // Picks out the one value that the case edits, before and after. A field added to the table
    // needs its own branch: the default fails and leaves the whole test, so later cases would not
    // run.
    switch (c.field) {
      case NodeField::Position_X: got = a.position.x, old = before.position.x; break;
      case NodeField::Position_Y: got = a.position.y, old = before.position.y; break;
      case NodeField::Rotation: got = a.rotation, old = before.rotation; break;
      case NodeField::Scale_X: got = a.scale.x, old = before.scale.x; break;
      case NodeField::Layer: got = double(a.layer), old = double(before.layer); break;
      case NodeField::Z_Index: got = a.zIndex, old = before.zIndex; break;
      case NodeField::Columns: got = double(a.columns()), old = double(before.columns()); break;
      case NodeField::Font_Size: got = a.fontSize(), old = before.fontSize(); break;
      case NodeField::Radius: got = a.radius(), old = before.radius(); break;
      case NodeField::Restitution: got = a.restitution(), old = before.restitution(); break;
      case NodeField::Friction: got = a.friction(), old = before.friction(); break;
      default: FAIL() << c.what;
    }
    if (std::isnan(c.want)) {
      // Compares the whole node, so a refused text that touched some other field is caught too.
      EXPECT_EQ(a, before) << c.what << ": nothing changes";
      EXPECT_EQ(got, old) << c.what;
    } else {
      // The tolerance is relative because the wanted values run from 0.5 to about 3.4e38. Where 0
      // is wanted the tolerance is 0 as well, so the match must be exact.
      EXPECT_NEAR(got, c.want, std::fabs(c.want) * 1e-6) << c.what;
    }
    EXPECT_TRUE(std::isfinite(a.position.x) && std::isfinite(a.position.y)) << c.what;
  }
}

// Node_Field_Changed carries a number and skips the text parsing, so its handler has to keep
// infinities out by itself.
TEST(InspectorEdit, NonFiniteFieldMessagesKeepPositionsFinite) {
  State s = withNode();
  nodeMut(s).position = {1, 2};
  const double inf = std::numeric_limits<double>::infinity();
  for (NodeField f : {NodeField::Position_X, NodeField::Position_Y, NodeField::Rotation, NodeField::Scale_X,
                      NodeField::Target_X, NodeField::Offset_Y, NodeField::Font_Size, NodeField::Shape_Width}) {
    send(s, Node_Field_Changed{f, inf});
    send(s, Node_Field_Changed{f, -inf});
    // Finite as a double, but beyond the largest float, about 3.4e38. It needs a check against the
    // float range, as a test of the double alone would let it through.
    send(s, Node_Field_Changed{f, 1e39});
  }
  const NodeDef& n = node(s);
  // All three values were refused, 1e39 included. The typed text "1e39" behaves differently: it is
  // clamped to the largest float.
  EXPECT_EQ(n.position.x, 1);
  EXPECT_EQ(n.position.y, 2);
  EXPECT_TRUE(std::isfinite(n.rotation) && std::isfinite(n.scale.x) && std::isfinite(n.fontSize()) &&
              std::isfinite(n.shapeSize().x) && std::isfinite(n.target().x) && std::isfinite(n.jointOffset().y));
  // Linked: a finite edit whose ratio overflows leaves the other component.
  send(s, Inspector_Link_Toggled{LinkedPair::Position});
  // The ratio for x is 1e35 / 1e-3 = 1e38, which would take y from 1e30 to 1e68, far beyond a
  // float. The new x itself fits.
  nodeMut(s).position = {1e-3f, 1e30f};
  send(s, Node_Field_Changed{NodeField::Position_X, 1e35});
  EXPECT_TRUE(std::isfinite(node(s).position.y));
  // NaN on a field with a floor stores the floor.
  send(s, Node_Field_Changed{NodeField::Radius, std::nan("")});
  // This is the same 0.5 floor that the typed "0.1" meets. NaN compares false with every bound, so
  // it takes a deliberate choice to land on the floor.
  EXPECT_EQ(node(s).radius(), 0.5f);
}

// The other component is multiplied by new / old. From 10 to 30 the ratio is 3, so y goes from 20
// to 60. An old value of 0 has no ratio, so the difference is added instead: from 0 to 30, y goes
// from 20 to 50.
TEST(InspectorEdit, LinkedPairs) {
  struct Case {
    const char* what;
    LinkedPair pair;
    NodeField field;
    Vec2 start;
    double v;
    Vec2 want;
  };
  const Case cases[] = {
      {"x from zero moves y by the same", LinkedPair::Position, NodeField::Position_X, {0, 3}, 5, {5, 8}},
      {"ratio", LinkedPair::Position, NodeField::Position_X, {2, 3}, 4, {4, 6}},
      {"(10,20) x 30", LinkedPair::Position, NodeField::Position_X, {10, 20}, 30, {30, 60}},
      {"(0,20) x 30", LinkedPair::Position, NodeField::Position_X, {0, 20}, 30, {30, 50}},
      {"scale y -2", LinkedPair::Scale, NodeField::Scale_Y, {1, -1}, -2, {2, -2}},
  };
  for (const Case& c : cases) {
    State s = withNode();
    // The message toggles, so it links the pair only because a fresh state starts unlinked. A
    // second one would unlink it again.
    send(s, Inspector_Link_Toggled{c.pair});
    // A reference, so the assignment below writes the start into the node itself, both components
    // at once and without the link acting on them.
    Vec2& p = c.pair == LinkedPair::Position ? nodeMut(s).position : nodeMut(s).scale;
    p = c.start;
    // No text edit is open here, so the ratio comes from the values the node holds when the
    // message arrives.
    send(s, Node_Field_Changed{c.field, c.v});
    const Vec2& got = c.pair == LinkedPair::Position ? node(s).position : node(s).scale;
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
  }
}

// Keystrokes typed into one number field: "|" ends the edit (the field lost
// the focus) and the next key starts another.
TEST(InspectorEdit, LinkedPairsKeepTheRatioTheTypingBeganWith) {
  // The ratio has to come from the values held when the edit began. Scale {1, 2} with "0" stores a
  // zero x, and from there no ratio could be found. Measured from the start, "0.5" gives 0.5 / 1 *
  // 2 = 1 for y.
  struct Case {
    const char* what;
    LinkedPair pair;
    bool linked;
    NodeField field;
    Vec2 start;
    // Each entry is the field's whole text after a keystroke, not the single character added.
    std::vector<const char*> keys;
    Vec2 want;
  };
  // From {0, 3}, "5" gives {5, 8}, and "50" is again measured from the start, giving {50, 53}
  // rather than adding to 8. In the ended edit, "0" leaves {0, 0}. The next edit begins there, so
  // "3" adds 3 to both. A lone "-" is no number and changes nothing, yet the edit goes on.
  const Case cases[] = {
      {"scale x 0.5 through 0 halves y",
       LinkedPair::Scale,
       true,
       NodeField::Scale_X,
       {1, 2},
       {"0", "0.", "0.5"},
       {0.5f, 1}},
      {"a sign first, then -0.5",
       LinkedPair::Scale,
       true,
       NodeField::Scale_X,
       {1, 2},
       {"-", "-0", "-0.5"},
       {-0.5f, -1}},
      {"scale y 0.25 through 0",
       LinkedPair::Scale,
       true,
       NodeField::Scale_Y,
       {2, 4},
       {"0", "0.", "0.2", "0.25"},
       {0.125f, 0.25f}},
      {"position x 05 through 0", LinkedPair::Position, true, NodeField::Position_X, {10, 20}, {"0", "05"}, {5, 10}},
      {"50 from zero moves y by 50 once",
       LinkedPair::Position,
       true,
       NodeField::Position_X,
       {0, 3},
       {"5", "50"},
       {50, 53}},
      {"an ended edit leaves the next one its values",
       LinkedPair::Scale,
       true,
       NodeField::Scale_X,
       {1, 2},
       {"0", "|", "3"},
       {3, 3}},
      {"unlinked, the other stays", LinkedPair::Scale, false, NodeField::Scale_X, {1, 2}, {"0", "0.5"}, {0.5f, 2}},
  };
  for (const Case& c : cases) {
    State s = withNode();
    // Sent only for linked cases, as it would switch the link on for the unlinked one.
    if (c.linked) send(s, Inspector_Link_Toggled{c.pair});
    (c.pair == LinkedPair::Position ? nodeMut(s).position : nodeMut(s).scale) = c.start;
    for (const char* key : c.keys) {
      // The string_view makes this compare characters. Two const char* would compare addresses.
      if (std::string_view(key) == "|")
        send(s, Number_Edit_Ended{7});
      else
        type(s, c.field, key);
    }
    const Vec2& got = c.pair == LinkedPair::Position ? node(s).position : node(s).scale;
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
  }
  // Another node selected while the field keeps its edit starts from its
  // own values, not those of the node the typing began on.
  State s = makeState(1);
  send(s, Inspector_Link_Toggled{LinkedPair::Scale});
  nodeMut(s, 0).scale = {1, 2};
  nodeMut(s, 1).scale = {4, 4};
  s.primaryNode = 0;
  // Opens the edit on node 0, with {1, 2} as its start. No Number_Edit_Ended follows, so the edit
  // is still open when the selection moves.
  type(s, NodeField::Scale_X, "0");
  s.primaryNode = 1;
  type(s, NodeField::Scale_X, "2");
  // Node 1 goes from x 4 to 2, a ratio of 0.5, so y becomes 2. Measured from node 0's {1, 2}, y
  // would have come out as 4.
  EXPECT_FLOAT_EQ(node(s, 1).scale.y, 2);
}

TEST(InspectorEdit, TextsAndChoices) {
  State s = withNode(K::Sprite);
  // Set beforehand so that the clearing of the region along with the texture can be seen.
  nodeMut(s).regionMut() = "r1";
  // "(None)" is the choice's label for no texture. It is stored as an empty string, not as the
  // label.
  send(s, Node_Text_Changed{NodeTextField::Texture, "(None)"});
  EXPECT_EQ(node(s).texture, "");
  EXPECT_EQ(node(s).region(), "") << "a Sprite's region follows its texture";
  send(s, Node_Text_Changed{NodeTextField::Blend_Mode, "Multiply"});
  EXPECT_EQ(node(s).blendMode, ambervane::BlendMode::Multiply);
  send(s, Node_Text_Changed{NodeTextField::Blend_Mode, "Nonsense"});
  EXPECT_EQ(node(s).blendMode, ambervane::BlendMode::Multiply) << "unknown names change nothing";
  send(s, Node_Text_Changed{NodeTextField::Process_Mode, "WhenPaused"});
  EXPECT_EQ(node(s).processMode, ambervane::ProcessMode::WhenPaused);
  send(s, Node_Text_Changed{NodeTextField::Groups, " enemies,, boss "});
  EXPECT_EQ(node(s).groups(), " enemies,, boss ") << "groups stored as typed";
  // The digits are red, green, blue and then alpha, two each, so 44 ends up as the alpha.
  send(s, Node_Text_Changed{NodeTextField::Color, "#11223344"});
  EXPECT_EQ(node(s).color, (ambervane::Color{0x11, 0x22, 0x33, 0x44})) << "alpha kept";
  // A refused colour keeps the one stored before, so each bad text is checked against the value
  // set above.
  for (const char* bad : {"#ff_880", "+", "#FFF", "red"}) {
    send(s, Node_Text_Changed{NodeTextField::Color, bad});
    EXPECT_EQ(node(s).color, (ambervane::Color{0x11, 0x22, 0x33, 0x44})) << bad << " refused";
  }
  // The field sends its text on every keystroke, so clearing it to type a new name passes through
  // the empty text.
  send(s, Node_Renamed{""});
  EXPECT_EQ(node(s).name, "") << "an empty name is accepted";
}

// Two bodies, Crate (the primary node) and Ball, and a joint between them
// (node 2), Crate being its bodyA.
State jointScene() {
  State s = makeState(1);
  SceneDef& scene = s.project.scenes[0];
  // The returned index serves to fill in the joint below. The tests read it as node 2, which holds
  // while makeState gives the scene two nodes.
  int64_t hinge = Scene_InsertNode(scene, "Hinge", K::Joint, -1);
  auto& nodes = scene.nodes.mut();
  nodes[0].kind = K::StaticBody;
  nodes[0].name = "Crate";
  nodes[1].kind = K::DynamicBody;
  nodes[1].name = "Ball";
  // A joint refers to its bodies by name, not by index. A rename that left this text alone would
  // cut the joint off from its body.
  nodes[size_t(hinge)].bodyAMut() = "Crate";
  nodes[size_t(hinge)].bodyBMut() = "Ball";
  s.primaryNode = 0;
  return s;
}

// The Name field sends its text on every keystroke. The name is the text as
// typed; the joint follows every text that is the body's alone and waits
// through an empty text or another body's name.
TEST(InspectorEdit, RenamingABodyKeepsItsJointThroughEveryKeystroke) {
  struct Case {
    const char* what;
    std::vector<const char*> keys;
    const char* name;
    // May differ from the final name: it is the last text that was neither empty nor another
    // body's name.
    const char* bodyA;
    bool warned;  // a warning says another body has the name
  };
  // In "Bal", "Ball", "Ball2" the joint follows to Bal, stays there while the text reads Ball, and
  // goes on to Ball2. Ending on "Ball" leaves it at Bal, and ending on an empty text after "Cr"
  // leaves it at Cr.
  const Case cases[] = {
      {"cleared, then typed anew", {"", "B", "Bo", "Box"}, "Box", "Box", false},
      {"through another body's name", {"B", "Ba", "Bal", "Ball", "Ball2"}, "Ball2", "Ball2", true},
      {"past another body's name", {"Ball", "Balla", "Ballas", "Ballast"}, "Ballast", "Ballast", true},
      {"cleared twice", {"", "C", "", "Cog"}, "Cog", "Cog", false},
      {"from another body's name to empty and on", {"Ball", "", "Lid"}, "Lid", "Lid", true},
      {"left empty", {"Cr", ""}, "", "Cr", false},
      {"left on another body's name", {"Bal", "Ball"}, "Ball", "Bal", true},
      {"blanks are part of the name", {" Box "}, " Box ", " Box ", false},
  };
  // Each keystroke its own undo step, or all of them one.
  for (int64_t mergeMs : {0, 1000000})
    for (const Case& c : cases) {
      State s = jointScene();
      // With 0, no two keystrokes merge. The other value is 1000 seconds, far longer than the loop
      // takes, so all the keystrokes fall into one step.
      s.settings.undo_merge_ms = mergeMs;
      // Taken before the first keystroke, as the scene that undoing everything must give back.
      const SceneDef before = SceneDef_Clone(s.project.scenes[0]);
      bool warned = false;
      for (const char* key : c.keys) {
        // Remembers the log's length, so the loop below looks only at the lines this keystroke
        // added.
        size_t lines = s.log.size();
        send(s, Node_Renamed{key});
        EXPECT_EQ(node(s, 0).name, key) << c.what << ": the name is the text typed";
        // Gathers over all keys: a warning given while passing "Ball" still counts after the text
        // has moved on to "Ball2".
        for (size_t i = lines; i < s.log.size(); ++i) warned |= s.log[i].level == LogLevel::Warning;
      }
      EXPECT_EQ(node(s, 0).name, c.name) << c.what;
      EXPECT_EQ(node(s, 2).bodyA(), c.bodyA) << c.what;
      EXPECT_EQ(node(s, 2).bodyB(), "Ball") << c.what << ": the other body's end stays";
      EXPECT_EQ(node(s, 1).name, "Ball") << c.what;
      EXPECT_EQ(warned, c.warned) << c.what;
      // Undo gives back the scene as it was, redo the scene as typed.
      if (mergeMs > 0) { EXPECT_EQ(s.undoStack.size(), 1u) << c.what << ": one step"; }
      // Must be cloned before the undo loop, which takes the scene back and would leave nothing to
      // compare the redo with.
      const SceneDef after = SceneDef_Clone(s.project.scenes[0]);
      while (!s.undoStack.empty()) act(s, Action::Undo);
      // The whole scene is compared, so a name that came back without its joint's end would fail.
      EXPECT_TRUE(SceneDef_Equal(s.project.scenes[0], before)) << c.what;
      while (!s.redoStack.empty()) act(s, Action::Redo);
      EXPECT_TRUE(SceneDef_Equal(s.project.scenes[0], after)) << c.what;
      // Typing goes on from there as if never undone.
      send(s, Node_Renamed{"Keg"});
      // Some cases end with the name empty or equal to Ball's while the joint still says Cr or
      // Bal. The joint must find its body even then, and after a full undo and redo.
      EXPECT_EQ(node(s, 2).bodyA(), "Keg") << c.what;
      EXPECT_EQ(node(s, 2).bodyB(), "Ball") << c.what;
    }
}

TEST(InspectorEdit, TypingOnFromAnUndoneKeystrokeKeepsTheJoint) {
  // Cleared twice, each keystroke its own step: undo walks back into the
  // first empty text, whose joint still names Crate, and typing goes on
  // from there.
  State s = jointScene();
  // Without merging, the four keystrokes below make four steps, which lets undo stop in the middle
  // of the typing.
  s.settings.undo_merge_ms = 0;
  for (const char* key : {"", "C", "", "Cog"}) send(s, Node_Renamed{key});
  // Undoes "Cog", the second "" and "C". The first "" stays in force, and it never moved the
  // joint.
  for (int i = 0; i < 3; ++i) act(s, Action::Undo);
  // If undo had stopped elsewhere, the rename below would test another situation, so the test ends
  // here on a mismatch.
  ASSERT_EQ(node(s, 0).name, "");
  ASSERT_EQ(node(s, 2).bodyA(), "Crate");
  send(s, Node_Renamed{"Keg"});
  // The name was empty and the joint said Crate, so the current name alone couldn't show which
  // joint belongs to this body.
  EXPECT_EQ(node(s, 2).bodyA(), "Keg");
  act(s, Action::Undo);
  EXPECT_EQ(node(s, 2).bodyA(), "Crate") << "the keystroke undoes with the joint";
}

TEST(InspectorEdit, ABodyPassingAnotherBodysNameLeavesThatBodysJoints) {
  // Crate has no joint: typing past Ball's name takes none of Ball's along.
  State s = jointScene();
  // Leaves Ball as the only body on the joint, so any change to the joint would be a wrong one.
  nodeMut(s, 2).bodyAMut() = "";
  // At the second key the old name is "Ball", the same text as the joint's bodyB. Updating joints
  // by the old name alone would take Ball's end along.
  for (const char* key : {"Ball", "Ball2"}) send(s, Node_Renamed{key});
  EXPECT_EQ(node(s, 2).bodyB(), "Ball");
  // Crate's joint waits at Bal while the text reads Ball; a rename in the
  // tree then takes it from there, and Ball's end stays.
  s = jointScene();
  for (const char* key : {"Bal", "Ball"}) send(s, Node_Renamed{key});
  // The tree renames through messages of its own: start, text, commit. The waiting joint has to be
  // picked up by that path as well as by the inspector's.
  send(s, Rename_Started{0});
  send(s, Rename_Text_Changed{"Lid"});
  send(s, Rename_Committed{false});
  EXPECT_EQ(node(s, 0).name, "Lid");
  // Before the commit the joint said Bal, a name that no node had any more, and still it followed.
  EXPECT_EQ(node(s, 2).bodyA(), "Lid");
  EXPECT_EQ(node(s, 2).bodyB(), "Ball");
  act(s, Action::Undo);
  EXPECT_EQ(node(s, 0).name, "Ball");
  EXPECT_EQ(node(s, 2).bodyA(), "Bal") << "the tree's rename undoes with the joint";
}

// Here the body stands at the joint's bodyB end, so the rename is shown to look at that end too
// and not only at bodyA.
TEST(InspectorEdit, RenamingABodyFollowsItsJoints) {
  State s = makeState(1);
  auto& nodes = s.project.scenes[0].nodes.mut();
  nodes[0].kind = K::DynamicBody;
  nodes[0].name = "crate";
  nodes[1].kind = K::Joint;
  nodes[1].bodyBMut() = "crate";
  s.primaryNode = 0;
  send(s, Node_Renamed{"box"});
  EXPECT_EQ(node(s, 0).name, "box");
  EXPECT_EQ(node(s, 1).bodyB(), "box");
}

TEST(InspectorEdit, ComponentInsideItselfIsRefused) {
  State s = makeState(1);
  SceneDef a = makeScene("A", {"root", "inst"});
  a.component = "components/a.scene.xml";
  a.nodes.mut()[1].kind = K::Component;
  // B already holds an instance of A. Placing B inside A would make A contain itself by way of B,
  // a nesting without end.
  SceneDef b = makeScene("B", {"root", "inner"});
  b.component = "components/b.scene.xml";
  b.nodes.mut()[1].kind = K::Component;
  b.nodes.mut()[1].componentMut() = "components/a.scene.xml";
  s.project.scenes.push_back(a);
  s.project.scenes.push_back(b);
  // Called once both scenes are in the list. The pushes store copies, so a and b had to be
  // complete before them.
  SceneDef_AssignIds(s.project.scenes);
  // primaryNode counts within the current scene: with scene 1 current, node 1 is A's "inst".
  s.currentScene = 1;
  s.primaryNode = 1;
  send(s, Node_Text_Changed{NodeTextField::Component, "components/b.scene.xml"});
  // The refusal leaves the field empty as it was, and the log tells why.
  EXPECT_EQ(s.project.scenes[1].nodes[1].component(), "");
  EXPECT_EQ(lastLog(s), "b holds A: an instance of it can't go inside it");
}

TEST(InspectorEdit, NoSelectedNodeChangesNothing) {
  State s = withNode();
  // With -1 as the primary node, the three messages below have no target: a typed number, a text
  // and a direct number must each be dropped.
  s.primaryNode = -1;
  const SceneDef before = SceneDef_Clone(s.project.scenes[0]);
  type(s, NodeField::Position_X, "5");
  send(s, Node_Text_Changed{NodeTextField::Text, "x"});
  send(s, Node_Field_Changed{NodeField::Rotation, 9});
  EXPECT_TRUE(SceneDef_Equal(s.project.scenes[0], before));
}

TEST(InspectorEdit, EachEditUndoes) {
  State s = withNode();
  type(s, NodeField::Position_X, "40");
  // The undo checks below mean nothing unless this edit was stored, hence the assert.
  ASSERT_EQ(node(s).position.x, 40);
  send(s, Number_Edit_Ended{7});
  // An id of 0 means that no number field is being edited.
  EXPECT_EQ(s.inspector.numberEdit.id, 0u);
  send(s, Node_Text_Changed{NodeTextField::Blend_Mode, "Add"});
  act(s, Action::Undo);
  // Only the blend mode goes back. The two edits touch different fields and stay separate steps,
  // so the position needs a second undo.
  EXPECT_EQ(node(s).blendMode, ambervane::BlendMode::Blend);
  act(s, Action::Undo);
  EXPECT_EQ(node(s).position.x, 0);
  act(s, Action::Redo);
  EXPECT_EQ(node(s).position.x, 40);
}

// A value is rounded to three decimals and kept within the field's range: density 0.12345 becomes
// 0.123, and friction 2.3456 becomes 2. A half goes away from zero, so 0.0005 becomes 0.001, and
// NaN becomes 0.
TEST(MaterialEdit, FieldValueRoundsAndClampsToDeclaredRanges) {
  struct Case {
    const char* what;
    MaterialField field;
    float v, want;
  };
  const Case cases[] = {
      {"friction above 2", MaterialField::Friction, 2.3456f, 2},
      {"friction 1.5 kept (above the slider's old end)", MaterialField::Friction, 1.5f, 1.5f},
      {"density three decimals", MaterialField::Density, 0.12345f, 0.123f},
      {"density 50 kept", MaterialField::Density, 50, 50},
      {"density above 100", MaterialField::Density, 1e30f, 100},
      {"restitution below 0", MaterialField::Restitution, -1, 0},
      {"NaN stores 0", MaterialField::Restitution, std::nanf(""), 0},
      {"halves away from zero", MaterialField::Friction, 0.0005f, 0.001f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Material_FieldValue(c.field, c.v), c.want) << c.what;
  // These maxima are the ones the table above clamps to, so a changed range has to be changed in
  // both places.
  EXPECT_EQ(Material_FieldRange(MaterialField::Friction).max, 2);
  EXPECT_EQ(Material_FieldRange(MaterialField::Density).max, 100);
  EXPECT_EQ(Material_FieldRange(MaterialField::Restitution).max, 1);
}

TEST(MaterialEdit, ChangesTheInspectedMaterialOnly) {
  State s = makeState(1);
  // The first number in the inner braces is the friction, which the checks below read back as
  // 0.05.
  s.project.materials.push_back(MaterialDef{"materials/ice.material.xml", {0.05f, 0, 1}, "", {}});
  send(s, Material_Field_Changed{MaterialField::Friction, 1.5f});
  EXPECT_EQ(s.project.materials[0].material.friction, 0.05f) << "nothing inspected";
  // material.selection is an index into project.materials. Until it is set, the same message finds
  // no material to change.
  s.material.selection = 0;
  send(s, Material_Field_Changed{MaterialField::Friction, 1.5f});
  EXPECT_EQ(s.project.materials[0].material.friction, 1.5f);
  act(s, Action::Undo);
  EXPECT_EQ(s.project.materials[0].material.friction, 0.05f);
}

}  // namespace
