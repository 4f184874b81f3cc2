// The running game: window, renderer, mixer, resources and data, the live
// scenes by name and the scene flow between them. No engine procedure builds
// a whole Game; its owners fill the fields they need.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/mixer/audio_bus.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/records/project_records.h"

struct SDL_Window;

namespace ambervane {

struct ScriptInfo;
struct SceneData;
struct AnimationSetData;
struct AtlasData;
struct DialogueData;
struct ThemeData;
struct PhysicsMaterial;
struct ShaderProgram;
struct AudioPlayer;
// Records owned by modules built elsewhere; the game holds them by pointer.
struct Localization;
struct ResourceManager;
struct DialogueVariables;
struct LiveLink;

struct FrameStats {
  float times[120] = {};
  int next = 0, count = 0;
};

struct GlobalInstance {
  ScriptInfo* info = nullptr;
  void* data = nullptr;
};

struct DataInstance {
  const TypeInfo* type = nullptr;
  void* data = nullptr;
};

struct SteamState {};  // store integration: no behaviour in this system

struct Aseprite;  // engine/formats/aseprite.h

// A cached Aseprite file: the record (none when it failed to load) and the
// file's modification time when it was read.
struct AsepriteEntry {
  Aseprite* ase = nullptr;
  int64_t modified = 0;
};

struct GameProfile {
  float update = 0, physics = 0, draw = 0;
  int nodes = 0, drawn = 0;
};

// The GPU particle programs of a game on one device (the gameplay part's):
// made on the first GPU draw, released with the game's shaders through
// `release`, which that part fills.
struct GPUParticleResources {
  void* device = nullptr;
  void* blend = nullptr;
  void* add = nullptr;
  bool failed = false;
  void (*release)(GPUParticleResources* resources) = nullptr;
};

enum class FlowPhase : int32_t { Idle, Covering, Showing_Loading, Loading, Leaving_Loading, Uncovering };

struct SceneOverlay {
  Scene* scene = nullptr;
  bool pauseBelow = false;
};

struct SceneFlow {
  Transition transition;
  std::string loadingScene;
  FlowPhase phase = FlowPhase::Idle;
  Transition active;
  float time = 0;
  std::string target;
  std::vector<std::string> toLoad;  // "t:" texture path or "s:" sound path
  int loadTotal = 0;
  float loadingTime = 0;
  std::vector<SceneOverlay> overlays;
  // Scene changes asked for while a scene of the game updates; they run when
  // the outermost update ends, so no scene is torn down under its own update.
  std::vector<std::string> deferred;
  // Runs them: set by the scene flow when it defers a change.
  void (*runDeferred)(Game* game) = nullptr;
};

using GameProc = void (*)(Game*);

struct Game {
  MIX_Mixer* mixer = nullptr;
  SDL_Window* window = nullptr;
  Renderer* renderer = nullptr;
  bool shouldQuit = false;
  bool quitOnEscape = false, devKeys = false, debugOverlay = false;
  FrameStats frameStats;
  Localization* localization = nullptr;
  bool initialized = false;
  Color backgroundColor;
  Vec2 size;
  ScaleMode scaleMode = ScaleMode::Letterbox;
  Vec2 windowSize;
  ResourceManager* resourceManager = nullptr;
  std::unordered_map<std::string, Scene*> scenes;
  Scene* nextScenePtr = nullptr;
  Scene* currentScene = nullptr;
  std::string name;
  std::vector<GlobalInstance> globals;
  std::unordered_map<std::string, DataInstance> data;
  void* arena = nullptr;
  bool arenaReady = false;
  PhysicsSettings physics;
  InputState input;
  std::vector<AudioBus> buses;
  SteamState steam;
  std::vector<AudioPlayer*> audioPlayers;
  std::unordered_map<std::string, SceneData*> components;
  std::unordered_map<std::string, AnimationSetData*> animationSets;
  std::unordered_map<std::string, AtlasData*> atlases;
  std::unordered_map<std::string, DialogueData*> dialogues;
  DialogueVariables* dialogueVariables = nullptr;
  // What the game loaded itself, freed with its build caches; dialogues a
  // host put into `dialogues` (the editor's preview) stay the host's.
  std::vector<DialogueData*> dialoguesOwned;
  bool dialogueVariablesOwned = false;
  SceneFlow flow;
  LiveLink* live = nullptr;
  GameProfile profile;
  std::unordered_map<std::string, ThemeData*> themes;
  // Paths in `themes` whose records a host lent (Game_LendThemes): they stay
  // the host's and are never freed by the game.
  std::unordered_set<std::string> themesLent;
  std::unordered_map<std::string, PhysicsMaterial*> physicsMaterials;
  std::string uiTheme;
  std::unordered_map<std::string, AsepriteEntry> aseprites;
  std::unordered_map<std::string, void*> ldtk;
  std::unordered_map<std::string, int64_t> ldtkTimes;
  std::vector<void*> ldtkRetired;
  double ldtkWatchTimer = 0;
  double textureWatchTimer = 0;
  std::string projectDir;
  double hitStop = 0;
  double time = 0;
  std::unordered_map<std::string, ShaderProgram*> shaders;
  // Texture keys the scene builder failed to load, so each failure is
  // reported once per game.
  std::unordered_set<std::string> failedTextures;
  GPUParticleResources gpuParticles;
  std::string pendingSnapshot;
  float timeScale = 1;
  std::unordered_map<std::string, std::string> sceneFiles;
  GameProc update = nullptr, draw = nullptr, createScene = nullptr, switchScene = nullptr, build = nullptr;
  // Scene updates of this game running now (see SceneFlow::deferred).
  int updatingScenes = 0;
};

}  // namespace ambervane
