// One live scene: its nodes and the queues that change them, its arena, its
// camera, physics world, tweens, effects, and the slots that drive it.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"

namespace ambervane {

struct Game;
struct Camera2D;
struct PhysicsWorld;
struct IKChain;
struct ScreenEffect;
struct RenderTarget;  // engine/render
struct Tween;

enum class DebugShapeKind : int32_t { Line, Rect, Circle, Text };

struct DebugShape {
  DebugShapeKind kind = DebugShapeKind::Line;
  bool filled = false;
  Color color;
  Vec2 a, b;
  std::string text;
  float remaining = 0;  // seconds
};

struct SceneUI {
  Uuid focus;              // the focused control; zero: none
  uint64_t stamp = 0;      // counts updates; the in-game UI reads it
  uint64_t navigated = 0;  // the stamp of the frame whose navigation input was used
};

struct ScreenEffectTargets {
  RenderTarget* targets[2] = {nullptr, nullptr};
  Renderer* renderer = nullptr;
  bool opaque = false;
};

struct SceneLighting {
  bool enabled = false;
  Color ambient;
  bool bodyShadows = false;
  RenderTarget* target = nullptr;
  RenderTarget* scratch = nullptr;
};

struct CameraZoneState {
  NodeHandle zone;  // the zone the camera is in; none at first
  Vec2 fromMin, fromMax, toMin, toMax;
  float elapsed = 0, duration = 0;
  bool sliding = false;
};

// The scene's arena: a growing arena whose first block (1 MiB) is reserved at
// Scene_Init and committed by the system as it is touched.
struct SceneArena {
  void* block = nullptr;
  size_t blockSize = 0;
  std::pmr::monotonic_buffer_resource* resource = nullptr;
};
inline constexpr size_t kSceneArenaFirstBlock = size_t{1} << 20;

// One entry of the scene's node table (see NodeHandle).
struct NodeSlot {
  Node* node = nullptr;
  uint32_t generation = 0;
};

using SceneAddNodeProc = void (*)(Scene*, Node*);
using SceneRemoveNodeProc = void (*)(Scene*, const Uuid&);
using SceneGetNodeProc = Node* (*)(Scene*, const Uuid&);
using SceneProcessQueuesProc = void (*)(Scene*);
using SceneUpdateProc = void (*)(Scene*, FrameEvents, double);
using SceneDrawProc = void (*)(Scene*, Renderer*);

struct Scene {
  Uuid id;
  std::string name;  // owned here, not in the arena: it outlives a rebuild
  Game* game = nullptr;
  std::vector<Node*> nodes;
  std::vector<Node*> addQueue;
  std::vector<Uuid> removeQueue;
  std::vector<Node*> detached;
  std::unordered_map<Uuid, Node*, UuidHash> index;
  std::vector<NodeSlot> slots;
  std::vector<uint32_t> freeSlots;  // indices of empty slots, reused last-freed first
  std::vector<Tween*> tweens;
  std::vector<DebugShape> debugShapes;
  SceneArena arena;
  Camera2D* camera = nullptr;
  uint8_t screenLayers = 0;  // bit n: Layer(n+1)
  std::optional<Color> background;
  std::optional<Vec2> gravity;
  PhysicsWorld* physics = nullptr;
  bool physicsPaused = false;
  bool paused = false;
  bool unbuilt = false;
  SceneUI ui;
  std::vector<IKChain*> ikChains;
  std::vector<ScreenEffect*> screenEffects;
  ScreenEffectTargets effects;
  SceneLighting lighting;
  CameraZoneState cameraZones;
  bool played = false;
  SceneAddNodeProc addNode = nullptr;
  SceneRemoveNodeProc removeNode = nullptr;
  SceneGetNodeProc getNode = nullptr;
  SceneProcessQueuesProc processQueues = nullptr;
  SceneUpdateProc update = nullptr;
  SceneDrawProc draw = nullptr;
  EventSubject onEnter;
  EventSubject onExit;
  // Depth of Scene_Update calls running on this scene; the scene flow never
  // tears down a scene while it is above 0.
  int updating = 0;
};

// Prepares a default-constructed scene: arena, slots, index, events.
void Scene_Init(Scene* scene);

void Scene_AddNode(Scene* scene, Node* node);
void Scene_RemoveNode(Scene* scene, const Uuid& nodeId);
Node* Scene_GetNode(Scene* scene, const Uuid& nodeId);
void Scene_ProcessQueues(Scene* scene);
// Ends the scene and frees what it owns; the record stays with its owner.
void Scene_Destroy(Scene* scene);

void Scene_Update(Scene* scene, FrameEvents events, double deltaTime);

// Drops `node` from a list of node pointers (first occurrence), keeping order.
template <class T>
void DropFromList(std::vector<T*>& list, const void* node) {
  for (size_t i = 0; i < list.size(); ++i)
    if (static_cast<const void*>(list[i]) == node) {
      list.erase(list.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
}

}  // namespace ambervane
