// Gameplay node kinds whose systems come later: particle emitters, animators,
// state machines, navigation regions and agents, skeletons, bones and skinned
// meshes. Their records and constructors are here, with the run-time forms
// the scene builder fills; their per-frame work says once that it is not
// built yet.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/transform.h"
#include "engine/gameplay/animator.h"
#include "engine/gameplay/skeleton.h"
#include "engine/gameplay/state_machine.h"

namespace ambervane {

struct Texture;  // engine/render

struct Particle {
  Vec2 position, velocity;
  float life = 0, age = 0, size = 0, rotation = 0, torque = 0;
  Color color;
  bool alive = false;
};

inline constexpr size_t kParticlePoolSize = 1000;

struct ParticleEmitter {
  Node node;
  ParticleSettings settings;
  Texture* texture = nullptr;
  std::pmr::vector<Particle> particles;
  bool emitting = false, customDraw = false;
  float cycleTime = 0, emitTimer = 0;
  int64_t emittedInCycle = 0;
  bool cycleStarted = false;
  int64_t head = 0;
  bool finishPending = false;
  void* gpu = nullptr;
  EventSubject onFinished;
  static const TypeInfo Type;
};
ParticleEmitter* CreateParticleEmitter(Scene* scene, const ParticleSettings& settings);

struct NavGrid {
  Vec2 origin;
  float cellSize = 0;
  int32_t columns = 0, rows = 0;
  std::vector<uint8_t> blocked;
  bool diagonal = true;
};
struct NavRegion {
  Node node;
  Vec2 size;
  NavSettings settings;
  NavGrid grid;
  bool built = false;
  static const TypeInfo Type;
};
struct NavAgent {
  Node node;
  NavSettings settings;
  std::vector<Vec2> path;
  int32_t next = 0;
  Vec2 target;
  bool moving = false;
  Vec2 velocity;
  EventSubject onArrived;
  EventSubject onPathFailed;
  static const TypeInfo Type;
};
NavRegion* CreateNavRegion(Scene* scene, Vec2 size);
NavAgent* CreateNavAgent(Scene* scene);

}  // namespace ambervane
