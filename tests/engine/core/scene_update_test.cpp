// The scene update: process modes, tweens with their eases, listener binding,
// debug shapes, and the camera and parallax moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera_nodes.h"
#include "engine/core/ease.h"
#include "engine/core/scene_update.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {
// Borrows zIndex as a counter of updates, which needs no state outside the node; it relies on new
// nodes starting at 0.
void countUpdate(Node* n, FrameEvents, double) { n->zIndex += 1; }
}  // namespace

// Each row puts a node under a parent so that inheriting has something to read. A mode of its own
// wins over the parent's, as the disabled node under an Always parent shows. Joining also has to
// work while paused, since the nodes enter in the same paused frame that is expected to update
// some of them.
TEST(SceneUpdate, ProcessModesWhilePaused) {
  TestScene s;
  struct Row {
    const char* what;
    ProcessMode own, parent;
    bool runsPaused, runsPlaying;
  } rows[] = {
      {"root inheriting counts as pausable", ProcessMode::Inherit, ProcessMode::Inherit, false, true},
      {"pausable", ProcessMode::Pausable, ProcessMode::Inherit, false, true},
      {"when paused", ProcessMode::WhenPaused, ProcessMode::Inherit, true, false},
      {"always", ProcessMode::Always, ProcessMode::Inherit, true, true},
      {"disabled", ProcessMode::Disabled, ProcessMode::Always, false, false},
      {"inherits always from parent", ProcessMode::Inherit, ProcessMode::Always, true, true},
      {"inherits when-paused from parent", ProcessMode::Inherit, ProcessMode::WhenPaused, true, false},
  };
  std::vector<Node*> nodes;
  for (const Row& r : rows) {
    Node* p = MakeNode(s.get(), "p");
    p->processMode = r.parent;
    Node* n = MakeNode(s.get(), r.what, p);
    n->processMode = r.own;
    n->update = countUpdate;
    nodes.push_back(n);
  }
  s->paused = true;
  Frame(s.get());
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->zIndex, rows[i].runsPaused ? 1 : 0) << rows[i].what;
  s->paused = false;
  Frame(s.get());
  // The counts add up over both frames: an Always node reaches 2, a pausable one gets its single
  // update from the second frame, and a disabled one stays at 0.
  for (size_t i = 0; i < nodes.size(); ++i)
    EXPECT_EQ(nodes[i]->zIndex, (rows[i].runsPaused ? 1 : 0) + (rows[i].runsPlaying ? 1 : 0)) << rows[i].what;
}

// A and B form one group that lasts as long as its longest member, 1 s. The 1.25 s frame finishes
// both and passes the remaining 0.25 s on to C, which moves from 1 towards 3 and reaches 1.5.
// Another 0.75 s completes it. Dropping the leftover would make chained steps drift with the frame
// length.
TEST(Tweens, ParallelGroupThenNextWithLeftover) {
  TestScene s;
  Node* n = MakeNode(s.get(), "n");
  Tween* t = Tween_Create(s.get(), n);
  Tween_To(t, &n->rotation, {10}, 0.5f);  // A
  Tween_Parallel(t);
  Tween_To(t, &n->position, {100, 0}, 1.0f);  // B, with A
  Tween_To(t, &n->scale, {3, 3}, 1.0f);       // C
  Frame(s.get(), 0.0);                        // joins; from values read
  Frame(s.get(), 1.25);
  EXPECT_FLOAT_EQ(n->rotation, 10);
  EXPECT_FLOAT_EQ(n->position.x, 100);
  // C started in the same frame with 0.25 s of its second.
  EXPECT_NEAR(n->scale.x, 1 + 2 * 0.25f, 1e-5);
  Frame(s.get(), 0.75);
  EXPECT_FLOAT_EQ(n->scale.x, 3);
  Frame(s.get(), 0.1);
  EXPECT_TRUE(s->tweens.empty()) << "a finished tween is freed";
}

