// Skeletons: two-bone chains solved in closed form (stretched, folded, both
// bends), longer and shorter chains by cyclic coordinate descent, mirrored
// parents, angle wrapping and process modes; skinned meshes bound to bones,
// deformed with normalised weights, and their triangles as drawing keeps them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/skeleton.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using ambervane_test::MakeNode;
using ambervane_test::TestScene;

namespace {

float Dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

Vec2 End(const Bone2D* b) { return Transform2D_Apply(Node_GetWorldTransform(&b->node), {b->length, 0}); }

// A chain of `count` bones of `len` each along +x from the root node, a
// target node and an IK chain whose tip is the last bone.
struct Arm {
  TestScene s;
  Node* root;
  std::vector<Bone2D*> bones;
  Node* target;
  IKChain* chain;
  Arm(int count, float len, int64_t chainLength, Vec2 at) {
    root = MakeNode(s.get(), "Root");
    Node* parent = root;
    for (int i = 0; i < count; ++i) {
      Bone2D* b = CreateNode<Bone2D>(s.get());
      b->node.name = "B" + std::to_string(i);
      b->length = len;
      if (i > 0) b->node.position = {len, 0};
      Node_AddChild(parent, &b->node);
      bones.push_back(b);
      parent = &b->node;
    }
    target = MakeNode(s.get(), "T");
    target->position = at;
    chain = CreateIKChain(s.get());
    chain->settings.length = chainLength;
    chain->tip = "/Root/" + [&] {
      std::string p;
      for (int i = 0; i < count; ++i) p += (i ? "/B" : "B") + std::to_string(i);
      return p;
    }();
    chain->target = "/T";
    Scene_ProcessQueues(s.get());
  }
  Vec2 tip() const { return End(bones.back()); }
};

}  // namespace

TEST(IK, TwoBonesInClosedForm) {
  struct Case {
    const char* what;
    Vec2 target;
    bool bendPositive;
    float tipToTarget;  // largest distance of the tip's end from the target
    float elbowY;       // sign of the elbow's y (0: don't care)
  } cases[] = {
      {"reachable, bend positive", {12, 9}, true, 1e-3f, -1},
      {"reachable, bend negative", {12, 9}, false, 1e-3f, 1},
  };
  for (const Case& c : cases) {
    Arm a(2, 10, 2, c.target);
    a.chain->settings.bendPositive = c.bendPositive;
    Scene_SolveIK(a.s.get());
    EXPECT_LT(Dist(a.tip(), c.target), c.tipToTarget) << c.what;
    Vec2 elbow = Node_GetWorldPosition(&a.bones[1]->node);
    EXPECT_NEAR(Dist(elbow, {0, 0}), 10, 1e-3) << c.what;
    // The two bends mirror the elbow across the line to the target.
    float side = (c.target.x * elbow.y - c.target.y * elbow.x);
    EXPECT_EQ(side > 0 ? 1 : -1, c.elbowY) << c.what;
  }
  Arm far(2, 10, 2, {30, 0});
  Scene_SolveIK(far.s.get());
  EXPECT_NEAR(far.tip().x, 19.999f, 1e-3) << "too far: stretched towards it";
  EXPECT_NEAR(far.tip().y, 0, 0.1);  // the elbow keeps a bend of 0.01 radians
  Arm fold(2, 10, 2, {0, 0});
  Scene_SolveIK(fold.s.get());
  EXPECT_LT(Dist(fold.tip(), {0, 0}), 0.01f) << "at the root: folded";
}

TEST(IK, OtherChainsByDescent) {
  Arm one(1, 10, 1, {0, 25});
  Scene_SolveIK(one.s.get());
  EXPECT_NEAR(one.bones[0]->node.rotation, 90, 1e-3) << "a single bone points at the target";
  Arm three(3, 10, 3, {12, 14});
  Scene_SolveIK(three.s.get());
  EXPECT_LT(Dist(three.tip(), {12, 14}), 0.5f);
  // A length of 3 on a tip whose grandparent is no bone: two bones, solved exactly.
  Arm two(2, 10, 3, {5, 12});
  Scene_SolveIK(two.s.get());
  EXPECT_LT(Dist(two.tip(), {5, 12}), 1e-3f);
}

