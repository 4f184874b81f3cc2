// Scene editing through messages: unique names, paste and duplicate, node
// paths, the component containment check and chain walks, tree selection,
// drag and drop and renaming, scene actions on component scenes, and a
// randomised run of node operations that undo takes back byte for byte.
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "editor/session/scene_tabs.h"
#include "editor/session/session.h"
#include "editor/project/node_ops.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/scene_reader.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

SceneDef tree(std::vector<std::pair<std::string, int64_t>> nodes, std::string component = {}) {
  SceneDef s;
  s.name = "S";
  s.component = component;
  for (auto& [name, parent] : nodes) Scene_InsertNode(s, name, K::Node2D, parent);
  return s;
}

std::vector<std::string> names(const SceneDef& s) {
  std::vector<std::string> out;
  for (const NodeDef& n : s.nodes) out.push_back(n.name);
  return out;
}

bool hasLog(const State& s, const std::string& part) {
  for (const LogLine& l : s.log)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(SceneEdit, UniqueNodeNames) {
  struct Case {
    const char* what;
    std::vector<std::string> present;
    const char* name;
    const char* want;
  } cases[] = {
      {"free name stays", {"A"}, "Enemy", "Enemy"},
      {"second Enemy", {"Enemy"}, "Enemy", "Enemy2"},
      {"Enemy and Enemy2 taken", {"Enemy", "Enemy2"}, "Enemy", "Enemy3"},
      {"copy of Enemy2", {"Enemy", "Enemy2"}, "Enemy2", "Enemy3"},
      {"trailing digits stripped", {"Level10"}, "Level10", "Level2"},
      {"all digits keep the whole name", {"7"}, "7", "72"},
      {"case-sensitive", {"enemy"}, "Enemy", "Enemy"},
      {"empty name", {""}, "", "2"},
  };
  for (const auto& c : cases) {
    SceneDef s;
    for (const auto& n : c.present) Scene_InsertNode(s, n, K::Node2D, -1);
    EXPECT_EQ(Scene_UniqueNodeName(s, c.name), c.want) << c.what;
  }
}

TEST(SceneEdit, NodePaths) {
  // Level > Player > Sprite, Level > Enemies > Bat, and a second top node B > C.
  SceneDef s = tree({{"Level", -1}, {"Player", 0}, {"Sprite", 1}, {"Enemies", 0}, {"Bat", 3}, {"B", -1}, {"C", 5}});
  struct Case {
    const char* what;
    int64_t from, to;
    const char* want;
  } cases[] = {
      {"absolute", -1, 4, "/Level/Enemies/Bat"},
      {"absolute top", -1, 0, "/Level"},
      {"itself", 1, 1, "."},
      {"cousin", 1, 4, "../Enemies/Bat"},
      {"child", 1, 2, "Sprite"},
      {"ancestor", 2, 0, "../.."},
      {"descendant", 0, 4, "Enemies/Bat"},
      {"other top node", 0, 6, "../B/C"},
      {"negative to, absolute", -1, -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Scene_NodePath(s, c.from, c.to), c.want) << c.what;
}

TEST(SceneEdit, PasteAndDuplicatePlaces) {
  {  // Two pastes under one target: fresh root names, children keep theirs.
    SceneDef s = tree({{"Root", -1}, {"Enemy", 0}, {"Eye", 1}});
    std::vector<NodeDef> clip = Scene_CopyNodes(s, {1});
    auto a = Scene_PasteNodes(s, clip, 0);
    auto b = Scene_PasteNodes(s, clip, 0);
    EXPECT_EQ(names(s), (std::vector<std::string>{"Root", "Enemy", "Eye", "Enemy2", "Eye", "Enemy3", "Eye"}));
    EXPECT_EQ(a, std::vector<int64_t>{3});
    EXPECT_EQ(b, std::vector<int64_t>{5});
    EXPECT_TRUE(Scene_ListIsWellFormed(s));
  }
  {  // No target: under the root of a component scene, at the top level otherwise.
    SceneDef c = tree({{"Root", -1}, {"X", 0}}, "components/c.component.xml");
    std::vector<NodeDef> clip = Scene_CopyNodes(c, {1});
    Scene_PasteNodes(c, clip, -1);
    EXPECT_EQ(c.nodes[2].parent, 0);
    SceneDef o = tree({{"Root", -1}, {"X", 0}});
    Scene_PasteNodes(o, clip, -1);
    EXPECT_EQ(o.nodes[2].parent, -1);
    SceneDef empty = tree({}, "components/e.component.xml");
    Scene_PasteNodes(empty, clip, -1);
    EXPECT_EQ(empty.nodes[0].parent, -1);
  }
  {  // Duplicating the component root puts the copy under the root.
    SceneDef c = tree({{"Root", -1}, {"X", 0}}, "components/c.component.xml");
    auto got = Scene_DuplicateNodes(c, {0});
    EXPECT_EQ(got, std::vector<int64_t>{2});
    EXPECT_EQ(names(c), (std::vector<std::string>{"Root", "X", "Root2", "X"}));
    EXPECT_EQ(c.nodes[2].parent, 0);
    EXPECT_TRUE(Scene_ListIsWellFormed(c));
  }
  {  // Two roots duplicated at once: each copy right behind its source.
    SceneDef s = tree({{"A", -1}, {"a", 0}, {"B", -1}});
    auto got = Scene_DuplicateNodes(s, {0, 2});
    EXPECT_EQ(names(s), (std::vector<std::string>{"A", "a", "A2", "a", "B", "B2"}));
    EXPECT_EQ(got, (std::vector<int64_t>{2, 5}));
  }
  {  // A node and its descendant removed in one call.
    SceneDef s = tree({{"A", -1}, {"a", 0}, {"b", 1}, {"B", -1}});
    Scene_RemoveNodes(s, {2, 0});
    EXPECT_EQ(names(s), std::vector<std::string>{"B"});
  }
}

// Removing many branches at once (a selection of thousands of top-level
// nodes) leaves what removing them one at a time from the back leaves: the
// same records in the same order under the same parents, in random trees
// with nested and repeated choices and indices past the end.
TEST(SceneEdit, RemovingManyBranchesAtOnceLeavesWhatOneAtATimeLeaves) {
  std::mt19937 rng(17);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<std::string, int64_t>> layout;
    const int count = 1 + int(rng() % 40);
    for (int i = 0; i < count; ++i) {
      // A parent among the nodes whose subtree is still open: the last node
      // or one of its ancestors, or the top.
      int64_t parent = -1;
      if (i > 0 && rng() % 3 != 0) {
        parent = i - 1;
        while (parent >= 0 && rng() % 2 == 0) parent = layout[size_t(parent)].second;
      }
      layout.push_back({"N" + std::to_string(i), parent});
    }
    SceneDef many = tree(layout), single = tree(layout);
    std::vector<int64_t> chosen;
    for (int k = int(rng() % 8); k >= 0; --k) chosen.push_back(int64_t(rng() % size_t(count + 2)));
    Scene_RemoveNodes(many, chosen);
    std::vector<int64_t> order = chosen;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (*it < int64_t(single.nodes.size())) Scene_RemoveNode(single, *it);
    ASSERT_EQ(names(many), names(single)) << "round " << round;
    for (size_t i = 0; i < many.nodes.size(); ++i)
      ASSERT_EQ(many.nodes[i].parent, single.nodes[i].parent) << "round " << round << ", node " << i;
    EXPECT_TRUE(Scene_ListIsWellFormed(many)) << "round " << round;
  }
}

namespace {

// A project whose scene 0 is a level and scenes 1..3 are components; comp
// a holds an instance of b.
State componentState() {
  State s = makeState(1);
  auto comp = [&](const std::string& name, const std::string& inner) {
    SceneDef c = tree({{name, -1}}, "components/" + name + ".component.xml");
    c.name = name;
    if (!inner.empty()) {
      int64_t i = Scene_InsertNode(c, "inst", K::Component, 0);
      c.nodes[size_t(i)].componentMut() = "components/" + inner + ".component.xml";
    }
    s.project.scenes.push_back(std::move(c));
  };
  comp("a", "b");
  comp("b", "");
  comp("c", "");
  s.project.scenes[2].nodes[0].kind = K::Sprite;
  SceneDef_AssignIds(s.project.scenes);
  return s;
}

}  // namespace

TEST(SceneEdit, ComponentCyclesRefused) {
  struct Case {
    const char* what;
    int64_t into;      // the component scene pasted into
    const char* inst;  // the instance's component
    bool refused;
  } cases[] = {
      {"instance of itself", 1, "components/a.component.xml", true},
      {"instance of a component that holds it", 2, "components/a.component.xml", true},
      {"unrelated component", 2, "components/c.component.xml", false},
      {"nesting allowed downwards", 1, "components/c.component.xml", false},
  };
  for (const auto& c : cases) {
    for (int path = 0; path < 2; ++path) {  // 0 paste, 1 duplicate
      State s = componentState();
      openScene(s, c.into);
      SceneDef& sc = s.project.scenes[size_t(c.into)];
      int64_t i = Scene_InsertNode(sc, "I", K::Component, 0);
      sc.nodes[size_t(i)].componentMut() = c.inst;
      size_t before = sc.nodes.size();
      if (path == 0) {
        s.clipboard.nodes = Scene_CopyNodes(sc, {i});
        send(s, Node_Primary_Picked{0});
        act(s, Action::Paste_Node);
      } else {
        send(s, Node_Primary_Picked{i});
        act(s, Action::Duplicate_Node);
      }
      // The instance put in by hand is a cycle itself, so duplicating it is refused too.
      bool refused = s.project.scenes[size_t(c.into)].nodes.size() == before;
      EXPECT_EQ(refused, c.refused) << c.what << (path ? " (duplicate)" : " (paste)");
      EXPECT_EQ(hasLog(s, "would contain itself"), c.refused) << c.what;
    }
  }
}

TEST(SceneEdit, ComponentChainsStopOnCycles) {
  State s = componentState();
  NodeDef n = NodeDef_Make("x", K::Component, -1);
  n.componentMut() = "components/b.component.xml";
  EXPECT_EQ(NodeDef_BuiltKind(s.project, n), K::Sprite);
  n.componentMut() = "components/a.component.xml";  // a's root is a Node2D
  EXPECT_EQ(NodeDef_BuiltKind(s.project, n), K::Node2D);
  n.componentMut() = "components/missing.component.xml";
  EXPECT_EQ(NodeDef_BuiltKind(s.project, n), K::Node2D);
  // A hand-edited cycle: a's root is an instance of b, b's root an instance of a.
  s.project.scenes[1].nodes[0].kind = K::Component;
  s.project.scenes[1].nodes[0].componentMut() = "components/b.component.xml";
  s.project.scenes[2].nodes[0].kind = K::Component;
  s.project.scenes[2].nodes[0].componentMut() = "components/a.component.xml";
  EXPECT_EQ(NodeDef_BuiltKind(s.project, n = s.project.scenes[1].nodes[0]), K::Node2D);
  EXPECT_TRUE(Project_ComponentContains(s.project, "components/a.component.xml", "components/c.component.xml") ==
              false);
}

TEST(SceneEdit, ComponentScenesKeepOneRecordPerFile) {
  for (SceneOp op : {SceneOp::Duplicate, SceneOp::Copy, SceneOp::Cut, SceneOp::Rename, SceneOp::Set_Start}) {
    State s = componentState();
    size_t scenes = s.project.scenes.size();
    std::string start = s.project.startScene;
    send(s, Scene_Action{op, 1});
    EXPECT_EQ(s.project.scenes.size(), scenes) << ambervane::Enum_Name(op);
    EXPECT_EQ(s.project.startScene, start) << ambervane::Enum_Name(op);
  }
  // The root of a component is not deleted.
  State s = componentState();
  openScene(s, 1);
  send(s, Node_Primary_Picked{0});
  act(s, Action::Delete_Node);
  EXPECT_EQ(s.project.scenes[1].nodes.size(), 2u);
}

TEST(SceneEdit, DeletingTheCurrentSceneResetsWhatPointedIntoIt) {
  for (int64_t which : {0, 1}) {
    State s = makeState();
    s.viewport.size = {800, 600};
    s.project.gameSize = {400, 300};
    openScene(s, which);
    send(s, Node_Primary_Picked{1});
    send(s, Tree_Drag_Pressed{1, {3, 4}});
    send(s, Rename_Started{0});
    s.viewport.pan = {999, 999};
    send(s, Scene_Action{SceneOp::Delete, which});
    EXPECT_EQ(s.primaryNode, -1) << which;
    EXPECT_TRUE(s.selection.empty()) << which;
    EXPECT_EQ(s.tree.drag.node, -1) << which;
    EXPECT_FALSE(s.tree.drag.pressed) << which;
    EXPECT_FALSE(s.rename.active) << which;
    EXPECT_EQ(s.viewport.pan.x, 200) << which;
    EXPECT_EQ(s.viewport.pan.y, 150) << which;
  }
}

TEST(SceneEdit, TreeSelectionAndDrop) {
  State s = makeState();
  // a0 a1 b: range click from a0's row to row 2.
  Scene_InsertNode(s.project.scenes[0], "a2", K::Node2D, -1);
  send(s, Node_Picked{0});
  send(s, Tree_Selection_Clicked{2, true});
  EXPECT_EQ(s.primaryNode, 2);
  EXPECT_EQ(s.selection.size(), 3u);
  // Right-click on a selected node keeps the selection.
  send(s, Node_Right_Clicked{1});
  EXPECT_EQ(s.primaryNode, 1);
  EXPECT_EQ(s.selection.size(), 3u);
  // Drag a2 into a0.
  send(s, Tree_Drag_Pressed{2, {0, 0}});
  send(s, Tree_Drag_Started{});
  send(s, Tree_Drag_Dropped{0, DropPosition::Inside});
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "a2");
  EXPECT_EQ(s.project.scenes[0].nodes[1].parent, 0);
  EXPECT_EQ(lastLog(s), "Moved a2 into a0");
  EXPECT_EQ(test_support::last_undo_label(s), "Move a2");
  // Dropping a node into itself changes nothing and writes nothing.
  size_t lines = s.log.size(), steps = s.undoStack.size();
  send(s, Tree_Drag_Pressed{0, {0, 0}});
  send(s, Tree_Drag_Dropped{1, DropPosition::Inside});
  EXPECT_EQ(s.log.size(), lines);
  EXPECT_EQ(s.undoStack.size(), steps);
}

