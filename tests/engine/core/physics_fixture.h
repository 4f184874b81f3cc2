// Shared pieces of the physics tests: a game with 100 pixels per metre and
// gravity 980 down, shape nodes made in code, and a log of body events.
#pragma once
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "support/engine/core_test_util.h"

namespace ambervane_test {

using namespace ambervane;

// Each line reads "tag self>other", in the order the events arrive. Tests subscribe with the
// object's address, so it has to stay in place while events can fire.
struct Events {
  std::vector<std::string> lines;
};
// The event data carries a pointer to a Collision as void*; std::get throws if the variant holds
// another type. The body that hears the event comes first, so "enter floor>hero" is the floor's
// own event.
inline void record(EventSubject*, void*, const EventData& d, void* u, const char* tag) {
  auto* c = static_cast<Collision*>(std::get<void*>(d));
  static_cast<Events*>(u)->lines.push_back(std::string(tag) + " " + c->body->node.name + ">" + c->other->node.name);
}
inline void enter(EventSubject* s, void* src, const EventData& d, void* u) { record(s, src, d, u, "enter"); }
inline void exitEv(EventSubject* s, void* src, const EventData& d, void* u) { record(s, src, d, u, "exit"); }
inline void areaIn(EventSubject* s, void* src, const EventData& d, void* u) { record(s, src, d, u, "area-in"); }
inline void areaOut(EventSubject* s, void* src, const EventData& d, void* u) { record(s, src, d, u, "area-out"); }

// Listens to one body only. When both partners are watched, one touch gives two lines, one from
// each side.
inline void watch(PhysicsBody* b, Events& e) {
  Event_Subscribe(&b->onCollisionEnter, enter, &e);
  Event_Subscribe(&b->onCollisionExit, exitEv, &e);
  Event_Subscribe(&b->onAreaEnter, areaIn, &e);
  Event_Subscribe(&b->onAreaExit, areaOut, &e);
}

inline CollisionShape* Box(Scene* s, Node* body, Vec2 size) {
  CollisionShape* c = CreateCollisionShape(s);
  c->shape = CollisionShapeKind::Rectangle;
  c->size = size;
  Node_AddChild(body, &c->node);
  return c;
}
inline CollisionShape* Circle(Scene* s, Node* body, float r) {
  CollisionShape* c = CreateCollisionShape(s);
  c->shape = CollisionShapeKind::Circle;
  c->radius = r;
  Node_AddChild(body, &c->node);
  return c;
}

// The scene keeps a pointer to `game`, which is declared first and so is destroyed after the
// scene.
struct PhysicsGame {
  Game game;
  TestScene s;
  PhysicsGame() {
    game.physics.pixelsPerMeter = 100;
    game.physics.gravity = {0, 980};
    s->game = &game;
  }
};

}  // namespace ambervane_test
