// IK chain nodes. Solving belongs to the skeleton module, not built yet; the
// record exists so scenes can list chains and drop them when they go.
#pragma once
#include <string>

#include "engine/core/node.h"

namespace ambervane {

struct IKChain {
  Node node;
  IKSettings settings;
  std::string tip;     // the chain's tip bone
  std::string target;  // the node it reaches for
  static const TypeInfo Type;
};

// Makes a chain and lists it in the scene's chains; its destroy takes it off.
IKChain* CreateIKChain(Scene* scene);
// Solves every chain of the scene (not built yet: logs that once).
void Scene_SolveIK(Scene* scene);

}  // namespace ambervane