// A chain D1 > D2 > ... as deep as a scene file holds (its deepest node a
// bone), and a branch T > U at the top beside it; nothing may put a node
// deeper, whichever way it goes in.
TEST(SceneEdit, NestingPastWhatASceneFileHoldsIsRefused) {
  const int64_t limit = ambervane::kSceneMaxNodeDepth;
  const int64_t deepest = limit - 1, above = limit - 2, t = limit, u = limit + 1;
  auto deepState = [&] {
    State s = makeState(1);
    SceneDef& sc = s.project.scenes[0];
    sc.nodes = NodeList{};
    for (int64_t i = 0; i < limit; ++i) Scene_InsertNode(sc, "D" + std::to_string(i + 1), K::Node2D, i - 1);
    sc.nodes.mut()[size_t(deepest)].kind = K::Bone2D;
    Scene_InsertNode(sc, "T", K::Node2D, -1);
    Scene_InsertNode(sc, "U", K::Node2D, t);
    return s;
  };
  auto drop = [](State& s, int64_t node, int64_t target, DropPosition at) {
    send(s, Tree_Drag_Pressed{node, {0, 0}});
    send(s, Tree_Drag_Started{});
    send(s, Tree_Drag_Dropped{target, at});
  };
  struct Case {
    const char* what;
    std::function<void(State&)> run;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"Add Node under the deepest",
       [&](State& s) {
         send(s, Node_Primary_Picked{deepest});
         send(s, Add_Node_Kind_Chosen{K::Sprite});
       },
       true},
      {"Add Node one level up",
       [&](State& s) {
         send(s, Node_Primary_Picked{above});
         send(s, Add_Node_Kind_Chosen{K::Sprite});
       },
       false},
      {"a bone under the deepest bone",
       [&](State& s) {
         send(s, Node_Primary_Picked{deepest});
         send(s, Skeleton_Bone_Added{});
       },
       true},
      {"paste a two-level branch one level up",
       [&](State& s) {
         s.clipboard.nodes = Scene_CopyNodes(s.project.scenes[0], {t});
         send(s, Node_Primary_Picked{above});
         act(s, Action::Paste_Node);
       },
       true},
      {"paste a leaf one level up",
       [&](State& s) {
         s.clipboard.nodes = Scene_CopyNodes(s.project.scenes[0], {u});
         send(s, Node_Primary_Picked{above});
         act(s, Action::Paste_Node);
       },
       false},
      {"drop the branch into the node one level up", [&](State& s) { drop(s, t, above, DropPosition::Inside); }, true},
      {"drop the branch beside the deepest", [&](State& s) { drop(s, t, deepest, DropPosition::Before); }, true},
      {"drop the leaf into the node one level up", [&](State& s) { drop(s, u, above, DropPosition::Inside); }, false},
  };
  for (const Case& c : cases) {
    State s = deepState();
    c.run(s);
    const SceneDef& sc = s.project.scenes[0];
    EXPECT_EQ(Scene_DeepestLevel(sc), limit) << c.what;
    const bool unchanged = sc.nodes.size() == size_t(limit) + 2 && sc.nodes[size_t(t)].name == "T" &&
                           sc.nodes[size_t(u)].name == "U" && sc.nodes[size_t(u)].parent == t &&
                           sc.nodes[size_t(t)].parent == -1;
    EXPECT_EQ(unchanged, c.refused) << c.what;
    EXPECT_EQ(hasLog(s, "Nodes can't nest more than 4096 deep, the most a scene file holds"), c.refused)
        << c.what << ": " << lastLog(s);
  }
  // A branch already deeper than a file holds (as a hand-made file may be
  // read) can't become a component file either.
  State s = deepState();
  Scene_InsertNode(s.project.scenes[0], "Over", K::Node2D, deepest);
  send(s, Node_Primary_Picked{0});
  act(s, Action::Save_As_Component);
  EXPECT_EQ(lastLog(s),
            "Can't save as a component: D1 holds nodes nested 4097 deep, more than the 4096 a scene file "
            "holds");
}

