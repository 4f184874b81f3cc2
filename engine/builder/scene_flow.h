// Moving between a game's scenes: text actions ("quit", "pop", "scene:NAME",
// "push:NAME"), changing, pushing and popping scenes, rebuilding scenes
// marked unbuilt, and starting a loading screen.
#pragma once
#include <string_view>

#include "engine/core/game.h"

namespace ambervane {

// True when the action was recognised (even if its scene does not exist).
bool Game_RunAction(Game* game, std::string_view action);
void Game_ChangeScene(Game* game, std::string_view name);
void Game_PushScene(Game* game, std::string_view name);
void Game_PopScene(Game* game);

void enterScene(Game* game, std::string_view name);
// Rebuilds an unbuilt scene from its file.
void prepareScene(Game* game, Scene* scene);

// Runs the scene changes asked for while scenes of the game were updating.
void Game_RunDeferredFlow(Game* game);

}  // namespace ambervane
