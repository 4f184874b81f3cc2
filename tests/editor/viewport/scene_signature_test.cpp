// The scene signature: which edits rebuild the preview (a table of edits,
// each changed or not), component scenes nested up to eight levels, files
// named by nodes through their modification times, the shader generation,
// and the float text form.
#include "editor/viewport/scene_signature.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "editor/project/scene_writer.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/preview_data.h"
#include "support/files.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
namespace fs = std::filesystem;

namespace {

// The edit tables reach nodes by index, so the order here is part of their meaning: 0 hero, 1 run,
// 2 title, 3 box, 4 map, 5 enemy. A node inserted before the end shifts the indices, and an edit
// then lands on a node of another kind; put new nodes last.
State sampleState() {
  State s;
  s.project.folder = "/nowhere/project";
  SceneDef main;
  main.name = "main";
  NodeDef sprite = NodeDef_Make("hero", K::Sprite, -1);
  sprite.texture = "hero.png";
  main.nodes.push_back(sprite);
  // Parent 0 is the hero pushed just before, so the row that sets this parent to -1 is a real
  // change.
  NodeDef anim = NodeDef_Make("run", K::AnimatedSprite, 0);
  anim.texture = "run.png";
  anim.columnsMut() = 4;
  main.nodes.push_back(anim);
  main.nodes.push_back(NodeDef_Make("title", K::Label, -1));
  NodeDef shape = NodeDef_Make("box", K::CollisionShape, -1);
  main.nodes.push_back(shape);
  NodeDef tiles = NodeDef_Make("map", K::TileMap, -1);
  // The table needs both tiles: it replaces tile 1 by 3 and sets only the top bit of tile 0, so a
  // signature that kept just the low bytes of a tile would fail the second edit.
  tiles.tilemapMut().painted.push_back(ambervane::TileLayerData{"ground", 0, 0, 0, 2, 1, {1, 2}});
  main.nodes.push_back(tiles);
  NodeDef inst = NodeDef_Make("enemy", K::Component, -1);
  inst.componentMut() = "components/enemy.component.xml";
  main.nodes.push_back(inst);
  s.project.scenes.push_back(main);
  SceneDef enemy;
  enemy.name = "enemy";
  // This path must equal the one in the enemy node of the main scene, as it ties the instance to
  // this scene. It is what lets edits of scenes[1] show in the signature of scenes[0].
  enemy.component = "components/enemy.component.xml";
  NodeDef body = NodeDef_Make("body", K::Sprite, -1);
  body.texture = "enemy.png";
  enemy.nodes.push_back(body);
  s.project.scenes.push_back(enemy);
  return s;
}

TEST(SceneSignature, TableOfEdits) {
  struct Row {
    const char* what;
    // A plain function pointer: the lambdas can't capture, so an edit works only on the state it
    // is given.
    void (*edit)(State&);
    bool changes;
  };
  // The rows come in two groups: first edits that must leave the signature alone, then edits that
  // must change it. Renaming a node counts as no change in the scene itself but as a change inside
  // a component, because a component adds its whole XML text, names included.
  const Row rows[] = {
      {"nothing", [](State&) {}, false},
      {"move",
       [](State& s) {
         s.project.scenes[0].nodes[0].position = {5, 6};
       },
       false},
      {"rotate", [](State& s) { s.project.scenes[0].nodes[0].rotation = 45; }, false},
      {"scale",
       [](State& s) {
         s.project.scenes[0].nodes[0].scale = {2, 2};
       },
       false},
      {"hide", [](State& s) { s.project.scenes[0].nodes[0].visible = false; }, false},
      {"rename", [](State& s) { s.project.scenes[0].nodes[0].name = "other"; }, false},
      {"layer and z-index",
       [](State& s) {
         s.project.scenes[0].nodes[0].layer = 3;
         s.project.scenes[0].nodes[0].zIndex = 2;
       },
       false},
      {"groups", [](State& s) { s.project.scenes[0].nodes[0].groupsMut() = "a,b"; }, false},
      {"light settings", [](State& s) { s.project.scenes[0].nodes[0].lightMut().energy = 3; }, false},
      {"scene background", [](State& s) { s.project.scenes[0].settings.hasBackground = true; }, false},
      {"texture", [](State& s) { s.project.scenes[0].nodes[0].texture = "other.png"; }, true},
      {"frame grid", [](State& s) { s.project.scenes[0].nodes[1].rowsMut() = 2; }, true},
      {"animation fps", [](State& s) { s.project.scenes[0].nodes[1].animationsMut()[0].fps = 12; }, true},
      {"nine-slice", [](State& s) { s.project.scenes[0].nodes[0].nineSliceMut() = "panel"; }, true},
      {"nine size",
       [](State& s) {
         s.project.scenes[0].nodes[0].nineSizeMut() = {10, 10};
       },
       true},
      {"label text", [](State& s) { s.project.scenes[0].nodes[2].textMut() = "Hi"; }, true},
      {"label colour", [](State& s) { s.project.scenes[0].nodes[2].color.g = 1; }, true},
      {"font size", [](State& s) { s.project.scenes[0].nodes[2].fontSizeMut() = 30; }, true},
      {"centred", [](State& s) { s.project.scenes[0].nodes[2].centeredMut() = false; }, true},
      {"collision shape size", [](State& s) { s.project.scenes[0].nodes[3].shapeSizeMut().x = 99; }, true},
      {"a painted tile", [](State& s) { s.project.scenes[0].nodes[4].tilemapMut().painted[0].tiles[1] = 3; }, true},
      {"a tile's high byte",
       [](State& s) { s.project.scenes[0].nodes[4].tilemapMut().painted[0].tiles[0] |= 0x80000000u; }, true},
      {"parent", [](State& s) { s.project.scenes[0].nodes[1].parent = -1; }, true},
      {"kind", [](State& s) { s.project.scenes[0].nodes[2].kind = K::Node2D; }, true},
      {"node added", [](State& s) { s.project.scenes[0].nodes.push_back(NodeDef_Make("n", K::Node2D, -1)); }, true},
      {"text inside the component", [](State& s) { s.project.scenes[1].nodes[0].texture = "boss.png"; }, true},
      {"component renamed node", [](State& s) { s.project.scenes[1].nodes[0].name = "b2"; }, true},
      {"project folder", [](State& s) { s.project.folder = "/elsewhere"; }, true},
      {"shader", [](State& s) { s.project.scenes[0].nodes[0].shaderMut() = "builtin:crt"; }, true},
  };
  const State base = sampleState();
  // Taken once from an untouched state. The comparison with other states works only because the
  // signature depends on content: two calls of sampleState give separate objects that must hash
  // alike, which the "nothing" row checks.
  const uint64_t h0 = sceneSignature(base, base.project.scenes[0]);
  for (const Row& row : rows) {
    // A fresh state for each row keeps the edits from adding up; otherwise one edit that changes
    // the signature would make the later "no change" rows fail.
    State s = sampleState();
    row.edit(s);
    uint64_t h = sceneSignature(s, s.project.scenes[0]);
    EXPECT_EQ(h != h0, row.changes) << row.what;
  }
}

TEST(SceneSignature, ShaderCompileChangesEveryNonEmptyScene) {
  State s = sampleState();
  uint64_t before = sceneSignature(s, s.project.scenes[0]);
  // This scene isn't in the project; the signature takes the scene as an argument of its own.
  SceneDef empty;
  uint64_t emptyBefore = sceneSignature(s, empty);
  ++preview.shaderGeneration;
  EXPECT_NE(sceneSignature(s, s.project.scenes[0]), before);
  EXPECT_EQ(sceneSignature(s, empty), emptyBefore) << "an empty scene has no node text to change";
  // The preview is a global shared with other tests, so the generation goes back to 0. The checks
  // above are EXPECTs, which don't leave the test, so this line runs even when one fails.
  preview.shaderGeneration = 0;
}

// A chain of components: level k holds an instance of level k + 1; the
// deepest one's text changes. The ninth level still adds its own text,
// the tenth nothing.
TEST(SceneSignature, NestedComponentsUpToEightLevels) {
  struct Row {
    int depth;  // levels of nesting below the scene
    bool changes;
  };
  // Depth 1 shows that the edit is seen at all; 9 and 10 stand on either side of the limit, so
  // moving it by one level in either direction fails a row.
  for (Row row : {Row{1, true}, Row{9, true}, Row{10, false}}) {
    State s;
    SceneDef top;
    top.name = "top";
    NodeDef inst = NodeDef_Make("i", K::Component, -1);
    inst.componentMut() = "c1";
    top.nodes.push_back(inst);
    s.project.scenes.push_back(top);
    for (int k = 1; k <= row.depth; ++k) {
      SceneDef c;
      c.name = "c" + std::to_string(k);
      c.component = c.name;
      // The sprite goes in before the instance, so nodes[0] is the sprite at each level and the
      // edit after the loop can rely on that index.
      NodeDef n = NodeDef_Make("n", K::Sprite, -1);
      n.texture = "t.png";
      c.nodes.push_back(n);
      // The last level gets no instance, so no node names a component that doesn't exist. With
      // depth 1 the chain is just top > c1.
      if (k < row.depth) {
        NodeDef next = NodeDef_Make("next", K::Component, -1);
        next.componentMut() = "c" + std::to_string(k + 1);
        c.nodes.push_back(next);
      }
      s.project.scenes.push_back(c);
    }
    uint64_t before = sceneSignature(s, s.project.scenes[0]);
    // The last scene pushed is the deepest component. The top scene itself is untouched, so a
    // different signature can only come from the walk down the chain, and a result kept from the
    // first call must not be returned here.
    s.project.scenes.back().nodes[0].texture = "changed.png";
    EXPECT_EQ(sceneSignature(s, s.project.scenes[0]) != before, row.changes) << "depth " << row.depth;
  }
}

TEST(SceneSignature, ComponentHoldingItselfEnds) {
  State s;
  SceneDef c;
  c.name = "loop";
  c.component = "loop";
  NodeDef self = NodeDef_Make("me", K::Component, -1);
  self.componentMut() = "loop";
  c.nodes.push_back(self);
  s.project.scenes.push_back(c);
  std::string text = componentSignature(s.project, s.project.scenes[0], 0);
  std::string one = SceneToXML(s.project.scenes[0]);
  // Equality of the whole string, not just of its length: the component's text is exactly its XML
  // with nothing added around it.
  EXPECT_EQ(text, one) << "its own text once: it is walked once";
}

// Each distinct component adds its text once, however many instances name
// it: ten instances of itself, nine levels down, stay one text (they were
// 10^8 copies), and two components naming each other are two texts.
TEST(SceneSignature, EachComponentOnceWhateverItsInstances) {
  struct Row {
    const char* what;
    // In the second row {10, "a"} means ten strings "a": 10 can't become a string, so the vector's
    // count-and-value constructor is taken instead of a list of two elements.
    std::vector<std::pair<std::string, std::vector<std::string>>> components;  // path, instances it holds
    size_t texts;  // the components whose text the signature of the first holds
  } rows[] = {
      {"ten instances of itself", {{"self", std::vector<std::string>(10, "self")}}, 1},
      {"two naming each other ten times", {{"a", std::vector<std::string>(10, "b")}, {"b", {10, "a"}}}, 2},
      {"a diamond: two paths to one", {{"top", {"l", "r"}}, {"l", {"d"}}, {"r", {"d"}}, {"d", {}}}, 4},
  };
  for (const Row& row : rows) {
    State s;
    std::string expected;
    for (const auto& [path, held] : row.components) {
      SceneDef c;
      c.name = path;
      c.component = path;
      // The root comes first so that the instances below can name it as parent 0.
      c.nodes.push_back(NodeDef_Make("r", K::Node2D, -1));
      for (size_t i = 0; i < held.size(); ++i) {
        NodeDef inst = NodeDef_Make("k" + std::to_string(i), K::Component, 0);
        inst.componentMut() = held[i];
        c.nodes.push_back(inst);
      }
      s.project.scenes.push_back(c);
      // Each component is added once here, whatever its number of instances. In the diamond, d is
      // held by both l and r but adds one text, giving four.
      expected += SceneToXML(s.project.scenes.back());
    }
    std::string text = componentSignature(s.project, s.project.scenes[0], 0);
    // Only the sizes are compared, since the texts are joined here in project order and the walk
    // may meet the components in another order.
    EXPECT_EQ(text.size(), expected.size()) << row.what;
    size_t count = 0;
    // Counts opening tags, so a missing text and a doubled one can't make up for each other in
    // size alone. It relies on an instance node not writing a tag that starts with "<component";
    // ten instances of "self" still count 1.
    for (size_t at = text.find("<component"); at != std::string::npos; at = text.find("<component", at + 1)) count++;
    EXPECT_EQ(count, row.texts) << row.what;
  }
}

TEST(SceneSignature, FilesThroughModificationTimes) {
  test_support::Temp_Dir tmp("ambervane_sig");
  const fs::path& dir = tmp.path;
  State s;
  s.project.folder = dir.string();
  SceneDef scene;
  NodeDef map = NodeDef_Make("map", K::TileMap, -1);
  map.tilemapMut().file = "world.aseprite";
  scene.nodes.push_back(map);
  NodeDef anim = NodeDef_Make("a", K::AnimatedSprite, -1);
  // This file is not created at any point in the test, so it adds the same to each signature and
  // only the tile file can make a difference.
  anim.animationSetMut() = "missing.aseprite";
  scene.nodes.push_back(anim);
  s.project.scenes.push_back(scene);
  // Taken before the tile file exists; the project folder has to be the temporary one by now, as
  // the file names in the nodes are relative to it.
  uint64_t absent = sceneSignature(s, s.project.scenes[0]);
  EXPECT_EQ(sceneSignature(s, s.project.scenes[0]), absent) << "a missing file counts as time 0, every time";
  { std::ofstream(dir / "world.aseprite") << "x"; }
  uint64_t written = sceneSignature(s, s.project.scenes[0]);
  EXPECT_NE(written, absent);
  // Touching the file with the same contents changes its time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  // UTIME_OMIT leaves the access time as it is and the second entry sets the modification time to
  // 12345 seconds after the epoch. A fixed time makes the change certain; a second write could
  // fall into the same clock tick as the first.
  utimensat(AT_FDCWD, (dir / "world.aseprite").c_str(), times, 0);
  EXPECT_NE(sceneSignature(s, s.project.scenes[0]), written);
}

TEST(SceneSignature, FloatText) {
  struct Row {
    float v;
    const char* text;
  };
  // The text has the fewest digits that read back as the same float: 1/3 gives 0.33333334. Plain
  // notation covers 2^-11 (0.00048828125) and 12345678, while 2^-16 and 1e8 switch to an exponent
  // of at least two digits. The sign of zero is kept, so 0 and -0 differ in a signature.
  const Row rows[] = {{100, "100"},        {0.5f, "0.5"},
                      {1.5e8f, "1.5e+08"}, {0x1p-16f, "1.5258789e-05"},
                      {-3.25f, "-3.25"},   {0x1p-11f, "0.00048828125"},
                      {INFINITY, "+Inf"},  {-INFINITY, "-Inf"},
                      {NAN, "NaN"},        {1.0f / 3, "0.33333334"},
                      {-0.0f, "-0"},       {12345678.0f, "12345678"},
                      {1e8f, "1e+08"},     {-9999999.0f, "-9999999"},
                      {24.0f, "24"}};
  for (const Row& row : rows) {
    // The function appends, so each row needs a new string.
    std::string out;
    Signature_AppendFloat(out, row.v);
    EXPECT_EQ(out, row.text);
  }
}

}  // namespace