// Halfway from 0 to 255 is 127.5, which has to round to 128; cutting off the fraction would give
// 127.
TEST(Tweens, ColourHalfwayRoundsAndLoopsRepeat) {
  TestScene s;
  Node* n = MakeNode(s.get(), "n");
  n->tint = {0, 0, 0, 255};
  Tween* t = Tween_Create(s.get(), n);
  Tween_To(t, &n->tint, {255, 255, 255, 255}, 1.0f);
  Frame(s.get(), 0.5);
  EXPECT_EQ(n->tint, (Color{128, 128, 128, 255}));
  // loops = 2 plays three times.
  static int calls = 0;
  calls = 0;
  Tween* l = Tween_Create(s.get(), nullptr);
  l->loops = 2;
  Tween_Callback(
      l, [](void*) { ++calls; }, nullptr);
  // The wait gives each pass a length of one second. Ten frames of a second are far more than
  // three passes need, so a replay too many would show in the count.
  Tween_Wait(l, 1.0f);
  for (int i = 0; i < 10; ++i) Frame(s.get(), 1.0);
  EXPECT_EQ(calls, 3);
}

// With a length of 0 the end values are written in the first frame. In C++, converting a float
// that is NaN or out of range to an integer is undefined, so the clamp has to come first: NaN
// becomes 0, 1e30 becomes 255 and -5 becomes 0.
TEST(Tweens, ColourChannelsClampBeforeConversion) {
  TestScene s;
  Node* n = MakeNode(s.get(), "n");
  Tween_To(Tween_Create(s.get(), n), &n->tint, {NAN, 1e30f, -5, 255}, 0);
  Frame(s.get());
  EXPECT_EQ(n->tint, (Color{0, 255, 0, 255}));
}

// A pass without length uses up no time, so an endless loop of them would never leave the frame.
// kTweenPassesPerFrame is the cap that ends it; the callback may run several times in one frame,
// but not more often than that.
TEST(Tweens, ZeroLengthLoopForeverDoesNotHang) {
  TestScene s;
  static int calls = 0;
  calls = 0;
  Tween* t = Tween_Create(s.get(), nullptr);
  t->loops = -1;
  Tween_Callback(
      t, [](void*) { ++calls; }, nullptr);
  Frame(s.get());
  EXPECT_GT(calls, 0);
  EXPECT_LE(calls, kTweenPassesPerFrame);
}

// A tween follows the process mode of its owner, not of the value it changes: both targets here
// are plain local floats. Without an owner it stops with the scene. The first one runs 0.5 s of
// its 1 s and reaches 0.5, which also shows that the default ease is linear.
TEST(Tweens, PausedSceneStopsOwnerlessButNotAlwaysOwners) {
  TestScene s;
  Node* n = MakeNode(s.get(), "n");
  n->processMode = ProcessMode::Always;
  float a = 0, b = 0;
  Tween_To(Tween_Create(s.get(), n), &a, {1}, 1.0f);
  Tween_To(Tween_Create(s.get(), nullptr), &b, {1}, 1.0f);
  s->paused = true;
  Frame(s.get(), 0.5);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0);
}

