// Turning scene data into a live scene: the scene's settings, then a node of
// the right kind for every node record.
#pragma once
#include <string>

#include "engine/core/scene.h"
#include "engine/records/scene_records.h"

namespace ambervane {

// Fills an initialised scene from scene data. The scene settings (screen
// layers, background, lighting, gravity) are applied; making the nodes of
// every kind is not built yet and logs that once.
void Scene_Build(Scene* scene, const SceneData& data, const std::string& projectDir);

}  // namespace ambervane