// A signature used again must be the one the whole text gives: a sequence of
// edits on one state, through every way of changing a list and everything
// the text reads from outside the list, each followed by the comparison.
TEST(SceneSignature, UsedAgainOnlyWhileWhatItReadIsUnchanged) {
  test_support::Temp_Dir tmp("ambervane_sig_cache");
  State s = sampleState();
  // A real folder, because later rows write and touch the tile file in it.
  s.project.folder = tmp.path.string();
  NodeDef box = NodeDef_Make("talk", K::DialogueBox, -1);
  box.dialogueMut() = "dialogue/intro.dialogue.xml";
  s.project.scenes[0].nodes.push_back(box);
  NodeDef walker = NodeDef_Make("walker", K::AnimatedSprite, -1);
  walker.animationSetMut() = "sets/walk.anim.xml";
  s.project.scenes[0].nodes.push_back(walker);
  // Node 4 is the map. From here the scene reads a dialogue, an animation set, a component and a
  // file, so each row about something outside the list has a node that depends on it.
  s.project.scenes[0].nodes[4].tilemapMut().file = "world.aseprite";
  DialogueDef intro;
  intro.path = "dialogue/intro.dialogue.xml";
  intro.data.start = "a";
  s.project.dialogues.push_back(intro);
  AnimationSetDef walk;
  walk.path = "sets/walk.anim.xml";
  walk.texture = "walk.png";
  s.project.animationSets.push_back(walk);

  struct Row {
    const char* what;
    void (*edit)(State&, const fs::path&);
  };
  // The order matters, as the edits add up on one state. The node removed is the one just added,
  // so the walker stays for the animation set rows; the set is edited before the sets are cleared;
  // the tile file is written before it is touched.
  const Row rows[] = {
      {"nothing", [](State&, const fs::path&) {}},
      {"a field through the list", [](State& s, const fs::path&) { s.project.scenes[0].nodes[0].texture = "a.png"; }},
      {"a field through an iterator",
       [](State& s, const fs::path&) {
         for (NodeDef& n : s.project.scenes[0].nodes)
           if (n.kind == K::Label) n.textMut() = "changed";
       }},
      {"a parent", [](State& s, const fs::path&) { s.project.scenes[0].nodes.setParent(1, -1); }},
      {"a node added",
       [](State& s, const fs::path&) { s.project.scenes[0].nodes.push_back(NodeDef_Make("x", K::Sprite, -1)); }},
      {"a node removed",
       [](State& s, const fs::path&) { s.project.scenes[0].nodes.erase(s.project.scenes[0].nodes.end() - 1); }},
      {"the list assigned from another scene's",
       [](State& s, const fs::path&) {
         SceneDef copy = SceneDef_Clone(s.project.scenes[0]);
         copy.nodes[0].texture = "copy.png";
         s.project.scenes[0].nodes = copy.nodes;
       }},
      {"a copy edited, not the scene",
       [](State& s, const fs::path&) {
         // Here the scene must keep its signature: the clone shares no later edits with it, so the
         // texture stays "copy.png" from the row before.
         SceneDef copy = SceneDef_Clone(s.project.scenes[0]);
         copy.nodes[0].texture = "only the copy.png";
       }},
      {"the list back from an undo snapshot",
       [](State& s, const fs::path&) {
         // The snapshot has to be taken before the edit. The label goes from "changed" to "for a
         // moment" and back, so the signature must be that of "changed" again, although the list
         // was written to in between.
         NodeListSnapshot before(s.project.scenes[0].nodes);
         s.project.scenes[0].nodes[2].textMut() = "for a moment";
         s.project.scenes[0].nodes = before.list();
       }},
      {"inside the component", [](State& s, const fs::path&) { s.project.scenes[1].nodes[0].texture = "boss.png"; }},
      {"the component scene gone", [](State& s, const fs::path&) { s.project.scenes[1].component = "moved.xml"; }},
      {"the dialogue's text", [](State& s, const fs::path&) { s.project.dialogues[0].data.start = "b"; }},
      {"the animation set", [](State& s, const fs::path&) { s.project.animationSets[0].columns = 3; }},
      {"the animation set left the project", [](State& s, const fs::path&) { s.project.animationSets.clear(); }},
      {"the tile file written", [](State&, const fs::path& dir) { std::ofstream(dir / "world.aseprite") << "x"; }},
      {"the tile file touched",
       [](State&, const fs::path& dir) {
         struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
         utimensat(AT_FDCWD, (dir / "world.aseprite").c_str(), times, 0);
       }},
      {"a shader compiled", [](State&, const fs::path&) { ++preview.shaderGeneration; }},
      {"another current scene", [](State& s, const fs::path&) { s.currentScene = 1; }},
      {"the project folder", [](State& s, const fs::path&) { s.project.folder += "/sub"; }},
  };
  // One buffer for all calls: SceneSignature_Text must replace what it holds, since the hash
  // covers the whole string.
  std::string text;
  for (const Row& row : rows) {
    row.edit(s, tmp.path);
    // The first call after an edit may reuse or not, as some rows change nothing the scene reads;
    // only the second, with nothing changed in between, must reuse.
    for (int call = 0; call < 2; ++call) {
      // Read before the signature and compared after the text is built too, so a gain of exactly 1
      // also shows that building the text doesn't count as reuse.
      const int64_t reused = SceneSignature_Reused();
      const uint64_t h = sceneSignature(s, s.project.scenes[0]);
      SceneSignature_Text(s, s.project.scenes[0], text);
      EXPECT_EQ(h, Hash_Fnv1a64(text)) << row.what << ", call " << call;
      if (call == 1) {
        EXPECT_EQ(SceneSignature_Reused(), reused + 1) << row.what << ": the second call reuses the first";
      }
    }
  }
  preview.shaderGeneration = 0;
}
