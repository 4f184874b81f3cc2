// Scene settings from scene data; the node builder is not built yet.
#include "engine/formats/scene_builder.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace ambervane {

// Background and gravity replace the scene's values only when the data carries them; the other
// settings are assigned on every call, defaults included.
void Scene_Build(Scene* scene, const SceneData& data, const std::string& projectDir) {
  const SceneSettings& s = data.settings;
  scene->screenLayers = s.screenLayers;
  if (s.hasBackground) scene->background = s.background;
  scene->lighting.enabled = s.lighting;
  scene->lighting.ambient = s.ambient;
  scene->lighting.bodyShadows = s.bodyShadows;
  if (s.hasGravity) {
    scene->gravity = s.gravity;
    // The scene keeps gravity in pixels while the world takes meters: at 100 pixels per meter, 980
    // becomes 9.8. With no world, only the scene's value is set.
    if (PhysicsWorld* w = scene->physics) {
      float ppm = Physics_PixelsPerMeter(w);
      PhysWorld_SetGravity(w->id, {s.gravity.x / ppm, s.gravity.y / ppm});
    }
  }
  // Data holding settings alone is fully applied by here, so it logs nothing.
  if (!data.nodes.empty()) Log_NotBuilt("Building scene nodes from scene data");
}

}  // namespace ambervane
