// Scene update and physics step figures: a 10,000-node update, and the
// engine's fixed physics step against Box2D's own Step of the same world.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"
#include "../bench_report.h"

using namespace ambervane;
using Clock = std::chrono::steady_clock;

static double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

static void spin(Node* n, FrameEvents, double dt) { n->rotation += static_cast<float>(dt) * 10; }

int main() {
  // 10,000 nodes: 100 roots with 99 children each, every node with an update,
  // every tenth with a tween.
  {
    Scene s;
    Scene_Init(&s);
    for (int r = 0; r < 100; ++r) {
      Node* root = CreateNode2D(&s);
      root->update = spin;
      for (int c = 0; c < 99; ++c) {
        Node* n = CreateNode2D(&s);
        n->update = spin;
        Node_AddChild(root, n);
        if (c % 10 == 0) {
          Tween* t = Tween_Create(&s, n);
          t->loops = -1;
          Tween_To(t, &n->position, {100, 50}, 1.0f, EaseType::InOutCubic);
        }
      }
    }
    Scene_Update(&s, {}, 0);
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
      auto t0 = Clock::now();
      Scene_Update(&s, {}, 1.0 / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::printf("scene update, %zu nodes, %zu tweens: median %.3f ms (goal <= 1 ms)\n", s.nodes.size(), s.tweens.size(),
                median(ms));
    bench_support::AtMost("scene update, " + std::to_string(s.nodes.size()) + " nodes", median(ms), 3, 1, " ms");
    Scene_Destroy(&s);
  }
  // Physics: the same pile of boxes through the engine and through Box2D.
  {
    const int rows = 20, cols = 25;
    Game game;
    game.physics.pixelsPerMeter = 100;
    game.physics.gravity = {0, 980};
    Scene s;
    Scene_Init(&s);
    s.game = &game;
    StaticBody* ground = CreateStaticBody(&s);
    ground->body.node.position = {0, 2000};
    CollisionShape* gs = CreateCollisionShape(&s);
    gs->size = {8000, 100};
    Node_AddChild(&ground->body.node, &gs->node);
    b2World raw(b2Vec2(0, 9.8f));
    b2BodyDef gd;
    gd.position = {0, 20};
    b2PolygonShape gshape;
    gshape.SetAsBox(40, 0.5f);
    raw.CreateBody(&gd)->CreateFixture(&gshape, 0);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        float px = (x - cols / 2) * 45.0f, py = 1900 - y * 45.0f;
        DynamicBody* d = CreateDynamicBody(&s);
        d->body.node.position = {px, py};
        CollisionShape* c = CreateCollisionShape(&s);
        c->size = {40, 40};
        Node_AddChild(&d->body.node, &c->node);
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = {px / 100, py / 100};
        b2PolygonShape box;
        box.SetAsBox(0.2f, 0.2f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0.6f;
        raw.CreateBody(&bd)->CreateFixture(&fd);
      }
    Scene_Update(&s, {}, 0);
    std::vector<double> engine, box2d;
    for (int i = 0; i < 300; ++i) {
      auto t0 = Clock::now();
      Scene_StepPhysics(&s, 1.0 / 60);
      auto t1 = Clock::now();
      raw.Step(1.0f / 60, 8, 3);
      auto t2 = Clock::now();
      engine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      box2d.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    double e = median(engine), b = median(box2d);
    std::printf("physics step, %d bodies: engine %.3f ms, raw Box2D Step %.3f ms, ratio %.2f (goal <= 1.3)\n",
                rows * cols, e, b, e / b);
    bench_support::RatioAtMost("physics step, " + std::to_string(rows * cols) + " bodies", e, b, 3, " ms", 1.3,
                               "raw Box2D Step");
    Scene_Destroy(&s);
  }
  // A level's collision torn down: one static body with as many box shapes
  // as a large cave level's merged cells, built, then torn down: every shape
  // removed at once and the body after them, or the whole scene destroyed.
  // Each shape that went used to look at every shape of the world, and Box2D
  // walked the body's list for each, so a teardown grew with the square of
  // the count.
  for (const bool wholeScene : {false, true}) {
    const int cells = 14600;
    Game game;
    game.physics.pixelsPerMeter = 100;
    Scene s;
    Scene_Init(&s);
    s.game = &game;
    StaticBody* level = CreateStaticBody(&s);
    std::vector<CollisionShape*> shapes;
    for (int i = 0; i < cells; ++i) {
      CollisionShape* c = CreateCollisionShape(&s);
      c->size = {16, 16};
      c->node.position = {float(i % 128) * 16, float(i / 128) * 16};
      Node_AddChild(&level->body.node, &c->node);
      shapes.push_back(c);
    }
    auto t0 = Clock::now();
    Scene_Update(&s, {}, 1.0 / 60);
    auto t1 = Clock::now();
    if (wholeScene) {
      Scene_Destroy(&s);
    } else {
      for (CollisionShape* c : shapes) Scene_RemoveNode(&s, c->node.id);
      Scene_RemoveNode(&s, level->body.node.id);
      Scene_Update(&s, {}, 1.0 / 60);
    }
    auto t2 = Clock::now();
    const double build = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double teardown = std::chrono::duration<double, std::milli>(t2 - t1).count();
    std::printf("%d shapes of one body: built in %.1f ms, %s in %.1f ms = %.2fx the build (goal <= 2x)\n", cells, build,
                wholeScene ? "scene destroyed" : "removed", teardown, teardown / build);
    bench_support::RatioAtMost(
        std::to_string(cells) + " shapes of one body, " + (wholeScene ? "scene destroyed" : "removed"), teardown, build,
        1, " ms", 2, "the build");
    if (!wholeScene) Scene_Destroy(&s);
  }
  return 0;
}
