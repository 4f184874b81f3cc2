// Flat node list: insert, remove and move keep parent indices and the
// depth-first order valid, and records their identities.
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace ambervane_editor;
using ambervane::SceneNodeKind;

// A scene from a compact description: "A:-1 B:0 C:1 D:0" (name:parent).
static SceneDef makeScene(std::initializer_list<std::pair<const char*, int64_t>> nodes, bool component = false) {
  SceneDef s;
  s.name = "S";
  if (component) s.component = "components/c.component.xml";
  for (auto& [name, parent] : nodes) s.nodes.push_back(NodeDef_Make(name, SceneNodeKind::Node2D, parent));
  return s;
}

static std::string shape(const SceneDef& s) {
  std::string out;
  for (const auto& n : s.nodes) {
    if (!out.empty()) out += ' ';
    out += n.name + ":" + std::to_string(n.parent);
  }
  return out;
}

TEST(NodeList, Insert) {
  struct Row {
    const char* what;
    bool component;
    int64_t parent;
    int64_t index;
    const char* after;
  };
  const Row rows[] = {
      {"top level appends", false, -1, 4, "A:-1 B:0 C:1 D:0 N:-1"},
      {"after the parent's whole subtree", false, 0, 4, "A:-1 B:0 C:1 D:0 N:0"},
      {"under a middle node shifts later parents", false, 1, 3, "A:-1 B:0 C:1 N:1 D:0"},
      {"under a leaf", false, 2, 3, "A:-1 B:0 C:1 N:2 D:0"},
      {"component top level goes under the root", true, -1, 4, "A:-1 B:0 C:1 D:0 N:0"},
  };
  for (const auto& r : rows) {
    SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", 1}, {"D", 0}}, r.component);
    int64_t at = Scene_InsertNode(s, "N", SceneNodeKind::Node2D, r.parent);
    EXPECT_EQ(at, r.index) << r.what;
    EXPECT_EQ(shape(s), r.after) << r.what;
    EXPECT_TRUE(Scene_ListIsWellFormed(s)) << r.what;
    EXPECT_EQ(s.nodes[static_cast<size_t>(at)].name, "N") << r.what;
  }
  // Mid-list insert raises exactly the later parents at or past the index.
  SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", -1}, {"D", 2}, {"E", 3}});
  EXPECT_EQ(Scene_InsertNode(s, "N", SceneNodeKind::Node2D, 1), 2);
  EXPECT_EQ(shape(s), "A:-1 B:0 N:1 C:-1 D:3 E:4");
  // An empty component scene takes a top-level node at 0.
  SceneDef c = makeScene({}, true);
  EXPECT_EQ(Scene_InsertNode(c, "R", SceneNodeKind::Node2D, -1), 0);
  EXPECT_EQ(c.nodes[0].parent, -1);
}

TEST(NodeList, InsertTakesParentLayerAndExpandsIt) {
  SceneDef s = makeScene({{"A", -1}});
  s.nodes[0].layer = 3;
  s.nodes[0].expanded = false;
  int64_t i = Scene_InsertNode(s, "N", SceneNodeKind::Sprite, 0);
  EXPECT_EQ(s.nodes[static_cast<size_t>(i)].layer, 3);
  EXPECT_TRUE(s.nodes[0].expanded);
  int64_t t = Scene_InsertNode(s, "T", SceneNodeKind::Sprite, -1);
  EXPECT_EQ(s.nodes[static_cast<size_t>(t)].layer, 0);
}

TEST(NodeList, RemoveAndCounts) {
  struct Row {
    const char* what;
    int64_t index;
    const char* after;
  };
  const Row rows[] = {
      {"node with two descendants", 1, "A:-1 E:0 F:-1 G:2"},
      {"leaf", 2, "A:-1 B:0 D:1 E:0 F:-1 G:4"},
      {"top level with subtree", 0, "F:-1 G:0"},
      {"last node", 6, "A:-1 B:0 C:1 D:1 E:0 F:-1"},
  };
  for (const auto& r : rows) {
    SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", 1}, {"D", 1}, {"E", 0}, {"F", -1}, {"G", 5}});
    Scene_RemoveNode(s, r.index);
    EXPECT_EQ(shape(s), r.after) << r.what;
    EXPECT_TRUE(Scene_ListIsWellFormed(s)) << r.what;
  }
  SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", 1}, {"D", 0}});
  EXPECT_EQ(Scene_DescendantCount(s, 0), 3);
  EXPECT_EQ(Scene_DescendantCount(s, 1), 1);
  EXPECT_EQ(Scene_DescendantCount(s, 3), 0);
  EXPECT_EQ(Scene_NodeDepth(s, 2), 2);
  EXPECT_EQ(Scene_NodeDepth(s, 0), 0);
}

