// Constructors of the later gameplay kinds and the conversions the scene
// builder needs from them: animator clips into run-time tracks, state-machine
// settings into indexed states, transitions and clauses.
#include "engine/gameplay/gameplay_nodes.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/formats/text_forms.h"
#include "engine/gameplay/navigation.h"

namespace ambervane {

namespace {

NodeBounds navRegionBounds(Node* node) {
  auto* r = reinterpret_cast<NavRegion*>(node);
  if (!(r->size.x > 0 && r->size.y > 0)) return {};
  return {{0, 0, r->size.x, r->size.y}, true};
}

}  // namespace

NavRegion* CreateNavRegion(Scene* scene, Vec2 size) {
  NavRegion* r = CreateNode<NavRegion>(scene);
  r->size = size;
  r->node.update = navRegionUpdate;
  r->node.getBounds = navRegionBounds;
  return r;
}

NavAgent* CreateNavAgent(Scene* scene) {
  NavAgent* a = CreateNode<NavAgent>(scene);
  EventSubject_Init(&a->onArrived, a->node.arena);
  EventSubject_Init(&a->onPathFailed, a->node.arena);
  a->node.update = navAgentUpdate;
  return a;
}

}  // namespace ambervane
