// IK chains: the last bones of a chain turned every frame, after every node
// has updated, so that the tip bone's end reaches a target node: two bones
// by the law of cosines, any other count by cyclic coordinate descent.
#pragma once
#include <string>

#include "engine/core/node.h"

namespace ambervane {

struct IKChain {
  Node node;
  IKSettings settings;
  std::string tip;     // path of the tip bone, from the chain
  std::string target;  // path of the node it reaches for, from the chain
  static const TypeInfo Type;
};

// Makes a chain and lists it in the scene's chains; its destroy takes it off.
IKChain* CreateIKChain(Scene* scene);
// Solves every enabled chain of the scene that may run now.
void Scene_SolveIK(Scene* scene);
// Turns `bone` about `pivot` so that the global point `from` moves towards
// `to` (all in global space); the rotation stays within -180..180 degrees.
void turnToward(Node* bone, Vec2 pivot, Vec2 from, Vec2 to);

}  // namespace ambervane
