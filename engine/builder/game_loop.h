// A game's frame around its scenes: the time a frame gives the scenes, one
// scene's update with the frame's input, the game's scenes by name, and the
// per-frame driving of the scene flow (switching to the requested scene,
// transitions, the loading screen and its cover).
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game.h"

namespace ambervane {

// The longest frame the scenes are given: a stall (a breakpoint, a dragged
// window, a slow disk) counts as this much, so a body, a tween or a timer
// never leaps ahead by seconds in one update.
inline constexpr double kLongestFrameSeconds = 0.1;

struct FrameTime {
  double real = 0;  // the measured time, bounded
  double game = 0;  // what the scenes advance by
};

// A frame that took `measured` seconds: bounded to [0, kLongestFrameSeconds]
// (NaN counts as 0); while the game's hit stop lasts the scenes stand still
// and the hit stop runs down in real time; what is left is scaled by the
// game's timeScale (a negative or NaN scale counts as 0) and added to
// game.time.
FrameTime Game_FrameTime(Game* game, double measured);

// One update of `scenes` (in order) with the frame's events: the game's
// input actions read them first (their presses last one update), then the
// touch controls, then every node and script of each scene gets them
// unchanged.
void Game_UpdateWithInput(Game* game, std::span<Scene* const> scenes, FrameEvents events, double deltaTime);

struct GameSceneFile {
  std::string name, path;  // path as the project names it
};

// Makes a scene record for each of the project's scenes in game.scenes and
// notes its file in game.sceneFiles (paths joined to game.projectDir; one
// outside it is left out with an error line). Without a loading scene every
// scene is built now; with one, only `start` and the loading scene are, and
// the others are marked unbuilt and built when entered. game.currentScene
// becomes `start`. False (with the reason) when `start` is not among them
// or its file can't be read.
bool Game_AddScenes(Game* game, const std::vector<GameSceneFile>& scenes, std::string_view start, std::string* error);
// Ends and frees every scene of game.scenes.
void Game_DestroyScenes(Game* game);

// Makes the scene the flow asked for (game.nextScenePtr) the current one.
// The scene left is marked unbuilt, so going back to it starts it afresh;
// asking for the current scene again rebuilds it (a restart). True when a
// scene was entered.
bool Game_EnterNextScene(Game* game);

// Advances a scene change under way by `seconds`: the cover of the change's
// transition closes, the target (or the loading scene) is entered once the
// screen is covered, the loading scene's resources are loaded a few per
// frame, and the cover opens again.
void Game_StepFlow(Game* game, double seconds);

// How much of the screen the change under way covers, 0 (none) to 1.
float Game_FlowCover(const Game* game);
// Draws that cover over the game's frame (the renderer's output, in game
// pixels) in the transition's colour.
void Game_DrawFlowCover(Game* game, Renderer* r);

// The scenes that update and draw this frame, bottom first: the current
// scene (left out of the updates while an overlay pauses what lies below),
// then the overlays.
std::vector<Scene*> Game_UpdatedScenes(Game* game);
std::vector<Scene*> Game_DrawnScenes(Game* game);

}  // namespace ambervane
