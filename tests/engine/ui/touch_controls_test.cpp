// Touch controls: the action list text both ways, bounds, visibility, the
// game-wide list (owned by the game, not by any control's node), joysticks
// and buttons worked by the mouse, and their actions frame by frame as the
// game reads them (up again once let go, a tap within a frame pressing once).
#include <gtest/gtest.h>

#include "engine/builder/game_loop.h"
#include "engine/ui/ui_nodes.h"
#include "support/engine/ui_test_util.h"

using namespace ambervane;
using ui_test::World;

// Formatting drops the empty names at the end but keeps the inner one, since a name's place in the
// list says which use it has: "left,,up" still has "up" third. Parsing goes by the same places,
// trims the spaces around each name and fills the places without a name with "".
TEST(TouchControls, ActionListText) {
  EXPECT_EQ(TouchControl_FormatActions({"left", "", "up", ""}), "left,,up");
  EXPECT_EQ(TouchControl_FormatActions({"", "", "", ""}), "");
  auto two = TouchControl_ParseActions("  jump ,  fire ");
  EXPECT_EQ(two[0], "jump");
  EXPECT_EQ(two[1], "fire");
  EXPECT_EQ(two[2], "");
  // A fifth name isn't joined to the fourth: the last place holds "d", not "d,e".
  auto five = TouchControl_ParseActions("a,b,c,d,e");
  EXPECT_EQ(five[3], "d");
  for (std::string_view v : TouchControl_ParseActions("")) EXPECT_EQ(v, "");
}

// The bounds are centred on the node's origin and take, on each axis, the larger of the circle's
// diameter and the zone. With radius 64 and zone 300 x 100 the width is the zone's 300 and the
// height the circle's 128.
TEST(TouchControls, BoundsAndVisibility) {
  World w;
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 64;
  VirtualJoystick* j = CreateVirtualJoystick(&w.scene, s, {});
  EXPECT_EQ(touchControlBounds(&j->control.node).rect, (FRect{-64, -64, 128, 128}));
  j->control.settings.zone = {300, 100};
  EXPECT_EQ(touchControlBounds(&j->control.node).rect, (FRect{-150, -64, 300, 128}));
  // The diameter is now 2, so the zone's height of 100 wins.
  j->control.settings.radius = -5;
  EXPECT_EQ(touchControlBounds(&j->control.node).rect.h, 100) << "a radius below 1 counts as 1";
  EXPECT_FALSE(TouchControl_Shown(&j->control)) << "touch screens only, never touched";
  w.game.devKeys = true;
  EXPECT_TRUE(TouchControl_Shown(&j->control));
  w.game.devKeys = false;
  // devKeys is off again, so a touch heard by the input has to be enough by itself.
  w.game.input.touched = true;
  EXPECT_TRUE(TouchControl_Shown(&j->control));
  // The input still counts as touched here, so Never has to win over it.
  j->control.settings.visibility = TouchVisibility::Never;
  EXPECT_FALSE(TouchControl_Shown(&j->control));
}

TEST(TouchControls, TheListBelongsToTheGame) {
  World w;
  TouchControlSettings s = TouchButton_DefaultSettings();
  TouchButton* a = CreateTouchButton(&w.scene, s, "A", "jump");
  TouchButton* b = CreateTouchButton(&w.scene, s, "B", "fire");
  TouchButton* c = CreateTouchButton(&w.scene, s, "C", "duck");
  // A reference, not a copy, so each later size and search reads the game's list as it stands
  // after the last frame.
  std::vector<Node*>& list = w.game.input.touchControls;
  ASSERT_EQ(list.size(), 3u);
  w.frame();
  // Destroying the first control (whose arena was the oldest) keeps the
  // list and the other two.
  Scene_RemoveNode(&w.scene, a->control.node.id);
  w.frame();
  ASSERT_EQ(list.size(), 2u);
  // The survivors are searched for by address, which leaves their order in the list open.
  EXPECT_TRUE(std::find(list.begin(), list.end(), &b->control.node) != list.end());
  EXPECT_TRUE(std::find(list.begin(), list.end(), &c->control.node) != list.end());
  Scene_RemoveNode(&w.scene, b->control.node.id);
  Scene_RemoveNode(&w.scene, c->control.node.id);
  w.frame();
  EXPECT_TRUE(list.empty());
  // Clearing a std::vector keeps its capacity, so an empty list alone wouldn't prove this.
  EXPECT_EQ(list.capacity(), 0u) << "the last one gives the storage back";
}