TEST(SceneEdit, RenamingBodiesKeepsJointsApart) {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  int64_t crate = Scene_InsertNode(sc, "Crate", K::DynamicBody, -1);
  int64_t box = Scene_InsertNode(sc, "Box", K::StaticBody, -1);
  int64_t j = Scene_InsertNode(sc, "J", K::Joint, -1);
  sc.nodes[size_t(j)].bodyAMut() = "Crate";
  sc.nodes[size_t(j)].bodyBMut() = "Crates";
  // Commit renames the joint's reference once, from the name at the start.
  send(s, Rename_Started{crate});
  send(s, Rename_Text_Changed{"  Lid "});
  send(s, Rename_Committed{true});
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(crate)].name, "Lid");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(j)].bodyA(), "Lid");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(j)].bodyB(), "Crates");
  EXPECT_EQ(s.refocus, RefocusTarget::Tree);
  // The tree refuses another body's name on commit. The inspector's
  // keystrokes take it as typed, but the joint keeps naming this body by
  // its own name until the text is its own again.
  send(s, Rename_Started{crate});
  send(s, Rename_Text_Changed{"Box"});
  send(s, Rename_Committed{false});
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(crate)].name, "Lid");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(j)].bodyA(), "Lid");
  send(s, Node_Primary_Picked{crate});
  send(s, Node_Renamed{"Box"});
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(crate)].name, "Box");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(j)].bodyA(), "Lid");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(box)].name, "Box");
  send(s, Node_Renamed{"Lid"});
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(crate)].name, "Lid");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(j)].bodyA(), "Lid");
  // Empty and unchanged names change nothing but end the rename.
  for (const char* text : {"   ", "Lid"}) {
    size_t lines = s.log.size();
    send(s, Rename_Started{crate});
    send(s, Rename_Text_Changed{text});
    send(s, Rename_Committed{false});
    EXPECT_FALSE(s.rename.active) << text;
    EXPECT_EQ(s.log.size(), lines) << text;
  }
}