TEST(NodeList, Move) {
  struct Row {
    const char* what;
    bool component;
    int64_t node, target;
    DropPosition pos;
    bool moved;
    int64_t newIndex;
    const char* after;
  };
  using P = DropPosition;
  const Row rows[] = {
      {"inside another top-level node", false, 1, 4, P::Inside, true, 3, "A:-1 D:0 E:-1 B:2 C:3"},
      {"to the top level", false, 1, -1, P::Inside, true, 3, "A:-1 D:0 E:-1 B:-1 C:3"},
      {"before a sibling", false, 3, 1, P::Before, true, 1, "A:-1 D:0 B:0 C:2 E:-1"},
      {"after a sibling's subtree", false, 1, 3, P::After, true, 2, "A:-1 D:0 B:0 C:2 E:-1"},
      {"into its own subtree refused", false, 1, 2, P::Inside, false, 1, "A:-1 B:0 C:1 D:0 E:-1"},
      {"onto itself refused", false, 1, 1, P::After, false, 1, "A:-1 B:0 C:1 D:0 E:-1"},
      {"target out of range refused", false, 1, 9, P::Inside, false, 1, "A:-1 B:0 C:1 D:0 E:-1"},
      {"node out of range refused", false, 7, 0, P::Inside, false, 7, "A:-1 B:0 C:1 D:0 E:-1"},
      {"inside its own parent becomes last child", false, 1, 0, P::Inside, true, 2, "A:-1 D:0 B:0 C:2 E:-1"},
      {"component: top level refused", true, 1, -1, P::Inside, false, 1, "A:-1 B:0 C:1 D:0 E:-1"},
      {"component: beside the root refused", true, 1, 0, P::After, false, 1, "A:-1 B:0 C:1 D:0 E:-1"},
  };
  for (const auto& r : rows) {
    SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", 1}, {"D", 0}, {"E", -1}}, r.component);
    if (r.component) s.nodes[4].parent = 0;  // a component has a single root
    std::string before = shape(s);
    int64_t ni = -5;
    EXPECT_EQ(Scene_MoveNode(s, r.node, r.target, r.pos, &ni), r.moved) << r.what;
    EXPECT_EQ(ni, r.newIndex) << r.what;
    if (r.component && !r.moved)
      EXPECT_EQ(shape(s), before) << r.what;
    else
      EXPECT_EQ(shape(s), r.after) << r.what;
    EXPECT_TRUE(Scene_ListIsWellFormed(s)) << r.what;
  }
}

TEST(NodeList, MoveKeepsWorldTransform) {
  SceneDef s = makeScene({{"P", -1}, {"N", -1}});
  s.nodes[0].position = {100, 50};
  s.nodes[0].rotation = 90;
  s.nodes[0].scale = {2, 2};
  s.nodes[1].position = {10, 20};
  auto before = Scene_WorldTransforms(s)[1];
  int64_t ni;
  ASSERT_TRUE(Scene_MoveNode(s, 1, 0, DropPosition::Inside, &ni));
  auto after = Scene_WorldTransforms(s)[static_cast<size_t>(ni)];
  EXPECT_NEAR(after.origin.x, before.origin.x, 0.01);
  EXPECT_NEAR(after.origin.y, before.origin.y, 0.01);
  EXPECT_NEAR(after.x.x, before.x.x, 0.01);
  EXPECT_NEAR(after.x.y, before.x.y, 0.01);
  EXPECT_NEAR(s.nodes[1].rotation, -90, 1e-3);
  EXPECT_NEAR(s.nodes[1].scale.x, 0.5, 1e-3);
}

TEST(NodeList, WorldTransforms) {
  SceneDef s = makeScene({{"A", -1}, {"B", 0}});
  s.nodes[0].position = {100, 0};
  s.nodes[1].position = {10, 0};
  s.nodes[1].rotation = 90;
  s.nodes[1].scale = {2, 1};
  auto w = Scene_WorldTransforms(s);
  EXPECT_NEAR(w[1].x.x, 0, 1e-5);
  EXPECT_NEAR(w[1].x.y, 2, 1e-5);
  EXPECT_NEAR(w[1].y.x, -1, 1e-5);
  EXPECT_NEAR(w[1].y.y, 0, 1e-5);
  EXPECT_FLOAT_EQ(w[1].origin.x, 110);
  EXPECT_FLOAT_EQ(w[1].origin.y, 0);
}

