// A small game run headless for a few seconds: a project's settings and input
// actions, a level with a scripted player falling onto the ground through a
// coin area and under a ray, nodes joining and leaving from event handlers,
// tweens, a camera in zones with a parallax layer, and scene-flow actions
// taken from inside the update.
#include <gtest/gtest.h>

#include "engine/core/camera_nodes.h"
#include "engine/core/input.h"
#include "engine/builder/scene_flow.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/formats/project_reader.h"
#include "engine/physics/physics.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {

// Steps one level through 160 updates of 1/60 s and checks afterwards what its nodes left behind.
// The scripted player counts its own frames and asks for scene-flow actions at 20, 40 and 150,
// while its callbacks and the event handlers write to g_log and static counters. What they ask for
// inside an update, such as removing a node or pushing a scene, is carried out later in that
// update or at its end. The rebuild comes last because it replaces the level's nodes, so all
// checks through node pointers stand before it.
const char* kProject = R"(<project name="Headless" version="1" width="320" height="180"
    pixelsPerMeter="50" gravityY="500" startScene="level">
  <action name="jump" deadzone="0.2"><key key="Space"/><gamepad button="South" device="0"/></action>
  <action name="left"><key key="Left"/><axis axis="LeftX" direction="-1"/></action>
</project>)";

// The script's data, which the engine fills by byte offset from the field list in PlayerScript.
// frames, hits and coins aren't in that list, so no setting reaches them, and the callbacks count
// on them starting at 0. The callbacks get to the game through head.
struct PlayerData {
  ScriptHead head;
  float speed;
  int32_t lives;
  Vec2 spawn;
  Color flash;
  Node* ground;
  int frames;
  int hits;
  int coins;
};

// Shared by the script callbacks, which are plain functions and can't capture. The order of
// entries counts: the test expects the ready line first.
std::vector<std::string> g_log;

// The node path in "ground" is already resolved to a pointer when this runs, so the logged name
// proves the lookup.
void playerReady(void* self) {
  auto* p = static_cast<PlayerData*>(self);
  g_log.push_back("ready ground=" + (p->ground ? p->ground->name : std::string("none")));
}

// Counts from 1, so the player's frame 20 is the test loop's frame 19. It keeps counting while the
// menu is pushed, because the test updates the level directly and not through the game's list of
// scenes to update.
void playerUpdate(void* self, FrameEvents, double) {
  auto* p = static_cast<PlayerData*>(self);
  p->frames += 1;
  Game* game = p->head.game;
  if (p->frames == 20) {
    ActionState* jump = findAction(game, "jump", true);
    // Index 1 is the gamepad binding, the second in kProject. Its device 0 is described as
    // "Gamepad 1".
    g_log.push_back("jump bound to " + (jump ? InputBinding_Describe(jump->data.bindings[1]) : std::string()));
    // Called for its log line alone: no action has this name, and the test expects exactly one
    // message about it.
    findAction(game, "fly", true);
    Game_RunAction(game, "push:menu");  // from inside the update: waits for its end
  }
  if (p->frames == 40) Game_RunAction(game, "pop");
  if (p->frames == 150) Game_RunAction(game, "scene:level");  // rebuild of the running scene
}

void playerCollision(void* self, Collision* c) {
  auto* p = static_cast<PlayerData*>(self);
  p->hits += 1;
  g_log.push_back("player touches " + c->other->node.name);
}

// The coin is removed at the first contact, which keeps the count at 1. Its name is logged before
// the removal is asked for.
void playerArea(void* self, Collision* c) {
  auto* p = static_cast<PlayerData*>(self);
  p->coins += 1;
  g_log.push_back("player in " + c->other->node.name);
  // The coin goes: removal waits for the queues.
  Scene_RemoveNode(c->other->node.scene, c->other->node.id);
}

ScriptInfo PlayerScript() {
  ScriptInfo info;
  info.name = "Player";
  info.size = sizeof(PlayerData);
  info.align = alignof(PlayerData);
  // Builds one entry. The offset has to come from the same PlayerData member as the name and type,
  // as the value is written at that place.
  auto field = [](const char* name, ScriptFieldType t, size_t off, const char* def) {
    ScriptField f;
    f.name = name;
    f.type = t;
    f.offset = off;
    f.defaultValue = def;
    return f;
  };
  info.fields = {field("speed", ScriptFieldType::Float, offsetof(PlayerData, speed), "100"),
                 field("lives", ScriptFieldType::Int, offsetof(PlayerData, lives), "3"),
                 field("spawn", ScriptFieldType::Vector2, offsetof(PlayerData, spawn), "0, 0"),
                 field("flash", ScriptFieldType::Color, offsetof(PlayerData, flash), ""),
                 field("ground", ScriptFieldType::Node, offsetof(PlayerData, ground), "")};
  // The indices follow the list above: 1 is lives, 4 is ground. lives is an int32_t, so its value
  // type is I32; a wider write would run into spawn.
  info.fields[1].odinType = ScriptValueType::I32;
  // The test sets "99" and expects 9.
  info.fields[1].max = 9;
  info.fields[4].nodeType = &StaticBody::Type;
  info.fields[4].hint = "StaticBody";
  info.ready = playerReady;
  info.update = playerUpdate;
  info.collisionEnter = playerCollision;
  info.areaEnter = playerArea;
  return info;
}

}  // namespace