// Random duplicates, pastes, deletes, cuts and drops through the update
// loop: the list stays depth-first, a dropped node stays where it was in the
// world (to the three decimals a move rounds to), and undoing every step
// gives back the scene's text byte for byte.
TEST(SceneEdit, RandomOperationsUndoToTheSameBytes) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    State s = makeState(1);
    SceneDef& first = s.project.scenes[0];
    for (int i = 0; i < 12; ++i) {
      int64_t parent = i == 0 ? -1 : int64_t(rng() % first.nodes.size());
      int64_t k = Scene_InsertNode(first, "n" + std::to_string(i), K::Node2D, parent);
      NodeDef& n = first.nodes[size_t(k)];
      n.position = {float(rng() % 200) - 100, float(rng() % 200) - 100};
      n.rotation = float(rng() % 360);
      // Uniform scales (mirrored or not): a rotated parent with unequal
      // scales shears its children, which no position, rotation and scale
      // of their own can hold after a move.
      float u = 0.5f + float(rng() % 4) * 0.5f;
      n.scale = {u, (rng() % 2 ? -1.0f : 1.0f) * u};
    }
    const std::string original = SceneToXML(s.project.scenes[0]);
    // The scene's text after each recorded step, by the undo list's length.
    std::map<size_t, std::string> texts{{0, original}};
    auto pick = [&] {
      const SceneDef& sc = s.project.scenes[0];
      return sc.nodes.empty() ? int64_t(-1) : int64_t(rng() % sc.nodes.size());
    };
    for (int step = 0; step < 40; ++step) {
      advanceMs(0);
      const SceneDef& sc = s.project.scenes[0];
      int64_t a = pick(), b = pick();
      if (a >= 0) send(s, Node_Picked{a});
      switch (rng() % 6) {
        case 0: act(s, Action::Duplicate_Node); break;
        case 1: act(s, Action::Copy_Node); break;
        case 2: act(s, Action::Paste_Node); break;
        case 3:
          if (sc.nodes.size() > 4) act(s, rng() % 2 ? Action::Delete_Node : Action::Cut_Node);
          break;
        default: {
          if (a < 0) break;
          std::vector<Transform2D> before = Scene_WorldTransforms(sc);
          std::string name = sc.nodes[size_t(a)].name;
          Transform2D w = before[size_t(a)];
          send(s, Tree_Drag_Pressed{a, {0, 0}});
          send(s, Tree_Drag_Dropped{rng() % 5 == 0 ? -1 : b, DropPosition(rng() % 3)});
          const SceneDef& now = s.project.scenes[0];
          int64_t at = s.primaryNode;
          ASSERT_GE(at, 0);
          ASSERT_EQ(now.nodes[size_t(at)].name, name);
          Transform2D v = Scene_WorldTransforms(now)[size_t(at)];
          // Three decimals on position, rotation and scale, carried through the parent.
          float tol = 0.05f + 0.01f * (std::fabs(w.origin.x) + std::fabs(w.origin.y)) / 100;
          EXPECT_NEAR(v.origin.x, w.origin.x, tol) << "seed " << seed << " step " << step;
          EXPECT_NEAR(v.origin.y, w.origin.y, tol) << "seed " << seed << " step " << step;
          EXPECT_NEAR(v.x.x, w.x.x, 0.02f) << "seed " << seed << " step " << step;
          EXPECT_NEAR(v.y.y, w.y.y, 0.02f) << "seed " << seed << " step " << step;
        }
      }
      ASSERT_TRUE(Scene_ListIsWellFormed(s.project.scenes[0])) << "seed " << seed << " step " << step;
      for (size_t i = 0; i < s.project.scenes[0].nodes.size(); ++i)
        ASSERT_LT(s.project.scenes[0].nodes[i].parent, int64_t(i));
      texts[s.undoStack.size()] = SceneToXML(s.project.scenes[0]);
    }
    // Every undo gives back the text of the step before, every redo the text
    // after it (undo snapshots share records with the scene).
    const std::string last = SceneToXML(s.project.scenes[0]);
    while (History_Step(s, true).applied)
      ASSERT_EQ(SceneToXML(s.project.scenes[0]), texts[s.undoStack.size()])
          << "seed " << seed << " undo to " << s.undoStack.size();
    EXPECT_EQ(SceneToXML(s.project.scenes[0]), original) << "seed " << seed;
    while (History_Step(s, false).applied)
      ASSERT_EQ(SceneToXML(s.project.scenes[0]), texts[s.undoStack.size()])
          << "seed " << seed << " redo to " << s.undoStack.size();
    EXPECT_EQ(SceneToXML(s.project.scenes[0]), last) << "seed " << seed;
  }
}

