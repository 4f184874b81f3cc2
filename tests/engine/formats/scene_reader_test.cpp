// Scene and component files: document level, the node element of every kind
// (each row a case the format describes) and the bounds the reader puts on
// sizes and indices taken from files.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <sstream>

#include "engine/formats/scene_reader.h"
#include "engine/formats/node_reader.h"
#include "engine/formats/particle_settings.h"
#include "engine/formats/xml_doc.h"
#include "engine/formats/xml_read.h"
#include "engine/records/tile_layer.h"
#include "test_util.h"

using namespace ambervane;

namespace {

// Feeds scene and component XML to the reader as text and compares the records, warnings and error
// codes that come back. Small helpers wrap a fragment in a scene root of format 13, and tables of
// cases run through them, one parse per row. Tests that expect a refusal call the parse functions
// directly, because this helper records a test failure for any error, though it still returns the
// record. Root attributes given by a caller replace the default string whole, so they must repeat
// the version or the scene reads as a legacy one. Some tests also run one text through both the
// quick and the full parse and want equal results.
SceneData Scene(const std::string& body, const std::string& rootAttrs = " formatVersion=\"13\"",
                ReadWarnings* w = nullptr) {
  SceneData s;
  ProjectError e = SceneData_Parse("<scene" + rootAttrs + ">" + body + "</scene>", s, w);
  EXPECT_EQ(e, ProjectError::None) << body;
  return s;
}

// Returns the first node read, which is the outer element, so nodes nested in `children` are
// parsed but not returned. If nothing was read it gives a default node instead of indexing an
// empty list, and the caller's checks then fail on values.
SceneNodeData Node(const std::string& attrs, const std::string& children = "", ReadWarnings* w = nullptr) {
  SceneData s = Scene("<node " + attrs + ">" + children + "</node>", " formatVersion=\"13\"", w);
  return s.nodes.empty() ? SceneNodeData{} : s.nodes[0];
}

// One table row. `attrs` and `children` are pasted into the element unescaped, so they must
// already be valid XML text, and `check` sees the node but no warnings.
struct NodeCase {
  const char* what;
  const char* attrs;
  const char* children;
  std::function<void(const SceneNodeData&)> check;
};

// Each row is its own document, so no state passes from one row to the next. An ASSERT inside a
// check returns from that lambda alone, so later rows still run; the trace puts the row's title in
// the failure message.
void RunCases(const std::vector<NodeCase>& cases) {
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(Node(c.attrs, c.children));
  }
}

}  // namespace

// Covers the refusals that concern the whole document: the root's name differs for scenes and
// components, the version has an upper end, and text that isn't well-formed is told apart from a
// wrong root.
TEST(SceneDocument, RootsVersionsAndErrors) {
  SceneData s;
  EXPECT_EQ(SceneData_Parse("<component/>", s), ProjectError::Wrong_Root);
  EXPECT_EQ(ParseComponent("<scene/>", s), ProjectError::Wrong_Root);
  // Format 13 is read throughout these tests, so 14 is the first version above the accepted ones.
  EXPECT_EQ(SceneData_Parse("<scene formatVersion=\"14\"/>", s), ProjectError::Unsupported_Version);
  EXPECT_EQ(SceneData_Parse("", s), ProjectError::Invalid_XML);
  // A repeated attribute breaks XML's own rules, so the error is about the XML even though no node
  // field is called `a`.
  EXPECT_EQ(SceneData_Parse("<scene><node a='1' a='2'/></scene>", s), ProjectError::Invalid_XML);
  // The same record went through all the refusals above; it still equals a fresh one, so a refused
  // read leaves nothing behind.
  EXPECT_EQ(s, SceneData{});
  EXPECT_EQ(LoadSceneFile("/nonexistent/x.scene.xml", s), ProjectError::File_Not_Found);
  // The version is repeated here because these attributes stand in for the helper's default
  // string.
  s = Scene("", " name=\"Empty\" formatVersion=\"13\"");
  EXPECT_EQ(s.name, "Empty");
  EXPECT_TRUE(s.nodes.empty());
}

// In a legacy scene a child's position is taken as absolute and its rotation has the opposite
// sign. Conversion subtracts the parent: (100, 50) - (40, 10) = (60, 40), and 30 degrees become
// -30. A version that is missing or unreadable counts as legacy, as 1 does; from 2 on the values
// are kept as written.
TEST(SceneDocument, LegacyFilesAreConverted) {
  const std::string body =
      "<node kind=\"Node2D\" name=\"P\" x=\"40\" y=\"10\"><node kind=\"Camera\" x=\"100\" y=\"50\" "
      "rotation=\"30\"/></node>";
  struct Row {
    const char* version;
    bool converted;
  } rows[] = {{"", true},
              {" formatVersion=\"abc\"", true},
              {" formatVersion=\"1\"", true},
              {" formatVersion=\"2\"", false},
              {" formatVersion=\"13\"", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version);
    SceneData s = Scene(body, r.version);
    ASSERT_EQ(s.nodes.size(), 2u);
    // The top-level node has no parent to subtract, so its position is the same in every row.
    EXPECT_EQ(s.nodes[0].position, (Vec2{40, 10}));
    EXPECT_EQ(s.nodes[1].position, r.converted ? (Vec2{60, 40}) : (Vec2{100, 50}));
    EXPECT_EQ(s.nodes[1].rotation, r.converted ? -30 : 30);
  }
  // Components are never converted.
  SceneData c;
  // The component carries no version either, which in a scene would mean conversion, so this shows
  // that the rule depends on the root and not just on the number.
  ASSERT_EQ(ParseComponent("<component>" + body + "</component>", c), ProjectError::None);
  EXPECT_EQ(c.nodes[1].position, (Vec2{100, 50}));
}

// Root attributes are optional one by one, and each has its own fallback for a missing or
// unreadable value. The last check of each kind matters as much as the first: a bad value may
// still count as present.
TEST(SceneDocument, RootSettings) {
  struct Row {
    const char* attrs;
    std::function<void(const SceneSettings&)> check;
  } rows[] = {
      {" screenLayers=\"2, 4,9,x\"", [](const SceneSettings& s) { EXPECT_EQ(s.screenLayers, 0b1010); }},
      {" gravityY=\"500\"",
       [](const SceneSettings& s) {
         // One axis is enough to mark gravity as set; the other axis takes its default, which is 0
         // for x and, in the next row, 980 for y.
         EXPECT_TRUE(s.hasGravity);
         EXPECT_EQ(s.gravity, (Vec2{0, 500}));
       }},
      {" gravityX=\"5\"",
       [](const SceneSettings& s) {
         EXPECT_EQ(s.gravity, (Vec2{5, 980}));
       }},
      {"", [](const SceneSettings& s) { EXPECT_EQ(s, SceneSettings{}); }},
      {" background=\"red\"",
       [](const SceneSettings& s) {
         // An unreadable background still counts as given, with opaque black as its colour,
         // whereas an unreadable ambient colour below falls back to the default `Color{}`.
         EXPECT_TRUE(s.hasBackground);
         EXPECT_EQ(s.background, kOpaqueBlack);
       }},
      {" ambient=\"bad\" lighting=\"1\"",
       [](const SceneSettings& s) {
         EXPECT_EQ(s.ambient, Color{});
         // The bad colour beside it doesn't stop the flag from being read, and "1" counts as true.
         EXPECT_TRUE(s.lighting);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.attrs);
    // The row's attributes follow the version, so each string has to start with a space.
    r.check(Scene("", std::string(" formatVersion=\"13\"") + r.attrs).settings);
  }
}

// Nodes are stored in the order their start tags appear, and `parent` is an index into that same
// list. A parent therefore comes before its children: R is 0, A is 1, A1 is 2 and B is 3.
TEST(SceneDocument, NestingGivesDepthFirstParents) {
  SceneData s = Scene("<node name=\"R\"><node name=\"A\"><node name=\"A1\"/></node><node name=\"B\"/></node>");
  ASSERT_EQ(s.nodes.size(), 4u);
  EXPECT_EQ(s.nodes[0].parent, -1);
  EXPECT_EQ(s.nodes[1].parent, 0);
  EXPECT_EQ(s.nodes[2].parent, 1);
  // B follows A1 in the list but belongs to R, so the parent can't be taken from the node just
  // before.
  EXPECT_EQ(s.nodes[3].parent, 0);
  EXPECT_EQ(s.nodes[2].name, "A1");

  // A component ends up with a single root. A is the first top-level node and keeps -1, while the
  // later top-level nodes B and C are hung below it with parent 0, where a scene would have none
  // for its root.
  SceneData c;
  ASSERT_EQ(
      ParseComponent(
          "<component><node name=\"A\"><node name=\"A1\"/></node><node name=\"B\"/><node name=\"C\"/></component>", c),
      ProjectError::None);
  std::vector<std::pair<std::string, int64_t>> got;
  for (auto& n : c.nodes) got.emplace_back(n.name, n.parent);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{{"A", -1}, {"A1", 0}, {"B", 0}, {"C", 0}}));
}

