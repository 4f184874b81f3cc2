// Drawing services the scene calls into; the engine renderer replaces these.
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace ambervane {

void Scene_Draw(Scene*, Renderer*) { Log_NotBuilt("Scene drawing"); }

}  // namespace ambervane
