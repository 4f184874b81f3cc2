// Moving between a game's scenes: text actions ("quit", "pop", "scene:NAME",
// "push:NAME"), changing, pushing and popping scenes, rebuilding scenes
// marked unbuilt, and starting a loading screen.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/game.h"
#include "engine/records/enums.h"

namespace ambervane {

struct SceneData;

// True when the action was recognised (even if its scene does not exist).
bool Game_RunAction(Game* game, std::string_view action);
void Game_ChangeScene(Game* game, std::string_view name);
void Game_PushScene(Game* game, std::string_view name);
void Game_PopScene(Game* game);

void enterScene(Game* game, std::string_view name);
// Rebuilds an unbuilt scene from its file.
void prepareScene(Game* game, Scene* scene);

// Shows the loading scene and lists the resources of flow.target to load.
void Game_StartLoading(Game* game);
// Reads a scene file of the game: the game pack's entry, else the file.
ProjectError Game_ReadSceneFile(const std::string& path, SceneData& data);
// Stops every audio player of the game whose node is in `scene`, at once; a
// scene shown again starts its players afresh.
void Game_StopSceneAudio(Game* game, Scene* scene);

// Runs the scene changes asked for while scenes of the game were updating.
void Game_RunDeferredFlow(Game* game);

}  // namespace ambervane
