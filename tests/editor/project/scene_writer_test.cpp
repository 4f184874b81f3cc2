// Scene writer: document frame, nesting, child elements and node attributes.
#include "editor/project/scene_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/formats/scene_reader.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

// Stands before the root element in each whole document compared here. The tests wrap it in
// std::string first, because two character pointers can't be joined with +.
static const char* DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The start tag writeNode gives a node (without the closing "/>").
static std::string tag(const NodeDef& n) {
  XmlWriter w;
  writeNode(w, n);
  // The result is built as a string of its own, since the writer is a local that ends with this
  // call.
  return std::string(Xml_Text(w));
}

// The name is fixed to Main, which the expected root tags repeat. A node's parent index counts
// positions in the list passed in, so the order of the nodes matters to callers.
static SceneDef sceneOf(std::vector<NodeDef> nodes) {
  SceneDef s;
  s.name = "Main";
  s.nodes = std::move(nodes);
  return s;
}

TEST(SceneWriter, EmptySceneAndComponent) {
  // A root without nodes still gets an opening and a closing tag on lines of their own, unlike a
  // childless node, which closes itself with "/>".
  SceneDef s = sceneOf({});
  EXPECT_EQ(SceneToXML(s), std::string(DECL) + "<scene formatVersion=\"13\" name=\"Main\">\n</scene>\n");
  // A component path alone turns the root element into <component>; the path itself is not
  // written. Lighting and gravity are switched on to show that a component's root leaves scene
  // settings out.
  s.component = "components/c.component.xml";
  s.settings.lighting = true;
  s.settings.hasGravity = true;
  EXPECT_EQ(SceneToXML(s), std::string(DECL) + "<component formatVersion=\"13\" name=\"Main\">\n</component>\n");
}

TEST(SceneWriter, SceneSettings) {
  struct Row {
    const char* what;
    // A plain function pointer, so the lambdas in the rows can't capture anything: whatever an
    // edit needs must come in through its parameter.
    void (*edit)(ambervane::SceneSettings&);
    const char* attrs;
  };
  // Layer numbers start at 1 while bits start at 0: 0b10010 has bits 1 and 4 set, which gives "2
  // 5".
  const Row rows[] = {
      {"screen layers 2 and 5", [](ambervane::SceneSettings& s) { s.screenLayers = 0b10010; }, " screenLayers=\"2 5\""},
      {"background",
       [](ambervane::SceneSettings& s) {
         // An opaque colour is written with six digits. An alpha below 255 adds two more, as the
         // ambient row further down shows.
         s.hasBackground = true;
         s.background = {255, 0, 0, 255};
       },
       " background=\"#ff0000\""},
      {"lighting with transparent ambient",
       [](ambervane::SceneSettings& s) {
         // Alpha 0 is what leaves the ambient colour out here; its other channels are not zero.
         s.lighting = true;
         s.ambient = {10, 10, 10, 0};
       },
       " lighting=\"true\""},
      {"lighting with ambient",
       [](ambervane::SceneSettings& s) {
         // Each channel becomes two hex digits: 10, 20, 30, 40 gives 0a, 14, 1e, 28.
         s.lighting = true;
         s.ambient = {10, 20, 30, 40};
       },
       " lighting=\"true\" ambient=\"#0a141e28\""},
      {"ambient without lighting",
       [](ambervane::SceneSettings& s) {
         // The same visible colour as in the row above, but with lighting off the ambient value is
         // dropped from the text.
         s.ambient = {10, 20, 30, 40};
       },
       ""},
      {"body shadows and gravity",
       [](ambervane::SceneSettings& s) {
         // With hasGravity set both halves are written, even the zero one, so gravityX="0" appears
         // beside gravityY.
         s.bodyShadows = true;
         s.hasGravity = true;
         s.gravity = {0, 500};
       },
       " bodyShadows=\"true\" gravityX=\"0\" gravityY=\"500\""},
  };
  for (const auto& r : rows) {
    // Each row starts from a fresh scene, so an edit can't leak into the next row's expected text.
    SceneDef s = sceneOf({});
    r.edit(s.settings);
    EXPECT_EQ(SceneToXML(s),
              std::string(DECL) + "<scene formatVersion=\"13\" name=\"Main\"" + r.attrs + ">\n</scene>\n")
        << r.what;
  }
}