TEST(TouchControls, MouseDragsAJoystickAndHoldsAButton) {
  World w;
  // The checks below find an action by its index in this list: right is 1 and jump is 4. None has
  // a key, so whatever sets them here comes from the touch controls.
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
  // The game's own order each frame: the events, then the touch controls.
  auto step = [&](std::vector<SDL_Event> ev) {
    Input_ReadEvents(w.game.input, ev.data(), ev.size());
    TouchControls_Update(&w.game, {ev.data(), ev.size()});
    w.frame(ev);
  };
  // The press lands on the stick's centre and the move goes 40 px right; 40 of a radius of 50 is a
  // strength of 0.8.
  step({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 100, 100), ui_test::mouse(SDL_MOUSEMOTION, 140, 100)});
  EXPECT_TRUE(j->control.held);
  EXPECT_TRUE(j->control.byMouse);
  EXPECT_NEAR(j->control.value.x, 0.8f, 1e-4);
  EXPECT_TRUE(w.game.input.actions[1].down) << "right";
  EXPECT_NEAR(w.game.input.actions[1].strength, 0.8f, 1e-4);
  EXPECT_FALSE(w.game.input.actions[0].down);
  // 5 px of 50 is 0.1 of the way. The dead zone gives exactly 0 for it, not a small value, hence
  // the exact comparison.
  step({ui_test::mouse(SDL_MOUSEMOTION, 105, 100)});
  EXPECT_EQ(j->control.value.x, 0) << "inside the dead zone";
  // Order matters within the batch: the release has to free the mouse from the joystick before the
  // press, 10 px right of and 5 px above the button's centre, can hold the button in the same
  // frame.
  step({ui_test::mouse(SDL_MOUSEBUTTONUP, 105, 100), ui_test::mouse(SDL_MOUSEBUTTONDOWN, 310, 95)});
  EXPECT_FALSE(j->control.held);
  EXPECT_TRUE(b->control.held);
  EXPECT_TRUE(w.game.input.actions[4].pressed);
  step({ui_test::mouse(SDL_MOUSEBUTTONUP, 310, 95)});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 1);
  // The joystick was let go a step earlier, yet it still carries the current frame's number: a
  // control is updated while idle too.
  EXPECT_EQ(j->control.updatedFrame, w.game.input.frame);
}

// One game frame of the scene with these events, as the player runs it.
void gameFrame(World& w, std::vector<SDL_Event> ev) {
  Scene* scenes[] = {&w.scene};
  Scene_ProcessQueues(&w.scene);
  Game_UpdateWithInput(&w.game, scenes, {ev.data(), ev.size()}, 1.0 / 60);
}

// Two sources share one action, the button and the Down key. It is down while either holds it, is
// pressed only when the first one takes hold, and is released only when the last one lets go.
TEST(TouchControls, AButtonsActionComesUpWhenLetGoAndKeysStillWorkIt) {
  World w;
  Input_SetActions(w.game.input, {{"next", 0, {KeyBinding{Key::Down}}}});
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 50;
  TouchButton* b = CreateTouchButton(&w.scene, s, "N", "next");
  b->control.node.position = {100, 100};
  gameFrame(w, {});
  const SDL_Event touch = ui_test::mouse(SDL_MOUSEBUTTONDOWN, 100, 100),
                  leave = ui_test::mouse(SDL_MOUSEBUTTONUP, 100, 100);
  // The rows run in order in one world, each starting from the state the row before it left.
  // Moving or removing one changes what the later ones test.
  struct Row {
    const char* what;
    std::vector<SDL_Event> events;
    bool down, pressed, released;
  } rows[] = {
      {"touched: pressed", {touch}, true, true, false},
      {"held: down, no new press", {}, true, false, false},
      {"let go: released", {leave}, false, false, true},
      {"a frame later it stays up", {}, false, false, false},
      {"touched again: pressed again", {touch}, true, true, false},
      {"let go again", {leave}, false, false, true},
      {"its key presses it after a touch", {ui_test::keyEvent(SDL_SCANCODE_DOWN, true)}, true, true, false},
      {"touched while the key is held: no second press", {touch}, true, false, false},
      {"let go while the key is held: still down", {leave}, true, false, false},
      {"the key comes up: released", {ui_test::keyEvent(SDL_SCANCODE_DOWN, false)}, false, false, true},
  };
  // The reference is read anew after each frame. It holds because the action list isn't set again
  // during the loop.
  const ActionState& a = w.game.input.actions[0];
  for (const Row& r : rows) {
    gameFrame(w, r.events);
    EXPECT_EQ(a.down, r.down) << r.what;
    EXPECT_EQ(a.pressed, r.pressed) << r.what;
    EXPECT_EQ(a.released, r.released) << r.what;
    // Key and button together still give 1, so the strengths of two sources aren't added up.
    EXPECT_EQ(a.strength, r.down ? 1.0f : 0.0f) << r.what;
  }
}

