// Node, scene and project records: defaults of new nodes, conversion from
// scene data, script values, copies and release.
#include "editor/project/node_def.h"

#include <gtest/gtest.h>

#include "editor/project/project.h"
#include "editor/project/project_from_data.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

// Wraps one node element in a minimal scene, so the real scene parser reads it. The checks are
// EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value. After a
// failed parse with no nodes the caller therefore gets a default node instead of an index past the
// end.
static ambervane::SceneNodeData readNode(const std::string& nodeXml) {
  ambervane::SceneData d;
  EXPECT_EQ(ambervane::SceneData_Parse("<scene formatVersion=\"13\" name=\"s\">" + nodeXml + "</scene>", d),
            ambervane::ProjectError::None);
  EXPECT_EQ(d.nodes.size(), 1u);
  return d.nodes.empty() ? ambervane::SceneNodeData{} : d.nodes[0];
}

TEST(NodeDef, NewNodeDefaults) {
  NodeDef sm = NodeDef_Make("m", K::StateMachine, -1);
  EXPECT_EQ(sm.stateMachine().start, "idle");
  ASSERT_EQ(sm.stateMachine().states.size(), 1u);
  EXPECT_EQ(sm.stateMachine().states[0].name, "idle");
  EXPECT_EQ(sm.stateMachine().states[0].position, (ambervane::Vec2{40, 60}));
  // NodeDef_Make keeps the parent index as given: there is no list here for 2 to point into.
  NodeDef as = NodeDef_Make("a", K::AnimatedSprite, 2);
  ASSERT_EQ(as.animations().size(), 1u);
  EXPECT_EQ(as.animations()[0], AnimationDef_Default());
  EXPECT_EQ(as.parent, 2);
  // Both nodes get the same name and parent, so that kind and radius are all that has to be
  // brought into line before the comparison below.
  NodeDef tb = NodeDef_Make("t", K::TouchButton, -1);
  NodeDef vj = NodeDef_Make("t", K::VirtualJoystick, -1);
  EXPECT_EQ(tb.touch().radius, 40);
  EXPECT_EQ(vj.touch().radius, 64);
  vj.kind = K::TouchButton;
  vj.touchMut().radius = 40;
  EXPECT_TRUE(NodeDef_Equal(tb, vj));  // they differ only in kind and radius
  NodeDef menu = NodeDef_Make("m", K::Menu, -1);
  ASSERT_EQ(menu.items().size(), 1u);
  EXPECT_EQ(menu.items()[0].label, "Button");
  EXPECT_EQ(menu.items()[0].action, "quit");
  EXPECT_EQ(NodeDef_Make("l", K::Label, -1).text(), "Label");
  EXPECT_EQ(NodeDef_Make("z", K::CameraZone, -1).shapeSize(), (ambervane::Vec2{640, 360}));
  NodeDef body = NodeDef_Make("b", K::DynamicBody, -1);
  EXPECT_EQ(body.collisionLayer(), 1u);
  // The default mask has all 64 bits set, whereas the default layer is just the lowest bit.
  EXPECT_EQ(body.collisionMask(), ~uint64_t{0});
  EXPECT_TRUE(body.expanded);
}