TEST(SceneWriter, Nesting) {
  // The last argument is the parent's index in this list, -1 for none. C hangs under B and B under
  // A, so D, which goes back to parent 0, has to close B first. E names parent 7 in a list of five
  // nodes and is written at the top level.
  SceneDef s =
      sceneOf({NodeDef_Make("A", K::Node2D, -1), NodeDef_Make("B", K::Node2D, 0), NodeDef_Make("C", K::Node2D, 1),
               NodeDef_Make("D", K::Node2D, 0), NodeDef_Make("E", K::Node2D, 7)});
  EXPECT_EQ(SceneToXML(s), std::string(DECL) +
                               "<scene formatVersion=\"13\" name=\"Main\">\n"
                               "\t<node kind=\"Node2D\" name=\"A\" x=\"0\" y=\"0\">\n"
                               "\t\t<node kind=\"Node2D\" name=\"B\" x=\"0\" y=\"0\">\n"
                               "\t\t\t<node kind=\"Node2D\" name=\"C\" x=\"0\" y=\"0\"/>\n"
                               "\t\t</node>\n"
                               "\t\t<node kind=\"Node2D\" name=\"D\" x=\"0\" y=\"0\"/>\n"
                               "\t</node>\n"
                               "\t<node kind=\"Node2D\" name=\"E\" x=\"0\" y=\"0\"/>\n"
                               "</scene>\n");
  // A second write of the same scene gives the same text, so writing leaves nothing behind that
  // changes the next result.
  EXPECT_EQ(SceneToXML(s), SceneToXML(s));
}

TEST(SceneWriter, NewNodesWriteFewAttributes) {
  struct Row {
    K kind;
    const char* tag;
  };
  // Some attributes are written even on an untouched node: a label's text, size and colour, a
  // joint's empty bodyB, a sprite sheet's empty texture. Kinds whose rows end after y leave out
  // everything that is still at its default.
  const Row rows[] = {
      {K::Node2D, "<node kind=\"Node2D\" name=\"n\" x=\"0\" y=\"0\""},
      {K::StaticBody, "<node kind=\"StaticBody\" name=\"n\" x=\"0\" y=\"0\""},
      {K::Area, "<node kind=\"Area\" name=\"n\" x=\"0\" y=\"0\""},
      {K::Label, "<node kind=\"Label\" name=\"n\" x=\"0\" y=\"0\" text=\"Label\" fontSize=\"24\" color=\"#ffffff\""},
      {K::TouchButton, "<node kind=\"TouchButton\" name=\"n\" x=\"0\" y=\"0\""},
      {K::VirtualJoystick, "<node kind=\"VirtualJoystick\" name=\"n\" x=\"0\" y=\"0\""},
      {K::Joint, "<node kind=\"Joint\" name=\"n\" x=\"0\" y=\"0\" joint=\"Revolute\" bodyB=\"\""},
      {K::NavRegion, "<node kind=\"NavRegion\" name=\"n\" x=\"0\" y=\"0\" width=\"640\" height=\"360\""},
      {K::CameraView, "<node kind=\"CameraView\" name=\"n\" x=\"0\" y=\"0\" width=\"160\" height=\"90\""},
      {K::StateMachine, "<node kind=\"StateMachine\" name=\"n\" x=\"0\" y=\"0\" start=\"idle\""},
      {K::CollisionShape,
       "<node kind=\"CollisionShape\" name=\"n\" x=\"0\" y=\"0\" shape=\"Rectangle\" width=\"32\" height=\"32\""},
      {K::AnimatedSprite,
       "<node kind=\"AnimatedSprite\" name=\"n\" x=\"0\" y=\"0\" texture=\"\" columns=\"1\" rows=\"1\""},
  };
  for (const auto& r : rows) EXPECT_EQ(tag(NodeDef_Make("n", r.kind, -1)), r.tag) << ambervane::Enum_Name(r.kind);
}