TEST(TouchControls, ATapWithinOneFramePressesTheButtonsActionOnce) {
  // A click (or a short tap) can touch and leave the button between two
  // frames: the action is pressed and released in that frame.
  World w;
  Input_SetActions(w.game.input, {{"next", 0, {}}});
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 50;
  TouchButton* b = CreateTouchButton(&w.scene, s, "N", "next");
  b->control.node.position = {100, 100};
  // Counts the button's own event, apart from the action's flags: one tap has to show up once in
  // both.
  int touched = 0;
  Event_Subscribe(
      &b->onPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &touched);
  gameFrame(w, {});
  gameFrame(w, {ui_test::mouse(SDL_MOUSEBUTTONDOWN, 100, 100), ui_test::mouse(SDL_MOUSEBUTTONUP, 100, 100)});
  const ActionState& a = w.game.input.actions[0];
  EXPECT_EQ(touched, 1);
  EXPECT_TRUE(a.pressed) << "the tap pressed the action";
  // Pressed and released are both set while down is not, so game code that reads only down would
  // miss such a tap.
  EXPECT_TRUE(a.released);
  EXPECT_FALSE(a.down) << "nothing holds it after the frame";
  gameFrame(w, {});
  EXPECT_FALSE(a.pressed) << "one press only";
  EXPECT_FALSE(a.down);
  // A tap beside the button presses nothing.
  gameFrame(w, {ui_test::mouse(SDL_MOUSEBUTTONDOWN, 300, 300), ui_test::mouse(SDL_MOUSEBUTTONUP, 300, 300)});
  EXPECT_FALSE(a.pressed);
}

TEST(TouchControls, ALetGoJoystickLetsItsActionsUp) {
  World w;
  Input_SetActions(w.game.input, {{"left", 0, {}}, {"right", 0, {}}, {"up", 0, {}}, {"down", 0, {}}});
  TouchControlSettings s = TouchButton_DefaultSettings();
  s.radius = 50;
  VirtualJoystick* j = CreateVirtualJoystick(&w.scene, s, {"left", "right", "up", "down"});
  j->control.node.position = {100, 100};
  gameFrame(w, {});
  const ActionState& right = w.game.input.actions[1];
  gameFrame(w, {ui_test::mouse(SDL_MOUSEBUTTONDOWN, 100, 100), ui_test::mouse(SDL_MOUSEMOTION, 140, 100)});
  EXPECT_TRUE(right.down);
  EXPECT_TRUE(right.pressed);
  EXPECT_NEAR(right.strength, 0.8f, 1e-4);
  // The stick moves back from 40 to 30 px, which is 0.6. Going down is the point: a strength kept
  // as a maximum would stay at 0.8.
  gameFrame(w, {ui_test::mouse(SDL_MOUSEMOTION, 130, 100)});
  EXPECT_TRUE(right.down);
  EXPECT_FALSE(right.pressed) << "still held";
  EXPECT_NEAR(right.strength, 0.6f, 1e-4) << "the strength follows the stick, not the strongest so far";
  // The mouse comes up still 30 px off the centre, so the strength of 0 has to come from letting
  // go and not from the position.
  gameFrame(w, {ui_test::mouse(SDL_MOUSEBUTTONUP, 130, 100)});
  EXPECT_FALSE(right.down);
  EXPECT_TRUE(right.released);
  EXPECT_EQ(right.strength, 0);
  gameFrame(w, {});
  for (const ActionState& a : w.game.input.actions) {
    EXPECT_FALSE(a.down) << a.data.name;
    EXPECT_EQ(a.strength, 0) << a.data.name;
  }
}

TEST(TouchControls, OnlyTheScenesInPlayTakeTouches) {
  // Two scenes of one game with a button at the same place: the game builds
  // its scenes ahead, but only the current one (and its overlays) plays.
  World w;
  Scene other;
  // World sets up just its own scene. This second one is initialised, tied to the game and
  // destroyed by the test itself.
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
  // The update is called directly, without a whole game frame, so what counts is which scenes the
  // game has in play.
  TouchControls_Update(&w.game, {down.data(), down.size()});
  EXPECT_TRUE(here->control.held);
  EXPECT_FALSE(there->control.held) << "a scene that isn't playing takes no touch";
  EXPECT_FALSE(w.game.input.actions[1].down);
  std::vector<SDL_Event> up = {ui_test::mouse(SDL_MOUSEBUTTONUP, 100, 100)};
  // Lets go of the button before the overlay comes up; the hold checked next has to come from the
  // new press.
  TouchControls_Update(&w.game, {up.data(), up.size()});
  w.game.flow.overlays.push_back({&other, true});
  TouchControls_Update(&w.game, {down.data(), down.size()});
  EXPECT_TRUE(there->control.held) << "an overlay plays";
  EXPECT_FALSE(here->control.held) << "the scene the overlay pauses takes no touch";
  EXPECT_FALSE(w.game.input.actions[0].down);
  TouchControls_Update(&w.game, {up.data(), up.size()});
  // The same overlay stays up and just stops pausing. The one press then holds both buttons, as
  // they lie at the same place in two playing scenes.
  w.game.flow.overlays.back().pauseBelow = false;
  TouchControls_Update(&w.game, {down.data(), down.size()});
  EXPECT_TRUE(there->control.held);
  EXPECT_TRUE(here->control.held) << "an overlay that doesn't pause leaves the scene below playing";
  // The game lets go of both scenes before the second one is destroyed, so neither the overlays
  // nor the current scene keeps a pointer to it.
  w.game.flow.overlays.clear();
  w.game.currentScene = nullptr;
  Scene_Destroy(&other);
}
