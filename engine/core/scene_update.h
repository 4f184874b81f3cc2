// The scene's frame update and the process-mode rule it runs nodes by.
#pragma once
#include "engine/core/scene.h"

namespace ambervane {

// The node's own mode, or its nearest ancestor's while it inherits; a root
// that inherits counts as Pausable.
ProcessMode Node_EffectiveProcessMode(const Node* node);
// Whether the node runs this frame given its scene's pause state.
bool Node_CanProcess(const Node* node);

}  // namespace ambervane