TEST(NodeList, RandomEditsStayWellFormed) {
  // A long run of mixed edits on a seeded generator: the list must stay a
  // valid depth-first order after every step.
  SceneDef s = makeScene({{"R", -1}});
  uint32_t seed = 12345;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 2000; ++step) {
    auto n = static_cast<uint32_t>(s.nodes.size());
    switch (rnd(4)) {
      case 0:
      case 1: Scene_InsertNode(s, "n", SceneNodeKind::Node2D, n ? static_cast<int64_t>(rnd(n + 1)) - 1 : -1); break;
      case 2:
        if (n > 3) Scene_RemoveNode(s, rnd(n));
        break;
      case 3:
        if (n > 1) {
          int64_t ni;
          Scene_MoveNode(s, rnd(n), static_cast<int64_t>(rnd(n + 1)) - 1, static_cast<DropPosition>(rnd(3)), &ni);
        }
        break;
    }
    ASSERT_TRUE(Scene_ListIsWellFormed(s)) << "step " << step << ": " << shape(s);
  }
}

// The tree's order after a move worked out the plain way: children lists
// with the node moved, walked depth first. Moves of well-formed lists must
// give exactly this order, parents and world transform (the move shifts the
// subtree as one block instead).
static SceneDef referenceMove(const SceneDef& in, int64_t node, int64_t target, DropPosition pos) {
  const int64_t n = int64_t(in.nodes.size());
  std::vector<std::vector<int64_t>> kids(static_cast<size_t>(n + 1));
  for (int64_t i = 0; i < n; ++i)
    if (i != node) kids[size_t(in.nodes[size_t(i)].parent < 0 ? n : in.nodes[size_t(i)].parent)].push_back(i);
  int64_t newParent = target < 0 ? -1 : pos == DropPosition::Inside ? target : in.nodes[size_t(target)].parent;
  auto& list = kids[size_t(newParent < 0 ? n : newParent)];
  if (target < 0 || pos == DropPosition::Inside) {
    list.push_back(node);
  } else {
    auto it = std::find(list.begin(), list.end(), target);
    list.insert(pos == DropPosition::After ? it + 1 : it, node);
  }
  std::vector<int64_t> order;
  std::function<void(int64_t)> walk = [&](int64_t p) {
    for (int64_t k : kids[size_t(p)]) {
      order.push_back(k);
      walk(k);
    }
  };
  walk(n);
  std::vector<int64_t> newOf(static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) newOf[size_t(order[size_t(k)])] = k;
  SceneDef out;
  for (int64_t k = 0; k < n; ++k) {
    NodeDef d = in.nodes[size_t(order[size_t(k)])];
    int64_t p = order[size_t(k)] == node ? newParent : d.parent;
    d.parent = p < 0 ? -1 : newOf[size_t(p)];
    out.nodes.push_back(std::move(d));
  }
  return out;
}

TEST(NodeList, MovesMatchTheTreeWalk) {
  uint32_t seed = 777;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 300; ++round) {
    // A random well-formed list: each node's parent is one of the open
    // ancestors of the node before it, or none.
    SceneDef s;
    std::vector<int64_t> open;
    const uint32_t count = 2 + rnd(30);
    for (uint32_t i = 0; i < count; ++i) {
      if (!open.empty()) open.resize(rnd(uint32_t(open.size()) + 1));
      NodeDef d = NodeDef_Make("n" + std::to_string(i), SceneNodeKind::Node2D, open.empty() ? -1 : open.back());
      d.position = {float(rnd(100)), float(rnd(100))};
      d.rotation = float(rnd(4)) * 30;
      s.nodes.push_back(std::move(d));
      open.push_back(int64_t(i));
    }
    const int64_t node = rnd(count), target = int64_t(rnd(count + 1)) - 1;
    const auto pos = DropPosition(rnd(3));
    const std::string what = "round " + std::to_string(round) + " " + shape(s) + " move " + std::to_string(node) +
                             " to " + std::to_string(target) + " pos " + std::to_string(int(pos));
    const bool allowed = !(target >= node && target <= node + Scene_DescendantCount(s, node));
    SceneDef want = allowed ? referenceMove(s, node, target, pos) : s;
    const auto worldBefore = Scene_WorldTransforms(s)[size_t(node)];
    int64_t ni = -1;
    ASSERT_EQ(Scene_MoveNode(s, node, target, pos, &ni), allowed) << what;
    ASSERT_EQ(shape(s), shape(want)) << what;
    if (!allowed) continue;
    const auto worldAfter = Scene_WorldTransforms(s)[size_t(ni)];
    EXPECT_NEAR(worldAfter.origin.x, worldBefore.origin.x, 0.01) << what;
    EXPECT_NEAR(worldAfter.origin.y, worldBefore.origin.y, 0.01) << what;
  }
}

