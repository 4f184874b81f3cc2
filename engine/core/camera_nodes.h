// Camera and camera-tool node kinds: the camera with its timed zoom and pan,
// zones that bound it, parallax layers, camera views and screen effects.
// Their drawing lives with the scene drawing (engine/draw), which hands it
// to them through CameraTools_Procs; their per-frame moves with the scene
// update.
#pragma once
#include <string>

#include "engine/core/node.h"

namespace ambervane {

struct Texture;       // engine/render
struct RenderTarget;  // engine/render

enum class CameraFollowMode : int32_t { Snap, Exponential, SmoothDamp, Linear };

struct CameraFollow {
  CameraFollowMode mode = CameraFollowMode::Snap;
  float smoothing = 0, smoothTime = 0, speed = 0, maxSpeed = 0;
  Vec2 deadzone;
};

struct CameraMove {
  bool active = false;
  Vec2 from, to;
  float duration = 0, elapsed = 0;
  EaseType ease = EaseType::Linear;
};

struct CameraShake {
  float strength = 0, duration = 0, left = 0;
  Vec2 offset;
};

struct Camera2D {
  Node node;
  Vec2 offset;  // output point where the camera's position is shown
  float zoom = 1;
  bool bounded = false;
  Vec2 min, max;  // world bounds
  CameraFollow follow;
  Vec2 velocity;
  CameraMove move;
  CameraShake shake;
  CameraMove zoomMove;
  EventSubject onPanFinished;
  EventSubject onShakeFinished;
  // Where the bounds last moved the camera from and to (local positions).
  // The move holds for one frame's drawing: the next update puts the camera
  // back unless something else placed it since, so the bounds never shift a
  // camera away from the parent it follows.
  bool boundsHeld = false;
  Vec2 beforeBounds, atBounds;
  static const TypeInfo Type;
};

struct CameraZone {
  Node node;
  Vec2 size;
  CameraToolSettings settings;
  static const TypeInfo Type;
};

struct ParallaxLayer {
  Node node;
  CameraToolSettings settings;
  Texture* texture = nullptr;
  Vec2 base, cameraStart;
  bool started = false;
  static const TypeInfo Type;
};

struct CameraView {
  Node node;
  Vec2 size;
  CameraToolSettings settings;
  std::string cameraPath;
  RenderTarget* target = nullptr;
  static const TypeInfo Type;
};

struct ScreenEffect {
  Node node;
  bool includeScreenLayers = false;
  static const TypeInfo Type;
};

// The camera-tool kinds' drawing lives with the scene drawing, above the
// core: that part fills these slots once, and new nodes of the kinds take
// them.
struct CameraToolProcs {
  NodeDrawProc parallaxDraw = nullptr;
  NodeDrawProc viewDraw = nullptr;
  NodeDestroyProc viewDestroy = nullptr;
};
CameraToolProcs& CameraTools_Procs();

// Makes a camera; the first camera of a scene becomes its current camera.
Camera2D* CreateCamera2D(Scene* scene);
CameraZone* CreateCameraZone(Scene* scene);
ParallaxLayer* CreateParallaxLayer(Scene* scene);
CameraView* CreateCameraView(Scene* scene);
// Makes an effect and lists it in the scene's screen effects; its destroy
// takes it off that list again.
ScreenEffect* CreateScreenEffect(Scene* scene);

// Starts a timed pan of the camera's world position / zoom.
void Camera2D_MoveTo(Camera2D* camera, Vec2 to, float duration, EaseType ease);
void Camera2D_ZoomTo(Camera2D* camera, float zoom, float duration, EaseType ease);

// Moves the scene's camera (zoom, zones, pan, bounds) and its parallax layers.
void Scene_UpdateCamera(Scene* scene, float dtf);

}  // namespace ambervane