TEST(SceneWriter, NodeAttributes) {
  struct Row {
    const char* what;
    K kind;
    void (*edit)(NodeDef&);
    const char* tail;  // attributes after kind, name, x and y
  };
  // Left out and empty are different results: layer value 0 is written as an empty collisionLayer,
  // while an untouched layer writes no attribute. NaN equals nothing, not even itself, so a
  // comparison with the default can't leave it out.
  const Row rows[] = {
      {"custom kind", K::DynamicBody, [](NodeDef& n) { n.customKindMut() = "Enemy"; }, ""},
      {"hidden", K::Node2D, [](NodeDef& n) { n.visible = false; }, " visible=\"false\""},
      {"ySort", K::Node2D, [](NodeDef& n) { n.ySort = true; }, " ySort=\"true\""},
      {"layers 1 and 3", K::StaticBody, [](NodeDef& n) { n.collisionLayerMut() = 0b101; }, " collisionLayer=\"1 3\""},
      {"no layer", K::StaticBody, [](NodeDef& n) { n.collisionLayerMut() = 0; }, " collisionLayer=\"\""},
      {"mask", K::StaticBody, [](NodeDef& n) { n.collisionMaskMut() = 2; }, " collisionMask=\"2\""},
      {"area never writes surface", K::Area,
       [](NodeDef& n) {
         // The three values differ from those of a new node, yet an Area writes none of them: the
         // kind decides first which attributes can appear at all.
         n.frictionMut() = 3;
         n.restitutionMut() = 1;
         n.materialMut() = "m";
       },
       ""},
      {"revolute has no offset", K::Joint,
       [](NodeDef& n) {
         // The offset is set and still dropped for a Revolute joint. The Distance row below writes
         // its offset without any edit to it.
         n.jointOffsetMut() = {1, 2};
       },
       " joint=\"Revolute\" bodyB=\"\""},
      {"distance always has offset", K::Joint, [](NodeDef& n) { n.jointKindMut() = ambervane::JointKind::Distance; },
       " joint=\"Distance\" bodyB=\"\" offsetX=\"0\" offsetY=\"100\""},
      {"label centred off", K::Label, [](NodeDef& n) { n.centeredMut() = false; },
       " text=\"Label\" fontSize=\"24\" color=\"#ffffff\" centered=\"false\""},
      {"nine size without slice", K::Sprite,
       [](NodeDef& n) {
         // Without a nineSlice the size is not written, although its height is set.
         n.nineSizeMut() = {0, 20};
       },
       " texture=\"\""},
      {"nine size with slice", K::Sprite,
       [](NodeDef& n) {
         // With a slice, each half is judged alone: width 0 is left out and height 20 is written.
         n.nineSizeMut() = {0, 20};
         n.nineSliceMut() = "s";
       },
       " texture=\"\" nineSlice=\"s\" nineHeight=\"20\""},
      {"tile map without collision", K::TileMap,
       [](NodeDef& n) {
         // Switching collision off is itself written, and it also drops the friction set on the
         // next line.
         n.tilemapMut().collision = false;
         n.frictionMut() = 2;
       },
       " tilemap=\"\" tileCollision=\"false\""},
      {"empty polygon", K::CollisionShape, [](NodeDef& n) { n.shapeMut() = ambervane::CollisionShapeKind::Polygon; },
       " shape=\"Polygon\" points=\"\""},
      {"capsule", K::CollisionShape,
       [](NodeDef& n) {
         // The 3 shows up nowhere in the expected text: a capsule takes its height from the second
         // half of the size, and its radius comes from a value this row leaves alone.
         n.shapeMut() = ambervane::CollisionShapeKind::Capsule;
         n.shapeSizeMut() = {3, 64};
       },
       " shape=\"Capsule\" radius=\"16\" height=\"64\""},
      {"ik bend", K::IKChain, [](NodeDef& n) { n.ikMut().bendPositive = false; }, " ikBend=\"negative\""},
      {"NaN rotation always written", K::Node2D,
       [](NodeDef& n) { n.rotation = std::numeric_limits<float>::quiet_NaN(); }, " rotation=\"NaN\""},
      {"touch radius compared per kind", K::TouchButton, [](NodeDef& n) { n.touchMut().radius = 64; },
       " touchRadius=\"64\""},
      {"patch margins", K::Panel,
       [](NodeDef& n) {
         // The four margins go out together, zeros included, because their position tells the
         // sides apart.
         n.uiMut().patchMargins = {0, 1, 0, 2.5f};
       },
       " patchMargins=\"0 1 0 2.5\""},
      {"screen effect layers", K::ScreenEffect, [](NodeDef& n) { n.effectScreenLayersMut() = false; },
       " effectScreenLayers=\"false\""},
      {"escaping", K::Node2D, [](NodeDef& n) { n.groupsMut() = "a&b,\"c\"\n"; },
       " groups=\"a&amp;b,&quot;c&quot;&#10;\""},
  };
  for (const auto& r : rows) {
    // The edit has to run before the head is built, since the head depends on whether the edit
    // gave the node a custom kind.
    NodeDef n = NodeDef_Make("n", r.kind, -1);
    r.edit(n);
    // The second branch is a fixed text that fits the one row with a custom kind. A further row
    // with another custom or base kind needs this expression changed too.
    std::string head = n.customKind().empty()
                           ? std::string("<node kind=\"") + std::string(ambervane::Enum_Name(r.kind)) + "\""
                           : "<node kind=\"Enemy\" baseKind=\"DynamicBody\"";
    EXPECT_EQ(tag(n), head + " name=\"n\" x=\"0\" y=\"0\"" + r.tail) << r.what;
  }
}