TEST(IK, MirroredParentsAndWrapping) {
  Arm a(1, 10, 1, {-10, 10});
  a.root->scale = {-1, 1};  // the bone's x axis now points left
  Scene_SolveIK(a.s.get());
  Vec2 dir = a.tip();
  EXPECT_NEAR(std::atan2(dir.y, dir.x), std::atan2(10.0f, -10.0f), 1e-3) << "it still points at the target";
  TestScene s;
  Node* bone = MakeNode(s.get(), "b");
  bone->rotation = 170;
  turnToward(bone, {0, 0}, {1, 0}, {std::cos(0.5235988f), std::sin(0.5235988f)});
  EXPECT_NEAR(bone->rotation, -160, 1e-3);
}

TEST(IK, ProcessModesAndDisabledChains) {
  struct Case {
    const char* what;
    ProcessMode mode;
    bool paused, enabled, solves;
  } cases[] = {
      {"pausable, running", ProcessMode::Inherit, false, true, true},
      {"pausable, paused", ProcessMode::Inherit, true, true, false},
      {"when paused, running", ProcessMode::WhenPaused, false, true, false},
      {"when paused, paused", ProcessMode::WhenPaused, true, true, true},
      {"disabled", ProcessMode::Disabled, false, true, false},
      {"not enabled", ProcessMode::Always, false, false, false},
  };
  for (const Case& c : cases) {
    Arm a(1, 10, 1, {0, 10});
    a.chain->node.processMode = c.mode;
    a.chain->settings.enabled = c.enabled;
    a.s->paused = c.paused;
    Scene_SolveIK(a.s.get());
    EXPECT_EQ(a.bones[0]->node.rotation != 0, c.solves) << c.what;
  }
}

TEST(SkinnedMesh, BindsAndFollowsItsBones) {
  TestScene s;
  Node* root = MakeNode(s.get(), "Root");
  Bone2D* b0 = CreateNode<Bone2D>(s.get());
  b0->node.name = "A";
  Node_AddChild(root, &b0->node);
  Bone2D* b1 = CreateNode<Bone2D>(s.get());
  b1->node.name = "B";
  b1->node.position = {10, 0};
  Node_AddChild(&b0->node, &b1->node);
  MeshData mesh;
  mesh.vertices = {{0, 0}, {10, 0}, {20, 0}, {5, 5}};
  mesh.bones = {"../A", "../A/B", "../Nowhere"};
  VertexWeights half;
  half.bones = {1, -1, -1, -1};
  half.weights = {0.5f, 0, 0, 0};
  VertexWeights lost;
  lost.bones = {2, -1, -1, -1};
  lost.weights = {1, 0, 0, 0};
  VertexWeights mix;
  mix.bones = {0, 1, -1, -1};
  mix.weights = {0.25f, 0.75f, 0, 0};
  mesh.weights = {half, lost, mix};  // the fourth vertex has none
  SkinnedMesh* m = CreateSkinnedMesh(s.get(), nullptr, {}, mesh);
  Node_AddChild(root, &m->node);
  ambervane_test::Frame(s.get());
  ASSERT_TRUE(m->bound);
  EXPECT_FALSE(m->bones[2]) << "a path that finds nothing binds nothing";
  b1->node.rotation = 90;  // B turns about its root at (10, 0)
  std::vector<Vec2> v = SkinnedMesh_Deform(m);
  EXPECT_NEAR(v[0].x, 10, 1e-4) << "weight 0.5 alone moves the vertex fully with its bone";
  EXPECT_NEAR(v[0].y, -10, 1e-4);
  EXPECT_EQ(v[1], (Vec2{10, 0})) << "an unbound bone's weight is left out: rest position";
  EXPECT_NEAR(v[2].x, 0.25f * 20 + 0.75f * 10, 1e-4);
  EXPECT_NEAR(v[2].y, 0.75f * 10, 1e-4);
  EXPECT_EQ(v[3], (Vec2{5, 5})) << "no weights: rest position";
}

TEST(SkinnedMesh, DrawingKeepsWholeTriangles) {
  struct Case {
    const char* what;
    std::vector<int32_t> triangles;
    std::vector<int> kept;
  } cases[] = {
      {"all valid", {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}},
      {"a negative index drops its triangle", {0, -1, 2, 2, 1, 3}, {2, 1, 3}},
      {"the vertex count is out of range", {0, 1, 4, 2, 1, 3}, {2, 1, 3}},
      {"an incomplete last triangle", {0, 1, 2, 3, 1}, {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(SkinnedMesh_DrawIndices(c.triangles, 4), c.kept) << c.what;
}
