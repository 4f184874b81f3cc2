// Scene flow: actions, scene changes, overlays, rebuilding unbuilt scenes and
// the start of a loading screen. A change asked for while a scene of the game
// updates waits for the end of that update, so no scene is rebuilt under its
// own update.
#include "engine/builder/scene_flow.h"
#include "engine/core/hooks.h"

#include <memory>

#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/builder/scene_builder.h"
#include "engine/formats/scene_reader.h"
#include "engine/resources/pack.h"

namespace ambervane {

namespace {

Scene* findScene(Game* game, std::string_view name) {
  auto it = game->scenes.find(std::string(name));
  return it == game->scenes.end() ? nullptr : it->second;
}

// Returns true when the request was queued, and the caller must then return at once without
// touching the flow. The queued text uses the same "pop", "scene:NAME" and "push:NAME" forms that
// Game_RunDeferredFlow takes apart later, so a new kind of action needs a branch there too.
bool deferIfUpdating(Game* game, std::string action) {
  if (game->updatingScenes <= 0) return false;
  game->flow.deferred.push_back(std::move(action));
  game->flow.runDeferred = Game_RunDeferredFlow;
  return true;
}

}  // namespace

// Resets data first, so nothing of an earlier read survives a failure. Any failed read comes back
// as File_Not_Found; parse errors keep their own code.
ProjectError Game_ReadSceneFile(const std::string& path, SceneData& data) {
  data = SceneData{};
  std::string text;
  if (!Pack_ReadFile(path, &text)) return ProjectError::File_Not_Found;
  return SceneData_Parse(text, data);
}

// Expects flow.target to be set already. A target with no file, or one that can't be read, still
// enters the Loading phase, with an empty list and a total of 0.
void Game_StartLoading(Game* game) {
  SceneFlow& f = game->flow;
  enterScene(game, f.loadingScene);
  f.toLoad.clear();
  f.loadingTime = 0;
  auto it = game->sceneFiles.find(f.target);
  if (it != game->sceneFiles.end()) {
    SceneData data;
    if (Game_ReadSceneFile(it->second, data) == ProjectError::None) {
      for (const SceneNodeData& n : data.nodes) {
        // The prefix tells textures from sounds: a node with texture "a.png" and sound "b.wav"
        // adds "t:a.png" and "s:b.wav". Two nodes sharing a texture list it twice, and loadTotal
        // counts both.
        if (!n.texture.empty()) f.toLoad.push_back("t:" + n.texture);
        if (!n.sound().empty()) f.toLoad.push_back("s:" + n.sound());
        if (!n.tilemap().file.empty()) f.toLoad.push_back("t:" + n.tilemap().file);
      }
    }
    SceneData_Destroy(data);
  }
  f.loadTotal = static_cast<int>(f.toLoad.size());
  f.phase = FlowPhase::Loading;
}

namespace {
// Buttons of the in-game UI run actions through the core's slot.
[[maybe_unused]] const bool g_actionsRegistered = [] {
  // Runs during static initialization; the bool exists to give the lambda an initializer to run
  // in.
  Core_Hooks().runAction = Game_RunAction;
  return true;
}();
}  // namespace

bool Game_RunAction(Game* game, std::string_view action) {
  if (!game) return false;
  if (action == "pop") {
    Game_PopScene(game);
    return true;
  }
  if (action == "quit") {
    game->shouldQuit = true;
    return true;
  }
  bool change = action.size() >= 6 && action.substr(0, 6) == "scene:";
  bool push = !change && action.size() >= 5 && action.substr(0, 5) == "push:";
  if (!change && !push) return false;
  // Drops the prefix: "scene:menu" loses 6 characters and "push:menu" loses 5, both leaving
  // "menu".
  std::string_view name = action.substr(change ? 6 : 5);
  if (!findScene(game, name)) {
    Log_Warn("No scene named '{}'", name);
    return true;
  }
  if (change)
    Game_ChangeScene(game, name);
  else
    Game_PushScene(game, name);
  return true;
}

void Game_ChangeScene(Game* game, std::string_view name) {
  if (deferIfUpdating(game, "scene:" + std::string(name))) return;
  SceneFlow& f = game->flow;
  f.target = std::string(name);
  f.active = f.transition;
  f.time = 0;
  Scene* target = findScene(game, name);
  // The loading screen is used when one is set, exists and isn't the target itself, and the target
  // exists and is either unbuilt or already played.
  bool loading = !f.loadingScene.empty() && f.loadingScene != name && findScene(game, f.loadingScene) && target &&
                 (target->unbuilt || target->played);
  // With a timed transition the scene isn't entered here: target, active and time are left in the
  // flow for the Covering phase.
  if (f.active.kind != TransitionKind::None && f.active.duration > 0) {
    f.phase = FlowPhase::Covering;
    return;
  }
  if (!loading) {
    f.phase = FlowPhase::Idle;
    enterScene(game, name);
    return;
  }
  Game_StartLoading(game);
}

// Overlays close from the top down, each with its onExit and audio stop, even if the name then
// proves unknown.
void enterScene(Game* game, std::string_view name) {
  while (!game->flow.overlays.empty()) Game_PopScene(game);
  Scene* scene = findScene(game, name);
  if (!scene) {
    Log_Warn("Scene with name does not exist: {}", name);
    return;
  }
  prepareScene(game, scene);
  Log_Info("Switching to scene: {} on next frame", name);
  game->nextScenePtr = scene;
}

// Rebuilds the scene in place, at the same address, so the pointers held by game->scenes and the
// overlay list stay valid.
void prepareScene(Game* game, Scene* scene) {
  if (!scene || !scene->unbuilt) return;
  // Never under the scene's own update; the flow defers changes made there.
  if (scene->updating > 0) return;
  // Cleared before the file is looked up, so a failed rebuild isn't tried again on every entry.
  scene->unbuilt = false;
  scene->played = false;
  auto it = game->sceneFiles.find(scene->name);
  if (it == game->sceneFiles.end()) return;
  const std::string& path = it->second;
  SceneData data;
  // Read before anything is torn down: on an error the old scene stays as it was.
  ProjectError err = Game_ReadSceneFile(path, data);
  if (err != ProjectError::None) {
    Log_Error("Couldn't rebuild scene '{}' from {}: {}", scene->name, path, Enum_Name(err));
    return;
  }
  // Destroying and reconstructing the object wipes these fields, so they are carried across.
  // Scene_Build then sets screenLayers, background and gravity again from the file.
  std::string name = std::move(scene->name);
  Game* owner = scene->game;
  uint8_t screenLayers = scene->screenLayers;
  auto background = scene->background;
  auto gravity = scene->gravity;
  bool physicsPaused = scene->physicsPaused, played = scene->played;
  auto addNode = scene->addNode;
  auto removeNode = scene->removeNode;
  auto getNode = scene->getNode;
  auto processQueues = scene->processQueues;
  auto update = scene->update;
  auto draw = scene->draw;
  Scene_Destroy(scene);
  std::destroy_at(scene);
  std::construct_at(scene);
  Scene_Init(scene);
  scene->name = std::move(name);
  // Must be set before Scene_Build, which reaches components, materials and textures through
  // scene->game.
  scene->game = owner;
  scene->screenLayers = screenLayers;
  scene->background = background;
  scene->gravity = gravity;
  scene->physicsPaused = physicsPaused;
  scene->played = played;
  scene->addNode = addNode;
  scene->removeNode = removeNode;
  scene->getNode = getNode;
  scene->processQueues = processQueues;
  scene->update = update;
  scene->draw = draw;
  Scene_Build(scene, data, game->projectDir, true);
  SceneData_Destroy(data);
}

void Game_PushScene(Game* game, std::string_view name) {
  Scene* scene = findScene(game, name);
  if (!scene) return;
  if (deferIfUpdating(game, "push:" + std::string(name))) return;
  for (const SceneOverlay& o : game->flow.overlays)
    if (o.scene == scene) return;
  // Built before onEnter is sent, so handlers find the scene's nodes in place.
  prepareScene(game, scene);
  game->flow.overlays.push_back({scene, true});
  Event_Notify(&scene->onEnter, scene, EventData{});
}

void Game_PopScene(Game* game) {
  if (game->flow.overlays.empty()) return;
  if (deferIfUpdating(game, "pop")) return;
  // The pointer is taken before pop_back destroys the entry, and the entry goes before onExit, so
  // a handler sees the list without this scene.
  Scene* scene = game->flow.overlays.back().scene;
  game->flow.overlays.pop_back();
  Event_Notify(&scene->onExit, scene, EventData{});
  Game_StopSceneAudio(game, scene);
}

void Game_StopSceneAudio(Game* game, Scene* scene) {
  // Copy: stopping a player never changes the list, but a handler might.
  std::vector<AudioPlayer*> players = game->audioPlayers;
  for (AudioPlayer* p : players) {
    if (p->node.scene != scene) continue;
    AudioPlayer_StopNow(p);
    p->started = false;  // a scene pushed again starts its players afresh
  }
}

void Game_RunDeferredFlow(Game* game) {
  // Each pass takes the list as it stands; actions run now may queue more
  // only while a scene updates, which cannot happen here.
  for (int guard = 0; guard < 64 && !game->flow.deferred.empty(); ++guard) {
    // Moved out because the calls below may append to flow.deferred, which would invalidate a loop
    // running over it directly.
    std::vector<std::string> actions = std::move(game->flow.deferred);
    game->flow.deferred.clear();
    for (const std::string& a : actions) {
      if (a == "pop")
        Game_PopScene(game);
      else if (a.rfind("scene:", 0) == 0)
        Game_ChangeScene(game, std::string_view(a).substr(6));
      else if (a.rfind("push:", 0) == 0)
        Game_PushScene(game, std::string_view(a).substr(5));
    }
  }
}

}  // namespace ambervane