TEST(SceneWriter, ChildElements) {
  // Nothing is added to this sprite: the animation named default in the expected text comes with a
  // new AnimatedSprite.
  NodeDef a = NodeDef_Make("s", K::AnimatedSprite, -1);
  NodeDef label = NodeDef_Make("l", K::Label, -1);
  label.scriptMut() = "hud";
  label.propsMut() = {{"x", "1"}};
  NodeDef plain = NodeDef_Make("p", K::Node2D, -1);
  plain.propsMut() = {{"lost", "1"}};  // values without a main script are not written
  NodeDef pe = NodeDef_Make("pe", K::ParticleEmitter, -1);
  NodeDef tm = NodeDef_Make("tm", K::TileMap, -1);
  // Two columns by one row, matching the two cells at the end. The three zeros after the layer
  // name lead to no attribute in the expected element.
  tm.tilemapMut().painted.push_back({"ground", 0, 0, 0, 2, 1, {1, 256}});
  NodeDef mesh = NodeDef_Make("m", K::SkinnedMesh, -1);
  mesh.meshMut().vertices = {{0, 0}, {1, 0}, {0, 1}};
  // Six indices for three vertices: the writer groups them by threes as they stand and does not
  // check them against the vertex list.
  mesh.meshMut().triangles = {0, 1, 2, 3, 4, 5};
  // The scene holds copies of the nodes, so the later changes to pe don't reach the text made
  // here.
  SceneDef s = sceneOf({a, label, plain, pe, tm, mesh});
  const std::string text = SceneToXML(s);
  EXPECT_NE(
      text.find("\t<node kind=\"AnimatedSprite\" name=\"s\" x=\"0\" y=\"0\" texture=\"\" columns=\"1\" rows=\"1\">\n"
                "\t\t<animation name=\"default\" start=\"0\" end=\"-1\" fps=\"8\" loop=\"true\"/>\n\t</node>\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\t\t<script name=\"hud\">\n\t\t\t<prop name=\"x\" value=\"1\"/>\n\t\t</script>\n"),
            std::string::npos);
  // The "/>" straight after y shows that the node has no child elements, so its property values
  // are gone from the file. The emitter below likewise has no <particles> child while its settings
  // are at their defaults.
  EXPECT_NE(text.find("\t<node kind=\"Node2D\" name=\"p\" x=\"0\" y=\"0\"/>\n"), std::string::npos);
  EXPECT_NE(text.find("\t<node kind=\"ParticleEmitter\" name=\"pe\" x=\"0\" y=\"0\"/>\n"), std::string::npos);
  EXPECT_NE(text.find("<tiles layer=\"ground\" columns=\"2\" rows=\"1\" data=\"AQAAAAABAAA=\"/>"), std::string::npos);
  EXPECT_NE(text.find("<mesh vertices=\"0,0 1,0 0,1\" triangles=\"0,1,2 3,4,5\"/>"), std::string::npos);

  // A script without property values closes itself instead of opening a block.
  NodeDef l2 = NodeDef_Make("l", K::Label, -1);
  l2.scriptMut() = "hud";
  EXPECT_NE(SceneToXML(sceneOf({l2})).find("\t\t<script name=\"hud\"/>\n"), std::string::npos);

  // From here the emitter has two changed settings, and the <particles> element lists just those
  // two. A pair such as spread is joined by a comma.
  pe.particlesMut().amount = 10;
  pe.particlesMut().spread = {1, 2.5f};
  EXPECT_NE(SceneToXML(sceneOf({pe})).find("\t\t<particles amount=\"10\" spread=\"1,2.5\"/>\n"), std::string::npos);
}

