// A game's frame around its scenes: frame time, a scene's update with the
// frame's input, the game's scenes, and the per-frame driving of the scene
// flow (entering the requested scene, transitions, the loading screen).
#include "engine/builder/game_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/builder/scene_builder.h"
#include "engine/builder/scene_flow.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/formats/scene_reader.h"
#include "engine/resources/resource_manager.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane {

namespace {

// Time the loading scene spends loading per frame, so it keeps drawing
// (and its progress bar moves) while a long list loads.
constexpr double kLoadBudgetSeconds = 0.008;

// Uses find because indexing the map would add a null scene for an unknown name.
Scene* sceneNamed(Game* game, std::string_view name) {
  auto it = game->scenes.find(std::string(name));
  return it == game->scenes.end() ? nullptr : it->second;
}

// Half of a transition closes the cover and half opens it, so 0.6 seconds gives 0.3 each way. A
// zero or negative duration gives 0.
float halfOf(const Transition& t) { return t.duration > 0 ? t.duration / 2 : 0; }

// The loading scene is used only when it exists and isn't itself the target, and the target must
// be unbuilt or played before. A scene that is built but not yet played is entered directly.
bool throughLoading(Game* game) {
  const SceneFlow& f = game->flow;
  Scene* target = sceneNamed(game, f.target);
  return !f.loadingScene.empty() && f.loadingScene != f.target && sceneNamed(game, f.loadingScene) && target &&
         (target->unbuilt || target->played);
}

void loadKey(Game* game, const std::string& key) {
  ResourceManager* rm = game->resourceManager;
  if (!rm || key.size() < 2) return;
  std::string full = JoinPath(game->projectDir, std::string_view(key).substr(2));
  if (key.rfind("t:", 0) == 0 && rm->loadTexture) {
    // A texture that fails is remembered by its full path, so later keys for it don't try the file
    // again.
    if (!game->failedTextures.count(full) && !rm->loadTexture(rm, full)) game->failedTextures.insert(full);
  } else if (key.rfind("s:", 0) == 0 && rm->loadAudio) {
    rm->loadAudio(rm, full, true);
  }
}

// Loads from the front of the list until the frame's budget is spent (at
// least one key a frame); true when nothing is left.
bool loadSome(Game* game) {
  SceneFlow& f = game->flow;
  auto start = std::chrono::steady_clock::now();
  size_t done = 0;
  // The clock is read after each key, so one slow file can overrun the budget. At 3 ms a key,
  // three are loaded before 9 ms passes the limit of 8.
  while (done < f.toLoad.size()) {
    loadKey(game, f.toLoad[done++]);
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= kLoadBudgetSeconds) break;
  }
  f.toLoad.erase(f.toLoad.begin(), f.toLoad.begin() + std::ptrdiff_t(done));
  return f.toLoad.empty();
}

// Resets the time with the phase, since Game_StepFlow and Game_FlowCover measure it from the
// phase's start.
void toPhase(SceneFlow& f, FlowPhase phase) {
  f.phase = phase;
  f.time = 0;
}

// The loading scene has loaded everything: on to the target, under the
// transition's cover when there is one.
void finishLoading(Game* game) {
  SceneFlow& f = game->flow;
  if (halfOf(f.active) > 0 && f.active.kind != TransitionKind::None) {
    toPhase(f, FlowPhase::Leaving_Loading);
    return;
  }
  // With no cover to close, the target is entered at once and the flow is finished.
  enterScene(game, f.target);
  toPhase(f, FlowPhase::Idle);
}

// The screen is covered: the target, or first the loading scene, shows
// under the cover, which then opens.
void covered(Game* game) {
  SceneFlow& f = game->flow;
  if (throughLoading(game)) {
    Game_StartLoading(game);
    toPhase(f, FlowPhase::Showing_Loading);
    return;
  } else {
    enterScene(game, f.target);
  }
  toPhase(f, FlowPhase::Uncovering);
}

// The scene's queues are processed right after building, so its nodes are joined when this
// returns. The scene data is released on both paths.
void buildFromFile(Scene* scene, Game* game, const std::string& path, bool* ok) {
  SceneData data;
  ProjectError e = Game_ReadSceneFile(path, data);
  if (e != ProjectError::None) {
    Log_Error("Couldn't build scene '{}' from {}: {}", scene->name, path, Enum_Name(e));
    *ok = false;
  } else {
    Scene_Build(scene, data, game->projectDir, true);
    Scene_ProcessQueues(scene);
    *ok = true;
  }
  SceneData_Destroy(data);
}

}  // namespace

