// Scene drawing: the visible nodes gathered into eight layer lists, sorted
// by zIndex when needed and drawn through the view, with lighting and screen
// effects between the layers and the debug shapes on top; and the drawing of
// the camera-tool kinds (parallax layers, camera views, screen effects).
#pragma once
#include <vector>

#include "engine/core/camera_nodes.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace ambervane {

struct DrawItem {
  Node* node = nullptr;
  Transform2D transform;
  Color tint = kWhite;
  void (*draw)(void* self, Renderer* renderer) = nullptr;
  ShaderMaterial* shader = nullptr;
};

// The scene through its camera (what Scene::draw holds).
void Scene_Draw(Scene* scene, Renderer* renderer);
void Scene_DrawWithView(Scene* scene, Renderer* r, const Transform2D& view, bool ignoreScreenLayers,
                        float positionOnlyScale);
// The gathered and sorted layer lists of one call (tests and tools).
void Scene_GatherDrawItems(Scene* scene, std::vector<DrawItem> (&layers)[8]);

bool screenEffectsActive(Scene* scene, Renderer* r, std::vector<ScreenEffect*>* active);
void screenEffectsEnd(Scene* scene, Renderer* r, const std::vector<ScreenEffect*>& active, float time);
void screenEffectsDestroy(Scene* scene);

// Whether a camera view is drawing its scene on this thread.
bool Scene_DrawingView();
void parallaxDraw(Node* node, Renderer* r);
void cameraViewDraw(Node* node, Renderer* r);
void cameraViewDestroy(Node* node);

}  // namespace ambervane
