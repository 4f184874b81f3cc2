// Editor scene to engine scene data: groups split and trimmed, what reaches
// the builder and what does not, the scene settings left zero, and the
// component scenes and animation sets handed to the preview game.
#include "editor/viewport/preview_data.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/formats/animation_set_reader.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

namespace {

TEST(PreviewData, GroupList) {
  struct Row {
    const char* what;
    const char* text;
    std::vector<std::string> groups;
  };
  // Pieces are split at commas, trimmed, and dropped when nothing is left: "a, ,b," splits into
  // "a", " ", "b" and "", of which two survive.
  const Row rows[] = {
      {"empty", "", {}},
      {"one", "a", {"a"}},
      {"blank piece and trailing comma", "a, ,b,", {"a", "b"}},
      {"white space trimmed", "  enemies\t, flying  ", {"enemies", "flying"}},
      {"only commas", ",,,", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(groupList(row.text), row.groups) << row.what;
}

// Each field expected to be dropped is first given a value, so an empty result shows that the
// conversion left it out and not that it was never set.
TEST(PreviewData, NodeFieldsReachTheEngineButNotScripts) {
  // Parent 3 refers to no node here: the conversion takes a lone node and passes the index on
  // without looking it up.
  NodeDef n = NodeDef_Make("hero", K::Sprite, 3);
  n.position = {4, 5};
  n.texture = "hero.png";
  n.groupsMut() = "a, ,b,";
  n.scriptMut() = "player";
  n.propsMut() = {{"speed", "5"}};
  n.listenersMut() = {{"onEnter", "Door", "open", ""}};
  n.customPropsMut() = {{"hp", "1"}};
  n.materialMut() = "materials/ice.material.xml";
  n.lightMut().energy = 2;
  n.itemsMut() = {{"Start", "play"}};
  n.animationsMut() = {AnimationDef_Default()};
  n.shaderParamsMut() = {{"amount", "0.5"}};
  ambervane::SceneNodeData d = Preview_ToNodeData(n);
  EXPECT_EQ(d.kind, K::Sprite);
  EXPECT_EQ(d.name, "hero");
  EXPECT_EQ(d.parent, 3);
  EXPECT_EQ(d.position, (ambervane::Vec2{4, 5}));
  EXPECT_EQ(d.texture, "hero.png");
  EXPECT_EQ(d.groups(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.light().energy, 2);
  EXPECT_EQ(d.items(), n.items());
  EXPECT_EQ(d.animations(), n.animations());
  EXPECT_EQ(d.shaderParams(), n.shaderParams());
  EXPECT_TRUE(d.script().empty());
  EXPECT_TRUE(d.props().empty());
  EXPECT_TRUE(d.listeners().empty());
  EXPECT_TRUE(d.customProps().empty());
  EXPECT_TRUE(d.material().empty());
  EXPECT_EQ(d.fps, 0) << "node-level sheet timing the editor does not keep";
  EXPECT_FALSE(d.loop);
}

TEST(PreviewData, SceneSettingsStayZero) {
  SceneDef s;
  s.name = "main";
  s.settings.hasBackground = true;
  s.settings.lighting = true;
  s.settings.hasGravity = true;
  s.nodes.push_back(NodeDef_Make("a", K::Node2D, -1));
  s.nodes.push_back(NodeDef_Make("b", K::Node2D, 0));
  // Three settings are switched on above, so equality with a default SceneSettings proves that
  // none of them is carried over.
  ambervane::SceneData d = toSceneData(s);
  EXPECT_EQ(d.settings, ambervane::SceneSettings{});
  ASSERT_EQ(d.nodes.size(), 2u);
  // Parents are indices into the node list, so b still finds a at 0 only because the nodes keep
  // their order.
  EXPECT_EQ(d.nodes[1].parent, 0);
  EXPECT_TRUE(toSceneData(SceneDef{}).nodes.empty());
}

// The order of the scenes matters: three share the path c/a.xml, and the result depends on which
// comes later and which has nodes.
TEST(PreviewData, ComponentsAndAnimationSetsForTheGame) {
  Project p;
  auto component = [](const char* path, const char* texture, bool empty) {
    SceneDef c;
    c.component = path;
    if (!empty) {
      NodeDef n = NodeDef_Make("root", K::Sprite, -1);
      n.texture = texture;
      c.nodes.push_back(n);
    }
    return c;
  };
  p.scenes.push_back(SceneDef{});  // a plain scene is no component
  p.scenes.push_back(component("c/a.xml", "first.png", false));
  p.scenes.push_back(component("c/a.xml", "second.png", false));
  p.scenes.push_back(component("c/empty.xml", "", true));
  p.scenes.push_back(component("c/a.xml", "", true));  // an empty later one does not replace
  AnimationSetDef set;
  set.path = "anims/hero.anim.xml";
  set.texture = "hero.png";
  set.columns = 4;
  set.animations = {AnimationDef_Default()};
  p.animationSets.push_back(set);
  ambervane::Game game;
  provideComponents(p, &game);
  // Five scenes give two entries, one for each distinct component path. The size is checked before
  // the lookups below because operator[] on a standard map adds a null entry for a missing key,
  // which would change the count.
  ASSERT_EQ(game.components.size(), 2u);
  ASSERT_NE(game.components["c/a.xml"], nullptr);
  EXPECT_EQ(game.components["c/a.xml"]->nodes[0].texture, "second.png") << "the later scene wins";
  EXPECT_EQ(game.components["c/empty.xml"], nullptr) << "an empty component stays unresolved";
  // Checked with count and an ASSERT, since the next two expectations dereference the entry and a
  // missing one would be null.
  ASSERT_EQ(game.animationSets.count(set.path), 1u);
  EXPECT_EQ(game.animationSets[set.path]->columns, 4);
  EXPECT_EQ(game.animationSets[set.path]->animations, set.animations);
  // Comes after all lookups, as it empties both maps; it is called while the game still exists.
  Preview_ReleaseProvided(&game);
  EXPECT_TRUE(game.components.empty());
  EXPECT_TRUE(game.animationSets.empty());
}

}  // namespace
