// IK chains: their place in the scene's chain list, and the solve that turns
// a chain's bones towards its target after all nodes have updated.
#include "engine/gameplay/ik_chain.h"

#include <cmath>
#include <vector>

#include "engine/core/hooks.h"
#include "engine/core/scene.h"
#include "engine/core/scene_update.h"
#include "engine/core/transform.h"
#include "engine/gameplay/skeleton.h"

namespace ambervane {

namespace {

void ikChainDestroy(Node* node) {
  if (node->scene) DropFromList(node->scene->ikChains, node);
}

// Chains are solved after the tweens moved their bones, before the camera,
// so that they override animated rotations.
[[maybe_unused]] const bool g_registered = SceneStep_Register(
    SceneStep::Solve,
    [](Scene* scene, double, void*) {
      if (!scene->ikChains.empty()) Scene_SolveIK(scene);
    },
    nullptr);

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

Vec2 boneEnd(const Bone2D* b) { return Transform2D_Apply(Node_GetWorldTransform(&b->node), {b->length, 0}); }

// The parent's and further ancestors' linear parts multiplied: mirrored when
// the product's determinant is negative.
bool ancestorsMirror(const Node* bone) {
  float a = 1, b = 0, c = 0, d = 1;  // columns (a, b) and (c, d)
  for (const Node* p = bone->parent; p; p = p->parent) {
    Transform2D t = Transform2D_Make({}, p->rotation, p->scale);
    float na = t.x.x * a + t.y.x * b, nb = t.x.y * a + t.y.y * b;
    float nc = t.x.x * c + t.y.x * d, nd = t.x.y * c + t.y.y * d;
    a = na, b = nb, c = nc, d = nd;
  }
  return a * d - b * c < 0;
}

void solveTwo(Bone2D* A, Bone2D* B, Vec2 T, bool bendPositive) {
  Vec2 A0 = Node_GetWorldPosition(&A->node);
  Vec2 J = Node_GetWorldPosition(&B->node);
  Vec2 E = boneEnd(B);
  float l1 = length(sub(J, A0)), l2 = length(sub(E, J));
  if (l1 < 0.0001f || l2 < 0.0001f) return;
  float d = length(sub(T, A0));
  d = std::min(std::max(d, std::fabs(l1 - l2) + 0.001f), l1 + l2 - 0.001f);
  float c = (d * d + l1 * l1 - l2 * l2) / (2 * l1 * d);
  c = std::min(std::max(c, -1.0f), 1.0f);
  float angle = std::acos(c);
  if (!bendPositive) angle = -angle;
  float theta = std::atan2(T.y - A0.y, T.x - A0.x) - angle;
  Vec2 D{A0.x + l1 * std::cos(theta), A0.y + l1 * std::sin(theta)};
  turnToward(&A->node, A0, J, D);
  turnToward(&B->node, Node_GetWorldPosition(&B->node), boneEnd(B), T);
}

void solveCCD(const std::vector<Bone2D*>& bones, Vec2 T) {
  Bone2D* tip = bones.front();
  for (int round = 0; round < 12; ++round) {
    for (Bone2D* b : bones) turnToward(&b->node, Node_GetWorldPosition(&b->node), boneEnd(tip), T);
    if (length(sub(boneEnd(tip), T)) < 0.5f) return;
  }
}

bool mayRun(const Node* chain) {
  bool paused = chain->scene && chain->scene->paused;
  switch (Node_EffectiveProcessMode(chain)) {
    case ProcessMode::Disabled: return false;
    case ProcessMode::WhenPaused: return paused;
    case ProcessMode::Always: return true;
    default: return !paused;
  }
}

}  // namespace

IKChain* CreateIKChain(Scene* scene) {
  IKChain* c = CreateNode<IKChain>(scene);
  c->node.destroy = ikChainDestroy;
  scene->ikChains.push_back(c);
  return c;
}

void turnToward(Node* bone, Vec2 pivot, Vec2 from, Vec2 to) {
  Vec2 f = sub(from, pivot), t = sub(to, pivot);
  if (length(f) < 0.0001f || length(t) < 0.0001f) return;
  float delta = (std::atan2(t.y, t.x) - std::atan2(f.y, f.x)) * kRadToDeg;
  if (ancestorsMirror(bone)) delta = -delta;
  float r = std::fmod(bone->rotation + delta, 360.0f);
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  bone->rotation = r;
}

void Scene_SolveIK(Scene* scene) {
  // A chain's node may be freed by nothing here, but copy the list: the
  // solve reads it while bones turn.
  std::vector<IKChain*> chains = scene->ikChains;
  for (IKChain* c : chains) {
    if (!c->settings.enabled || !mayRun(&c->node)) continue;
    Node* tipNode = Node_FindPath(&c->node, c->tip);
    Node* target = Node_FindPath(&c->node, c->target);
    Bone2D* tip = Node_As<Bone2D>(tipNode);
    if (!tip || !target) continue;
    Vec2 T = Node_GetWorldPosition(target);
    std::vector<Bone2D*> bones;
    const int64_t want = std::max<int64_t>(c->settings.length, 1);
    for (Node* n = tipNode; n && static_cast<int64_t>(bones.size()) < want; n = n->parent) {
      Bone2D* b = Node_As<Bone2D>(n);
      if (!b) break;
      bones.push_back(b);
    }
    if (bones.size() == 2)
      solveTwo(bones[1], bones[0], T, c->settings.bendPositive);
    else
      solveCCD(bones, T);
  }
}

}  // namespace ambervane
