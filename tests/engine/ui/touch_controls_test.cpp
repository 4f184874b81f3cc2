// Touch controls: the action list text both ways, bounds, visibility, the
// game-wide list (owned by the game, not by any control's node), and
// joysticks and buttons worked by the mouse.
#include <gtest/gtest.h>

#include "engine/ui/ui_nodes.h"
#include "support/engine/ui_test_util.h"

using namespace ambervane;
using ui_test::World;

TEST(TouchControls, ActionListText) {
  EXPECT_EQ(TouchControl_FormatActions({"left", "", "up", ""}), "left,,up");
  EXPECT_EQ(TouchControl_FormatActions({"", "", "", ""}), "");
  auto two = TouchControl_ParseActions("  jump ,  fire ");
  EXPECT_EQ(two[0], "jump");
  EXPECT_EQ(two[1], "fire");
  EXPECT_EQ(two[2], "");
  auto five = TouchControl_ParseActions("a,b,c,d,e");
  EXPECT_EQ(five[3], "d");
  for (std::string_view v : TouchControl_ParseActions("")) EXPECT_EQ(v, "");
}

TEST(TouchControls, BoundsAndVisibility) {
  World w;
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 64;
  VirtualJoystick* j = CreateVirtualJoystick(&w.scene, s, {});
  EXPECT_EQ(touchControlBounds(&j->control.node).rect, (FRect{-64, -64, 128, 128}));
  j->control.settings.zone = {300, 100};
  EXPECT_EQ(touchControlBounds(&j->control.node).rect, (FRect{-150, -64, 300, 128}));
  j->control.settings.radius = -5;
  EXPECT_EQ(touchControlBounds(&j->control.node).rect.h, 100) << "a radius below 1 counts as 1";
  EXPECT_FALSE(TouchControl_Shown(&j->control)) << "touch screens only, never touched";
  w.game.devKeys = true;
  EXPECT_TRUE(TouchControl_Shown(&j->control));
  w.game.devKeys = false;
  w.game.input.touched = true;
  EXPECT_TRUE(TouchControl_Shown(&j->control));
  j->control.settings.visibility = TouchVisibility::Never;
  EXPECT_FALSE(TouchControl_Shown(&j->control));
}

TEST(TouchControls, TheListBelongsToTheGame) {
  World w;
  TouchControlSettings s = TouchButton_DefaultSettings();
  TouchButton* a = CreateTouchButton(&w.scene, s, "A", "jump");
  TouchButton* b = CreateTouchButton(&w.scene, s, "B", "fire");
  TouchButton* c = CreateTouchButton(&w.scene, s, "C", "duck");
  std::vector<Node*>& list = w.game.input.touchControls;
  ASSERT_EQ(list.size(), 3u);
  w.frame();
  // Destroying the first control (whose arena was the oldest) keeps the
  // list and the other two.
  Scene_RemoveNode(&w.scene, a->control.node.id);
  w.frame();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(std::find(list.begin(), list.end(), &b->control.node) != list.end());
  EXPECT_TRUE(std::find(list.begin(), list.end(), &c->control.node) != list.end());
  Scene_RemoveNode(&w.scene, b->control.node.id);
  Scene_RemoveNode(&w.scene, c->control.node.id);
  w.frame();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.capacity(), 0u) << "the last one gives the storage back";
}

TEST(TouchControls, MouseDragsAJoystickAndHoldsAButton) {
  World w;
  Input_SetActions(w.game.input, {{"left", 0, {}}, {"right", 0, {}}, {"up", 0, {}}, {"down", 0, {}}, {"jump", 0, {}}});
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 50;
  VirtualJoystick* j = CreateVirtualJoystick(&w.scene, s, {"left", "right", "up", "down"});
  j->control.node.position = {100, 100};
  TouchButton* b = CreateTouchButton(&w.scene, s, "J", "jump");
  b->control.node.position = {300, 100};
  int pressed = 0, released = 0;
  Event_Subscribe(
      &b->onPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &pressed);
  Event_Subscribe(
      &b->onReleased, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &released);
  w.frame();
  auto step = [&](std::vector<SDL_Event> ev) {
    for (ActionState& a : w.game.input.actions) a.pressed = a.released = a.down = false, a.strength = 0;
    TouchControls_Update(&w.game, {ev.data(), ev.size()});
    w.frame(ev);
  };
  step({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 100, 100), ui_test::mouse(SDL_MOUSEMOTION, 140, 100)});
  EXPECT_TRUE(j->control.held);
  EXPECT_TRUE(j->control.byMouse);
  EXPECT_NEAR(j->control.value.x, 0.8f, 1e-4);
  EXPECT_TRUE(w.game.input.actions[1].down) << "right";
  EXPECT_NEAR(w.game.input.actions[1].strength, 0.8f, 1e-4);
  EXPECT_FALSE(w.game.input.actions[0].down);
  step({ui_test::mouse(SDL_MOUSEMOTION, 105, 100)});
  EXPECT_EQ(j->control.value.x, 0) << "inside the dead zone";
  step({ui_test::mouse(SDL_MOUSEBUTTONUP, 105, 100), ui_test::mouse(SDL_MOUSEBUTTONDOWN, 310, 95)});
  EXPECT_FALSE(j->control.held);
  EXPECT_TRUE(b->control.held);
  EXPECT_TRUE(w.game.input.actions[4].pressed);
  step({ui_test::mouse(SDL_MOUSEBUTTONUP, 310, 95)});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(j->control.updatedFrame, w.game.input.frame);
}

TEST(TouchControls, OnlyTheScenesInPlayTakeTouches) {
  // Two scenes of one game with a button at the same place: the game builds
  // its scenes ahead, but only the current one (and its overlays) plays.
  World w;
  Scene other;
  Scene_Init(&other);
  other.game = &w.game;
  Input_SetActions(w.game.input, {{"here", 0, {}}, {"there", 0, {}}});
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 50;
  TouchButton* here = CreateTouchButton(&w.scene, s, "H", "here");
  TouchButton* there = CreateTouchButton(&other, s, "T", "there");
  here->control.node.position = there->control.node.position = {100, 100};
  Scene_ProcessQueues(&w.scene);
  Scene_ProcessQueues(&other);
  w.game.currentScene = &w.scene;
  std::vector<SDL_Event> down = {ui_test::mouse(SDL_MOUSEBUTTONDOWN, 100, 100)};
  TouchControls_Update(&w.game, {down.data(), down.size()});
  EXPECT_TRUE(here->control.held);
  EXPECT_FALSE(there->control.held) << "a scene that isn't playing takes no touch";
  EXPECT_FALSE(w.game.input.actions[1].down);
  std::vector<SDL_Event> up = {ui_test::mouse(SDL_MOUSEBUTTONUP, 100, 100)};
  TouchControls_Update(&w.game, {up.data(), up.size()});
  w.game.flow.overlays.push_back({&other, true});
  TouchControls_Update(&w.game, {down.data(), down.size()});
  EXPECT_TRUE(there->control.held) << "an overlay plays";
  w.game.flow.overlays.clear();
  w.game.currentScene = nullptr;
  Scene_Destroy(&other);
}