TEST(HeadlessGame, RunsFramesOfEverything) {
  g_log.clear();
  LogCapture log;
  ProjectData project;
  ASSERT_EQ(ParseProject(kProject, project), ProjectError::None);
  Game game;
  game.name = project.name;
  game.size = project.gameSize;
  game.physics = project.physics;
  Input_SetActions(game.input, project.actions);
  // A real file, since the change at frame 150 rebuilds the level from disk. It holds no nodes,
  // which tells the rebuilt level from the one made in code below.
  std::string path = std::string(AMBERVANE_BINARY_DIR) + "/headless_level.scene.xml";
  {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("<scene name=\"level\"></scene>", f);
    std::fclose(f);
  }
  game.sceneFiles["level"] = path;

  TestScene level, menu;
  level->name = "level";
  menu->name = "menu";
  for (Scene* s : {level.get(), menu.get()}) {
    s->game = &game;
    // Registered by name because "push:menu" and "scene:level" look them up that way.
    game.scenes[s->name] = s;
  }
  game.currentScene = level.get();
  // Static for the handlers below, which can't capture, and reset in case the test runs twice.
  static int menuEnters = 0, menuExits = 0;
  menuEnters = menuExits = 0;
  Event_Subscribe(
      &menu->onEnter, [](EventSubject*, void*, const EventData&, void*) { ++menuEnters; }, nullptr);
  Event_Subscribe(
      &menu->onExit, [](EventSubject*, void*, const EventData&, void*) { ++menuExits; }, nullptr);

  // The level.
  StaticBody* ground = CreateStaticBody(level.get());
  ground->body.node.name = "Ground";
  // y grows downwards. With a shape 20 high the ground's top edge is at 150 - 10 = 140.
  ground->body.node.position = {0, 150};
  CollisionShape* gs = CreateCollisionShape(level.get());
  gs->size = {600, 20};
  Node_AddChild(&ground->body.node, &gs->node);
  Area* coin = CreateArea(level.get());
  coin->body.node.name = "Coin";
  // Straight below the player, which starts at the origin, so the fall passes through it.
  coin->body.node.position = {0, 60};
  CollisionShape* cs = CreateCollisionShape(level.get());
  cs->shape = CollisionShapeKind::Circle;
  cs->radius = 8;
  Node_AddChild(&coin->body.node, &cs->node);
  DynamicBody* player = CreateDynamicBody(level.get());
  player->body.node.name = "Player";
  CollisionShape* ps = CreateCollisionShape(level.get());
  ps->shape = CollisionShapeKind::Capsule;
  ps->radius = 6;
  // The height includes the round ends, so the player reaches 12 below its centre.
  ps->height = 24;
  Node_AddChild(&player->body.node, &ps->node);
  ScriptInfo script = PlayerScript();
  auto* pd = static_cast<PlayerData*>(Node_AttachScript(
      &player->body.node, &script,
      {{"lives", "99"}, {"spawn", "4, 5"}, {"flash", "#ff000080"}, {"ground", "/Ground"}, {"speed", "fast"}}));
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd->lives, 9) << "clamped to its maximum";
  EXPECT_EQ(pd->spawn, (Vec2{4, 5}));
  // The last two hex digits are the alpha: 0x80 = 128.
  EXPECT_EQ(pd->flash, (Color{255, 0, 0, 128}));
  EXPECT_FLOAT_EQ(pd->speed, 100) << "a word falls back to the default";
  RayCast* ray = CreateRayCast(level.get());
  ray->node.name = "Eye";
  ray->node.position = {0, -100};
  // Relative to the node, so the ray runs from y = -100 down to y = 300, along the line the player
  // falls on.
  ray->target = {0, 400};
  static std::vector<std::string> rayHits;
  rayHits.clear();
  Event_Subscribe(
      &ray->onHitEnter,
      [](EventSubject*, void*, const EventData& d, void*) {
        // The event carries the body as a void*, so the cast is right only while this event sends
        // a PhysicsBody.
        rayHits.push_back(static_cast<PhysicsBody*>(std::get<void*>(d))->node.name);
      },
      nullptr);
  Camera2D* cam = CreateCamera2D(level.get());
  cam->offset = {160, 90};
  // As a child of the player the camera follows the fall, and the sky layer moves with it.
  Node_AddChild(&player->body.node, &cam->node);
  CameraZone* zone = CreateCameraZone(level.get());
  zone->node.position = {-300, -200};
  // Spans x -300 to 300 and y -200 to 200, so the player stays inside during the whole fall.
  zone->size = {600, 400};
  ParallaxLayer* sky = CreateParallaxLayer(level.get());
  sky->settings.factor = {0.25f, 0.25f};
  // A spawner whose enter handler adds a node and removes itself: both take
  // effect through the queues, the first in the same processing.
  Node* spawner = MakeNode(level.get(), "Spawner");
  Event_Subscribe(
      &spawner->onEnter,
      [](EventSubject*, void* src, const EventData&, void*) {
        auto* self = static_cast<Node*>(src);
        Node* made = CreateNode2D(self->scene);
        made->name = "Spawned";
        Tween* t = Tween_Create(self->scene, made);
        // 0.5 s is 30 frames, well within the 140 run below, so x has to end on exactly 50 despite
        // the bounce.
        Tween_To(t, &made->position, {50, 0}, 0.5f, EaseType::OutBounce);
        Scene_RemoveNode(self->scene, self->id);
      },
      nullptr);

  // Stops short of the player's frame 150, so the level is still whole for the checks that follow.
  for (int frame = 0; frame < 140; ++frame) {
    // Nothing in this loop enters a next scene, so the request is cleared by hand. The later loop
    // leaves it, and the request from frame 150 can be checked there.
    game.nextScenePtr = nullptr;
    Scene_Update(level.get(), {}, 1.0 / 60);
    if (frame == 19) { EXPECT_EQ(game.flow.overlays.size(), 1u) << "pushed at the end of frame 20's update"; }
  }
  // Once each: entered by the push at frame 20, left by the pop at frame 40.
  EXPECT_EQ(menuEnters, 1);
  EXPECT_EQ(menuExits, 1);
  // A path with a leading slash is looked up from the top of the scene; the node given only says
  // which scene.
  EXPECT_EQ(Node_FindPath(&ground->body.node, "/Spawner"), nullptr);
  Node* spawned = Node_FindPath(&ground->body.node, "/Spawned");
  ASSERT_NE(spawned, nullptr);
  EXPECT_FLOAT_EQ(spawned->position.x, 50);
  EXPECT_EQ(pd->coins, 1);
  EXPECT_EQ(Node_FindPath(&ground->body.node, "/Coin"), nullptr) << "removed by its area event";
  EXPECT_GE(pd->hits, 1);
  // The ground's centre at 150, less half its height (10) and half the capsule's (12), puts the
  // player at 128.
  EXPECT_NEAR(player->body.node.position.y, 150 - 10 - 12, 1.5) << "resting on the ground";
  EXPECT_TRUE(cam->bounded);
  EXPECT_EQ(cam->min, (Vec2{-300, -200}));
  Vec2 camAt = Node_GetWorldPosition(&cam->node);
  // A factor of 0.25 lets the layer appear to move at a quarter of the camera's speed, so it
  // travels with the camera for the other 0.75.
  EXPECT_NEAR(sky->node.position.y, 0.75f * (camAt.y - sky->cameraStart.y), 1e-3);
  ASSERT_FALSE(rayHits.empty());
  EXPECT_EQ(rayHits.front(), "Player") << "rays pass through areas";
  EXPECT_EQ(g_log.front(), "ready ground=Ground");
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "jump bound to Gamepad 1 South"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "player in Coin"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "player touches Ground"), g_log.end());
  EXPECT_EQ(log.count("No input action named 'fly'"), 1);
  // Frame 150 asks to change to the running scene, which is marked unbuilt:
  // the rebuild waits until the update has ended.
  level->unbuilt = true;
  // The player's frame 150 falls at index 149. The ten updates after it run on the rebuilt, empty
  // level, and the node pointers from above must not be used any more.
  for (int frame = 140; frame < 160; ++frame) Scene_Update(level.get(), {}, 1.0 / 60);
  EXPECT_FALSE(level->unbuilt);
  EXPECT_TRUE(level->nodes.empty()) << "rebuilt from its (empty) file";
  EXPECT_EQ(game.nextScenePtr, level.get());
  EXPECT_TRUE(Game_RunAction(&game, "quit"));
  EXPECT_TRUE(game.shouldQuit);
}