TEST(NodeDef, FromData) {
  // The blank entry between the commas is dropped and the spaces with it: "enemies, ,flying"
  // becomes the single string "enemies,flying".
  NodeDef g = NodeDef_FromData(readNode("<node kind=\"Node2D\" groups=\"enemies, ,flying\"/>"));
  EXPECT_EQ(g.groups(), "enemies,flying");
  EXPECT_TRUE(g.expanded);

  // Playback attributes on the node itself turn into one animation named "default"; an attribute
  // that isn't given, such as the end, takes its default, here -1.
  NodeDef a =
      NodeDef_FromData(readNode("<node kind=\"AnimatedSprite\" fps=\"12\" loop=\"false\" playMode=\"Reverse\"/>"));
  ASSERT_EQ(a.animations().size(), 1u);
  EXPECT_EQ(a.animations()[0].name, "default");
  EXPECT_EQ(a.animations()[0].fps, 12);
  EXPECT_EQ(a.animations()[0].end, -1);
  EXPECT_FALSE(a.animations()[0].loop);
  EXPECT_EQ(a.animations()[0].playMode, ambervane::AnimationPlayMode::Reverse);
  // A node that names an animation set gets no "default" animation of its own: the list stays
  // empty and just the path is kept.
  NodeDef set = NodeDef_FromData(readNode("<node kind=\"AnimatedSprite\" animations=\"hero.anim.xml\"/>"));
  EXPECT_TRUE(set.animations().empty());
  EXPECT_EQ(set.animationSet(), "hero.anim.xml");

  struct Row {
    const char* xml;
    bool kept;
  };
  // Fields that only some kinds keep through a load.
  const Row rows[] = {
      {"<node kind=\"Label\" region=\"r\"/>", false},
      {"<node kind=\"Sprite\" region=\"r\"/>", true},
      {"<node kind=\"SkinnedMesh\" region=\"r\"/>", true},
  };
  // The region is empty exactly when the kind doesn't keep it: the Label row expects empty() to be
  // true, the other two false.
  for (const auto& r : rows) EXPECT_EQ(NodeDef_FromData(readNode(r.xml)).region().empty(), !r.kept) << r.xml;
  EXPECT_EQ(NodeDef_FromData(readNode("<node kind=\"MusicPlayer\"><layer name=\"a\" sound=\"s\"/></node>"))
                .musicLayers()
                .size(),
            1u);
  EXPECT_TRUE(
      NodeDef_FromData(readNode("<node kind=\"AudioPlayer\"><layer name=\"a\"/></node>")).musicLayers().empty());
  EXPECT_TRUE(NodeDef_FromData(readNode("<node kind=\"Node2D\" nineSlice=\"n\" slice=\"s\" layers=\"l\"/>"))
                  .nineSlice()
                  .empty());

  // Two groups survive a write and a read.
  SceneDef s;
  // The record holds its groups as one comma-joined string, while the parser returns a vector, so
  // this shows that the written form splits back into the same two names.
  s.nodes.push_back(g);
  ambervane::SceneData back;
  ASSERT_EQ(ambervane::SceneData_Parse(SceneToXML(s), back), ambervane::ProjectError::None);
  EXPECT_EQ(back.nodes[0].groups(), (std::vector<std::string>{"enemies", "flying"}));
}

// The last argument is the script's default, and a value equal to it is not stored. Setting a to 5
// twice leaves one entry; b is added as 1 and then removed when set to 0, which leaves a and c in
// their order; x, set straight to its default, never gets an entry.
TEST(NodeDef, SetScriptValue) {
  NodeDef n = NodeDef_Make("n", K::Node2D, -1);
  NodeDef_SetScriptValue(n, "a", "5", "0");
  NodeDef_SetScriptValue(n, "a", "5", "0");
  EXPECT_EQ(n.props().size(), 1u);
  NodeDef_SetScriptValue(n, "b", "1", "0");
  NodeDef_SetScriptValue(n, "c", "2", "0");
  NodeDef_SetScriptValue(n, "b", "0", "0");
  EXPECT_EQ(n.props(), (Props{{"a", "5"}, {"c", "2"}}));
  NodeDef_SetScriptValue(n, "x", "0", "0");
  EXPECT_EQ(n.props().size(), 2u);
  EXPECT_TRUE(n.moreScripts().empty() && n.customProps().empty());
}

TEST(NodeDef, DestroyAndClone) {
  NodeDef n = NodeDef_Make("n", K::MusicPlayer, -1);
  n.moreScriptsMut() = {{"x", {{"a", "1"}}}};
  n.musicLayersMut() = {{"l", "s", 1}};
  n.uiMut().theme = "t";
  NodeDef c = NodeDef_Clone(n);
  NodeDef_Destroy(n);
  EXPECT_TRUE(n.moreScripts().empty() && n.musicLayers().empty() && n.ui().theme.empty() && n.name.empty());
  EXPECT_EQ(c.musicLayers().size(), 1u);  // the copy shares nothing
  // A new state machine starts with the state "idle", so an empty list afterwards shows that
  // destroying clears the record and doesn't put it back to a new node's defaults.
  NodeDef fresh = NodeDef_Make("f", K::StateMachine, -1);
  NodeDef_Destroy(fresh);
  EXPECT_TRUE(fresh.stateMachine().states.empty());
}