TEST(SceneWriter, TextHelpers) {
  // A full mask has a word of its own; it is not written as a list of 64 numbers.
  EXPECT_EQ(FormatPhysicsLayers(~uint64_t{0}), "all");
  EXPECT_EQ(FormatPhysicsLayers(0), "");
  // Bit 63 is layer 64, the highest a 64-bit mask can hold. The shift needs the 64-bit one, as
  // shifting a plain int that far is undefined.
  EXPECT_EQ(FormatPhysicsLayers((uint64_t{1} << 63) | 1), "1 64");
  EXPECT_EQ(FormatPoints({{1, 2}, {-0.5f, 1e7f}}), "1,2 -0.5,1e+07");
  // Four indices make one full triple, and the one left over stands as a group by itself.
  EXPECT_EQ(FormatTriangles({0, 1, 2, 3}), "0,1,2 3");
  ambervane::VertexWeights vw;
  // Of the four slots two are written: bone -1 is skipped in spite of its weight 0.9, and bone 3
  // is skipped for its weight 0. Weights keep six significant digits, so 0.1234567 becomes
  // 0.123457. The second vertex has no weights and leaves just the separator, which keeps later
  // vertices in their places.
  vw.bones = {0, -1, 2, 3};
  vw.weights = {0.5f, 0.9f, 0.1234567f, 0};
  EXPECT_EQ(FormatWeights({vw, ambervane::VertexWeights{}}), "0:0.5 2:0.123457;");
  std::string t;
  // A fatal check, because the next line reads the text this call fills in. An unknown setting
  // name returns false instead.
  ASSERT_TRUE(ParticleSettings_Get(ambervane::ParticleSettings{}, "colorRamp", t));
  EXPECT_EQ(t, "0:#ffe664 0.5:#e63228 1:#28282800");
  EXPECT_FALSE(ParticleSettings_Get(ambervane::ParticleSettings{}, "nope", t));
  EXPECT_TRUE(FormatParticleSettings(ambervane::ParticleSettings{}).empty());
}

// A field held in a part of the record is left out without being read while
// the part holds nothing of its own; a part made the node's own is read, and
// a value it holds at the default is still left out.
TEST(SceneWriter, PartFieldsAtTheirDefaults) {
  struct Row {
    const char* what;
    void (*edit)(NodeDef&);
    const char* attrs;  // after kind, name, x and y
  };
  // The first row never touches the part; the others make it the node's own through a Mut
  // accessor. Changing density makes the part own, but friction is still judged by its own value
  // and stays out, and a StaticBody doesn't write density either.
  const Row rows[] = {
      {"part holds nothing", [](NodeDef&) {}, ""},
      {"part own, value at default", [](NodeDef& n) { n.frictionMut() = NodeDef{}.friction(); }, ""},
      {"part own, value changed", [](NodeDef& n) { n.frictionMut() = 0.75f; }, " friction=\"0.75\""},
      {"other field of the part changed", [](NodeDef& n) { n.densityMut() = 2.0f; }, ""},
      {"script part own, no script", [](NodeDef& n) { n.shaderMut() = ""; }, ""},
  };
  for (const Row& r : rows) {
    NodeDef n = NodeDef_Make("S", K::StaticBody, -1);
    r.edit(n);
    EXPECT_EQ(tag(n), std::string("<node kind=\"StaticBody\" name=\"S\" x=\"0\" y=\"0\"") + r.attrs) << r.what;
  }
}

