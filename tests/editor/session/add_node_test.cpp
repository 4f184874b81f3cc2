// The Add Node dialog: its entries and filtering, the highlight, and adding
// the chosen kind or project node type through messages (undone byte for byte).
#include "editor/project/add_node_entries.h"
#include "editor/project/scene_writer.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// Builds a catalog in memory, with no script written to disk. Types keep the order given, and each
// file path is made from the name, so "Hero" gets scripts/Hero.odin, the path the description
// check in Filtering expects.
ScriptCatalog catalogWith(std::vector<std::pair<std::string, K>> types) {
  ScriptCatalog c;
  for (auto& [name, base] : types) {
    ScriptDesc d;
    d.name = name;
    d.file = "scripts/" + name + ".odin";
    d.base = base;
    c.nodeTypes.push_back(d);
  }
  return c;
}

// Flattens entries to comparable names. A project type is told from a built-in kind by its
// non-empty typeName; its kind holds only the base, so Hero would otherwise show up as
// CharacterMover.
std::vector<std::string> entryNames(const std::vector<AddNodeEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries)
    out.push_back(e.typeName.empty() ? std::string(ambervane::Enum_Name(e.kind)) : e.typeName);
  return out;
}

// Compares whole names, so AnimatedSprite in the list does not count as Sprite.
bool contains(const std::vector<std::string>& v, const std::string& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// An empty search lists everything. The vectors are compared whole, so a missing, extra or moved
// entry fails, and a new node kind needs its own line at the right place in the expected list.
TEST(AddNode, AllKindsInCategoryOrderThenProjectTypes) {
  ScriptCatalog cat = catalogWith({{"Enemy", K::Node2D}, {"Hero", K::CharacterMover}});
  std::vector<std::string> got = entryNames(AddNode_Entries("", cat));
  std::vector<std::string> want = {"Node2D",
                                   "Camera",
                                   "Component",
                                   "LDtkLevel",
                                   "NavRegion",
                                   "NavAgent",
                                   "StateMachine",
                                   "CameraZone",
                                   "Sprite",
                                   "AnimatedSprite",
                                   "ParticleEmitter",
                                   "TileMap",
                                   "Animator",
                                   "Light2D",
                                   "LightOccluder",
                                   "ParallaxLayer",
                                   "CameraView",
                                   "ScreenEffect",
                                   "Line2D",
                                   "Trail2D",
                                   "Skeleton2D",
                                   "Bone2D",
                                   "SkinnedMesh",
                                   "IKChain",
                                   "Label",
                                   "Menu",
                                   "Panel",
                                   "Button",
                                   "ProgressBar",
                                   "TextField",
                                   "ScrollBox",
                                   "RichText",
                                   "VirtualJoystick",
                                   "TouchButton",
                                   "DialogueBox",
                                   "StaticBody",
                                   "DynamicBody",
                                   "CharacterMover",
                                   "Area",
                                   "CollisionShape",
                                   "RayCast",
                                   "Joint",
                                   "AudioPlayer",
                                   "AudioPlayer2D",
                                   "MusicPlayer",
                                   "Enemy",
                                   "Hero"};
  EXPECT_EQ(got, want);
}

TEST(AddNode, Filtering) {
  // The literal is split after \x89 because a hex escape takes in every hex digit that follows,
  // and the c of "clair" is one. The search text below is split for the same reason.
  ScriptCatalog cat = catalogWith({{"Enemy", K::Node2D},
                                   {"Hero", K::CharacterMover},
                                   {"\xc3\x89"
                                    "clair",
                                    K::Node2D},                                        // Éclair
                                   {"\xce\xa3\xce\xa9\xce\x9c\xce\x91", K::Node2D}});  // ΣΩΜΑ
  // The present and absent names are samples, not the full result. "mover" shows two ways to
  // match: CharacterMover by its own name, Hero only through its base kind.
  struct Case {
    const char* what;
    const char* search;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"category name lists the whole category",
       "phys",
       {"StaticBody", "DynamicBody", "CharacterMover", "Area", "CollisionShape", "RayCast", "Joint"},
       {"Label", "Enemy"}},
      {"case ignored", "SPRITE", {"Sprite", "AnimatedSprite"}, {"Label", "Hero"}},
      {"own types heading", "your", {"Enemy", "Hero"}, {"Joint"}},
      {"base kind name", "mover", {"CharacterMover", "Hero"}, {"Enemy"}},
      {"type name", "ene", {"Enemy"}, {"Hero"}},
      {"nothing", "zzqx", {}, {"Node2D", "Enemy"}},
      {"accented letters fold",
       "\xc3\xa9"
       "CLAIR",
       {"\xc3\x89"
        "clair"},
       {"Enemy"}},
      {"Greek letters fold", "\xcf\x83\xcf\x89\xce\xbc", {"\xce\xa3\xce\xa9\xce\x9c\xce\x91"}, {"Hero"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got = entryNames(AddNode_Entries(c.search, cat));
    for (const auto& p : c.present) EXPECT_TRUE(contains(got, p)) << c.what << ": " << p;
    for (const auto& a : c.absent) EXPECT_FALSE(contains(got, a)) << c.what << ": " << a;
  }
  // The table row for this search rules out just two names; this one shows that the list is empty.
  EXPECT_TRUE(AddNode_Entries("zzqx", cat).empty());
  auto hero = AddNode_Entries("Hero", cat);
  // Stops the test before hero[0] is read from an empty list.
  ASSERT_EQ(hero.size(), 1u);
  EXPECT_EQ(hero[0].kind, K::CharacterMover);
  EXPECT_EQ(hero[0].description, "Your node type: a CharacterMover with its own code (scripts/Hero.odin)");
}

TEST(AddNode, HighlightAndConfirm) {
  State s = makeState(1);
  act(s, Action::Add_Node);
  EXPECT_TRUE(s.addNode.open);
  send(s, Add_Node_Highlight_Moved{3});
  EXPECT_EQ(s.addNode.highlight, 3);
  // A new search puts the highlight back on the first entry, since the old index may lie past the
  // end of the shorter list.
  send(s, Add_Node_Search_Changed{"spr"});
  EXPECT_EQ(s.addNode.highlight, 0);
  send(s, Add_Node_Highlight_Moved{-5});
  EXPECT_EQ(s.addNode.highlight, 0);
  // Counted with the state's own catalog, the one the dialog filters. Moves are relative and
  // clamped: from 0, -5 stays at 0 and 1000 stops at n - 1.
  size_t n = AddNode_Entries("spr", s.scriptCatalog).size();
  send(s, Add_Node_Highlight_Moved{1000});
  EXPECT_EQ(s.addNode.highlight, int64_t(n) - 1);
  send(s, Add_Node_Highlight_Moved{-1000});
  // "spr" and Enter adds a Sprite at the top level, undone byte for byte.
  const std::string before = SceneToXML(s.project.scenes[0]);
  // Confirming takes the highlighted entry, which the last move brought back to index 0. The scene
  // starts with two nodes, so the new one lands at index 2 and becomes the primary node.
  send(s, Add_Node_Confirmed{});
  const SceneDef& sc = s.project.scenes[0];
  ASSERT_EQ(sc.nodes.size(), 3u);
  EXPECT_EQ(sc.nodes[2].name, "Sprite");
  EXPECT_EQ(sc.nodes[2].kind, K::Sprite);
  EXPECT_EQ(s.primaryNode, 2);
  EXPECT_FALSE(s.addNode.open);
  EXPECT_EQ(lastLog(s), "Added Sprite to A");
  act(s, Action::Add_Node);
  // Choosing a kind directly needs no search or highlight. The name Sprite is taken by now, so the
  // second node gets a number.
  send(s, Add_Node_Kind_Chosen{K::Sprite});
  EXPECT_EQ(s.project.scenes[0].nodes.back().name, "Sprite2");
  // Each add is its own undo step, so two undos lead back to the text saved before the first.
  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_EQ(SceneToXML(s.project.scenes[0]), before);
  // An empty list confirms nothing; an unknown type adds nothing.
  send(s, Add_Node_Search_Changed{"zzqx"});
  send(s, Add_Node_Confirmed{});
  send(s, Add_Node_Type_Chosen{"Ghost"});
  EXPECT_EQ(s.project.scenes[0].nodes.size(), 2u);
  send(s, Add_Node_Cancelled{});
  EXPECT_FALSE(s.addNode.open);
}

TEST(AddNode, ProjectTypeAndPlacement) {
  State s = makeState(1);
  // The type is looked up by name in this catalog, so it must be in place before Enemy is chosen.
  s.scriptCatalog = catalogWith({{"Enemy", K::Node2D}});
  s.project.scenes[0].nodes[0].position = {10, 0};
  send(s, Node_Picked{0});
  // The dialog state is set by hand to fix the drop point. The point is in scene space: less the
  // parent's (10, 0) it is (0.126, -3.004), which is rounded to two decimals as (0.13, -3.00).
  s.addNode = AddNodeDialog{true, "", 0, false, {10.126f, -3.004f}, 1};
  send(s, Add_Node_Type_Chosen{"Enemy"});
  const SceneDef& sc = s.project.scenes[0];
  ASSERT_EQ(sc.nodes.size(), 3u);
  // The child goes in right behind its parent, node 0, and not at the end, so the scene's former
  // second node moves to index 2.
  EXPECT_EQ(sc.nodes[1].name, "Enemy");
  EXPECT_EQ(sc.nodes[1].customKind(), "Enemy");
  EXPECT_EQ(sc.nodes[1].parent, 0);
  EXPECT_FLOAT_EQ(sc.nodes[1].position.x, 0.13f);
  EXPECT_FLOAT_EQ(sc.nodes[1].position.y, -3.0f);
}