// Returns real time, which ignores hit stop and scale, and game time, which obeys both. For a
// frame of 0.016 within the limit, a hit stop of 0.010 and a scale of 0.5, 0.006 is left to run
// and game time advances by 0.003.
FrameTime Game_FrameTime(Game* game, double measured) {
  FrameTime t;
  // NaN is tested first because std::clamp would let it through.
  t.real = std::isnan(measured) ? 0 : std::clamp(measured, 0.0, kLongestFrameSeconds);
  double run = t.real;
  if (game->hitStop > 0) {
    double stop = std::min(game->hitStop, run);
    game->hitStop -= stop;
    run -= stop;
  }
  // A NaN or negative scale counts as 0, so game time can stand still but not run backwards.
  double scale = std::isnan(game->timeScale) ? 0.0 : std::max(0.0, double(game->timeScale));
  t.game = run * scale;
  game->time += t.game;
  return t;
}

void Game_UpdateWithInput(Game* game, std::span<Scene* const> scenes, FrameEvents events, double deltaTime) {
  if (game) {
    // Input is read once before any scene updates, so all scenes of the frame work from the same
    // state.
    Input_ReadEvents(game->input, events.data, events.count);
    TouchControls_Update(game, events);
  }
  for (Scene* scene : scenes) Scene_Update(scene, events, deltaTime);
}

// With a loading scene set, only that scene and the start scene are built now, and the rest wait
// unbuilt. Without one, every scene is built here.
bool Game_AddScenes(Game* game, const std::vector<GameSceneFile>& scenes, std::string_view start, std::string* error) {
  const std::string& loading = game->flow.loadingScene;
  bool haveStart = false;
  for (const GameSceneFile& s : scenes) {
    if (s.name.empty() || game->scenes.count(s.name)) continue;  // the first of a name counts
    std::string path = JoinPath(game->projectDir, s.path);
    // A scene outside the folder is skipped, not fatal. If it was the start scene, haveStart stays
    // false and the call fails at the end.
    if (!Path_IsInside(game->projectDir, path)) {
      Log_Error("The scene {} lies outside the project folder", s.path);
      continue;
    }
    auto* scene = new Scene();
    Scene_Init(scene);
    scene->name = s.name;
    scene->game = game;
    // Listed before it is built, so after a failed return the scenes made so far are still in the
    // map for Game_DestroyScenes to delete.
    game->scenes[s.name] = scene;
    game->sceneFiles[s.name] = path;
    const bool isStart = s.name == start;
    haveStart = haveStart || isStart;
    if (!isStart && !loading.empty() && s.name != loading) {
      scene->unbuilt = true;
      continue;
    }
    bool ok = false;
    buildFromFile(scene, game, path, &ok);
    if (!ok) {
      // An unreadable start scene ends the call with an error, while any other is left for a later
      // try.
      if (isStart) {
        *error = "the start scene '" + s.name + "' can't be read from " + path;
        return false;
      }
      scene->unbuilt = true;  // tried again when entered
    }
  }
  if (!haveStart) {
    *error = "no scene named '" + std::string(start) + "'";
    return false;
  }
  game->currentScene = game->scenes[std::string(start)];
  // Marking it played means that a later return to it goes through the loading scene when there is
  // one.
  game->currentScene->played = true;
  return true;
}

void Game_DestroyScenes(Game* game) {
  for (auto& [name, scene] : game->scenes) {
    Scene_Destroy(scene);
    delete scene;
  }
  game->scenes.clear();
  // These pointers and the overlay entries refer to scenes without owning them, so they are
  // cleared along with the map.
  game->currentScene = game->nextScenePtr = nullptr;
  game->flow.overlays.clear();
}

bool Game_EnterNextScene(Game* game) {
  Scene* next = game->nextScenePtr;
  if (!next) return false;
  // Cleared before the events below, so a scene requested by one of their handlers isn't lost.
  game->nextScenePtr = nullptr;
  Scene* left = game->currentScene;
  if (left && left != next) {
    // The scene being left gets its exit event while it is still current, and its audio is stopped
    // after that.
    Event_Notify(&left->onExit, left, EventData{});
    Game_StopSceneAudio(game, left);
    left->unbuilt = true;  // entered again, it starts afresh
  } else if (left == next) {
    next->unbuilt = true;  // the same scene again: a restart
    // A restart raises neither onExit nor onEnter, as both events need two different scenes.
    prepareScene(game, next);
  }
  game->currentScene = next;
  next->played = true;
  // A scene built on entering has its nodes joined before its first frame.
  Scene_ProcessQueues(next);
  if (left != next) Event_Notify(&next->onEnter, next, EventData{});
  return true;
}

