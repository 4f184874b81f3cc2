// Camera and camera-tool nodes: creation, and the per-frame camera moves of
// the scene update (timed zoom and pan, zones, bounds, parallax).
#include "engine/core/camera_nodes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ease.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace ambervane {

namespace {
// Creates the camera kinds of node and moves a scene's camera and parallax layers each frame. The
// update steps the zoom, takes back the last bounds move, picks a zone, slides the bounds, pans
// and clamps; parallax comes last because it reads the camera's resulting position. The zone steps
// write the bounds that the clamp reads and keep their progress in the scene's cameraZones. Draw
// procedures are copied from a shared table at creation, so that table must be filled before such
// nodes are made.
void cameraDestroy(Node* node) {
  // Keeps the scene from pointing at a destroyed camera; if another camera is current, it stays.
  if (node->scene && reinterpret_cast<Node*>(node->scene->camera) == node) node->scene->camera = nullptr;
}
void screenEffectDestroy(Node* node) {
  if (!node->scene) return;
  DropFromList(node->scene->screenEffects, node);
  if (node->scene->screenEffects.empty()) node->scene->screenEffects = {};
}
NodeBounds sizeBounds(Vec2 size) { return {FRect{0, 0, size.x, size.y}, true}; }
constinit CameraToolProcs g_toolProcs{};
}  // namespace

CameraToolProcs& CameraTools_Procs() { return g_toolProcs; }

Camera2D* CreateCamera2D(Scene* scene) {
  Camera2D* c = CreateNode<Camera2D>(scene);
  c->node.destroy = cameraDestroy;
  // The listener lists are set up on the node's own arena.
  EventSubject_Init(&c->onPanFinished, c->node.arena);
  EventSubject_Init(&c->onShakeFinished, c->node.arena);
  if (scene && !scene->camera) scene->camera = c;
  return c;
}

CameraZone* CreateCameraZone(Scene* scene) {
  CameraZone* z = CreateNode<CameraZone>(scene);
  // The cast from Node relies on node being the first member of CameraZone; the other kinds here
  // need the same layout.
  z->node.getBounds = [](Node* n) { return sizeBounds(reinterpret_cast<CameraZone*>(n)->size); };
  return z;
}

ParallaxLayer* CreateParallaxLayer(Scene* scene) {
  ParallaxLayer* p = CreateNode<ParallaxLayer>(scene);
  p->node.draw = g_toolProcs.parallaxDraw;
  p->node.getBounds = [](Node* n) {
    float w = 0, h = 0;
    Texture* t = reinterpret_cast<ParallaxLayer*>(n)->texture;
    bool ok = t && GetTextureSize(t, &w, &h);
    return NodeBounds{FRect{0, 0, w, h}, ok};
  };
  return p;
}

CameraView* CreateCameraView(Scene* scene) {
  CameraView* v = CreateNode<CameraView>(scene);
  v->node.draw = g_toolProcs.viewDraw;
  v->node.destroy = g_toolProcs.viewDestroy;
  v->node.getBounds = [](Node* n) { return sizeBounds(reinterpret_cast<CameraView*>(n)->size); };
  return v;
}

ScreenEffect* CreateScreenEffect(Scene* scene) {
  ScreenEffect* e = CreateNode<ScreenEffect>(scene);
  e->node.destroy = screenEffectDestroy;
  if (scene) scene->screenEffects.push_back(e);
  return e;
}

void Camera2D_MoveTo(Camera2D* camera, Vec2 to, float duration, EaseType ease) {
  // Starts from where the camera is now and replaces a running pan, whose onPanFinished is then
  // not sent.
  camera->move = CameraMove{true, Node_GetWorldPosition(&camera->node), to, duration, 0, ease};
}

void Camera2D_ZoomTo(Camera2D* camera, float zoom, float duration, EaseType ease) {
  // Zoom borrows the pan record and uses just the x parts of from and to.
  camera->zoomMove = CameraMove{true, {camera->zoom, 0}, {zoom, 0}, duration, 0, ease};
}