// A name still being typed in the scene tree's or the browser's rename
// field is committed before a save, a play or leaving the project, as a move
// of the focus away commits it: one undo step, or the refusal on the console
// as Enter would give it. Other messages leave the field as it is.
TEST(SceneEdit, ARenameBeingTypedIsCommittedBeforeSavingOrLeaving) {
  enum class Target { Node, Body, Scene };
  struct Case {
    const char* what;
    Target target;
    const char* typed;
    Msg message;
    bool committed;    // the rename ended before the message
    const char* name;  // the name it leaves
    const char* line;  // the console line it leaves
  };
  const Case cases[] = {
      {"Save, a node", Target::Node, " Hero ", Msg_Make(Action_Msg{Action::Save_Project}), true, "Hero",
       "Renamed a0 to Hero"},
      {"Save, a scene", Target::Scene, "Level", Msg_Make(Action_Msg{Action::Save_Project}), true, "Level",
       "Renamed A to Level"},
      {"Save, a body's name another body has", Target::Body, "Box", Msg_Make(Action_Msg{Action::Save_Project}), true,
       "Crate", "Can't rename Crate to Box: another body has that name"},
      {"Save, a scene's name another scene has", Target::Scene, "b", Msg_Make(Action_Msg{Action::Save_Project}), true,
       "A", "Can't rename A: there's already a scene named B"},
      {"Quit", Target::Node, "Hero", Msg_Make(Action_Msg{Action::Quit}), true, "Hero", "Renamed a0 to Hero"},
      {"Open Project", Target::Node, "Hero", Msg_Make(Action_Msg{Action::Open_Project}), true, "Hero",
       "Renamed a0 to Hero"},
      {"New Project", Target::Scene, "Level", Msg_Make(Action_Msg{Action::New_Project}), true, "Level",
       "Renamed A to Level"},
      {"a recent project", Target::Node, "Hero", Msg_Make(Recent_Project_Chosen{0}), true, "Hero",
       "Renamed a0 to Hero"},
      {"the grid shown: no", Target::Node, "Hero", Msg_Make(Action_Msg{Action::Toggle_Grid}), false, "a0", ""},
  };
  for (const Case& k : cases) {
    Temp_Dir t;
    State s = makeState(2);
    s.project.folder = (t.path / "Game").string();
    s.recentProjects.filePath = (t.path / "recent_projects.txt").string();
    s.recentProjects.paths = {(t.path / "Other").string()};
    ASSERT_TRUE(Session_Save(s)) << k.what;
    SceneDef& sc = s.project.scenes[0];
    int64_t node = 0;
    if (k.target == Target::Body) {
      node = Scene_InsertNode(sc, "Crate", K::DynamicBody, -1);
      Scene_InsertNode(sc, "Box", K::StaticBody, -1);
      ASSERT_TRUE(Session_Save(s)) << k.what;
    }
    if (k.target == Target::Scene)
      send(s, Scene_Action{SceneOp::Rename, 0});
    else
      send(s, Rename_Started{node});
    send(s, Rename_Focused{});
    send(s, Rename_Text_Changed{k.typed});
    const size_t steps = s.undoStack.size();
    update(s, k.message);
    EXPECT_EQ(s.rename.active, !k.committed) << k.what;
    const std::string& now = k.target == Target::Scene ? s.project.scenes[0].name : sc.nodes[size_t(node)].name;
    EXPECT_EQ(now, k.name) << k.what;
    const bool renamed = now != (k.target == Target::Scene ? "A" : k.target == Target::Body ? "Crate" : "a0");
    EXPECT_EQ(s.undoStack.size(), steps + (renamed ? 1 : 0)) << k.what << ": one step for the rename";
    if (*k.line) {
      bool found = false;
      for (const LogLine& l : s.log) found = found || l.text == k.line;
      EXPECT_TRUE(found) << k.what << ": " << k.line;
    }
    const Action_Msg* a = Msg_Get<Action_Msg>(k.message);
    if (a && a->value == Action::Save_Project) {
      EXPECT_FALSE(State_Modified(s)) << k.what << ": the save holds the new name";
      const std::string file = k.target == Target::Scene && renamed ? "Level" : "A";
      EXPECT_NE(readFile(t.path / "Game/scenes" / (file + ".scene.xml")).find("name=\"" + std::string(k.name) + "\""),
                std::string::npos)
          << k.what;
    }
    if (a && a->value != Action::Save_Project && a->value != Action::Toggle_Grid) {
      EXPECT_TRUE(s.session.confirmOpen) << k.what << ": the rename is an unsaved change, asked about";
    }
  }
}
