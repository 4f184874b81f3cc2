// The scene node record's parts: kind-specific fields held out of line,
// absent while they hold the table's defaults, owned and compared by value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/formats/scene_reader.h"
#include "engine/records/scene_records.h"

using namespace ambervane;

namespace {

// Every part of a record: whether each one is held.
std::vector<bool> heldParts(const SceneNodeData& n) {
  // The entries follow the order of AMBERVANE_NODE_PARTS, and the fixed indices used by the tests
  // below rely on that order.
  std::vector<bool> held;
// The argument is pasted onto `part`, so each list entry P reads the member `partP` and asks only
// whether it holds anything, not what the values are.
#define AMBERVANE_TEST_HELD_(P) held.push_back(n.part##P.held() != nullptr);
  AMBERVANE_NODE_PARTS(AMBERVANE_TEST_HELD_)
#undef AMBERVANE_TEST_HELD_
  return held;
}

// Vector equality compares length as well as contents, so a part added to or removed from
// AMBERVANE_NODE_PARTS fails these comparisons until the 6 is changed to match.
const std::vector<bool> kNoParts(6, false);

TEST(SceneNodeParts, AFreshRecordReadsEveryPartFieldAsTheTableDefaultWithoutMakingAPart) {
  const SceneNodeData n;
  int partFields = 0;
// Expanded once for each field in the table, with the field's own type and default. Comparing
// addresses as well as values shows that the member accessor and the `scene_node_get` function
// return the same object, not two equal copies. The parentheses round the block keep its commas
// from splitting it into several macro arguments.
#define AMBERVANE_TEST_DEFAULT_(field, Type, def, ...)          \
  AMBERVANE_NODE_IF_PART_(field)                                \
  ({                                                            \
    const Type expected = def;                                  \
    EXPECT_TRUE(n.field() == expected) << #field;               \
    EXPECT_EQ(&n.field(), &scene_node_get::field(n)) << #field; \
    partFields++;                                               \
  })
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_TEST_DEFAULT_)
#undef AMBERVANE_TEST_DEFAULT_
  EXPECT_GT(partFields, 80);
  // Checked after the reads above, since it is those reads that must not have made a part.
  EXPECT_EQ(heldParts(n), kNoParts);
  // The record holds the fields every node uses and one pointer per part.
  EXPECT_LE(sizeof(SceneNodeData), 256u);
}

TEST(SceneNodeParts, AChangeMakesOnlyThePartThatHoldsTheField) {
  // The lambdas capture nothing, so they convert to the plain function pointer held here.
  struct Case {
    const char* what;
    void (*change)(SceneNodeData&);
    int part;  // index in AMBERVANE_NODE_PARTS order
  };
  const Case cases[] = {
      {"text", [](SceneNodeData& n) { n.textMut() = "Hi"; }, 0},
      {"ui size",
       [](SceneNodeData& n) {
         n.uiMut().size = {10, 20};
       },
       0},
      {"animations", [](SceneNodeData& n) { n.animationsMut().push_back({}); }, 1},
      {"mesh",
       [](SceneNodeData& n) {
         n.meshMut().vertices.push_back({1, 2});
       },
       1},
      {"friction", [](SceneNodeData& n) { n.frictionMut() = 0.1f; }, 2},
      {"line", [](SceneNodeData& n) { n.lineMut().width = 9; }, 2},
      {"groups", [](SceneNodeData& n) { scene_node_set::groups(n).push_back("enemies"); }, 3},
      {"script", [](SceneNodeData& n) { n.scriptMut() = "a.lua"; }, 3},
      {"particles", [](SceneNodeData& n) { n.particlesMut().amount = 3; }, 4},
      {"zoom", [](SceneNodeData& n) { n.zoomMut() = 2; }, 4},
      {"tilemap", [](SceneNodeData& n) { n.tilemapMut().file = "m.tmx"; }, 5},
  };
  for (const Case& c : cases) {
    // A new record for each case, so a part made by one change cannot show up in the next.
    SceneNodeData n;
    c.change(n);
    std::vector<bool> expected = kNoParts;
    // One flag is raised and the whole vector compared, so a case fails both when its part is
    // missing and when a second one appears. For friction the expected value is false, false,
    // true, false, false, false.
    expected[static_cast<size_t>(c.part)] = true;
    EXPECT_EQ(heldParts(n), expected) << c.what;
    EXPECT_FALSE(n == SceneNodeData{}) << c.what;
  }
  SceneNodeData n;
  n.textMut() = "Hi";
  // A second write must find the part already there: if it made a new one, the "Hi" written just
  // before would be lost.
  n.fontSizeMut() = 30;
  EXPECT_EQ(n.text(), "Hi");
  EXPECT_EQ(n.fontSize(), 30.0f);
  EXPECT_EQ(n.partUi.held()->text, "Hi");
  // Inline fields are members of the record itself.
  n.name = "n";
  n.position = {3, 4};
  EXPECT_EQ(heldParts(n)[0], true);
  EXPECT_EQ(heldParts(n)[1], false);
}