// Time is clamped to the range 0 to 1 before the curve is applied, and NaN counts as 0. NaN needs
// care because it compares false with both limits and can slip through an ordinary clamp.
TEST(Ease, EndsAndClamps) {
  for (int i = 0; i < 18; ++i) {
    auto e = static_cast<EaseType>(i);
    EXPECT_NEAR(Ease(e, -1), Ease(e, 0), 1e-6) << i;
    EXPECT_NEAR(Ease(e, 2), Ease(e, 1), 1e-6) << i;
    EXPECT_NEAR(Ease(e, 1), 1, 1e-5) << i;
    EXPECT_NEAR(Ease(e, 0), 0, 1e-5) << i;
    EXPECT_EQ(Ease(e, NAN), Ease(e, 0)) << i;
  }
  // Reference values of the published curves (Penner's equations).
  struct Row {
    const char* what;
    EaseType e;
    float t, want;
  } rows[] = {
      {"in quad", EaseType::InQuad, 0.5f, 0.25f},
      {"out cubic", EaseType::OutCubic, 0.5f, 0.875f},
      {"in-out cubic low", EaseType::InOutCubic, 0.25f, 0.0625f},
      {"in-out sine", EaseType::InOutSine, 0.5f, 0.5f},
      {"out expo", EaseType::OutExpo, 0.5f, 0.96875f},
      {"out bounce mid", EaseType::OutBounce, 0.5f, 0.765625f},
      {"in back dips", EaseType::InBack, 0.5f, -0.0876975f},
      {"out elastic", EaseType::OutElastic, 0.25f, 0.9116116f},
      {"unknown acts linear", static_cast<EaseType>(99), 0.3f, 0.3f},
  };
  for (const Row& r : rows) EXPECT_NEAR(Ease(r.e, r.t), r.want, 1e-5) << r.what;
}

// The line has 0.05 s and still survives a frame of 0.1 s, so a shape is judged by the time left
// before the frame is taken off. It drops to -0.05 and goes in the second frame, while the text
// starts at 0 and goes in the first.
TEST(SceneUpdate, DebugShapeWithZeroTimeDropsNextUpdate) {
  TestScene s;
  s->debugShapes.push_back({DebugShapeKind::Text, false, kWhite, {}, {}, "gone", 0});
  s->debugShapes.push_back({DebugShapeKind::Line, false, kWhite, {}, {}, "", 0.05f});
  Frame(s.get(), 0.1);
  ASSERT_EQ(s->debugShapes.size(), 1u);
  Frame(s.get(), 0.1);
  EXPECT_TRUE(s->debugShapes.empty());
}

// Each entry fails in its own way: a missing target node, an unknown event, a missing global, and
// a target without a script. Two frames are run so that a retry would raise a count to 2.
// listenersBound becomes true even though nothing was bound, and that keeps later frames from
// trying and warning again.
TEST(SceneUpdate, ListenerBindingWarnsOnceAndNeverRetries) {
  LogCapture log;
  TestScene s;
  Node* n = MakeNode(s.get(), "Door");
  n->listeners.push_back({"onEnter", "../Missing", "opened", ""});
  n->listeners.push_back({"onNothing", "", "x", ""});
  n->listeners.push_back({"onEnter", ".", "x", "Globals"});
  n->listeners.push_back({"onExit", ".", "handle", ""});
  Frame(s.get());
  Frame(s.get());
  EXPECT_EQ(log.count("Door.onEnter: no node at '../Missing' to listen"), 1);
  EXPECT_EQ(log.count("Door: no event 'onNothing' (Node's events: NodeType_Events)"), 1);
  EXPECT_EQ(log.count("Door: no global Globals with an event 'onEnter' (Project Settings > Globals)"), 1);
  EXPECT_EQ(log.count("Door.onExit: Door has no script to listen with"), 1);
  EXPECT_TRUE(n->listenersBound);
}

// --- camera ---------------------------------------------------------------------

struct CameraWorld {
  // Declared before the scene, which keeps a pointer to it: members are destroyed in reverse
  // order, so the game outlives the scene's teardown.
  Game game;
  TestScene s;
  Camera2D* cam;
  CameraWorld() {
    game.size = {200, 100};
    s->game = &game;
    cam = CreateCamera2D(s.get());
  }
  // The position is the zone's top left corner, not its centre: a zone at {1000, 0} yields camera
  // bounds that start at {1000, 0}.
  CameraZone* Zone(Vec2 at, Vec2 size, float transition) {
    CameraZone* z = CreateCameraZone(s.get());
    z->node.position = at;
    z->size = size;
    z->settings.transition = transition;
    return z;
  }
};

