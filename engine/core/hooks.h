// Procedure slots the engine's parts above the core fill once, so the core
// runs their work at its moment without naming their kinds: the physics
// world's sync, step, smoothing and teardown, the IK solve, the scene's
// drawing and the release of a node shader's GPU states. A part registers
// from the file that owns the procedure, as that file's static set-up: a
// part left out of a program registers nothing, and the core then has
// nothing of that part to run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/records/basic_types.h"

namespace ambervane {

struct Game;
struct Node;
struct Scene;
struct Renderer;
struct ShaderMaterial;

// Moments of a scene's life where parts above the core do their share.
enum class SceneStep : uint8_t {
  Joined,    // after the queues ran: make what new nodes need (physics bodies)
  Fixed,     // the fixed-rate step, while the scene is not paused (physics)
  Solve,     // after tweens, before the camera moves (IK chains)
  Teardown,  // the scene ends: free the part's per-scene state
  Count
};

using SceneStepProc = void (*)(Scene* scene, double deltaTime, void* user);

// Adds `proc` to the moment's list (once: the same proc and user again is
// ignored). False when the list is full.
bool SceneStep_Register(SceneStep step, SceneStepProc proc, void* user);
// Runs the moment's procedures in registration order.
void SceneStep_Run(SceneStep step, Scene* scene, double deltaTime);

// A node's pose for drawing when a part moves it between fixed steps (the
// physics world's smoothing): fills `position` and `rotation` (degrees) and
// returns true, or returns false to leave the plain pose.
using NodeRenderPoseProc = bool (*)(const Node* node, Vec2* position, float* rotation, void* user);

struct CoreHooks {
  NodeRenderPoseProc renderPose = nullptr;
  void* renderPoseUser = nullptr;
  // Draws a scene through its camera: what Scene_Init puts in Scene::draw.
  void (*drawScene)(Scene* scene, Renderer* renderer) = nullptr;
  // Releases the GPU states a node's shader material cached (Node_Destroy).
  void (*releaseShader)(ShaderMaterial* material) = nullptr;
  // Runs a game action ("scene:NAME", "quit", ...); false when unknown.
  bool (*runAction)(Game* game, std::string_view action) = nullptr;
};

// The slots; zero until the owning part registers.
CoreHooks& Core_Hooks();

}  // namespace ambervane