// Number attributes are read from the document's storage, whose bytes after
// a value may be more digits: a value shortened by its references, or the
// full way's copy with the next value right behind. Each reads as the float
// rule reads its text alone, either way.
TEST(NodeElement, NumbersReadAsTheirTextAlone) {
  // Each row gives the text twice because the expected value is computed from the decoded form,
  // without any XML reader. For example 1&#50;3 takes seven characters in the file but three as a
  // value, 123, so stale bytes may follow it in storage that is decoded in place.
  struct Case {
    const char* what;
    const char* written;  // as in the file
    const char* value;    // as the reader sees it
  } cases[] = {
      {"plain", "12.5", "12.5"},
      {"a reference, digits left behind it", "1&#50;3", "123"},
      {"a reference ending the value", "0.5&#48;", "0.50"},
      {"a point by reference", "7&#46;5", "7.5"},
      {"a trailing point", "12.", "12."},
      {"an exponent", "1e3", "1e3"},
      {"a plus sign", "+5", "+5"},
      {"more digits than the quick way takes", "123456789", "123456789"},
      {"a sign alone", "-", "-"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    // The same text goes into three neighbouring attributes, so a value that was read past its end
    // would run into digits of the next one.
    const std::string text = std::string("<scene formatVersion=\"13\"><node kind=\"Sprite\" name=\"a\" x=\"") +
                             c.written + "\" y=\"" + c.written + "\" rotation=\"" + c.written + "\"/></scene>";
    // The starting 0 gives a defined expectation for texts such as a lone sign or an empty value,
    // where no number can be parsed; the parse result itself is not looked at.
    float expected = 0;
    Text_ParseF32(c.value, expected);
    // The full way is called directly here, since SceneData_Parse would take this short text by
    // the quick one and the second path would go untested.
    for (bool quick : {true, false}) {
      SceneData s;
      ASSERT_EQ(quick ? SceneData_Parse(text, s) : SceneDocument_ParseFullWay(text, s, nullptr, false),
                ProjectError::None)
          << c.what;
      ASSERT_EQ(s.nodes.size(), 1u) << c.what;
      EXPECT_EQ(s.nodes[0].position.x, expected) << c.what << (quick ? " (quick way)" : " (full way)");
      EXPECT_EQ(s.nodes[0].position.y, expected) << c.what << (quick ? " (quick way)" : " (full way)");
      EXPECT_EQ(s.nodes[0].rotation, expected) << c.what << (quick ? " (quick way)" : " (full way)");
    }
  }
}

// Covers what any kind of node shares. Numbers out of range move to the nearest bound: layer 12
// becomes 7 and -3 becomes 0. zIndex differs, as it keeps the low 32 bits: 0x1_0000_0005 is
// 4294967301, which leaves 5. A misplaced underscore makes the whole number unreadable, so "5_"
// gives 0 and not 5.
TEST(NodeElement, CommonAttributesAndChildren) {
  RunCases({
      {"custom kind with base", "kind=\"Enemy\" baseKind=\"CharacterMover\"", "",
       [](const SceneNodeData& n) {
         // An unknown kind is kept as the custom kind while the base kind decides which built-in
         // kind the node behaves as. The default name comes from the built-in kind, not from the
         // custom one.
         EXPECT_EQ(n.kind, SceneNodeKind::CharacterMover);
         EXPECT_EQ(n.customKind(), "Enemy");
         EXPECT_EQ(n.name, "CharacterMover");
       }},
      {"custom kind without base", "kind=\"Enemy\"", "",
       [](const SceneNodeData& n) {
         // With no base kind to go by, an unknown kind falls back to Node2D, but its name is still
         // kept so it isn't lost.
         EXPECT_EQ(n.kind, SceneNodeKind::Node2D);
         EXPECT_EQ(n.customKind(), "Enemy");
       }},
      {"kind names are case-sensitive", "kind=\"sprite\"", "",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.kind, SceneNodeKind::Node2D);
         // "sprite" matches no built-in kind because of its case, so it is handled exactly like
         // any other custom name.
         EXPECT_EQ(n.customKind(), "sprite");
       }},
      {"empty kind", "kind=\"\"", "",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.kind, SceneNodeKind::Node2D);
         // An empty kind is treated as none given: there is no custom kind to remember, and the
         // name falls back to that of Node2D.
         EXPECT_EQ(n.customKind(), "");
         EXPECT_EQ(n.name, "Node2D");
       }},
      {"layer above range", "layer=\"12\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.layer, 7); }},
      {"layer below range", "layer=\"-3\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.layer, 0); }},
      {"visible yes is false", "visible=\"yes\"", "", [](const SceneNodeData& n) { EXPECT_FALSE(n.visible); }},
      {"visible absent is true", "", "", [](const SceneNodeData& n) { EXPECT_TRUE(n.visible); }},
      {"groups trimmed, empty dropped", "groups=\"enemies, ,flying\"", "",
       [](const SceneNodeData& n) {
         // The list is split at commas first and trimmed after, so the blank middle piece becomes
         // empty and is dropped.
         EXPECT_EQ(n.groups(), (std::vector<std::string>{"enemies", "flying"}));
       }},
      {"zIndex keeps the low 32 bits", "zIndex=\"0x1_0000_0005\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.zIndex, 5); }},
      {"zIndex with a stray underscore", "zIndex=\"5_\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.zIndex, 0); }},
      {"two scripts", "",
       "<script name=\"A\"><prop name=\"a\" value=\"1\"/></script><script name=\"B\"><prop name=\"b\" "
       "value=\"2\"/><x/></script>",
       [](const SceneNodeData& n) {
         // The first named script sits in the node's own fields and the further ones go to a
         // separate list, so code that needs every script has to look in both places. The unknown
         // element inside the second script is passed over.
         EXPECT_EQ(n.script(), "A");
         EXPECT_EQ(n.props(), (std::vector<ScriptPropData>{{"a", "1"}}));
         ASSERT_EQ(n.moreScripts().size(), 1u);
         EXPECT_EQ(n.moreScripts()[0].name, "B");
         EXPECT_EQ(n.moreScripts()[0].props, (std::vector<ScriptPropData>{{"b", "2"}}));
       }},
      {"unnamed script then B", "",
       "<script><prop name=\"a\" value=\"1\"/></script><script name=\"B\"><prop name=\"b\" value=\"2\"/></script>",
       [](const SceneNodeData& n) {
         // A script without a name is dropped together with its properties and doesn't take the
         // first place, so B moves into the node's own fields and property `a` appears nowhere.
         EXPECT_EQ(n.script(), "B");
         EXPECT_EQ(n.props(), (std::vector<ScriptPropData>{{"b", "2"}}));
         EXPECT_TRUE(n.moreScripts().empty());
       }},
      {"unknown attributes and elements ignored", "bogus=\"1\" x=\"3\"", "<bogus/>",
       [](const SceneNodeData& n) {
         // The known attribute is still read after the unknown one, so passing over a name doesn't
         // end the reading of the element.
         EXPECT_EQ(n.position, (Vec2{3, 0}));
       }},
  });
}

// Audio numbers are held to ranges: pitch 0 becomes 0.01 and 500 becomes 100, and pan stops at -1.
// NaN compares false with both bounds, so the clamp needs a defined answer for it, and the lower
// bound is the one expected here.
TEST(NodeElement, SpritesTextMenusAudio) {
  RunCases({
      {"pitch 0", "kind=\"AudioPlayer\" pitch=\"0\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.audio().pitch, 0.01f); }},
      {"pitch 500", "kind=\"AudioPlayer\" pitch=\"500\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.audio().pitch, 100); }},
      {"pan -3", "kind=\"AudioPlayer\" pan=\"-3\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.audio().pan, -1); }},
      {"volume NaN ends at the lower bound", "kind=\"AudioPlayer\" volume=\"NaN\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.audio().volume, 0); }},
      {"sprite loop absent", "kind=\"Sprite\"", "",
       [](const SceneNodeData& n) {
         // There are two loop values with different defaults. The node's own is true when the
         // attribute is missing, while the audio one is false and takes the attribute on a music
         // player but not on a sprite.
         EXPECT_TRUE(n.loop);
         EXPECT_FALSE(n.audio().loop);
       }},
      {"sprite loop true", "kind=\"Sprite\" loop=\"true\"", "",
       [](const SceneNodeData& n) { EXPECT_FALSE(n.audio().loop); }},
      {"music loop true", "kind=\"MusicPlayer\" loop=\"true\"", "",
       [](const SceneNodeData& n) {
         EXPECT_TRUE(n.loop);
         // With the attribute present on a music player, the one text sets both values.
         EXPECT_TRUE(n.audio().loop);
       }},
      {"music loop absent", "kind=\"MusicPlayer\"", "",
       [](const SceneNodeData& n) {
         // Without the attribute each value keeps its own default, so the two differ on the very
         // same node.
         EXPECT_TRUE(n.loop);
         EXPECT_FALSE(n.audio().loop);
       }},
      {"columns 0", "columns=\"0\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.columns(), 1); }},
      {"columns -2", "columns=\"-2\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.columns(), 1); }},
      {"colour with alpha", "color=\"#ff000080\"", "",
       [](const SceneNodeData& n) {
         // The last two of the eight hex digits are alpha: 80 is 128. The three-digit short form
         // in the next row isn't recognised and leaves the colour white.
         EXPECT_EQ(n.color, (Color{255, 0, 0, 128}));
       }},
      {"three-digit colour", "color=\"#f00\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.color, kWhite); }},
      {"music layer volume", "kind=\"MusicPlayer\"", "<layer name=\"a\" volume=\"-0.5\"/>",
       [](const SceneNodeData& n) {
         // The size is asserted first because the next line indexes the list; the layer's negative
         // volume is raised to 0.
         ASSERT_EQ(n.musicLayers().size(), 1u);
         EXPECT_EQ(n.musicLayers()[0].volume, 0);
       }},
  });
}

// In layer lists number n sets bit n - 1, so "1,3" gives 0b101 and 64 gives the top bit. 0 and 65
// are outside 1 to 64 and set nothing, which avoids a shift by 64 or more. A missing mask means
// every layer, but an empty one means none, so the two must not be merged.
TEST(NodeElement, Physics) {
  RunCases({
      {"layer 1,3", "collisionLayer=\"1,3\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.collisionLayer(), 0b101u); }},
      {"layer all", "collisionLayer=\"all\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.collisionLayer(), ~uint64_t{0}); }},
      {"layer 0", "collisionLayer=\"0\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.collisionLayer(), 0u); }},
      {"layer 65", "collisionLayer=\"65\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.collisionLayer(), 0u); }},
      {"layer 64", "collisionLayer=\" 64 \"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.collisionLayer(), uint64_t{1} << 63); }},
      {"mask absent", "", "", [](const SceneNodeData& n) { EXPECT_EQ(n.collisionMask(), ~uint64_t{0}); }},
      {"mask empty", "collisionMask=\"\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.collisionMask(), 0u); }},
      {"points with a bad pair", "points=\"0,0 10,0 x,5 10,10\"", "",
       [](const SceneNodeData& n) {
         // A pair that can't be read is left out and the others stay, so four written points
         // become three. Mesh vertices follow a stricter rule, because other lists refer to them
         // by index.
         EXPECT_EQ(n.points(), (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}}));
       }},
      {"joint on a Joint", "kind=\"Joint\" joint=\"Weld\"", "",
       [](const SceneNodeData& n) {
         // On a Joint the attribute names the physics joint, and the line's corner style, which
         // goes by the same word, keeps its default.
         EXPECT_EQ(n.jointKind(), JointKind::Weld);
         EXPECT_EQ(n.line().joint, LineJoint::Sharp);
       }},
      {"shape lower case", "shape=\"circle\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.shape(), CollisionShapeKind::Rectangle); }},
      {"density -1 is at least 0 (a negative mass would wreck the simulation)", "kind=\"DynamicBody\" density=\"-1\"",
       "", [](const SceneNodeData& n) { EXPECT_EQ(n.density(), 0); }},
      {"density 0 is kept", "kind=\"DynamicBody\" density=\"0\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.density(), 0); }},
      {"density 5000 is kept (only the inspector row stops at 1000)", "kind=\"DynamicBody\" density=\"5000\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.density(), 5000); }},
      {"ray defaults", "kind=\"RayCast\"", "",
       [](const SceneNodeData& n) {
         // These values come from the reader's defaults, since the element has no attribute but
         // its kind.
         EXPECT_EQ(n.target(), (Vec2{0, 50}));
         EXPECT_TRUE(n.enabled());
         EXPECT_TRUE(n.excludeParent());
       }},
  });
}

// Covers lists packed into one attribute or element. They differ in how they treat a bad part:
// some skip it, some pad with zeros and some fall back to a default for the whole value. A name in
// the wrong case, such as make "code", is not matched and gives the default.
TEST(NodeElement, TileMapsLdtkParticles) {
  RunCases({
      {"tiles without data", "kind=\"TileMap\"", "<tiles columns=\"3\" rows=\"2\"/>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.tilemap().painted[0].tiles, std::vector<uint32_t>(6, 0)); }},
      {"tiles with 8 bytes", "kind=\"TileMap\"", "<tiles columns=\"3\" rows=\"2\" data=\"AQAAAAIAAAA=\"/>",
       [](const SceneNodeData& n) {
         // Eight bytes hold two 32-bit cells, 1 and 2. The layer has 3 x 2 = 6 cells, so the
         // remaining four are filled with 0.
         EXPECT_EQ(n.tilemap().painted[0].tiles, (std::vector<uint32_t>{1, 2, 0, 0, 0, 0}));
       }},
      {"tiles with 40 bytes", "kind=\"TileMap\"",
       "<tiles columns=\"3\" rows=\"2\" data=\"AQAAAAIAAAADAAAABAAAAAUAAAAGAAAABwAAAAgAAAAJAAAACgAAAA==\"/>",
       [](const SceneNodeData& n) {
         // Forty bytes hold ten cells, but the layer's own size rules: the first six are kept and
         // the rest dropped.
         EXPECT_EQ(n.tilemap().painted[0].tiles, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
       }},
      {"tiles with bad base64", "kind=\"TileMap\"", "<tiles columns=\"2\" rows=\"1\" data=\"A*AAAAIAAAA=\"/>",
       [](const SceneNodeData& n) {
         // One bad character voids the whole data text, with no cells kept from the part before
         // it. The layer keeps its size, so both cells are 0.
         EXPECT_EQ(n.tilemap().painted[0].tiles, (std::vector<uint32_t>{0, 0}));
       }},
      {"tiles columns -1", "kind=\"TileMap\"", "<tiles columns=\"-1\" rows=\"2\" data=\"AQAAAA==\"/>",
       [](const SceneNodeData& n) {
         // A negative column count becomes 0, which leaves no cells at all, even though the data
         // holds one.
         EXPECT_TRUE(n.tilemap().painted[0].tiles.empty());
         EXPECT_EQ(n.tilemap().painted[0].columns, 0);
       }},
      {"integer list", "collisionValues=\"1 2 x 4\"", "",
       [](const SceneNodeData& n) {
         // The unreadable piece is skipped, so later values move up one place in the list.
         EXPECT_EQ(n.ldtk().collisionValues, (std::vector<int64_t>{1, 2, 4}));
       }},
      {"entity make lower case", "", "<entity make=\"code\"/>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.ldtk().entityComponents[0].make, LDtkEntityMake::Auto); }},
      {"particles", "", "<particles amount=\" 120 \" emitting=\"yes\" size=\"8\" bogus=\"1\"/>",
       [](const SceneNodeData& n) {
         // White space around the number is ignored.
         EXPECT_EQ(n.particles().amount, 120);
         EXPECT_TRUE(n.particles().emitting);
         // One number is no pair, so size keeps its default (5, 5) instead of becoming (8, 8).
         EXPECT_EQ(n.particles().size, (Vec2{5, 5}));
       }},
      {"colour ramp sorted", "", "<particles colorRamp=\"1:#ff0000 0:#0000ff\"/>",
       [](const SceneNodeData& n) {
         // Stops are put in order of their position, so the one at 0 comes first though it was
         // written second. A ramp of nine stops, in the next case, is replaced by the default ramp
         // as a whole and not cut short.
         ASSERT_EQ(n.particles().colorRamp.count, 2);
         EXPECT_EQ(n.particles().colorRamp.stops[0], (ColorStop{0, {0, 0, 255, 255}}));
         EXPECT_EQ(n.particles().colorRamp.stops[1], (ColorStop{1, {255, 0, 0, 255}}));
       }},
      {"colour ramp of nine stops", "",
       "<particles colorRamp=\"0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 "
       "1:#ffffff\"/>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.particles().colorRamp, ColorRamp_Default()); }},
  });
}

// Times end up in a finite range from 0 to kMaxAnimatorSeconds, and keys end up in time order,
// whatever the file holds. Some attributes reach the animator or state machine record just on
// nodes of the matching kind.
TEST(NodeElement, AnimatorAndStateMachine) {
  RunCases({
      {"keys sorted stably", "kind=\"Animator\"",
       "<clip><track><key time=\"2\" value=\"a\"/><key time=\"0.5\" value=\"b\"/><key time=\"1\" value=\"c\"/><key "
       "time=\"0.5\" value=\"d\"/></track></clip>",
       [](const SceneNodeData& n) {
         // Times 2, 0.5, 1 and 0.5 belong to a, b, c and d. Sorting gives b and d at 0.5, then c,
         // then a; b stays ahead of d because equal times keep the file's order.
         std::string order;
         for (auto& k : n.animator().clips[0].tracks[0].keys) order += k.value;
         EXPECT_EQ(order, "bdca");
       }},
      {"negative times and lengths", "kind=\"Animator\"",
       "<clip length=\"-2\"><track><key time=\"-1\"/></track></clip>",
       [](const SceneNodeData& n) {
         // A negative length or time is raised to 0.
         EXPECT_EQ(n.animator().clips[0].length, 0);
         EXPECT_EQ(n.animator().clips[0].tracks[0].keys[0].time, 0);
       }},
      {"infinite times read as the finite bound", "",
       "<clip length=\"inf\"><track><key time=\"inf\"/><key time=\"nan\"/></track></clip>",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.animator().clips[0].length, float(kMaxAnimatorSeconds));
         // The NaN key was written second but is first here: it reads as 0, and the keys are
         // sorted by the values after bounding, which puts the infinite one last.
         EXPECT_EQ(n.animator().clips[0].tracks[0].keys[0].time, 0);
         EXPECT_EQ(n.animator().clips[0].tracks[0].keys[1].time, float(kMaxAnimatorSeconds));
       }},
      {"an infinite wait reads as the finite bound", "kind=\"StateMachine\"", "<transition after=\"inf\"/>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.stateMachine().transitions[0].after, float(kMaxAnimatorSeconds)); }},
      {"ease wrong case", "", "<clip><track><key ease=\"outBounce\"/></track></clip>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.animator().clips[0].tracks[0].keys[0].ease, EaseType::Linear); }},
      {"clips on a sprite, autoplay gated", "kind=\"Sprite\" autoplay=\"x\"", "<clip name=\"c\"/>",
       [](const SceneNodeData& n) {
         // Clips are kept on any kind of node, here a sprite, but `autoplay` isn't passed on to
         // its animator; the node's own field still holds the text.
         EXPECT_EQ(n.animator().clips.size(), 1u);
         EXPECT_EQ(n.animator().autoplay, "");
         EXPECT_EQ(n.autoplay(), "x");
       }},
      {"start on a Node2D", "start=\"idle\" animates=\"x\"", "",
       [](const SceneNodeData& n) {
         // Both attributes are written on a plain node and neither reaches the state machine
         // record, so its fields stay empty.
         EXPECT_EQ(n.stateMachine().start, "");
         EXPECT_EQ(n.stateMachine().target, "");
       }},
      {"param types", "kind=\"StateMachine\"", "<param type=\"Trigger\"/><param/>",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.stateMachine().params[0].kind, StateMachineParamKind::Trigger);
         // A parameter without a type is a Float.
         EXPECT_EQ(n.stateMachine().params[1].kind, StateMachineParamKind::Float);
       }},
  });
}

// One attribute may feed several records, each with its own default, bounds and set of kinds. The
// touch radius default depends on the kind, 40 for a button and 64 for a joystick; unreadable text
// gives that default, but a readable 0.5 is raised to 1.
TEST(NodeElement, UiTouchCameraLightsNav) {
  RunCases({
      {"button columns absent", "kind=\"Button\"", "",
       [](const SceneNodeData& n) {
         // The same attribute fills two fields whose defaults differ, 2 for the interface and 1
         // for the node. Reading one where the other is meant goes wrong when the attribute is
         // missing.
         EXPECT_EQ(n.ui().columns, 2);
         EXPECT_EQ(n.columns(), 1);
       }},
      {"button columns 0", "kind=\"Button\" columns=\"0\"", "",
       [](const SceneNodeData& n) {
         // When the attribute is given, both fields apply the same lower bound, so 0 becomes 1 in
         // each.
         EXPECT_EQ(n.ui().columns, 1);
         EXPECT_EQ(n.columns(), 1);
       }},
      {"sprite width", "kind=\"Sprite\" width=\"100\"", "",
       [](const SceneNodeData& n) {
         // Width replaces just the x of the shape's size, leaving 32 for y. A sprite is no
         // interface node, so the interface size isn't touched, while the panel below gets the
         // width in both.
         EXPECT_EQ(n.shapeSize(), (Vec2{100, 32}));
         EXPECT_EQ(n.ui().size, (Vec2{0, 0}));
       }},
      {"panel width", "kind=\"Panel\" width=\"100\"", "",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.shapeSize().x, 100);
         EXPECT_EQ(n.ui().size.x, 100);
       }},
      {"patch margins, three", "kind=\"Panel\" patchMargins=\"4 4 8\"", "",
       [](const SceneNodeData& n) {
         // Missing margins at the end are 0; they are not copied from the ones given.
         EXPECT_EQ(n.ui().patchMargins, (Float4{4, 4, 8, 0}));
       }},
      {"patch margins, five", "kind=\"Panel\" patchMargins=\"1 2 3 4 5\"", "",
       [](const SceneNodeData& n) {
         // Values past the fourth are dropped.
         EXPECT_EQ(n.ui().patchMargins, (Float4{1, 2, 3, 4}));
       }},
      {"patch margins, number prefixes", "kind=\"Panel\" patchMargins=\"2px x 3\"", "",
       [](const SceneNodeData& n) {
         // Here a number may have trailing text, so 2px gives 2. The unreadable x becomes 0 but
         // keeps its place; skipping it would move 3 from the third margin to the second.
         EXPECT_EQ(n.ui().patchMargins, (Float4{2, 0, 3, 0}));
       }},
      {"patch margins on a sprite", "kind=\"Sprite\" patchMargins=\"4 4 8\"", "",
       [](const SceneNodeData& n) {
         // The attribute is taken on interface kinds such as Panel and passed over on a sprite.
         EXPECT_EQ(n.ui().patchMargins, (Float4{0, 0, 0, 0}));
       }},
      {"touch button radius", "kind=\"TouchButton\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.touch().radius, 40); }},
      {"joystick radius", "kind=\"VirtualJoystick\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.touch().radius, 64); }},
      {"touch radius 0.5", "kind=\"TouchButton\" touchRadius=\"0.5\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.touch().radius, 1); }},
      {"touch radius unreadable", "kind=\"TouchButton\" touchRadius=\"big\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.touch().radius, 40); }},
      {"deadzone 2", "deadzone=\"2\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.touch().deadzone, 0.95f); }},
      {"touch opacity -1", "touchOpacity=\"-1\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.touch().opacity, 0); }},
      {"spot angle 0", "spotAngle=\"0\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.light().angle, 1); }},
      {"spot angle 400", "spotAngle=\"400\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.light().angle, 359); }},
      {"effect screen layers absent", "", "", [](const SceneNodeData& n) { EXPECT_TRUE(n.effectScreenLayers()); }},
      {"effect screen layers 0", "effectScreenLayers=\"0\"", "",
       [](const SceneNodeData& n) { EXPECT_FALSE(n.effectScreenLayers()); }},
      {"speed 50", "speed=\"50\"", "",
       [](const SceneNodeData& n) {
         // Navigation and animation share this attribute. They part ways on negative values: the
         // next case raises the navigation speed to 0 but leaves -5 for the animator.
         EXPECT_EQ(n.nav().speed, 50);
         EXPECT_EQ(n.animator().speed, 50);
       }},
      {"speed -5", "speed=\"-5\"", "",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.nav().speed, 0);
         EXPECT_EQ(n.animator().speed, -5);
       }},
  });
}

// Mesh lists refer to each other by position, triangles to vertices and weights to bones. One
// unreadable entry in the vertices, triangles or weights therefore empties that whole list,
// because leaving out a single entry would shift everything after it.
TEST(NodeElement, LinesBonesMeshesDialogue) {
  const char* mesh = "kind=\"SkinnedMesh\"";
  RunCases({
      {"vertices", mesh, "<mesh vertices=\"0,0 10,0 10,10\"/>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.mesh().vertices.size(), 3u); }},
      {"vertices all or none", mesh, "<mesh vertices=\"0,0 10 10,10\"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().vertices.empty()); }},
      {"triangles", mesh, "<mesh vertices=\"0,0 1,0 1,1 0,1\" triangles=\"0,1,2 2,3,0\"/>",
       [](const SceneNodeData& n) {
         // Commas and spaces both separate numbers; the grouping in threes comes from the count
         // and not from where the spaces stand.
         EXPECT_EQ(n.mesh().triangles, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
       }},
      {"triangles not a multiple of 3", mesh, "<mesh vertices=\"0,0 1,0 1,1 0,1\" triangles=\"0,1,2 3\"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().triangles.empty()); }},
      {"triangles with an empty piece", mesh, "<mesh vertices=\"0,0 1,0 1,1\" triangles=\"0,,1,2\"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().triangles.empty()); }},
      {"triangles with spaces after commas", mesh, "<mesh vertices=\"0,0 1,0 1,1 0,1\" triangles=\"0, 1, 2 2 ,3 ,0\"/>",
       [](const SceneNodeData& n) {
         // White space beside a comma belongs to that comma and makes no empty piece, so this
         // reads the same as the compact form above.
         EXPECT_EQ(n.mesh().triangles, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
       }},
      {"triangles separated by white space only", mesh, "<mesh vertices=\"0,0 1,0 1,1\" triangles=\" 0\t1\n2 \"/>",
       [](const SceneNodeData& n) {
         EXPECT_EQ(n.mesh().triangles, (std::vector<int32_t>{0, 1, 2}));
       }},
      {"triangles with an empty piece between spaced commas", mesh,
       "<mesh vertices=\"0,0 1,0 1,1\" triangles=\"0, ,1,2\"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().triangles.empty()); }},
      {"triangles with a leading comma", mesh, "<mesh vertices=\"0,0 1,0 1,1\" triangles=\",0,1,2\"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().triangles.empty()); }},
      {"triangles with a trailing comma", mesh, "<mesh vertices=\"0,0 1,0 1,1\" triangles=\"0,1,2, \"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().triangles.empty()); }},
      {"bones keep empty names", mesh, "<mesh bones=\"hip, ,knee\"/>",
       [](const SceneNodeData& n) {
         // Unlike groups, blank names stay. Weights name a bone by its index, and dropping the
         // blank would turn knee from bone 2 into bone 1.
         EXPECT_EQ(n.mesh().bones, (std::vector<std::string>{"hip", "", "knee"}));
       }},
      {"bones blank", mesh, "<mesh bones=\"  \"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().bones.empty()); }},
      {"weights", mesh, "<mesh bones=\"a,b\" weights=\"0:1;0:0.5 1:0.5;\"/>",
       [](const SceneNodeData& n) {
         // Semicolons separate vertices and spaces separate the bone:weight pairs of one vertex.
         // The trailing semicolon opens a third, empty vertex, which gets the default record with
         // its four slots unused.
         ASSERT_EQ(n.mesh().weights.size(), 3u);
         EXPECT_EQ(n.mesh().weights[0], (VertexWeights{{0, -1, -1, -1}, {1, 0, 0, 0}}));
         EXPECT_EQ(n.mesh().weights[1], (VertexWeights{{0, 1, -1, -1}, {0.5f, 0.5f, 0, 0}}));
         EXPECT_EQ(n.mesh().weights[2], VertexWeights{});
       }},
      {"weights with a bad pair", mesh, "<mesh bones=\"a,b\" weights=\"0:1;0:0.5 1:x;\"/>",
       [](const SceneNodeData& n) { EXPECT_TRUE(n.mesh().weights.empty()); }},
      {"last mesh counts", mesh, "<mesh bones=\"a\"/><mesh bones=\"b\"/>",
       [](const SceneNodeData& n) { EXPECT_EQ(n.mesh().bones, (std::vector<std::string>{"b"})); }},
      {"ikBend negative", "ikBend=\"negative\"", "", [](const SceneNodeData& n) { EXPECT_FALSE(n.ik().bendPositive); }},
      {"ikBend Negative", "ikBend=\"Negative\"", "", [](const SceneNodeData& n) { EXPECT_TRUE(n.ik().bendPositive); }},
      {"ikBend positive", "ikBend=\"positive\"", "", [](const SceneNodeData& n) { EXPECT_TRUE(n.ik().bendPositive); }},
      {"ikLength 0", "ikLength=\"0\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.ik().length, 1); }},
      {"box width 5", "boxWidth=\"5\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.dialogueBox().size.x, 16); }},
      {"dialogue text size 2", "kind=\"DialogueBox\" textSize=\"2\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.dialogueBox().fontSize, 4); }},
      {"lifetime 0", "lifetime=\"0\"", "", [](const SceneNodeData& n) { EXPECT_EQ(n.line().lifetime, 0.01f); }},
      {"min distance 0", "minDistance=\"0\"", "",
       [](const SceneNodeData& n) { EXPECT_EQ(n.line().minDistance, 0.1f); }},
  });
}

// Sizes and indices taken from files are bounded before they are used.
// Only the total of a file's painted cells is bounded, with a checked
// multiply: a long strip reads whole, and a layer over the total refuses the
// file (Too_Large, the limit named) instead of reading as an empty layer that
// a re-save would write back.
TEST(NodeElementBounds, TileLayersCountAgainstTheFileTotal) {
  // A product that wraps could pass for a small layer. 2^32 x 2^32 is 2^64, which becomes 0 in 64
  // bits, and the square of 2^63 - 1 wraps to 1, so both overflow rows would look acceptable to an
  // unchecked multiply.
  struct Row {
    const char* what;
    const char* size;
    bool kept;
  } rows[] = {
      {"a 20000 x 12 side-scroller strip", "columns=\"20000\" rows=\"12\"", true},
      {"a tall strip past 16384 rows", "columns=\"1\" rows=\"100000\"", true},
      {"a square layer", "columns=\"2048\" rows=\"2048\"", true},
      {"exactly the file total", "columns=\"8192\" rows=\"4096\"", true},
      {"one row past the file total", "columns=\"8192\" rows=\"4097\"", false},
      {"product overflows 64 bits", "columns=\"9223372036854775807\" rows=\"9223372036854775807\"", false},
      {"0x forms overflow as well", "columns=\"0x100000000\" rows=\"0x100000000\"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ReadWarnings w;
    SceneData s;
    ProjectError e = SceneData_Parse(
        std::string("<scene><node kind=\"TileMap\" name=\"tm\"><tiles layer=\"L\" ") + r.size + "/></node></scene>", s,
        &w);
    // A kept layer must come through whole and without a warning; a refused one fails the entire
    // file, not just the layer.
    if (r.kept) {
      ASSERT_EQ(e, ProjectError::None);
      const TileLayerData& t = s.nodes.at(0).tilemap().painted.at(0);
      EXPECT_GT(t.columns, 0);
      // One entry per cell, in agreement with the stored size: code that indexes by row and column
      // relies on this.
      EXPECT_EQ(t.tiles.size(), static_cast<size_t>(t.columns * t.rows));
      EXPECT_TRUE(w.empty());
    } else {
      EXPECT_EQ(e, ProjectError::Too_Large);
      EXPECT_EQ(s, SceneData{});
      // `back()` on an empty list is undefined, so the size is asserted first. The refusal is the
      // last warning and has to hold both the limit and the node's name.
      ASSERT_FALSE(w.empty());
      EXPECT_NE(w.back().find(std::to_string(kMaxSceneTileCells)), std::string::npos) << w.back();
      EXPECT_NE(w.back().find("tm"), std::string::npos) << w.back();
    }
  }
  // Many layers each under the total still share one budget per file.
  std::string many;
  // Each layer has 2048 x 2048 = 4194304 cells. Nine make 37748736, above the total of 8192 x 4096
  // = 33554432 from the table.
  for (int i = 0; i < 9; i++) many += "<tiles columns=\"2048\" rows=\"2048\"/>";
  SceneData s;
  EXPECT_EQ(SceneData_Parse("<scene><node kind=\"TileMap\">" + many + "</node></scene>", s), ProjectError::Too_Large);
  // The text is nine equal pieces, so this cuts off exactly the last one. Eight layers come to
  // 33554432 cells, just the total, which is still accepted.
  many.resize(many.size() / 9 * 8);
  EXPECT_EQ(SceneData_Parse("<scene><node kind=\"TileMap\">" + many + "</node></scene>", s), ProjectError::None);
}

// Out-of-range indices drop the entry that holds them, in contrast to unreadable text, which
// empties the whole list.
TEST(NodeElementBounds, MeshIndicesOutOfRangeAreDropped) {
  ReadWarnings w;
  // With three vertices the valid indices are 0 to 2, so the triangles holding 3 and -1 go. With
  // one bone the single valid index is 0, so the pairs for bones 1 and -2 go.
  SceneNodeData n = Node("kind=\"SkinnedMesh\" name=\"Cape\"",
                         "<mesh vertices=\"0,0 1,0 1,1\" triangles=\"0,1,2 0,1,3 -1,0,1\" bones=\"a\" "
                         "weights=\"0:1 1:0.5;-2:1 0:0.5;0:1\"/>",
                         &w);
  EXPECT_EQ(n.mesh().triangles, (std::vector<int32_t>{0, 1, 2}));
  ASSERT_EQ(n.mesh().weights.size(), 3u);
  EXPECT_EQ(n.mesh().weights[0], (VertexWeights{{0, -1, -1, -1}, {1, 0, 0, 0}}));
  // The dropped pair was the first of this vertex, and its slot stays unused with weight 0 while
  // the good pair remains in the second slot. Weights aren't scaled up to make up for the loss.
  EXPECT_EQ(n.mesh().weights[1], (VertexWeights{{-1, 0, -1, -1}, {0, 0.5f, 0, 0}}));
  // Two triangles and two bone pairs were dropped, yet there are two warnings, so they don't come
  // one per entry.
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NE(w[0].find("Cape"), std::string::npos);
}

// A triangle list that can't be read, or whose numbers don't come in
// threes, leaves the mesh without triangles (it draws nothing): the reader
// says so, naming the node, where it used to say nothing.
TEST(NodeElementBounds, AnUnreadableTriangleListIsReported) {
  // The eleven numbers include 99 and -5, which are out of range, but the count is what gets
  // reported, and it is the single warning. The fraction and 4294967296, which is 2^32, count as
  // unreadable because a vertex number is a whole number of 32 bits.
  struct Row {
    const char* what;
    const char* triangles;
    const char* warning;  // the part after the node's name; empty: none
  } rows[] = {
      {"three whole numbers", "0,1,2", ""},
      {"eleven numbers", "0,1,2 0,2,99 -5,1,2 0,1", "the mesh's triangles don't come in threes"},
      {"an empty piece", "0,,1,2", "the mesh's triangles can't be read (vertex numbers between commas)"},
      {"a fraction", "0,1,2.5", "the mesh's triangles can't be read (vertex numbers between commas)"},
      {"past 32 bits", "0,1,4294967296", "the mesh's triangles can't be read (vertex numbers between commas)"},
  };
  for (const Row& r : rows) {
    ReadWarnings w;
    SceneNodeData n = Node("kind=\"SkinnedMesh\" name=\"Cape\"",
                           std::string("<mesh vertices=\"0,0 1,0 1,1\" triangles=\"") + r.triangles + "\"/>", &w);
    // Tests the first character: an empty text stands for a list that reads without complaint.
    if (!*r.warning) {
      // The list holds vertex numbers and not triangles, so 3 means one triangle.
      EXPECT_EQ(n.mesh().triangles.size(), 3u) << r.what;
      EXPECT_EQ(w.size(), 0u) << r.what;
      continue;
    }
    EXPECT_TRUE(n.mesh().triangles.empty()) << r.what;
    ASSERT_EQ(w.size(), 1u) << r.what;
    EXPECT_NE(w[0].find("Cape"), std::string::npos) << r.what << ": " << w[0];
    EXPECT_NE(w[0].find(r.warning), std::string::npos) << r.what << ": " << w[0];
  }
}

// A bone index is checked against the bone list as read, before it is kept in
// 32 bits: 2^32 must not wrap to bone 0, nor 2^32 - 1 to the unused -1.
TEST(NodeElementBounds, BoneIndicesBeyond32BitsAreDropped) {
  // Cut to 32 bits, 4294967297 and -4294967295 would both become 1, a bone that exists here, and
  // 4294967295 would become -1. With two bones, 2 is the first index past the list. -1 itself is
  // accepted as the mark of an unused slot.
  struct Row {
    const char* index;
    bool kept;
  } rows[] = {
      {"1", true},           {"4294967296", false},  {"4294967297", false},
      {"4294967295", false}, {"-4294967295", false}, {"0x1_0000_0000", false},
      {"2", false},          {"-1", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    ReadWarnings w;
    // The first pair, 0:0.25, is valid in every row, so it shows that dropping the second pair
    // leaves its neighbour alone.
    SceneNodeData n =
        Node("kind=\"SkinnedMesh\"",
             std::string("<mesh vertices=\"0,0\" bones=\"a,b\" weights=\"0:0.25 ") + r.index + ":0.75\"/>", &w);
    ASSERT_EQ(n.mesh().weights.size(), 1u);
    const VertexWeights& vw = n.mesh().weights[0];
    EXPECT_EQ(vw.bones[0], 0);
    if (r.kept) {
      // Two rows are kept, "1" and "-1", so anything but "1" has to give -1. The written weight
      // stays even on the slot marked unused, and there is no warning.
      EXPECT_EQ(vw.bones[1], std::string(r.index) == "1" ? 1 : -1);
      EXPECT_EQ(vw.weights[1], 0.75f);
      EXPECT_TRUE(w.empty());
    } else {
      // A dropped pair looks like a slot that was never filled, index -1 and weight 0; the warning
      // is what tells it apart.
      EXPECT_EQ(vw.bones[1], -1);
      EXPECT_EQ(vw.weights[1], 0);
      ASSERT_EQ(w.size(), 1u);
      EXPECT_NE(w[0].find("bone out of range"), std::string::npos);
    }
  }
}

// The reader keeps every item: how many a live menu shows is the scene
// builder's business, and the editor must not lose items on load and save.
TEST(NodeElementBounds, MenuItemsPastWhatAMenuShowsAreKept) {
  std::string items;
  for (int i = 0; i < 40; i++) items += "<item label=\"L" + std::to_string(i) + "\" action=\"quit\"/>";
  ReadWarnings w;
  SceneNodeData n = Node("kind=\"Menu\" name=\"M\"", items, &w);
  ASSERT_EQ(n.items().size(), 40u);
  // The last label shows that the items kept their order as well as their number.
  EXPECT_EQ(n.items().back().label, "L39");
  EXPECT_TRUE(w.empty());
}

// Parents that come from nesting point at an earlier node, so the bad ones are set by hand here
// and the check is called directly. A node with a bad parent is kept and moved to the top level
// instead of being removed.
TEST(NodeElementBounds, ParentIndexOutOfRangeIsTopLevel) {
  SceneData s;
  s.nodes.resize(4);
  s.nodes[0].parent = -1;
  s.nodes[1].parent = 0;
  s.nodes[2].parent = 7;  // beyond the list
  s.nodes[3].parent = 3;  // itself
  // The list now has five nodes, so 7 is still beyond its end. The new node gets a negative parent
  // other than -1, the one negative value that is valid.
  s.nodes.push_back({});
  s.nodes[4].parent = -9;
  ReadWarnings w;
  SceneData_CheckParents(s, &w);
  std::vector<int64_t> parents;
  for (auto& n : s.nodes) parents.push_back(n.parent);
  // Nodes 2, 3 and 4 are changed and each gives a warning. Node 0 already had -1, which is no
  // error and adds none.
  EXPECT_EQ(parents, (std::vector<int64_t>{-1, 0, -1, -1, -1}));
  EXPECT_EQ(w.size(), 3u);
}

// A chain of `levels` nodes, the deepest an animator with a clip, a track
// and a key below it (the deepest a node's own elements go).
static std::string nodeChain(int levels) {
  std::string text = "<scene formatVersion=\"13\">";
  // These are the wrappers; with the animator below them the chain has `levels` nodes, so `levels`
  // must be at least 1. The second loop closes the same number again.
  for (int i = 0; i < levels - 1; i++) text += "<node name=\"D" + std::to_string(i) + "\">";
  text +=
      "<node kind=\"Animator\" name=\"Last\"><clip name=\"c\" length=\"1\"><track property=\"x\">"
      "<key time=\"0\" value=\"1\"/></track></clip></node>";
  for (int i = 0; i < levels - 1; i++) text += "</node>";
  return text + "</scene>";
}

TEST(NodeElementBounds, DeepNodeNestingIsInvalidNotACrash) {
  std::string deep;
  // The tags are left open, so the text is invalid at any depth. What counts is that the reader
  // returns an error without using up the call stack.
  for (int i = 0; i < 100000; i++) deep += "<node>";
  SceneData s;
  EXPECT_EQ(SceneData_Parse("<scene>" + deep, s), ProjectError::Invalid_XML);
  // Long chains (bones, ropes) read without recursion, either way, up to the
  // depth the editor writes with every node's own elements below it.
  for (int levels : {250, 1000, kSceneMaxNodeDepth}) {
    const std::string text = nodeChain(levels);
    // The quick pass nests 256 deep itself; deeper texts take the full way.
    XmlDoc doc;
    // The deepest path is the scene, the nodes, then clip, track and key, which makes levels + 4.
    // At 250 levels that is 254 and the quick pass takes it; at 1000 it is 1004 and it declines.
    EXPECT_EQ(XmlDoc_ParseQuick(text, doc, "node", nullptr), levels + 4 <= 256) << levels << " levels";
    for (bool quick : {true, false}) {
      SCOPED_TRACE(std::to_string(levels) + (quick ? " quick" : " full"));
      ASSERT_EQ(quick ? SceneData_Parse(text, s) : SceneDocument_ParseFullWay(text, s, nullptr, false),
                ProjectError::None);
      ASSERT_EQ(s.nodes.size(), static_cast<size_t>(levels));
      // The last node has index levels - 1 and its parent is the one just before it, as each node
      // in the chain has a single child node.
      EXPECT_EQ(s.nodes.back().parent, levels - 2);
      EXPECT_EQ(s.nodes.back().animator().clips[0].tracks[0].keys.size(), 1u);
    }
  }
  // Well-formed text nested past the readers' bound is refused, and the
  // reason is named.
  const std::string over = nodeChain(kXmlMaxDepth);
  EXPECT_EQ(SceneData_Parse(over, s), ProjectError::Invalid_XML);
  // The record still held the deepest chain from the loop above, so this also shows that a refusal
  // clears it.
  EXPECT_TRUE(s.nodes.empty());
  EXPECT_NE(Xml_ErrorText(over).find("elements nested too deeply"), std::string::npos) << Xml_ErrorText(over);
}

// The tables are indexed by the enum's value, so their rows must stay in the enum's order. The
// fixed counts fail when an enumerator is added or removed, a reminder to look at the tables as
// well.
TEST(SceneRecords, KindTablesAndRelease) {
  EXPECT_EQ(SCENE_NODE_KINDS[static_cast<int>(SceneNodeKind::Trail2D)].category, SceneNodeCategory::Graphics);
  EXPECT_EQ(SCENE_NODE_CATEGORY_NAMES[static_cast<int>(SceneNodeCategory::UI)], "User interface");
  EXPECT_EQ(Enum_Count<SceneNodeKind>(), 45u);
  EXPECT_EQ(Enum_Count<Key>(), 104u);
  SceneData empty;
  // Releasing a record that was never filled changes nothing.
  SceneData_Destroy(empty);
  EXPECT_EQ(empty, SceneData{});
  SceneData full;
  ASSERT_EQ(LoadSceneFile(ambervane::test::FixturePath("project/scenes/all_kinds.scene.xml"), full),
            ProjectError::None);
  SceneData_Destroy(full);
  // After release a record equals a new one in every compared field, so it can be filled again.
  EXPECT_EQ(full, SceneData{});
}

// The cell values include some with the top bit set, which would come back changed if any step
// treated them as signed or narrowed them.
TEST(TileLayer, EncodeDecodeRoundTrip) {
  std::vector<uint32_t> cells{0, 1, 0x80000005u, 0xFFFFFFFFu, 42};
  std::string text = TileLayer_Encode(cells);
  // The text doesn't carry a cell count, so the caller passes the one it expects. Asking for fewer
  // cells cuts the list, and asking for more fills up with 0.
  EXPECT_EQ(TileLayer_Decode(text, cells.size()), cells);
  EXPECT_EQ(TileLayer_Decode(text, 2), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(TileLayer_Decode("", 3), (std::vector<uint32_t>{0, 0, 0}));
  // The round trip alone would still pass if both directions changed together; this fixed text
  // pins the format that saved files use.
  EXPECT_EQ(TileLayer_Encode({1, 2}), "AQAAAAIAAAA=");
}

// Reading into a record that holds an earlier read reuses its node records:
// nothing of the earlier scene may show through, whatever it held.
TEST(SceneDocument, ReadingIntoAnEarlierReadEqualsAFreshRead) {
  const std::string full = ambervane::test::ReadFixture("project/scenes/all_kinds.scene.xml");
  const std::string component = ambervane::test::ReadFixture("project/components/enemy.component.xml");
  // Every third round adds a node with a nested one, so 60 rounds give 20 x 2 + 40 = 80 nodes of
  // plain kinds. Few fields are set on them, which makes leftovers from a richer earlier read easy
  // to see.
  std::string plain = "<scene formatVersion=\"13\">";
  for (int i = 0; i < 60; i++)
    plain += i % 3 == 0 ? "<node kind=\"Node2D\"><node/></node>" : "<node kind=\"Label\" name=\"L\"/>";
  plain += "</scene>";
  const std::string fewer = "<scene formatVersion=\"13\" name=\"Few\"><node kind=\"Sprite\" x=\"1\"/></scene>";
  // There is no version, so this is converted as a legacy scene: the child at 15 below a parent at
  // 10 ends at 5. That step must give the same result on reused records.
  const std::string legacy = "<scene name=\"Old\"><node x=\"10\"><node x=\"15\"/></node></scene>";
  struct Step {
    // Points at the strings above, which have to outlive the table.
    const std::string* text;
    bool component;
  };
  const std::vector<std::vector<Step>> orders = {
      {{&full, false}, {&plain, false}},  {{&full, false}, {&fewer, false}},    {{&plain, false}, {&full, false}},
      {{&full, false}, {&full, false}},   {{&full, false}, {&component, true}}, {{&component, true}, {&full, false}},
      {{&full, false}, {&legacy, false}},
  };
  for (size_t k = 0; k < orders.size(); k++) {
    SCOPED_TRACE(k);
    // Declared outside the step loop so that it carries over from one step to the next, while the
    // record it is compared with is new each time.
    SceneData reused;
    for (const Step& step : orders[k]) {
      SceneData fresh;
      ReadWarnings wr, wf;
      ProjectError er =
          step.component ? ParseComponent(*step.text, reused, &wr) : SceneData_Parse(*step.text, reused, &wr);
      ProjectError ef =
          step.component ? ParseComponent(*step.text, fresh, &wf) : SceneData_Parse(*step.text, fresh, &wf);
      ASSERT_EQ(er, ProjectError::None);
      ASSERT_EQ(ef, ProjectError::None);
      EXPECT_EQ(wr, wf);
      // Stops before the loop below, which indexes both lists by the fresh one's size.
      ASSERT_EQ(reused.nodes.size(), fresh.nodes.size());
      // Comparing node by node names the index that differs; the whole comparison after it also
      // covers the settings and the name.
      for (size_t i = 0; i < fresh.nodes.size(); i++) EXPECT_EQ(reused.nodes[i], fresh.nodes[i]) << "node " << i;
      EXPECT_EQ(reused, fresh);
    }
  }
  // A failed read leaves the record empty, even after a full one.
  SceneData s;
  ASSERT_EQ(SceneData_Parse(full, s), ProjectError::None);
  EXPECT_EQ(SceneData_Parse("<scene><node a='1' a='2'/></scene>", s), ProjectError::Invalid_XML);
  EXPECT_EQ(s, SceneData{});
  // The record is filled again because the first failure has just emptied it; otherwise the second
  // check would prove nothing.
  ASSERT_EQ(SceneData_Parse(full, s), ProjectError::None);
  EXPECT_EQ(SceneData_Parse("<component/>", s), ProjectError::Wrong_Root);
  EXPECT_EQ(s, SceneData{});
}

// The node reader looks for repeated attributes of node elements itself
// while it reads them (the parse leaves those to it): every repeat is still
// refused as not well-formed, before any other refusal, with no warning and
// an empty record, wherever in the file it is.
TEST(SceneDocument, RepeatedAttributesAreRefusedWhereverTheyAre) {
  // These are 40 different names that no field reads. The row that uses them repeats k3 after all
  // of them, so an early name must still be remembered once the list has grown past 32.
  std::string manyNames;
  for (int i = 0; i < 40; i++) manyNames += " k" + std::to_string(i) + "=\"1\"";
  std::string manyNodes;
  // Fills the file up to its node limit, so the one further node in that row is both over the
  // limit and malformed. The malformed text has to win.
  for (size_t i = 0; i < kMaxSceneNodes; i++) manyNodes += "<node/>";
  const std::string v = " formatVersion=\"13\"";
  struct Row {
    const char* what;
    std::string text;
    bool component = false;
  };
  const Row rows[] = {
      {"a field's attribute", "<scene" + v + "><node kind=\"Sprite\" x=\"1\" x=\"2\"/></scene>"},
      {"a pair's second attribute", "<scene" + v + "><node y=\"1\" x=\"1\" y=\"2\"/></scene>"},
      {"the kind", "<scene" + v + "><node kind=\"Sprite\" kind=\"Label\"/></scene>"},
      {"the name", "<scene" + v + "><node name=\"a\" x=\"1\" name=\"b\"/></scene>"},
      {"the base kind", "<scene" + v + "><node kind=\"Mine\" baseKind=\"Sprite\" baseKind=\"Label\"/></scene>"},
      {"an attribute no field reads", "<scene" + v + "><node foo=\"1\" x=\"1\" foo=\"2\"/></scene>"},
      {"past the 32nd unknown name", "<scene" + v + "><node" + manyNames + " k3=\"2\"/></scene>"},
      {"a nested node", "<scene" + v + "><node><node><node x=\"1\" x=\"1\"/></node></node></scene>"},
      {"a node the reader skips", "<scene" + v + "><node><foo><node x=\"1\" x=\"1\"/></foo></node></scene>"},
      {"the root", "<scene" + v + " name=\"a\" name=\"b\"><node/></scene>"},
      {"a child element", "<scene" + v + "><node><script name=\"a\" name=\"b\"/></node></scene>"},
      {"a component's node", "<component><node/><node y=\"1\" y=\"2\"/></component>", true},
      {"after a refused tile layer",
       "<scene" + v +
           "><node kind=\"TileMap\"><tiles columns=\"100000\" rows=\"100000\"/></node><node x=\"1\" x=\"2\"/></scene>"},
      {"after a node that warns",
       "<scene" + v +
           "><node kind=\"SkinnedMesh\"><mesh vertices=\"0,0\" triangles=\"0,0,5\"/></node><node x=\"1\" "
           "x=\"2\"/></scene>"},
      {"past the node limit", "<scene" + v + ">" + manyNodes + "<node x=\"1\" x=\"2\"/></scene>"},
  };
  const std::string full = ambervane::test::ReadFixture("project/scenes/all_kinds.scene.xml");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Runs each row on a new record and on one that already holds a full scene, as the record must
    // end up empty in both cases.
    for (bool reuse : {false, true}) {
      SceneData s;
      if (reuse) { ASSERT_EQ(SceneData_Parse(full, s), ProjectError::None); }
      ReadWarnings w;
      ProjectError e = r.component ? ParseComponent(r.text, s, &w) : SceneData_Parse(r.text, s, &w);
      EXPECT_EQ(e, ProjectError::Invalid_XML);
      // Some rows have an earlier node that would warn or be refused by itself. Those messages
      // must not remain once the file turns out not to be well-formed.
      EXPECT_EQ(w, ReadWarnings{});
      EXPECT_EQ(s, SceneData{});
    }
  }
  // The same names on different elements, and names alike in length and
  // ends, are no repeat.
  SceneData s;
  // `x` appears once on each of four elements, which is allowed. `aab` and `acb` have the same
  // length, first and last letter, so a comparison that stopped at those would wrongly see a
  // repeat.
  EXPECT_EQ(
      SceneData_Parse("<scene" + v + " x=\"1\"><node x=\"1\" y=\"2\"><node x=\"3\" ab=\"1\" aab=\"1\" acb=\"2\"/>" +
                          "<script x=\"1\" name=\"n\"/></node></scene>",
                      s),
      ProjectError::None);
  ASSERT_EQ(s.nodes.size(), 2u);
  EXPECT_EQ(s.nodes[1].position.x, 3);
}

// A node's attributes are read after its kind whatever their order: a kind
// written first lets the reader take the rest as they come, any other order
// makes them wait for the end of the element. Both give the same records,
// warnings and refusals.
TEST(SceneDocument, AttributeOrderDoesNotChangeTheRecord) {
  // Every node element's attributes in the reverse order (the kind last).
  auto reversed = [](const std::string& text) {
    pugi::xml_document doc;
    // The conversion of white space in attribute values is switched off, so tabs and line breaks
    // come through as they are and the rewritten text differs in order alone.
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_wconv_attribute));
    // An explicit stack replaces recursion. The order in which elements are visited doesn't
    // matter, because each one is changed in place.
    std::vector<pugi::xml_node> stack{doc.document_element()};
    while (!stack.empty()) {
      pugi::xml_node e = stack.back();
      stack.pop_back();
      if (std::string_view(e.name()) == "node") {
        std::vector<std::pair<std::string, std::string>> attrs;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
          attrs.emplace_back(a.name(), a.value());
        // The pairs were copied out first, because removing the attributes invalidates what they
        // pointed to. They are then added again from last to first; the loop tests before it
        // decrements, as an unsigned index can't go below 0.
        e.remove_attributes();
        for (size_t k = attrs.size(); k-- > 0;) e.append_attribute(attrs[k].first.c_str()) = attrs[k].second.c_str();
      }
      for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) stack.push_back(c);
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
  };
  std::vector<std::string> texts = {
      ambervane::test::ReadFixture("project/scenes/all_kinds.scene.xml"),
      test_support::read_file(test_support::fixture_path("editor/save_as_golden/scenes/Level 1.scene.xml")),
      "<scene formatVersion=\"13\"><node kind=\"TouchButton\" radius=\"7\"/><node kind=\"TouchButton\"/>"
      "<node kind=\"Mine\" baseKind=\"TouchButton\" radius=\"3\"/><node kind=\"Mine\" baseKind=\"Panel\" "
      "patchMargins=\"1 2 3 4\" x=\"1\"/><node kind=\"\" x=\"2\" name=\"n\"/><node x=\"3\"/><node kind=\"Panel\" "
      "patchMargins=\"1 2\" kind2=\"x\" groups=\"a,b\"/></scene>",
  };
  for (const std::string& text : texts) {
    ASSERT_FALSE(text.empty());
    // Reversing twice restores the order but still goes through pugixml's load and save. If that
    // text fails as well, the rewriting is at fault and not the order.
    for (const std::string& other : {reversed(text), reversed(reversed(text))}) {
      SceneData a, b;
      ReadWarnings wa, wb;
      ASSERT_EQ(SceneData_Parse(text, a, &wa), ProjectError::None);
      ASSERT_EQ(SceneData_Parse(other, b, &wb), ProjectError::None);
      // The warnings are compared as whole lists, so their wording and order must not depend on
      // the attribute order either.
      EXPECT_EQ(wa, wb);
      ASSERT_EQ(a.nodes.size(), b.nodes.size());
      for (size_t i = 0; i < a.nodes.size(); i++) EXPECT_EQ(a.nodes[i], b.nodes[i]) << "node " << i;
    }
  }
  // A list over the file's budget stops the reading of the node's
  // attributes, but a repeat after it is still found first, in either order.
  std::string many(kMaxListItems, ',');
  // A list of kMaxListItems commas splits into one piece more than the budget allows. All pieces
  // are blank, so they count against the budget even though groups would drop them.
  for (const char* node : {"<node kind=\"Sprite\" groups=\"%\" x=\"1\" x=\"2\"/>",
                           "<node groups=\"%\" kind=\"Sprite\" x=\"1\" x=\"2\"/>"}) {
    std::string element = node;
    // The percent sign marks where the long list goes; it occurs once in each template, so the
    // first match is the right one.
    element.replace(element.find('%'), 1, many);
    SceneData s;
    ReadWarnings w;
    EXPECT_EQ(SceneData_Parse("<scene formatVersion=\"13\">" + element + "</scene>", s, &w), ProjectError::Invalid_XML);
    EXPECT_EQ(w, ReadWarnings{});
  }
  // The same elements without the repeated `x` are refused for their size. This proves that the
  // list in the loop above was really over the budget, and that the repeat took precedence there.
  for (const char* node :
       {"<node kind=\"Sprite\" groups=\"%\" x=\"1\"/>", "<node groups=\"%\" kind=\"Sprite\" x=\"1\"/>"}) {
    std::string element = node;
    element.replace(element.find('%'), 1, many);
    SceneData s;
    ReadWarnings w;
    EXPECT_EQ(SceneData_Parse("<scene formatVersion=\"13\">" + element + "</scene>", s, &w), ProjectError::Too_Large);
  }
}

// An attribute name one byte off a name the reader knows (in any place, or
// one byte longer) is an unknown attribute: the node reads as without it.
TEST(SceneDocument, NamesOneByteOffAreUnknown) {
  const std::string full = ambervane::test::ReadFixture("project/scenes/all_kinds.scene.xml");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(full.data(), full.size(), pugi::parse_default & ~pugi::parse_wconv_attribute));
  // Puts a copy of one node, without its child elements, into a small scene of its own. Both sides
  // of a comparison go through here, so whatever this leaves out is missing from both.
  auto read = [](pugi::xml_node node) {
    pugi::xml_document one;
    pugi::xml_node scene = one.append_child("scene");
    scene.append_attribute("formatVersion") = "13";
    scene.append_copy(node).remove_children();
    std::ostringstream out;
    one.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    SceneData s;
    EXPECT_EQ(SceneData_Parse(out.str(), s), ProjectError::None) << out.str();
    return s;
  };
  // Counts the comparisons, so that a fixture with no nodes or attributes can't let the test pass
  // without having checked anything.
  size_t tried = 0;
  for (pugi::xml_node e : doc.document_element().children("node")) {
    std::vector<std::string> names;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) names.emplace_back(a.name());
    for (const std::string& name : names) {
      pugi::xml_document without;
      pugi::xml_node w = without.append_copy(e);
      // The expected record comes from the same node with the attribute taken out, which is what
      // an unknown name should amount to.
      w.remove_attribute(name.c_str());
      const SceneData want = read(w);
      // For a name of n letters this gives n + 1 variants. `kind` yields kindQ, Qind, kQnd, kiQd
      // and kinQ; where the letter is already Q, R is used so that the name really changes.
      std::vector<std::string> offs{name + "Q"};
      for (size_t k = 0; k < name.size(); k++) {
        std::string off = name;
        off[k] = off[k] == 'Q' ? 'R' : 'Q';
        offs.push_back(off);
      }
      for (const std::string& off : offs) {
        pugi::xml_document changed;
        pugi::xml_node c = changed.append_copy(e);
        // Renaming in place keeps the value and the position among the other attributes, so the
        // name is the one difference.
        c.attribute(name.c_str()).set_name(off.c_str());
        EXPECT_EQ(read(c), want) << name << " -> " << off;
        tried++;
      }
    }
  }
  EXPECT_GT(tried, 500u);
}

// An attribute no node kind has is passed over, and a save would leave it
// out: one warning for the file says so, naming the first few with their
// nodes, whichever way the document was parsed. Known names of other kinds
// (a sprite's width) are no such attribute.
TEST(SceneReader, AttributesNoKindHasAreNamedInOneWarning) {
  std::string body =
      "<node kind=\"HoloEmitter\" name=\"Future\" x=\"1\" power=\"9\"/>"
      "<node kind=\"Label\" name=\"Title\" glow=\"3\" text=\"A\"/>"
      "<node kind=\"Sprite\" name=\"Plain\" width=\"4\"/>";
  // Each of these six nodes has two unknown attributes, to show how the warning counts when a node
  // has more than one.
  for (int i = 0; i < 6; i++)
    body += "<node kind=\"Node2D\" name=\"N" + std::to_string(i) + "\" shine=\"1\" dim=\"2\"/>";
  for (bool quick : {true, false}) {
    SCOPED_TRACE(quick ? "quick way" : "full way");
    ReadWarnings w;
    SceneData s;
    const std::string text = "<scene formatVersion=\"13\">" + body + "</scene>";
    ASSERT_EQ(quick ? SceneData_Parse(text, s, &w) : SceneDocument_ParseFullWay(text, s, &w, false),
              ProjectError::None);
    ASSERT_EQ(s.nodes.size(), 9u);
    // The known attributes beside the unknown ones are still read, here a name and, on the custom
    // kind, a position.
    EXPECT_EQ(s.nodes[1].name, "Title");
    EXPECT_EQ(s.nodes[0].position.x, 1.0f);
    // Eight nodes have unknown attributes. The warning names five of them, each with its first
    // such attribute, and counts the other three, N3 to N5, as nodes; `dim` is therefore not
    // mentioned at all.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(
        w[0],
        "attributes that no node kind has are passed over, and saving the scene leaves them out: power on Future, "
        "glow on Title, shine on N0, shine on N1, shine on N2, and on 3 more nodes");
  }
  ReadWarnings none;
  SceneData s;
  ASSERT_EQ(
      SceneData_Parse("<scene formatVersion=\"13\"><node kind=\"Sprite\" name=\"S\" width=\"4\"/></scene>", s, &none),
      ProjectError::None);
  // A file whose attributes are all known to some kind gives no warning at all, not even an empty
  // one.
  EXPECT_TRUE(none.empty());
}