TEST(SceneDef, CloneAndDestroy) {
  SceneDef s;
  s.name = "S";
  s.tabClosed = true;
  s.opened = true;
  s.dirtyKnown = true;
  s.dirty = true;
  s.dirtyVersion = 5;
  s.savedHash = 42;
  s.guides = {{true, 10}};
  s.nodes.push_back(NodeDef_Make("a", K::Node2D, -1));
  // The closed tab and the cached modified answer belong to the original and are reset in the
  // clone, which has to work out its own answer. The saved hash and the opened flag are carried
  // over. SceneDef_Equal still holds, so it must ignore the fields that were reset.
  SceneDef c = SceneDef_Clone(s);
  EXPECT_FALSE(c.tabClosed);
  EXPECT_FALSE(c.dirtyKnown);
  EXPECT_FALSE(c.dirty);
  EXPECT_EQ(c.dirtyVersion, 0);
  EXPECT_TRUE(c.opened);
  EXPECT_EQ(c.savedHash, 42u);
  EXPECT_TRUE(SceneDef_Equal(c, s));
  SceneDef_Destroy(s);
  EXPECT_TRUE(s.name.empty() && s.nodes.empty() && s.guides.empty());
  EXPECT_EQ(s.settings, ambervane::SceneSettings{});
}

TEST(Project, AssetKindsAndDestroy) {
  ambervane::ProjectData d;
  ASSERT_EQ(ambervane::ParseProject("<project formatVersion=\"13\" name=\"G\"><asset path=\"a.png\" kind=\"Sprite\"/>"
                                    "<bus name=\"Music\"/><bus name=\"Master\" volume=\"0.5\"/></project>",
                                    d),
            ambervane::ProjectError::None);
  // The kind "Sprite" is read as Image and written back under that name. Master is listed second
  // in the text but comes first in the record, with its volume of 0.5 kept.
  Project p = Project_FromData(d, "folder");
  ASSERT_EQ(p.assets.size(), 1u);
  EXPECT_EQ(p.assets[0].kind, AssetKind::Image);
  EXPECT_NE(ProjectToXML(p).find("<asset path=\"a.png\" kind=\"Image\"/>"), std::string::npos);
  ASSERT_EQ(p.buses.size(), 2u);
  EXPECT_EQ(p.buses[0].name, "Master");
  EXPECT_EQ(p.buses[0].volume, 0.5f);
  EXPECT_EQ(p.buses[1].name, "Music");
  Project_Destroy(p);
  // Destroying a project that is already empty must do no harm.
  Project_Destroy(p);
  EXPECT_TRUE(p.name.empty() && p.scenes.empty() && p.assets.empty() && p.buses.empty());
  // The first bus at its defaults is left out; loading gives "Master" back.
  Project q;
  q.buses = Buses_FromData({});
  // A new name alone doesn't get the first bus written: its other values are still the defaults,
  // so no bus element appears.
  q.buses[0].name = "Main";
  EXPECT_EQ(ProjectToXML(q).find("<bus"), std::string::npos);
}

