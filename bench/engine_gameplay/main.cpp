// Gameplay figures: ten CPU emitters with full pools, one pool of 1,000
// particles colliding with each other, and a 50-bone skeleton posed by
// three animator tracks of 100 keys each, with an IK chain and a skinned
// mesh over every bone; the physics step of 500 boxes on a tile body next to
// Box2D's own step of the same world.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/gameplay/animator.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/navigation.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/skeleton.h"
#include "engine/physics/physics.h"
#include "../bench_report.h"

using namespace ambervane;
using Clock = std::chrono::steady_clock;

namespace {

// Takes a copy, so the caller's samples keep their order. The list must not be empty; with an even
// count this is the upper of the two middle values, for 300 samples the one at index 150.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Median milliseconds of `runs` scene updates of 1/60 s, after `warm` ones.
double timeUpdates(Scene* s, int warm, int runs) {
  // Warm-up updates advance the scene exactly as the timed ones do, so callers must count both
  // when they reason about scene time.
  for (int i = 0; i < warm; ++i) Scene_Update(s, {}, 1.0 / 60);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    Scene_Update(s, {}, 1.0 / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return median(ms);
}

// The base load for both particle benchmarks. With a lifetime of 1 s the emitters replace
// particles all the time; collidingPoolBench changes its own copy.
ParticleSettings busy() {
  ParticleSettings p;
  p.amount = 1000;
  p.lifetime = 1;
  p.spread = {40, 40};
  p.angleSpread = 180;
  p.angleVariance = 1;
  p.velocityVariance = 0.5f;
  p.velocitySpread = 40;
  p.useColorRamp = true;
  return p;
}

// 500 boxes of 12 px falling onto a tile body: a floor of 16-px cells with
// steps, one shape per cell, as tile collision makes it. The same bodies are
// written straight on Box2D, and both worlds are stepped in turn so that the
// machine's load falls on both alike.
void physicsBench(Game& game) {
  Game& g = game;
  // These settings stay on the Game that all the benchmarks share. At 100 pixels per metre, 980
  // px/s² is the 9.8 m/s² given to the raw world, and y points down in both.
  g.physics.pixelsPerMeter = 100;
  g.physics.gravity = {0, 980};
  Scene s;
  Scene_Init(&s);
  s.game = &g;
  b2World raw(b2Vec2(0, 9.8f));
  // Takes centre and half size in metres, relative to the body. CreateFixture clones the shape, so
  // the local polygon may go out of scope.
  auto rawBox = [](b2Body* b, float cx, float cy, float half) {
    b2PolygonShape shape;
    b2Vec2 pts[4] = {{cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy + half}};
    shape.Set(pts, 4);
    b2FixtureDef f;
    f.shape = &shape;
    f.density = 1;
    f.friction = 0.6f;
    b->CreateFixture(&f);
  };
  StaticBody* tiles = CreateStaticBody(&s);
  b2BodyDef td;
  // A default b2BodyDef is a static body at the origin, so the cell positions passed to rawBox are
  // also world positions.
  b2Body* rawTiles = raw.CreateBody(&td);
  int cells = 0;
  for (int c = 0; c < 120; ++c)
    for (int r = 0; r < 1 + (c / 10) % 3; ++r) {
      CollisionShape* cell = CreateCollisionShape(&s);
      cell->size = {16, 16};
      cell->node.position = {8.0f + c * 16, 1000.0f - r * 16};
      Node_AddChild(&tiles->body.node, &cell->node);
      // The same cell in metres: 16 px wide gives a half size of 8 px, 0.08 m.
      rawBox(rawTiles, (8.0f + c * 16) / 100, (1000.0f - r * 16) / 100, 0.08f);
      ++cells;
    }
  for (int i = 0; i < 500; ++i) {
    // Ten rows of 50 boxes, each row shifted 2 px so that the boxes do not fall in exact columns.
    // Box 0 starts at 40, 100 and box 499 at 1822, 460, above the floor that spans 0 to 1920.
    Vec2 at{40.0f + (i % 50) * 36 + (i / 50) * 2.0f, 100.0f + (i / 50) * 40};
    DynamicBody* d = CreateDynamicBody(&s);
    d->body.node.position = at;
    CollisionShape* box = CreateCollisionShape(&s);
    box->size = {12, 12};
    Node_AddChild(&d->body.node, &box->node);
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(at.x / 100, at.y / 100);
    // Here the body carries the position, so the shape sits at its local origin; half of 12 px is
    // 0.06 m.
    rawBox(raw.CreateBody(&bd), 0, 0, 0.06f);
  }
  Scene_ProcessQueues(&s);
  Physics_Sync(&s);
  std::vector<double> ours, theirs;
  for (int i = 0; i < 420; ++i) {
    // One clock reading ends our step and starts the raw one, so each pair of samples is taken
    // back to back. Of the 420 steps, 360 are kept.
    auto t0 = Clock::now();
    Scene_StepPhysics(&s, 1.0 / 60);
    auto t1 = Clock::now();
    raw.Step(1.0f / 60, 8, 3);
    auto t2 = Clock::now();
    if (i < 60) continue;  // the first second: falling, no contacts yet
    ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    theirs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const double a = median(ours), b = median(theirs);
  std::printf(
      "physics step, 500 boxes on a tile body of %d cells, %d contacts: median %.3f ms; Box2D's own step of the "
      "same world (peer): %.3f ms; %.2fx (goal <= 1.3x)\n",
      cells, raw.GetContactCount(), a, b, a / b);
  bench_support::RatioAtMost("physics step, 500 boxes on a tile body", a, b, 3, " ms", 1.3, "Box2D's own step");
  Scene_Destroy(&s);
}

// Ten CPU particle emitters updated together.
void emittersBench(Game& game) {
  Scene s;
  Scene_Init(&s);
  s.game = &game;
  int alive = 0;
  std::vector<ParticleEmitter*> emitters;
  for (int i = 0; i < 10; ++i) {
    ParticleEmitter* e = CreateParticleEmitter(&s, busy());
    e->node.position = {100.0f + 100 * i, 300};
    emitters.push_back(e);
  }
  Scene_ProcessQueues(&s);
  // The 120 warm-up updates are 2 s, two particle lifetimes, which gives the pools time to fill
  // before timing starts.
  const double ms = timeUpdates(&s, 120, 300);
  for (ParticleEmitter* e : emitters) alive += ParticleEmitter_AliveCount(e);
  std::printf("10 CPU emitters, %d particles alive: median %.3f ms per update (goal <= 1 ms)\n", alive, ms);
  bench_support::AtMost("10 CPU emitters, update", ms, 3, 1, " ms");
  Scene_Destroy(&s);
}

// One pool of colliding particles, all alive at once.
void collidingPoolBench(Game& game) {
  Scene s;
  Scene_Init(&s);
  s.game = &game;
  ParticleSettings p = busy();
  // The lifetime has to outlast the whole measurement: 30 warm-up and 200 timed updates are 230 /
  // 60 = 3.83 s, so the burst is still alive at the end. More updates need a longer lifetime.
  p.lifetime = 4;
  p.burst = 1;  // the whole pool at once
  p.collisionEnabled = true;
  p.elasticity = 0.5f;
  p.spread = {200, 200};
  ParticleEmitter* e = CreateParticleEmitter(&s, p);
  e->node.position = {640, 360};
  Scene_ProcessQueues(&s);
  const double ms = timeUpdates(&s, 30, 200);
  std::printf("one colliding pool, %d particles alive: median %.3f ms per update (goal <= 3 ms)\n",
              ParticleEmitter_AliveCount(e), ms);
  bench_support::AtMost("one colliding pool, update", ms, 3, 3, " ms");
  Scene_Destroy(&s);
}

// A 50-bone skeleton animated by an Animator, bent by IK and skinning a mesh.
void skeletonBench(Game& game) {
  Scene s;
  Scene_Init(&s);
  s.game = &game;
  Node* root = CreateNode2D(&s);
  root->name = "Root";
  Node* skeleton = &CreateNode<Skeleton2D>(&s)->node;
  skeleton->name = "Skeleton";
  Node_AddChild(root, skeleton);
  const int bones = 50;
  Node* parent = skeleton;
  std::string path = "/Root/Skeleton";
  std::vector<std::string> paths;
  MeshData mesh;
  for (int i = 0; i < bones; ++i) {
    Bone2D* b = CreateNode<Bone2D>(&s);
    b->node.name = "B" + std::to_string(i);
    b->length = 10;
    // Each later bone starts 10 px along its parent, the length of one bone, so at rest they form
    // a straight line and bone i lies at x = 10 * i, where its two vertices are placed.
    if (i > 0) b->node.position = {10, 0};
    Node_AddChild(parent, &b->node);
    parent = &b->node;
    path += "/B" + std::to_string(i);
    paths.push_back(path);
    // The mesh names its bones relative to its own node, a sibling of the skeleton. Cutting the
    // five characters of "/Root" turns "/Root/Skeleton/B0" into "../Skeleton/B0".
    mesh.bones.push_back(".." + path.substr(5));
    for (float y : {-4.0f, 4.0f}) {
      mesh.vertices.push_back({10.0f * i, y});
      VertexWeights w;
      // Each vertex follows its own bone by 0.75 and the previous one by 0.25, which bends the
      // skin smoothly at the joints. An index of -1 marks an unused slot, and bone 0 has no
      // previous bone.
      w.bones = {i, i > 0 ? i - 1 : -1, -1, -1};
      w.weights = {0.75f, i > 0 ? 0.25f : 0, 0, 0};
      mesh.weights.push_back(w);
    }
    if (i > 0)
      for (int32_t k : {2 * i - 2, 2 * i - 1, 2 * i, 2 * i - 1, 2 * i + 1, 2 * i}) mesh.triangles.push_back(k);
  }
  SkinnedMesh* skin = CreateSkinnedMesh(&s, nullptr, {}, mesh);
  Node_AddChild(root, &skin->node);
  Node* target = CreateNode2D(&s);
  target->name = "Target";
  target->position = {300, 120};
  Node_AddChild(root, target);
  IKChain* chain = CreateIKChain(&s);
  chain->settings.length = 4;
  // The tip is B49 at the far end, while the animated bones B0 and B4 are near the root, so the IK
  // and the rotation tracks bend different bones. The third track moves the target the chain
  // reaches for.
  chain->tip = paths.back();
  chain->target = "/Root/Target";
  Node_AddChild(root, &chain->node);
  AnimatorSettings settings;
  AnimatorClipData clip{"wave", 10, true, {}};
  const char* tracked[3][2] = {
      {"Skeleton/B0", "rotation"}, {"Skeleton/B0/B1/B2/B3/B4", "rotation"}, {"Target", "position"}};
  for (auto& [node, property] : tracked) {
    AnimatorTrackData t{node, property, false, {}};
    for (int k = 0; k < 100; ++k) {
      // Spreads the keys over -45 to 44 without a random source: k = 0, 1, 2 give -45, -8, 29. The
      // last key is at 9.9 s, inside the 10 s clip.
      const float v = static_cast<float>((k * 37) % 90 - 45);
      t.keys.push_back({k * 0.1f,
                        std::string(property) == "position" ? std::to_string(300 + v) + ", " + std::to_string(120 + v)
                                                            : std::to_string(v),
                        EaseType::InOutCubic});
    }
    clip.tracks.push_back(std::move(t));
  }
  settings.clips.push_back(std::move(clip));
  settings.autoplay = "wave";
  Animator* a = CreateAnimator(&s);
  Animator_SetClips(a, settings);
  Node_AddChild(root, &a->node);
  Scene_ProcessQueues(&s);
  double ms = timeUpdates(&s, 60, 300);
  std::vector<double> deform;
  for (int i = 0; i < 300; ++i) {
    auto t0 = Clock::now();
    // The vector lives past the clock reading, so making the result is timed but releasing it is
    // not.
    std::vector<Vec2> v = SkinnedMesh_Deform(skin);
    deform.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::printf(
      "50-bone skeleton, 3 tracks x 100 keys, IK over 4 bones, skin of %zu vertices: median %.3f ms per "
      "update + %.3f ms deform (goal <= 0.3 ms; bound %s, playing %s, first bone at %.1f degrees)\n",
      mesh.vertices.size(), ms, median(deform), skin->bound ? "yes" : "no", a->playing ? "yes" : "no",
      skeleton->children[0]->rotation);
  // Update and deform are timed in separate loops, and the limit applies to the sum of their
  // medians.
  bench_support::AtMost("50-bone skeleton, update + deform", ms + median(deform), 3, 0.3, " ms");
  Scene_Destroy(&s);
}

// 200 agents walking across a region with static pillars, in a scene of
// 10,000 nodes.
void navigationBench(Game& game) {
  Scene s;
  Scene_Init(&s);
  s.game = &game;
  NavRegion* region = CreateNavRegion(&s, {2000, 2000});
  region->settings.cellSize = 16;
  for (int i = 0; i < 40; ++i) {
    StaticBody* pillar = CreateStaticBody(&s);
    pillar->body.node.position = {100.0f + (i % 8) * 240, 150.0f + (i / 8) * 380};
    CollisionShape* shape = CreateCollisionShape(&s);
    shape->size = {60, 60};
    Node_AddChild(&pillar->body.node, &shape->node);
  }
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 200; ++i) {
    Node* walker = CreateNode2D(&s);
    // Agents start in ten rows of 20 at the left edge. Their targets mirror this from the far
    // corner: agent 0 goes from 20, 20 to 1960, 1960, so the paths have to cross the pillars'
    // area.
    walker->position = {20.0f + (i % 20) * 8, 20.0f + (i / 20) * 190};
    NavAgent* a = CreateNavAgent(&s);
    Node_AddChild(walker, &a->node);
    agents.push_back(a);
  }
  Scene_ProcessQueues(&s);
  // Fills the scene up to 10,000 nodes. The count is read once, before the loop, so the number
  // added does not depend on when new nodes appear in s.nodes.
  for (size_t i = s.nodes.size(); i < 10000; ++i) CreateNode2D(&s);
  Scene_ProcessQueues(&s);
  Scene_Update(&s, {}, 1.0 / 60);
  int walking = 0;
  for (size_t i = 0; i < agents.size(); ++i)
    walking += NavAgent_SetTarget(agents[i], {1960.0f - (i % 20) * 8, 1960.0f - (i / 20) * 190});
  std::vector<double> search;
  for (int i = 0; i < 20; ++i) {
    auto t0 = Clock::now();
    // Sets the same targets again for the first 20 agents, one timed call each, to get the path
    // figure apart from the update figure.
    NavAgent_SetTarget(agents[size_t(i)], {1960.0f - (i % 20) * 8, 1960.0f - (i / 20) * 190});
    search.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const double ms = timeUpdates(&s, 10, 200);
  std::printf(
      "200 navigating agents (%d walking) in %zu nodes: median %.3f ms per update (goal <= 1 ms); a "
      "path over %d x %d cells: median %.3f ms\n",
      walking, s.nodes.size(), ms, region->grid.columns, region->grid.rows, median(search));
  bench_support::AtMost("200 navigating agents in 10,000 nodes, update", ms, 3, 1, " ms");
  Scene_Destroy(&s);
}

}  // namespace

int main() {
  Game game;
  game.size = {1280, 720};
  emittersBench(game);
  collidingPoolBench(game);
  skeletonBench(game);
  navigationBench(game);
  // Runs last because it changes the physics settings of the shared game.
  physicsBench(game);
  return 0;
}
