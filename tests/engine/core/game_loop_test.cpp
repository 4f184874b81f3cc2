// A game's frame around its scenes: the time a frame gives them, the frame's
// input handed to every scene and node, the project's scenes registered by
// name, entering the scene the flow asked for, and a change driven through
// its transition and the loading scene.
#include "engine/builder/game_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/builder/scene_flow.h"
#include "engine/core/input.h"
#include "support/engine/core_test_util.h"
#include "support/engine/ui_test_util.h"
#include "support/files.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {

// Runs the steps of a game frame by hand with chosen times and events, then reads the result off
// the game's fields. Game_FrameTime turns a measured time into game time, and Game_UpdateWithInput
// passes events and that time to the scenes. The scene tests build on Project, whose files become
// scenes once add() has run. Game_RunAction asks for a change, Game_StepFlow moves a transition on
// until nextScenePtr is set, and Game_EnterNextScene makes that scene the current one, so the
// tests call them in this order.
TEST(GameLoop, FrameTimeIsMeasuredBoundedScaledAndHeldByHitStop) {
  struct Row {
    const char* what;
    double measured;
    float timeScale;
    double hitStop;
    double wantGame, wantHitStop;
  } rows[] = {
      {"a frame at 60 fps", 1.0 / 60, 1, 0, 1.0 / 60, 0},
      {"a late frame at 25 fps runs its whole time, not 1/60", 0.04, 1, 0, 0.04, 0},
      {"a stall counts as the longest frame", 3.0, 1, 0, kLongestFrameSeconds, 0},
      {"a clock going back counts nothing", -1, 1, 0, 0, 0},
      {"not a number counts nothing", std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, 0},
      {"half speed", 0.02, 0.5f, 0, 0.01, 0},
      {"a negative scale stands still", 0.02, -1, 0, 0, 0},
      {"a NaN scale stands still", 0.02, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
      {"a hit stop longer than the frame holds it", 0.02, 1, 0.05, 0, 0.03},
      {"a hit stop ending within the frame gives the rest", 0.02, 1, 0.005, 0.015, 0},
      {"the rest after a hit stop is scaled", 0.02, 2, 0.01, 0.02, 0},
  };
  for (const Row& r : rows) {
    // A new Game for each row: the call below writes both time and hitStop, and each row expects
    // them to start from its own values.
    Game game;
    game.timeScale = r.timeScale;
    game.hitStop = r.hitStop;
    // The hit stop is taken off before the scale. With 0.02 measured, scale 2 and a stop of 0.01,
    // the rest is 0.01 and gives 0.02 of game time; scaling first would give 0.04 - 0.01 = 0.03.
    FrameTime t = Game_FrameTime(&game, r.measured);
    EXPECT_NEAR(t.game, r.wantGame, 1e-9) << r.what;
    EXPECT_NEAR(game.hitStop, r.wantHitStop, 1e-9) << r.what;
    EXPECT_NEAR(game.time, r.wantGame, 1e-9) << r.what << ": game time follows";
    // A NaN fails this comparison as well, so the NaN row also shows that the real time comes out
    // as a number.
    EXPECT_LE(t.real, kLongestFrameSeconds) << r.what;
  }
  // One second of 25 fps frames is one second of game time.
  Game game;
  // 25 * 0.04 = 1.0. Counting each of these frames as 1/60 would stop at about 0.42.
  for (int i = 0; i < 25; i++) Game_FrameTime(&game, 0.04);
  EXPECT_NEAR(game.time, 1.0, 1e-9);
}

// What a node's update was last given, and how often it ran. dt starts at -1, which no update here
// passes, so a node that was never reached can be told from one given no time.
struct Seen {
  size_t events = 0;
  double dt = -1;
  int updates = 0;
};

TEST(GameLoop, TheFramesInputReachesTheActionsAndEveryNodeOfEachScene) {
  Game game;
  Input_SetActions(game.input, {{"down", 0, {KeyBinding{Key::Down}}}});
  TestScene a, b;
  // Static because node->update is a plain function pointer: its lambda can't capture, so it can
  // only write to storage that outlives the call.
  static Seen seenA, seenB;
  // Statics keep their values if the test is repeated in one process, so they are reset before
  // use.
  seenA = seenB = {};
  for (auto [scene, seen] : {std::pair{a.get(), &seenA}, std::pair{b.get(), &seenB}}) {
    scene->game = &game;
    Node* n = MakeNode(scene, "Listener");
    // The unary + turns each lambda into a function pointer, which gives both arms of ?: one type.
    // The old update count is read before the record is overwritten, so it carries on while events
    // and dt are replaced.
    n->update = seen == &seenA ? +[](Node*, FrameEvents e, double dt) { seenA = {e.count, dt, seenA.updates + 1}; }
                               : +[](Node*, FrameEvents e, double dt) {
                                   seenB = {e.count, dt, seenB.updates + 1};
                                 };
  }
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  // The key is named by its scancode alone; the key symbol isn't set, so the binding has to match
  // on the physical key.
  down.key.keysym.scancode = SDL_SCANCODE_DOWN;
  down.key.state = SDL_PRESSED;
  Scene* scenes[] = {a.get(), b.get()};
  Game_UpdateWithInput(&game, scenes, {&down, 1}, 0.03);
  EXPECT_EQ(seenA.events, 1u) << "the node's update gets the frame's events";
  EXPECT_EQ(seenB.events, 1u) << "so does every scene's";
  EXPECT_DOUBLE_EQ(seenA.dt, 0.03);
  EXPECT_EQ(seenA.updates, 1);
  // This pointer is used again after the next update, so an update has to change the action's
  // state in place.
  ActionState* act = findAction(&game, "down", false);
  ASSERT_NE(act, nullptr);
  EXPECT_TRUE(act->pressed) << "the input actions read the events once";
  EXPECT_TRUE(act->down);
  // No events is still a full update: it clears the press and overwrites seenA with a count of 0.
  Game_UpdateWithInput(&game, scenes, {}, 0.03);
  EXPECT_FALSE(act->pressed) << "a press lasts one update";
  EXPECT_EQ(seenA.events, 0u);
}

TEST(GameLoop, AnActionStaysDownWhileAnyOfItsKeysIsHeld) {
  // "down" on the Down key and on S, as a new project's "ui_down" is.
  Game game;
  Input_SetActions(game.input, {{"down", 0, {KeyBinding{Key::Down}, KeyBinding{Key::S}}}});
  struct Row {
    const char* what;
    SDL_Event event;
    bool down, pressed, released;
  } rows[] = {
      {"Down goes down", ui_test::keyEvent(SDL_SCANCODE_DOWN, true), true, true, false},
      {"S as well: no second press", ui_test::keyEvent(SDL_SCANCODE_S, true), true, false, false},
      {"S comes up while Down is held: still down", ui_test::keyEvent(SDL_SCANCODE_S, false), true, false, false},
      {"Down comes up: released", ui_test::keyEvent(SDL_SCANCODE_DOWN, false), false, false, true},
      {"S alone presses it again", ui_test::keyEvent(SDL_SCANCODE_S, true), true, true, false},
      {"and lets it go", ui_test::keyEvent(SDL_SCANCODE_S, false), false, false, true},
  };
  ActionState* act = findAction(&game, "down", false);
  ASSERT_NE(act, nullptr);
  // The rows are one sequence on one Game, each starting from the keys the rows before left held.
  // Their order matters: "S comes up" leaves the action down only because Down was pressed
  // earlier.
  for (const Row& r : rows) {
    // With no scenes given, the actions still have to read the events.
    Game_UpdateWithInput(&game, {}, {&r.event, 1}, 1.0 / 60);
    EXPECT_EQ(act->down, r.down) << r.what;
    EXPECT_EQ(act->pressed, r.pressed) << r.what;
    EXPECT_EQ(act->released, r.released) << r.what;
    // A key has no travel, so the strength is exactly 1 or 0, and two held keys don't add up to 2.
    EXPECT_EQ(act->strength, r.down ? 1.0f : 0.0f) << r.what;
  }
}

// A project folder with scene files a, b, c and "loading", each holding one
// node named after its scene.
struct Project {
  // Declared before game, so it is destroyed after it.
  test_support::Temp_Dir dir{"game_loop"};
  Game game;
  // Filled by the constructor but not used until add(), so a test can change the list first.
  std::vector<GameSceneFile> files;
  Project() {
    // The paths in files are relative to this folder, so it has to be set before add().
    game.projectDir = dir.str();
    std::filesystem::create_directories(dir.path / "scenes");
    for (const char* name : {"a", "b", "c", "loading"}) {
      std::string rel = std::string("scenes/") + name + ".scene.xml";
      test_support::write_file(
          (dir.path / rel).string(),
          std::string("<scene name=\"") + name + "\"><node kind=\"Node2D\" name=\"in_" + name + "\"/></scene>");
      files.push_back({name, rel});
    }
  }
  // Runs before the members are destroyed, while the game and its scene map still exist, and also
  // after an add() that failed.
  ~Project() { Game_DestroyScenes(&game); }
  // at() throws on a name that isn't registered, where [] would put a null scene into the map.
  Scene* scene(const char* name) { return game.scenes.at(name); }
  // Every test starts in "a". Flow settings that decide what is built, such as loadingScene, must
  // be set before this call.
  bool add(std::string* error) { return Game_AddScenes(&game, files, "a", error); }
};

TEST(GameLoop, TheProjectsScenesAreRegisteredAndBuilt) {
  {
    Project p;
    std::string error;
    ASSERT_TRUE(p.add(&error)) << error;
    EXPECT_EQ(p.game.scenes.size(), 4u);
    EXPECT_EQ(p.game.currentScene, p.scene("a"));
    for (const char* name : {"a", "b", "c", "loading"}) {
      EXPECT_FALSE(p.scene(name)->unbuilt) << name << ": without a loading scene every scene is built at the start";
      ASSERT_EQ(p.scene(name)->nodes.size(), 1u) << name;
      EXPECT_EQ(p.scene(name)->nodes[0]->name, std::string("in_") + name);
      EXPECT_EQ(p.game.sceneFiles.count(name), 1u) << name;
    }
  }
  {
    Project p;
    // Set before add(), which picks the scenes to build: with a loading scene, just that one and
    // the start scene.
    p.game.flow.loadingScene = "loading";
    std::string error;
    ASSERT_TRUE(p.add(&error)) << error;
    EXPECT_FALSE(p.scene("a")->unbuilt) << "the start scene is built";
    EXPECT_FALSE(p.scene("loading")->unbuilt) << "so is the loading scene";
    EXPECT_TRUE(p.scene("b")->unbuilt) << "the others wait until they are entered";
    // A waiting scene is already registered under its name, but holds no nodes.
    EXPECT_TRUE(p.scene("c")->nodes.empty());
  }
  {
    LogCapture log;
    Project p;
    p.files.insert(p.files.begin(), {"outside", "../../elsewhere.scene.xml"});
    // The insert above moved every entry up by one, so index 1 is now "a", the start scene.
    p.files[1].path = "scenes/missing.scene.xml";
    std::string error;
    EXPECT_FALSE(p.add(&error));
    // The entry outside the folder comes first in the list and is logged, yet the error names 'a':
    // the start scene that can't be read is what makes add() fail.
    EXPECT_NE(error.find("'a'"), std::string::npos) << "the start scene can't be read: " << error;
    EXPECT_EQ(log.count("lies outside the project folder"), 1);
  }
}

TEST(GameLoop, ActionsSwitchScenesOnTheNextFrameAndLeftScenesStartAfresh) {
  LogCapture log;
  Project p;
  std::string error;
  ASSERT_TRUE(p.add(&error)) << error;
  // The Scene objects stay the same through a rebuild, so these two pointers hold for the whole
  // test. Their nodes do not, so nodes[0] is read afresh after every change.
  Scene* a = p.scene("a");
  Scene* b = p.scene("b");
  EXPECT_FALSE(Game_EnterNextScene(&p.game)) << "nothing asked for";
  // The scene file gives no position, so a later x of 0 shows that the node was built again.
  a->nodes[0]->position = {5, 5};
  EXPECT_TRUE(Game_RunAction(&p.game, "scene:b"));
  EXPECT_EQ(p.game.currentScene, a) << "the change waits for the next frame";
  EXPECT_TRUE(Game_EnterNextScene(&p.game));
  EXPECT_EQ(p.game.currentScene, b);
  // Cleared on entering; left set, it would enter the scene again on the next frame.
  EXPECT_EQ(p.game.nextScenePtr, nullptr);
  EXPECT_TRUE(a->unbuilt) << "the scene left is rebuilt when entered again";
  EXPECT_TRUE(b->played);
  Game_RunAction(&p.game, "scene:a");
  ASSERT_TRUE(Game_EnterNextScene(&p.game));
  EXPECT_EQ(p.game.currentScene, a);
  // One node, not two: the rebuild has to drop the old nodes before it reads the file.
  ASSERT_EQ(a->nodes.size(), 1u);
  EXPECT_EQ(a->nodes[0]->position.x, 0) << "a fresh scene, not the one left";
  // The current scene asked for again restarts.
  a->nodes[0]->position = {7, 7};
  Game_RunAction(&p.game, "scene:a");
  ASSERT_TRUE(Game_EnterNextScene(&p.game));
  ASSERT_EQ(a->nodes.size(), 1u);
  EXPECT_EQ(a->nodes[0]->position.x, 0) << "restarted";
  // An overlay updates above the paused scene; pop takes it away.
  Game_RunAction(&p.game, "push:c");
  // The push has taken effect without Game_EnterNextScene, as it was asked for outside an update.
  // The current scene is still drawn, below the overlay, but gets no updates.
  EXPECT_EQ(Game_UpdatedScenes(&p.game), (std::vector<Scene*>{p.scene("c")}));
  EXPECT_EQ(Game_DrawnScenes(&p.game), (std::vector<Scene*>{a, p.scene("c")}));
  Game_RunAction(&p.game, "pop");
  EXPECT_EQ(Game_UpdatedScenes(&p.game), (std::vector<Scene*>{a}));
}

TEST(GameLoop, ATransitionCoversSwitchesAndUncovers) {
  Project p;
  std::string error;
  ASSERT_TRUE(p.add(&error)) << error;
  // The 1.0 s covers the whole transition: half of it to cover and half to uncover.
  p.game.flow.transition = {TransitionKind::Fade, 1.0f, {0, 0, 0, 255}};
  Game_RunAction(&p.game, "scene:b");
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Covering);
  Game_StepFlow(&p.game, 0.25);
  EXPECT_NEAR(Game_FlowCover(&p.game), 0.5f, 1e-5) << "half covered after a quarter of the time";
  EXPECT_EQ(p.game.nextScenePtr, nullptr);
  // 0.25 + 0.25 reaches the 0.5 s of covering, so the phase turns while the cover is still full.
  Game_StepFlow(&p.game, 0.25);
  EXPECT_EQ(p.game.nextScenePtr, p.scene("b")) << "covered: the scene changes";
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Uncovering);
  EXPECT_NEAR(Game_FlowCover(&p.game), 1.0f, 1e-5);
  // Entered at full cover, so the switch itself isn't seen.
  Game_EnterNextScene(&p.game);
  // 0.3 of the 0.5 s for uncovering leaves 1 - 0.6 = 0.4 covered.
  Game_StepFlow(&p.game, 0.3);
  EXPECT_NEAR(Game_FlowCover(&p.game), 0.4f, 1e-5);
  // 0.6 s in all runs past the 0.5 s; the cover ends at exactly 0 instead of going below it.
  Game_StepFlow(&p.game, 0.3);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Idle);
  EXPECT_EQ(Game_FlowCover(&p.game), 0);
  EXPECT_EQ(p.game.currentScene, p.scene("b"));
}