// The hash taken while writing, and the hash of a writer that keeps no text,
// are the hash of the document's text, on a scene many blocks long.
TEST(SceneWriter, HashesMatchTheText) {
  std::vector<NodeDef> nodes;
  const K kinds[] = {K::Node2D, K::Sprite, K::Label, K::StaticBody, K::CollisionShape, K::AnimatedSprite};
  // Nodes come in groups of four: a multiple of four is a root and the next three are its
  // children. Node 6, for example, gets parent 6 - 2 = 4, which always stands earlier in the list.
  for (int i = 0; i < 3000; ++i) {
    NodeDef n = NodeDef_Make("Node" + std::to_string(i), kinds[i % 6], i % 4 == 0 ? -1 : i - i % 4);
    n.position = {float(i) * 0.5f, float(i % 7) / 10.0f};
    // Characters that need escaping make the written text differ from the stored text, so the hash
    // has to cover the escaped form.
    if (n.kind == K::Label) n.textMut() = "a < b & \"c\"\n";
    if (i % 5 == 0) n.scriptMut() = "enemy";
    nodes.push_back(std::move(n));
  }
  const SceneDef s = sceneOf(std::move(nodes));
  const std::string text = SceneToXML(s);
  // The text is appended to what the string already holds, but the returned hash covers the
  // appended document alone.
  std::string out = "earlier text";
  EXPECT_EQ(SceneToXML_Hash(s, out), Hash_Fnv1a64(text));
  EXPECT_EQ(out, "earlier text" + text);
  EXPECT_EQ(SceneToXML_HashOnly(s), Hash_Fnv1a64(text));
}

// Every built-in kind is written by its value name, and a script-defined
// kind by its own name with the built-in one beside it.
TEST(SceneWriter, EveryKindNamesItself) {
  // Walks the values from 0 up to the count, so the kinds must be numbered without gaps.
  for (int64_t i = 0; i < ambervane::kSceneNodeKindCount; ++i) {
    const auto kind = static_cast<K>(i);
    const std::string start =
        "<node kind=\"" + std::string(ambervane::Enum_Name(kind)) + "\" name=\"n\" x=\"0\" y=\"0\"";
    // Just the start is compared, because many kinds write further attributes of their own after
    // y.
    EXPECT_EQ(tag(NodeDef_Make("n", kind, -1)).substr(0, start.size()), start) << i;
    NodeDef custom = NodeDef_Make("n", kind, -1);
    // The angle brackets show that a custom kind's name is escaped like any other attribute value.
    custom.customKindMut() = "My<Kind>";
    const std::string customStart = "<node kind=\"My&lt;Kind&gt;\" baseKind=\"" +
                                    std::string(ambervane::Enum_Name(kind)) + "\" name=\"n\" x=\"0\" y=\"0\"";
    EXPECT_EQ(tag(custom).substr(0, customStart.size()), customStart) << i;
  }
}

// A field is left out exactly at its table default, whatever the default's
// type: the value itself is not written, the nearest other value is.
TEST(SceneWriter, FieldsAreLeftOutExactlyAtTheirDefaults) {
  struct Row {
    const char* what;
    K kind;
    void (*atDefault)(NodeDef&);
    void (*nextToIt)(NodeDef&);
    const char* written;  // the attribute the second edit writes
  };
  // The steps are as small as each type allows. std::nextafter moves a float to its direct
  // neighbour, so 0.6 must come out as 0.6000001: fewer digits would read back as the default.
  // Colours move by alpha, where 254 is fe and 77 is 4d.
  const Row rows[] = {
      {"float of a part", K::StaticBody, [](NodeDef& n) { n.frictionMut() = 0.6f; },
       [](NodeDef& n) { n.frictionMut() = std::nextafter(0.6f, 1.0f); }, " friction=\"0.6000001\""},
      {"float of a settings record", K::Light2D, [](NodeDef& n) { n.lightMut().radius = 200; },
       [](NodeDef& n) { n.lightMut().radius = std::nextafter(200.0f, 0.0f); }, " lightRadius=\"199.99998\""},
      {"colour", K::Light2D,
       [](NodeDef& n) {
         n.lightMut().color = {255, 240, 220, 255};
       },
       [](NodeDef& n) {
         n.lightMut().color = {255, 240, 220, 254};
       },
       " lightColor=\"#fff0dcfe\""},
      {"enumeration", K::Light2D, [](NodeDef& n) { n.lightMut().kind = ambervane::LightKind::Point; },
       [](NodeDef& n) { n.lightMut().kind = static_cast<ambervane::LightKind>(1); }, " lightKind=\"Spot\""},
      {"integer", K::Button, [](NodeDef& n) { n.uiMut().columns = 2; }, [](NodeDef& n) { n.uiMut().columns = 3; },
       " columns=\"3\""},
      {"record's own float", K::Node2D, [](NodeDef& n) { n.rotation = 0; }, [](NodeDef& n) { n.rotation = -1e-45f; },
       " rotation=\"-1e-45\""},
      {"pair, one half", K::Node2D,
       [](NodeDef& n) {
         // A pair is judged half by half: with {1, 0.5} scaleX stays out and scaleY is written.
         n.scale = {1, 1};
       },
       [](NodeDef& n) {
         n.scale = {1, 0.5f};
       },
       " scaleY=\"0.5\""},
      {"text of a part", K::Sprite, [](NodeDef& n) { n.regionMut() = ""; }, [](NodeDef& n) { n.regionMut() = " "; },
       " region=\" \""},
      {"a sprite's colour, white by default", K::Sprite, [](NodeDef& n) { n.color = ambervane::kWhite; },
       [](NodeDef& n) {
         n.color = {255, 255, 255, 77};
       },
       " color=\"#ffffff4d\""},
  };
  for (const Row& r : rows) {
    NodeDef a = NodeDef_Make("n", r.kind, -1), b = NodeDef_Make("n", r.kind, -1);
    // Taken before the edit, so that it is the text of an untouched node.
    const std::string plain = tag(a);
    r.atDefault(a);
    r.nextToIt(b);
    EXPECT_EQ(tag(a), plain) << r.what;
    const std::string changed = tag(b);
    EXPECT_NE(changed.find(r.written), std::string::npos) << r.what << ": " << changed;
    // The length rules out side effects: the text grew by exactly the expected attribute and by
    // nothing else.
    EXPECT_EQ(changed.size(), plain.size() + std::strlen(r.written)) << r.what << ": " << changed;
  }
}