namespace {

// A hidden ancestor also rules a zone out.
bool visibleChain(const Node* n) {
  for (; n; n = n->parent)
    if (!n->visible) return false;
  return true;
}

void updateZones(Scene* scene, Camera2D* cam) {
  Vec2 C = Node_GetWorldPosition(&cam->node);
  CameraZoneState& zs = scene->cameraZones;
  for (Node* n : scene->nodes) {
    auto* zone = Node_As<CameraZone>(n);
    if (!zone || !visibleChain(n)) continue;
    Vec2 Z = Node_GetWorldPosition(n);
    // Half-open on both axes: a zone at 0 with width 100 holds 0 but not 100, so neighbours
    // sharing an edge do not both claim it.
    if (!(Z.x <= C.x && C.x < Z.x + zone->size.x && Z.y <= C.y && C.y < Z.y + zone->size.y)) continue;
    // Bounds are taken on entering a zone, not on each frame spent inside it.
    if (n->handle != zs.zone) {
      Vec2 mn = Z, mx{Z.x + zone->size.x, Z.y + zone->size.y};
      zs.toMin = mn;
      zs.toMax = mx;
      // A slide needs bounds to start from and an earlier zone; otherwise the new bounds apply at
      // once.
      if (cam->bounded && zs.zone && zone->settings.transition > 0) {
        zs.fromMin = cam->min;
        zs.fromMax = cam->max;
        zs.elapsed = 0;
        zs.duration = zone->settings.transition;
        zs.sliding = true;
      } else {
        cam->bounded = true;
        cam->min = mn;
        cam->max = mx;
      }
      zs.zone = n->handle;
    }
    // Where zones overlap, the first in the scene's node order wins. Outside all zones the last
    // bounds stay in force.
    break;
  }
}

void slideZones(Scene* scene, Camera2D* cam, float dtf) {
  CameraZoneState& zs = scene->cameraZones;
  if (!zs.sliding) return;
  zs.elapsed += dtf;
  float t = std::clamp(zs.elapsed / std::max(zs.duration, 1e-4f), 0.0f, 1.0f);
  float g = 2 - 2 * t;
  // Cubic ease in and out: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
  float e = t < 0.5f ? 4 * t * t * t : 1 - g * g * g / 2;
  cam->bounded = true;
  cam->min = {zs.fromMin.x + (zs.toMin.x - zs.fromMin.x) * e, zs.fromMin.y + (zs.toMin.y - zs.fromMin.y) * e};
  cam->max = {zs.fromMax.x + (zs.toMax.x - zs.fromMax.x) * e, zs.fromMax.y + (zs.toMax.y - zs.fromMax.y) * e};
  if (zs.elapsed >= zs.duration) zs.sliding = false;
}

void clampToBounds(Scene* scene, Camera2D* cam) {
  if (!cam->bounded) return;
  // A zoom near zero, negative or NaN counts as 1, since the axis limits divide by it.
  float z = cam->zoom > 1e-4f ? cam->zoom : 1.0f;
  Vec2 S = scene->game->size, O = cam->offset, P = Node_GetWorldPosition(&cam->node);
  auto axis = [&](float o, float s, float mn, float mx, float p, float& vel) {
    // The positions that keep the view inside the bounds. With o = 400, s = 800, z = 2 and bounds
    // 0 to 1000, lo is 200 and hi is 800.
    float lo = o / z + mn, hi = mx - (s - o) / z;
    // Bounds narrower than the view: centre them instead. With bounds 0 to 300 in the same case,
    // the result is 150.
    if (lo > hi) return (o - 0.5f * s) / z + (mn + mx) * 0.5f;
    float c = std::clamp(p, lo, hi);
    // Hitting a bound drops the speed on that axis and leaves the other axis alone.
    if (c != p) vel = 0;
    return c;
  };
  Vec2 r{axis(O.x, S.x, cam->min.x, cam->max.x, P.x, cam->velocity.x),
         axis(O.y, S.y, cam->min.y, cam->max.y, P.y, cam->velocity.y)};
  if (r.x == P.x && r.y == P.y) return;
  // Saved before the call below because that rewrites the local position; atBounds is read back
  // after it for the same reason.
  const Vec2 before = cam->node.position;
  Node_SetWorldPosition(&cam->node, r);
  cam->boundsHeld = true;
  cam->beforeBounds = before;
  cam->atBounds = cam->node.position;
}

// Takes back last frame's bounds move while the camera still sits where the
// bounds left it: a camera under a moving parent then keeps its place under
// it, finds the zone the parent is in, and is held by the bounds afresh. A
// camera that a script or a pan placed since keeps that place.
void releaseBounds(Camera2D* cam) {
  if (!cam->boundsHeld) return;
  cam->boundsHeld = false;
  if (cam->node.position == cam->atBounds) cam->node.position = cam->beforeBounds;
}

}  // namespace

void Scene_UpdateCamera(Scene* scene, float dtf) {
  Camera2D* cam = scene->camera;
  if (cam) {
    if (cam->zoomMove.active) {
      CameraMove& m = cam->zoomMove;
      m.elapsed += dtf;
      float t = std::min(m.elapsed / std::max(m.duration, 1e-4f), 1.0f);
      cam->zoom = m.from.x + Ease(m.ease, t) * (m.to.x - m.from.x);
      if (t >= 1) m.active = false;
    }
    releaseBounds(cam);
    updateZones(scene, cam);
    slideZones(scene, cam, dtf);
    if (scene->game) {
      if (cam->move.active) {
        CameraMove& m = cam->move;
        m.elapsed += dtf;
        float t = m.duration > 0 ? m.elapsed / m.duration : 1.0f;
        // Written as a negation so that NaN also ends the pan; setting t to 1 makes the last step
        // ease at the exact end.
        if (!(t < 0.9999f)) t = 1;
        float e = Ease(m.ease, t);
        Node_SetWorldPosition(&cam->node, {m.from.x + e * (m.to.x - m.from.x), m.from.y + e * (m.to.y - m.from.y)});
        if (t >= 1) {
          // Cleared before the notification, so a listener can start a new pan without having it
          // switched off here.
          m.active = false;
          Event_Notify(&cam->onPanFinished, cam, EventData{});
        }
      }
      // Runs after the pan, so a pan target outside the bounds is held back as well.
      clampToBounds(scene, cam);
    }
  }
  Vec2 C = cam && scene->game ? Node_GetWorldPosition(&cam->node) : Vec2{};
  for (Node* n : scene->nodes) {
    auto* layer = Node_As<ParallaxLayer>(n);
    if (!layer) continue;
    // The first update records the layer's place and the camera's, so the layer does not jump when
    // it starts.
    if (!layer->started) {
      layer->started = true;
      layer->base = n->position;
      layer->cameraStart = C;
    }
    const Vec2 f = layer->settings.factor;
    // Worked out from base each time, so no error builds up. With factor 0.25 and the camera 100
    // further on, the layer moves 75 and so shifts by 25 in the view; factor 1 leaves it in place.
    n->position = {layer->base.x + (1 - f.x) * (C.x - layer->cameraStart.x),
                   layer->base.y + (1 - f.y) * (C.y - layer->cameraStart.y)};
  }
}

}  // namespace ambervane