TEST(Camera, FirstZoneSnapsThenSlidesInOutCubic) {
  CameraWorld w;
  w.Zone({0, 0}, {1000, 1000}, 0.5f);
  w.Zone({1000, 0}, {1000, 1000}, 0.5f);
  w.cam->node.position = {500, 500};
  Frame(w.s.get(), 0.0);
  EXPECT_TRUE(w.cam->bounded);
  EXPECT_EQ(w.cam->min, (Vec2{0, 0}));
  EXPECT_FALSE(w.s->cameraZones.sliding) << "the first zone never slides";
  w.cam->node.position = {1500, 500};
  Frame(w.s.get(), 0.0);
  EXPECT_TRUE(w.s->cameraZones.sliding);
  // The clamp pulls the camera back towards the old bounds; the player it
  // follows keeps it in the new zone.
  w.cam->node.position = {1500, 500};
  Frame(w.s.get(), 0.125);  // t = 0.25: 4t^3 = 0.0625
  EXPECT_NEAR(w.cam->min.x, 1000 * 0.0625f, 1e-2);
  w.cam->node.position = {1500, 500};
  Frame(w.s.get(), 0.5);
  EXPECT_FALSE(w.s->cameraZones.sliding);
  EXPECT_NEAR(w.cam->min.x, 1000, 1e-3);
}

TEST(Camera, ZeroTransitionSwitchesAtOnce) {
  CameraWorld w;
  w.Zone({0, 0}, {1000, 1000}, 0);
  w.Zone({1000, 0}, {1000, 1000}, 0);
  w.cam->node.position = {500, 500};
  Frame(w.s.get(), 0.0);
  w.cam->node.position = {1500, 500};
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->min, (Vec2{1000, 0}));
}

// The offset of {100, 50} is half the view, so staying inside would need x to be at least 100 and
// at most 0. No value fits, and the middle of the bounds, {50, 25}, is used instead. The second
// frame compares exactly, because a result that depended on the last position could creep.
TEST(Camera, ViewLargerThanBoundsIsCentred) {
  CameraWorld w;
  w.cam->bounded = true;
  w.cam->min = {0, 0};
  w.cam->max = {100, 50};  // narrower than the 200 x 100 view
  w.cam->offset = {100, 50};
  w.cam->node.position = {37, 12};
  Frame(w.s.get(), 0.0);
  Vec2 p = w.cam->node.position;
  EXPECT_NEAR(p.x, 50, 1e-4);
  EXPECT_NEAR(p.y, 25, 1e-4);
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->node.position, p) << "no jitter";
}

// A camera under a moving node (the usual follow set-up) is held by the
// bounds for the frame it is drawn in, but keeps its own place under the
// node: each row moves the parent and checks where the camera is shown.
TEST(Camera, ChildCameraIsHeldByBoundsButKeepsItsPlaceUnderItsParent) {
  // Half the view is 100 px, so the camera may be shown from x = 100 to 900. At a player x of 50
  // it is pushed 50 px to the right. If that push stayed in its local position, the player at 400
  // would see the camera at 450. The local position therefore has to be back at {0, 0} before the
  // parent moves on.
  CameraWorld w;
  w.Zone({0, 0}, {1000, 100}, 0);
  Node* player = MakeNode(w.s.get(), "Player");
  Node_AddChild(player, &w.cam->node);
  w.cam->offset = {100, 50};
  struct Row {
    float playerX, shownX;
    const char* what;
  } rows[] = {
      {50, 100, "spawned near the left edge: the view stops at the room's edge"},
      {60, 100, "still near the edge"},
      {400, 400, "away from the edge the camera is on the player again, not 50 px beside it"},
      {950, 900, "held at the right edge"},
      {500, 500, "walking back, the camera centres on the player again"},
  };
  for (const Row& r : rows) {
    player->position = {r.playerX, 50};
    Frame(w.s.get(), 0.0);
    EXPECT_NEAR(Node_GetWorldPosition(&w.cam->node).x, r.shownX, 1e-3) << r.what;
  }
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->node.position, (Vec2{0, 0})) << "a frame without a move leaves the camera where it belongs";
}