// Shared records: an undo snapshot keeps its own parents while the list
// renumbers shared records in place, a change of one record copies only that
// record, and a second list holding the same records never sees a change
// made through the first.
TEST(NodeList, SnapshotsAndCopiesKeepWhatTheyHeld) {
  SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", -1}, {"D", 2}, {"E", 3}});
  const std::string was = shape(s);
  NodeListSnapshot snap(s.nodes);
  const NodeDef* e = &std::as_const(s.nodes)[4];
  Scene_InsertNode(s, "X", SceneNodeKind::Node2D, 0);  // C, D, E move up one place
  EXPECT_EQ(shape(s), "A:-1 B:0 X:0 C:-1 D:3 E:4");
  EXPECT_EQ(&std::as_const(s.nodes)[5], e) << "a renumbered record held by no other list is not copied";
  EXPECT_FALSE(snap == s.nodes);
  SceneDef back = s;
  back.nodes = snap.list();
  EXPECT_EQ(shape(back), was) << "the snapshot gives back its own parents";
  EXPECT_TRUE(snap == back.nodes);
  EXPECT_EQ(shape(s), "A:-1 B:0 X:0 C:-1 D:3 E:4") << "the list keeps its parents next to the restored one";

  // Two lists share records: a change through one is copied, the other keeps its record.
  SceneDef copy = s;
  EXPECT_TRUE(copy.nodes.sharesWith(s.nodes));
  Scene_RemoveNode(s, 2);  // X goes; D and E get new parents
  EXPECT_EQ(shape(s), "A:-1 B:0 C:-1 D:2 E:3");
  EXPECT_EQ(shape(copy), "A:-1 B:0 X:0 C:-1 D:3 E:4");
  s.nodes[0].name = "A2";
  EXPECT_EQ(copy.nodes[0].name, "A");
  EXPECT_TRUE(s.nodes.sharesNode(copy.nodes, 1)) << "B was not changed: still one record";

  // A snapshot whose records another live list holds restores by copying.
  NodeListSnapshot two(copy.nodes);
  SceneDef third = copy;
  third.nodes.mut();  // its own list of the same records
  Scene_RemoveNode(copy, 0);
  copy.nodes = two.list();
  EXPECT_EQ(shape(copy), "A:-1 B:0 X:0 C:-1 D:3 E:4");
  EXPECT_EQ(shape(third), "A:-1 B:0 X:0 C:-1 D:3 E:4");
}

// A record keeps its identity through changes, moves and snapshots; every
// record a list takes in, a copy of another included, gets a new one.
TEST(NodeList, RecordsKeepTheirIdentity) {
  SceneDef s = makeScene({{"A", -1}, {"B", 0}, {"C", -1}, {"D", 2}});
  auto ids = [](const SceneDef& sc) {
    std::vector<uint32_t> out;
    for (const NodeDef& n : sc.nodes) out.push_back(n.id);
    return out;
  };
  const std::vector<uint32_t> was = ids(s);
  EXPECT_EQ(std::set<uint32_t>(was.begin(), was.end()).size(), was.size());
  EXPECT_EQ(std::count(was.begin(), was.end(), 0u), 0);
  EXPECT_EQ(NodeDef_Make("Z", SceneNodeKind::Node2D, -1).id, 0u) << "a record outside a list has none";

  NodeListSnapshot snap(s.nodes);
  s.nodes[2].name = "C2";  // shared with the snapshot: copied
  EXPECT_NE(s.nodes.boxAt(2), snap.boxAt(2));
  EXPECT_EQ(s.nodes[2].id, was[2]) << "a changed record is the same node";
  Scene_InsertNode(s, "X", SceneNodeKind::Node2D, -1);  // at the end
  int64_t moved = -1;
  ASSERT_TRUE(Scene_MoveNode(s, 2, 0, DropPosition::Before, &moved));  // C and D before A
  EXPECT_EQ(shape(s), "C2:-1 D:0 A:-1 B:2 X:-1");
  EXPECT_EQ(ids(s)[0], was[2]);
  EXPECT_EQ(ids(s)[3], was[1]);
  Scene_InsertSubtree(s, Scene_CopySubtree(s, 2), -1, 0);  // a copy of A and B in front
  EXPECT_EQ(shape(s), "A2:-1 B:0 C2:-1 D:2 A:-1 B:4 X:-1");
  EXPECT_NE(ids(s)[0], was[0]) << "a copy is another node";
  EXPECT_NE(ids(s)[1], was[1]);
  EXPECT_EQ(ids(s)[4], was[0]);

  SceneDef back = s;
  back.nodes = snap.list();
  EXPECT_EQ(ids(back), was) << "a snapshot gives back the identities it held";
}