// A call advances at most one phase, and time beyond the end of a phase isn't carried into the
// next.
void Game_StepFlow(Game* game, double seconds) {
  SceneFlow& f = game->flow;
  const float half = halfOf(f.active);
  f.time += float(seconds);
  switch (f.phase) {
    case FlowPhase::Idle: return;
    case FlowPhase::Covering:
      if (f.time >= half) covered(game);
      return;
    case FlowPhase::Showing_Loading:
      f.loadingTime += float(seconds);
      // The result is ignored: even when the list is already empty, the loading scene is fully
      // uncovered before the flow leaves it.
      loadSome(game);
      if (f.time >= half) f.phase = FlowPhase::Loading;
      return;
    case FlowPhase::Loading:
      f.loadingTime += float(seconds);
      if (loadSome(game)) finishLoading(game);
      return;
    case FlowPhase::Leaving_Loading:
      if (f.time >= half) {
        // The cover is complete at this point, so the change of scene isn't seen.
        enterScene(game, f.target);
        toPhase(f, FlowPhase::Uncovering);
      }
      return;
    case FlowPhase::Uncovering:
      if (f.time >= half) toPhase(f, FlowPhase::Idle);
      return;
  }
}

// Gives 0 for an open screen and 1 for a covered one. With a half of 0.3 and a time of 0.075, a
// closing phase gives 0.25 and an opening phase 0.75.
float Game_FlowCover(const Game* game) {
  const SceneFlow& f = game->flow;
  if (f.active.kind == TransitionKind::None) return 0;
  const float half = halfOf(f.active);
  // Without a duration the phase counts as complete, which also avoids dividing by zero.
  float t = half > 0 ? std::clamp(f.time / half, 0.0f, 1.0f) : 1;
  switch (f.phase) {
    case FlowPhase::Covering:
    case FlowPhase::Leaving_Loading: return t;
    case FlowPhase::Showing_Loading:
    case FlowPhase::Uncovering: return 1 - t;
    default: return 0;
  }
}

void Game_DrawFlowCover(Game* game, Renderer* r) {
  float c = Game_FlowCover(game);
  if (c <= 0 || !r) return;
  const Transition& t = game->flow.active;
  const float W = game->size.x, H = game->size.y;
  // Blending must be on for the colour's alpha to have effect, above all in the fade.
  SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  Color col = t.color;
  SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
  SDL_FRect rect{0, 0, W, H};
  switch (t.kind) {
    // Scales the colour's own alpha: 200 at half cover is drawn as 100.
    case TransitionKind::Fade: SetRenderDrawColor(r, col.r, col.g, col.b, uint8_t(std::lround(col.a * c))); break;
    // The bar grows from the right edge towards the left: at a width of 800 and a cover of 0.25 it
    // starts at 600 and is 200 wide.
    case TransitionKind::Wipe_Left: rect = {W * (1 - c), 0, W * c, H}; break;
    case TransitionKind::Wipe_Right: rect = {0, 0, W * c, H}; break;
    case TransitionKind::Wipe_Up: rect = {0, H * (1 - c), W, H * c}; break;
    case TransitionKind::Wipe_Down: rect = {0, 0, W, H * c}; break;
    case TransitionKind::Circle: {
      // A ring from the closing circle out past the corners.
      constexpr int kSides = 64;
      // For 800 by 600 the half diagonal is 500, so the outer radius is 501 and at half cover the
      // hole's radius is 250.5.
      const float cx = W / 2, cy = H / 2, outer = std::hypot(W, H) / 2 + 1, inner = outer * (1 - c);
      FColor fc{col.r / 255.0f, col.g / 255.0f, col.b / 255.0f, col.a / 255.0f};
      std::vector<Vertex> v;
      std::vector<int> idx;
      // Runs one step past the last side, so a final pair at the full turn closes the ring. Even
      // indices are inner points and odd ones outer.
      for (int i = 0; i <= kSides; i++) {
        float a = float(i) * 6.2831853f / kSides;
        v.push_back({{cx + inner * std::cos(a), cy + inner * std::sin(a)}, fc, {0, 0}});
        v.push_back({{cx + outer * std::cos(a), cy + outer * std::sin(a)}, fc, {0, 0}});
      }
      for (int i = 0; i < kSides; i++) {
        int a = 2 * i;
        // Two triangles fill each side: the first side uses points 0, 1, 2 and 1, 3, 2.
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
      }
      RenderGeometry(r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
      return;
    }
    default: return;
  }
  RenderFillRect(r, &rect);
}

std::vector<Scene*> Game_UpdatedScenes(Game* game) {
  std::vector<Scene*> out;
  const auto& overlays = game->flow.overlays;
  // One overlay with pauseBelow is enough to hold back the current scene. The overlays themselves
  // are all still updated, including those beneath it.
  bool below = std::none_of(overlays.begin(), overlays.end(), [](const SceneOverlay& o) { return o.pauseBelow; });
  if (game->currentScene && below) out.push_back(game->currentScene);
  for (const SceneOverlay& o : overlays) out.push_back(o.scene);
  return out;
}

std::vector<Scene*> Game_DrawnScenes(Game* game) {
  std::vector<Scene*> out;
  // The current scene comes first so that overlays are drawn over it, and it stays in the list
  // even while an overlay pauses it.
  if (game->currentScene) out.push_back(game->currentScene);
  for (const SceneOverlay& o : game->flow.overlays) out.push_back(o.scene);
  return out;
}

}  // namespace ambervane