TEST(SceneNodeParts, ATintedSpriteTakesNoPart) {
  SceneData scene;
  ASSERT_EQ(SceneData_Parse("<scene formatVersion=\"13\"><node kind=\"Sprite\" name=\"s\" texture=\"a.png\" "
                            "color=\"#ff000080\"/></scene>",
                            scene),
            ProjectError::None);
  ASSERT_EQ(scene.nodes.size(), 1u);
  // The last two hex digits are alpha: 80 is 128 in decimal.
  EXPECT_EQ(scene.nodes[0].color, (Color{255, 0, 0, 128}));
  EXPECT_EQ(heldParts(scene.nodes[0]), kNoParts);
}

TEST(SceneNodeParts, AFieldOfOtherKindsIsPassedOverWithoutMakingItsPart) {
  // The kind first (attributes read as they come) and last (read once the
  // kind is known); "anchor" and "margin" belong to controls only.
  struct Case {
    const char* node;
    bool control;
  };
  // Each kind appears twice, once with `kind` leading and once with it trailing, and both orders
  // must give the same result.
  const Case cases[] = {
      {"<node kind=\"Sprite\" name=\"s\" anchor=\"Center\" margin=\"3\"/>", false},
      {"<node name=\"s\" anchor=\"Center\" margin=\"3\" kind=\"Sprite\"/>", false},
      {"<node kind=\"Panel\" name=\"p\" anchor=\"Center\" margin=\"3\"/>", true},
      {"<node name=\"p\" anchor=\"Center\" margin=\"3\" kind=\"Panel\"/>", true},
  };
  for (const Case& c : cases) {
    SceneData scene;
    ASSERT_EQ(SceneData_Parse(std::string("<scene formatVersion=\"13\">") + c.node + "</scene>", scene),
              ProjectError::None)
        << c.node;
    const SceneNodeData& n = scene.nodes.at(0);
    EXPECT_EQ(n.partUi.held() != nullptr, c.control) << c.node;
    // For the sprite nothing is held, so `ui()` answers with the defaults, Top_Left and 0, even
    // though the XML gave Center and 3.
    EXPECT_EQ(n.ui().anchor, c.control ? UIAnchor::Center : UIAnchor::Top_Left) << c.node;
    EXPECT_EQ(n.ui().margin, c.control ? 3.0f : 0.0f) << c.node;
  }
}

TEST(SceneNodeParts, ACopyIsDeepAndAssignmentFollowsTheSource) {
  SceneNodeData a;
  a.name = "a";
  a.textMut() = "first";
  a.itemsMut().push_back({"Play", "start"});
  SceneNodeData b = a;
  EXPECT_EQ(b, a);
  // Equal values alone would also be seen if both records shared one part; different addresses
  // rule that out.
  EXPECT_NE(b.partUi.held(), a.partUi.held());
  EXPECT_NE(b.partSheet.held(), a.partSheet.held());
  b.textMut() = "second";
  b.itemsMut()[0].label = "Quit";
  EXPECT_EQ(a.text(), "first");
  EXPECT_EQ(a.items()[0].label, "Play");
  EXPECT_NE(a, b);

  // Assigning a record without a part drops the target's; with one, the
  // target's part takes the source's values.
  SceneNodeData plain;
  // `b` holds parts at this point and `plain` holds none, so the assignment has to remove parts,
  // not just skip the absent ones.
  b = plain;
  EXPECT_EQ(heldParts(b), kNoParts);
  EXPECT_EQ(b, plain);
  b = a;
  EXPECT_EQ(b, a);
  EXPECT_NE(b.partUi.held(), a.partUi.held());

  // A move hands the parts over.
  const NodeUiPart* ui = a.partUi.held();
  SceneNodeData moved = std::move(a);
  EXPECT_EQ(moved.partUi.held(), ui);
  EXPECT_EQ(moved.text(), "first");

  // Built from `b`, as `a` has been moved from. Indices 0 to 2 are copies and 3 to 39 are default
  // records, so the checks look at the last of each group.
  std::vector<SceneNodeData> list(3, b);
  list.resize(40);  // growth moves the records
  EXPECT_EQ(list[2], b);
  EXPECT_EQ(list[39], SceneNodeData{});
}