// The save's bound check says of a scene what the reader does with its file:
// each row sits on one bound of the reader, at it (read) or one past it
// (refused), by the lists of one kind of node on top of a group list that
// fills the rest.
TEST(SceneWriter, BoundCheckAgreesWithTheReader) {
  const int64_t most = int64_t(ambervane::kMaxListItems);
  // Makes a comma-separated list, for example "g,g,g" for 3. Two bytes per entry are reserved up
  // front, as the lists here run to about a million names.
  auto groups = [](int64_t entries) {
    std::string g;
    g.reserve(size_t(entries) * 2);
    for (int64_t i = 0; i < entries; ++i) g += i ? ",g" : "g";
    return g;
  };
  // A node of the kind with its lists made by `fill`, and a Node2D whose
  // groups take `rest` entries.
  using Fill = void (*)(NodeDef&, int64_t extra);
  struct Case {
    const char* what;
    K kind;
    // Together with what fill adds when extra is 0, this comes to exactly the bound. The animator,
    // for instance, adds one clip, one track and one key, hence most - 3.
    int64_t rest;  // group entries beside the node's own lists
    Fill fill;
  } cases[] = {
      {"group names alone", K::Node2D, most, [](NodeDef&, int64_t) {}},
      {"menu items", K::Menu, most - 2,
       [](NodeDef& n, int64_t extra) {
         n.itemsMut().clear();  // a new menu comes with items of its own
         for (int64_t i = 0; i < 2 + extra; ++i) n.itemsMut().push_back({"Item", "go"});
       }},
      {"clips, tracks and keys", K::Animator, most - 3,
       [](NodeDef& n, int64_t extra) {
         ambervane::AnimatorClipData clip;
         clip.name = "walk";
         ambervane::AnimatorTrackData track;
         track.property = "x";
         for (int64_t i = 0; i < 1 + extra; ++i) track.keys.push_back({float(i), "1", ambervane::EaseType::Linear});
         clip.tracks.push_back(track);
         n.animatorMut().clips.push_back(clip);
       }},
      {"transitions", K::StateMachine, most - 2,
       [](NodeDef& n, int64_t extra) {
         for (int64_t i = 0; i < 2 + extra; ++i) n.stateMachineMut().transitions.push_back({"a", "b", ""});
       }},
      {"bones and weights", K::SkinnedMesh, most - 3,
       [](NodeDef& n, int64_t extra) {
         ambervane::MeshData& m = n.meshMut();
         m.vertices = {{0, 0}};
         // Two bone names and one weight make three entries. The extra one comes from a comma
         // inside a name: "leg,foot" counts as two names, so the check must count what the file
         // will say and not the strings in memory.
         m.bones = {"hip", extra ? "leg,foot" : "leg"};
         ambervane::VertexWeights w;
         w.bones[0] = 0;
         w.weights[0] = 1;
         m.weights = {w};
       }},
      {"animation events", K::AnimatedSprite, most - 2,
       [](NodeDef& n, int64_t extra) {
         ambervane::AnimationData a;
         a.name = "run";
         // Events are counted after splitting at semicolons, so "land;jump" is two. The animation
         // itself is not counted.
         a.events = {"step", extra ? "land;jump" : "land"};
         n.animationsMut().push_back(a);
       }},
  };
  for (const auto& c : cases) {
    for (int64_t extra : {0, 1}) {
      NodeDef n = NodeDef_Make("N", c.kind, -1);
      c.fill(n, extra);
      NodeDef g = NodeDef_Make("G", K::Node2D, -1);
      // The Node2D case has an empty fill, so its extra entry has to be added to the groups here;
      // the other kinds add it themselves.
      g.groupsMut() = groups(c.rest + (c.kind == K::Node2D ? extra : 0));
      SceneDef s = sceneOf({n, g});
      const std::string said = Scene_FileBoundProblem(s);
      ambervane::SceneData read;
      // The reader gets the real written text while the bound check gets the scene in memory. The
      // two must agree both at the bound and one past it.
      const ambervane::ProjectError e = ambervane::SceneData_Parse(SceneToXML(s), read);
      EXPECT_EQ(e, extra ? ambervane::ProjectError::Too_Large : ambervane::ProjectError::None)
          << c.what << (extra ? ", one past the bound" : ", at the bound");
      EXPECT_EQ(said.empty(), !extra) << c.what << ": " << said;
      if (extra) {
        EXPECT_EQ(said, "holds " + std::to_string(most + 1) +
                            " list entries (group names, menu items, clips, tracks, keys, transitions, bones, "
                            "weights, events), more than the 1048576 a scene file holds")
            << c.what;
      }
    }
  }

  // Painted cells add up over the layers of every tile map.
  SceneDef tiles;
  tiles.name = "T";
  std::vector<NodeDef> maps;
  // Each layer fits alone; the two together are one cell over.
  for (int64_t rows : {int64_t(16), ambervane::kMaxSceneTileCells - 15}) {
    // One column each, so the cells equal the rows: 16 + (33554432 - 15) = 33554433, one too many.
    // The cell list stays empty because the count comes from columns times rows, which spares the
    // test a huge allocation.
    NodeDef m = NodeDef_Make("Map", K::TileMap, -1);
    m.tilemapMut().painted.push_back({"ground", 0, 0, 0, 1, rows, {}});
    maps.push_back(m);
  }
  tiles.nodes = std::move(maps);
  ambervane::SceneData read;
  EXPECT_EQ(ambervane::SceneData_Parse(SceneToXML(tiles), read), ambervane::ProjectError::Too_Large);
  EXPECT_EQ(Scene_FileBoundProblem(tiles),
            "holds 33554433 painted tile cells, more than the 33554432 a scene file holds");
  // With the large map gone, 16 cells remain, and both the check and the reader accept the scene.
  tiles.nodes.erase(tiles.nodes.begin() + 1);
  tiles.nodes[0].tilemapMut().painted[0].rows = 16;
  EXPECT_EQ(Scene_FileBoundProblem(tiles), "");
  EXPECT_EQ(ambervane::SceneData_Parse(SceneToXML(tiles), read), ambervane::ProjectError::None);

  // The first bound gone over is named; none at all says nothing.
  ambervane::SceneFileTotals totals;
  EXPECT_EQ(ambervane::SceneFile_OverBound(totals), "");
  // Two bounds are exceeded at once, and the message speaks of the node depth alone.
  totals[ambervane::SceneFileBound::NodeDepth] = ambervane::kSceneMaxNodeDepth + 1;
  totals[ambervane::SceneFileBound::TileCells] = ambervane::kMaxSceneTileCells + 1;
  EXPECT_EQ(ambervane::SceneFile_OverBound(totals),
            "holds nodes nested 4097 deep, more than the 4096 a scene file holds");
}
