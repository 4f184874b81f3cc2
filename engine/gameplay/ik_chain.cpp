// IK chain records and their place in the scene's chain list.
#include "engine/gameplay/ik_chain.h"

#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace ambervane {

namespace {
void ikChainDestroy(Node* node) {
  if (node->scene) DropFromList(node->scene->ikChains, node);
}

// Chains are solved after the tweens moved their bones, before the camera.
[[maybe_unused]] const bool g_registered = SceneStep_Register(
    SceneStep::Solve,
    [](Scene* scene, double, void*) {
      if (!scene->ikChains.empty()) Scene_SolveIK(scene);
    },
    nullptr);
}  // namespace

IKChain* CreateIKChain(Scene* scene) {
  IKChain* c = CreateNode<IKChain>(scene);
  c->node.destroy = ikChainDestroy;
  scene->ikChains.push_back(c);
  return c;
}

void Scene_SolveIK(Scene* scene) { Log_NotBuilt("IK chain solving"); }

}  // namespace ambervane