TEST(SceneNodeParts, EqualityIsByValueAnAbsentPartEqualingOneAtTheDefaults) {
  SceneNodeData absent;
  SceneNodeData atDefaults;
  // Asking for mutable access is enough to make the part, even though nothing is written through
  // it.
  atDefaults.uiMut();
  atDefaults.frictionMut() = 0.6f;  // the table's default
  atDefaults.scriptMut() = "x";
  // The value is back to empty but the part stays held, which the next check confirms.
  atDefaults.scriptMut().clear();
  ASSERT_EQ(heldParts(atDefaults), std::vector<bool>({true, false, true, true, false, false}));
  // Compared both ways round, because the absent part may be on either side of the operator.
  EXPECT_EQ(atDefaults, absent);
  EXPECT_EQ(absent, atDefaults);

  SceneNodeData x, y;
  x.lightMut().energy = 2;
  y.lightMut().energy = 2;
  EXPECT_EQ(x, y);
  y.lightMut().energy = 3;
  EXPECT_NE(x, y);
  x.lightMut().energy = 1;  // back to the default
  EXPECT_EQ(x, absent);
  // The record already equals `absent` here; dropping changes what is held, not the value, and the
  // energy then reads as the default 1.
  x.partMedia.drop();
  EXPECT_EQ(heldParts(x), kNoParts);
  EXPECT_EQ(x.light().energy, 1.0f);
}

// A scene read into the records of an earlier read gives what a fresh read
// gives; parts the earlier nodes made are reset in place, keeping their storage.
TEST(SceneNodeParts, AReusedRecordIsResetToWhatAFreshReadGives) {
  // Nested nodes land in one flat list, parents before children: Label 0, DynamicBody 1,
  // ParticleEmitter 2, TileMap 3.
  const std::string rich =
      "<scene><node kind=\"Label\" name=\"L\" text=\"Hello\" fontSize=\"40\" groups=\"a,b\">"
      "<script name=\"s.lua\"><prop name=\"p\" value=\"1\"/></script>"
      "<node kind=\"DynamicBody\" friction=\"0.2\" material=\"ice\"/>"
      "<node kind=\"ParticleEmitter\"><particles amount=\"7\"/></node>"
      "<node kind=\"TileMap\" tilemap=\"m.aseprite\"/></node></scene>";
  // Also four nodes, so each record is reused at the same index by a node of another kind: 0 goes
  // from Label to Sprite, 2 from ParticleEmitter to Label.
  const std::string plain =
      "<scene><node kind=\"Sprite\" name=\"S\" texture=\"a.png\"><node kind=\"Node2D\"/>"
      "<node kind=\"Label\" text=\"Other\"/><node kind=\"Sprite\"/></node></scene>";
  SceneData fresh;
  ASSERT_EQ(SceneData_Parse(plain, fresh), ProjectError::None);
  // Labels are left out because their text makes a part.
  for (const SceneNodeData& n : fresh.nodes)
    if (n.kind != SceneNodeKind::Label) { EXPECT_EQ(heldParts(n), kNoParts) << n.name; }

  SceneData reused;
  ASSERT_EQ(SceneData_Parse(rich, reused), ProjectError::None);
  ASSERT_EQ(reused.nodes.size(), 4u);
  // Both addresses are kept from before the second read, to be compared with what the records hold
  // after it.
  const NodeUiPart* ui = reused.nodes[0].partUi.held();
  const NodeBodyPart* body = reused.nodes[1].partBody.held();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(SceneData_Parse(plain, reused), ProjectError::None);
  // Holds although `reused` still has parts that `fresh` lacks, since a part at its defaults
  // equals an absent one.
  EXPECT_EQ(reused, fresh);
  for (size_t i = 0; i < fresh.nodes.size(); i++) EXPECT_EQ(reused.nodes[i], fresh.nodes[i]) << "node " << i;
  EXPECT_EQ(reused.nodes[0].partUi.held(), ui);
  EXPECT_EQ(reused.nodes[1].partBody.held(), body);
  EXPECT_EQ(reused.nodes[0].text(), "");
  EXPECT_TRUE(reused.nodes[0].groups().empty());
  // The rich scene set 0.2 on this record, so 0.6 shows the kept part was reset.
  EXPECT_EQ(reused.nodes[1].friction(), 0.6f);
  EXPECT_EQ(reused.nodes[2].text(), "Other");

  // And back: the plain records take the rich scene's values.
  SceneData richFresh;
  ASSERT_EQ(SceneData_Parse(rich, richFresh), ProjectError::None);
  ASSERT_EQ(SceneData_Parse(rich, reused), ProjectError::None);
  EXPECT_EQ(reused, richFresh);
  EXPECT_EQ(reused.nodes[2].particles().amount, 7);
  EXPECT_EQ(reused.nodes[3].tilemap().file, "m.aseprite");
}

}  // namespace