// A record's box counts the lists that hold it and every holder (lists and
// snapshots); a change through a list copies the record while anyone else
// holds it, and the last holder to let go frees it.
TEST(NodeList, BoxesCountListsAndSnapshots) {
  struct Counts {
    int32_t lists, holds;
  };
  auto counts = [](const NodeBox* b) { return Counts{b->lists.load(), b->holds.load()}; };
  auto expect = [&](const NodeBox* b, Counts want, const char* what) {
    Counts got = counts(b);
    EXPECT_EQ(got.lists, want.lists) << what << ": lists";
    EXPECT_EQ(got.holds, want.holds) << what << ": holders";
  };
  NodeList a;
  a.push_back(NodeDef_Make("A", SceneNodeKind::Node2D, -1));
  const NodeBox* box = a.boxAt(0);
  expect(box, {1, 1}, "one list");
  NodeList b = a;
  expect(box, {1, 1}, "a copy shares the storage, not only the record");
  b.mut();
  expect(box, {2, 2}, "a list of its own holds the record as well");
  {
    NodeListSnapshot snap(a);
    expect(box, {2, 3}, "a snapshot holds it without being a list");
    EXPECT_EQ(snap.boxAt(0), box);
    b = NodeList();
    expect(box, {1, 2}, "the other list let go");
    a[0].name = "A2";
    EXPECT_NE(a.boxAt(0), box) << "a record the snapshot holds is copied before a change";
    expect(a.boxAt(0), {1, 1}, "the copy");
    expect(box, {0, 1}, "the snapshot's record");
    EXPECT_EQ(snap.nodeAt(0).name, "A") << "the snapshot keeps what it held";
    NodeList back = snap.list();
    expect(box, {1, 2}, "the list made from the snapshot");
    a[0].name = "A3";
    expect(a.boxAt(0), {1, 1}, "a record no one else holds is changed in place");
  }
  EXPECT_EQ(a[0].name, "A3");
}

// Node boxes come from a pool: boxes taken on many threads at once are all
// distinct and aligned, each keeps its record until it is returned, and
// boxes returned on any thread (while others take boxes, or after the
// threads that took them ended) are taken again by later ones.
TEST(NodeList, BoxesComeFromAPool) {
  NodeBoxPtr b = NodeBoxPtr::make(NodeDef_Make("B", SceneNodeKind::Node2D, -1));
  constexpr int kThreads = 4, kEach = 1000;  // more than one block a thread
  std::vector<std::vector<NodeBoxPtr>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) {
        made[size_t(t)].push_back(
            NodeBoxPtr::make(NodeDef_Make(std::to_string(t * kEach + i), SceneNodeKind::Sprite, i)));
        if (i % 3 == 0) made[size_t(t)].pop_back();  // returned while the others take boxes
      }
    });
  for (std::thread& th : threads) th.join();
  std::set<const NodeBox*> distinct{b.get()};
  size_t kept = 0;
  for (int t = 0; t < kThreads; ++t)
    for (const NodeBoxPtr& p : made[size_t(t)]) {
      distinct.insert(p.get());
      ++kept;
      EXPECT_EQ(p->node.kind, SceneNodeKind::Sprite);
      EXPECT_EQ(std::stoi(p->node.name) % kEach, p->node.parent);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p.get()) % alignof(NodeBox), 0u);
    }
  EXPECT_EQ(distinct.size(), kept + 1) << "no box is handed out twice";
  made.clear();  // returned on this thread, after the threads that took them ended
  std::vector<NodeBoxPtr> again;
  for (int i = 0; i < kThreads * kEach; ++i)
    again.push_back(NodeBoxPtr::make(NodeDef_Make("x", SceneNodeKind::Node2D, i)));
  for (int i = 0; i < kThreads * kEach; ++i) EXPECT_EQ(again[size_t(i)]->node.parent, i);
  EXPECT_EQ(b->node.name, "B");
}