// The first room holds the shown camera at x = 900 at most, so choosing the zone by the shown
// place would never reach the second room at 1000. The choice has to follow the place under the
// player. At 1500 the camera is well inside the second room's limits of 1100 to 1900 and sits on
// the player again.
TEST(Camera, ChildCameraFollowsItsParentIntoTheNextZone) {
  CameraWorld w;
  w.Zone({0, 0}, {1000, 100}, 0);
  CameraZone* room2 = w.Zone({1000, 0}, {1000, 100}, 0);
  Node* player = MakeNode(w.s.get(), "Player");
  Node_AddChild(player, &w.cam->node);
  w.cam->offset = {100, 50};
  for (float x = 900; x <= 1500; x += 10) {
    player->position = {x, 50};
    Frame(w.s.get(), 0.0);
  }
  EXPECT_EQ(w.s->cameraZones.zone, room2->node.handle) << "walking on, the camera enters the second room";
  EXPECT_EQ(w.cam->min, (Vec2{1000, 0}));
  EXPECT_NEAR(Node_GetWorldPosition(&w.cam->node).x, 1500, 1e-3);
}

// Without a parent that moves it, the clamped place becomes the camera's real position: 30 turns
// into 100 and stays. A step to 95 is clamped to 100 again, and a step to 105 shows at once. Were
// the earlier push remembered and added, a script would have to walk off the difference first.
TEST(Camera, CameraPlacedByAScriptStaysWhereTheBoundsPutIt) {
  CameraWorld w;
  w.Zone({0, 0}, {1000, 100}, 0);
  w.cam->offset = {100, 50};
  w.cam->node.position = {30, 50};
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->node.position, (Vec2{100, 50}));
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->node.position, (Vec2{100, 50})) << "undisturbed, it stays at the edge";
  w.cam->node.position = {w.cam->node.position.x - 5, 50};  // a script's step left
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->node.position, (Vec2{100, 50})) << "a step from the edge is clamped again, not added up";
  w.cam->node.position = {w.cam->node.position.x + 5, 50};
  Frame(w.s.get(), 0.0);
  EXPECT_EQ(w.cam->node.position, (Vec2{105, 50})) << "and a step back in shows at once";
}

// The second frame is there to catch a pan that is not cleared when it ends, as it would fire the
// event again. The counter is static because the handler captures nothing.
TEST(Camera, ZeroDurationPanEndsAtOnceWithOneEvent) {
  CameraWorld w;
  static int finished = 0;
  finished = 0;
  Event_Subscribe(
      &w.cam->onPanFinished, [](EventSubject*, void*, const EventData&, void*) { ++finished; }, nullptr);
  Camera2D_MoveTo(w.cam, {300, 40}, 0, EaseType::Linear);
  Frame(w.s.get());
  Frame(w.s.get());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(w.cam->node.position, (Vec2{300, 40}));
}

// The first frame lets the camera settle before the layer exists, and the layer takes that place
// as its origin, so it does not jump on joining. The camera then moves by {100, 50}, and the layer
// follows by one minus the factor: 100 * 0.5 takes x from 10 to 60, and 50 * 0 leaves y at 10.
TEST(Camera, ParallaxStartsFromCameraAtJoin) {
  CameraWorld w;
  w.cam->node.position = {100, 0};
  Frame(w.s.get());
  ParallaxLayer* layer = CreateParallaxLayer(w.s.get());
  layer->node.position = {10, 10};
  layer->settings.factor = {0.5f, 1};
  Frame(w.s.get());
  EXPECT_EQ(layer->node.position, (Vec2{10, 10}));
  w.cam->node.position = {200, 50};
  Frame(w.s.get());
  EXPECT_EQ(layer->node.position, (Vec2{60, 10}));
}