TEST(GameLoop, AChangeThroughTheLoadingSceneEntersTheTargetOnceLoaded) {
  Project p;
  p.game.flow.loadingScene = "loading";
  std::string error;
  ASSERT_TRUE(p.add(&error)) << error;
  // With no transition set there is nothing to cover, so the flow goes straight to Loading.
  Game_RunAction(&p.game, "scene:b");
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Loading);
  EXPECT_EQ(p.game.nextScenePtr, p.scene("loading"));
  Game_EnterNextScene(&p.game);
  // The step after entering is what finds the loading done, so even with nothing to load the
  // loading scene is current for one step.
  Game_StepFlow(&p.game, 1.0 / 60);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Idle) << "nothing to load: on to the target";
  EXPECT_EQ(p.game.nextScenePtr, p.scene("b"));
  Game_EnterNextScene(&p.game);
  EXPECT_EQ(p.game.currentScene, p.scene("b"));
  ASSERT_EQ(p.scene("b")->nodes.size(), 1u) << "built when entered";

  // With a transition: covered, the loading scene, covered again, the target.
  p.game.flow.transition = {TransitionKind::Wipe_Left, 0.5f, {0, 0, 0, 255}};
  Game_RunAction(&p.game, "scene:c");
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Covering);
  // Half of 0.5 s covers the old scene. What comes next is the loading scene, not yet "c".
  Game_StepFlow(&p.game, 0.25);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Showing_Loading);
  EXPECT_EQ(p.game.nextScenePtr, p.scene("loading"));
  Game_EnterNextScene(&p.game);
  // Another 0.25 s uncovers the loading scene, and only then does the Loading phase begin.
  Game_StepFlow(&p.game, 0.25);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Loading);
  // Any short step will do here: it finds nothing left to load and starts covering again.
  Game_StepFlow(&p.game, 0.01);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Leaving_Loading);
  // The second cover is full after 0.25 s, and now the target is handed over. The transition has
  // played once into the loading scene and plays once more out of it.
  Game_StepFlow(&p.game, 0.25);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Uncovering);
  EXPECT_EQ(p.game.nextScenePtr, p.scene("c"));
  Game_EnterNextScene(&p.game);
  Game_StepFlow(&p.game, 0.25);
  EXPECT_EQ(p.game.flow.phase, FlowPhase::Idle);
  EXPECT_EQ(p.game.currentScene, p.scene("c"));
}

}  // namespace