// The record keeps the fields every node uses inline and the rest in parts
// shared with the table's defaults until a field of the part changes.
TEST(NodeDef, PartsSharedUntilChanged) {
  struct Case {
    const char* what;
    K kind;
    // A plain function pointer, so the lambdas in the rows can't capture anything.
    void (*change)(NodeDef&);
    bool equalAfter;  // the change leaves the record equal to the copy
  };
  const Case cases[] = {
      {"a changed friction is the record's own", K::DynamicBody, [](NodeDef& n) { n.frictionMut() = 0.25f; }, false},
      {"a changed UI setting is the record's own", K::Button, [](NodeDef& n) { n.uiMut().patchMargins[2] = 3; }, false},
      {"a list appended to is the record's own", K::Node2D,
       [](NodeDef& n) {
         n.propsMut().push_back({"a", "1"});
       },
       false},
      {"a part set back to its value equals the copy", K::Label,
       [](NodeDef& n) { n.textMut() = std::string(n.text()); }, true},
      {"an inline field changes alone", K::Sprite, [](NodeDef& n) { n.texture = "b.png"; }, false},
  };
  for (const Case& c : cases) {
    NodeDef a = NodeDef_Make("n", c.kind, -1);
    // Without this both records could point at the table's defaults, and the equal addresses below
    // would say nothing about copying.
    a.frictionMut() = 0.5f;  // a part that holds something, shared by the copy below
    const NodeDef b = a;
    EXPECT_EQ(&a.friction(), &b.friction()) << c.what << ": a copy shares its parts";
    c.change(a);
    // The Label row writes the same text back through textMut, so equality here has to go by
    // value, not by whether a change was asked for.
    EXPECT_EQ(NodeDef_Equal(a, b), c.equalAfter) << c.what;
    EXPECT_EQ(b.friction(), 0.5f) << c.what << ": the copy keeps its value";
    // This check matters for the row that appends to the list, and the margin check below for the
    // Button row: a write that reached the shared part would show up in the copy.
    EXPECT_EQ(b.props().size(), 0u) << c.what;
    EXPECT_EQ(b.ui().patchMargins[2], 0) << c.what;
  }
}

// Changing a field of one part copies the record's block of parts and that
// part; the other parts stay shared with the copy.
TEST(NodeDef, OtherPartsStaySharedAfterAChange) {
  NodeDef a = NodeDef_Make("n", K::Label, -1);
  a.frictionMut() = 0.5f;
  const NodeDef b = a;
  a.textMut() = "changed";
  EXPECT_EQ(&a.friction(), &b.friction()) << "the body part is still one shared copy";
  EXPECT_NE(&a.text(), &b.text()) << "the UI part is the record's own";
  EXPECT_EQ(b.text(), "Label") << "the copy keeps its text";
  EXPECT_FALSE(NodeDef_Equal(a, b));
  // The text is the same again but still sits in the record's own part, so the two addresses
  // differ while the values agree.
  a.textMut() = "Label";
  EXPECT_TRUE(NodeDef_Equal(a, b)) << "parts compared value by value when not shared";
  NodeDef plain = NodeDef_Make("p", K::Sprite, -1);
  EXPECT_TRUE(plain.partsEmpty()) << "a node that uses no part takes no block";
  // The friction of 0.5 is still held, so the block stays even though the text is back at its
  // default.
  EXPECT_FALSE(a.partsEmpty());
}

TEST(NodeDef, PlainSpriteHoldsNoParts) {
  ambervane::SceneNodeData d = readNode("<node kind=\"Sprite\" name=\"s\" x=\"1\" y=\"2\" texture=\"art/a.png\"/>");
  NodeDef n = NodeDef_FromData(d);
  EXPECT_EQ(n.texture, "art/a.png");
  EXPECT_TRUE(n.partUiEmpty() && n.partSheetEmpty() && n.partBodyEmpty() && n.partScriptEmpty() && n.partMediaEmpty() &&
              n.partToolEmpty())
      << "a node that uses no part field shares every part's defaults";
  // Bounds the record itself, not what its strings and parts hold elsewhere. A new inline field
  // adds to the size of every node, so one that few kinds use fits better in a part.
  EXPECT_LE(sizeof(NodeDef), 256u);
  NodeDef label = NodeDef_FromData(readNode("<node kind=\"Label\" name=\"l\" x=\"0\" y=\"0\" text=\"Hi\"/>"));
  EXPECT_FALSE(label.partUiEmpty()) << "a label's text is held in its part";
  EXPECT_TRUE(label.partBodyEmpty()) << "and its other parts stay shared";
}
