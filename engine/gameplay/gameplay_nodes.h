// Gameplay node kinds: particle emitters, animators, state machines,
// navigation regions and agents, skeletons, bones and skinned meshes. Their
// records and constructors are here, with the run-time forms the scene
// builder fills; their per-frame work lives in their own files.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/transform.h"
#include "engine/gameplay/animator.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/skeleton.h"
#include "engine/gameplay/state_machine.h"

namespace ambervane {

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
