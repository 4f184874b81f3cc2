// Transforms, world positions, the camera's view and node lookup by path.
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/camera_nodes.h"
#include "engine/core/hooks.h"
#include "engine/core/scene.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

// Builds affine matrices from node position, rotation and scale, chains them up the parent links
// into world space, and walks slash-separated names to find nodes. There are two chains: the plain
// one reads the node fields directly, while the render one lets the renderPose hook replace
// position and rotation first, and the camera's view rests on the render one. World transforms are
// not cached here, so a changed field shows in the next query.
Transform2D Transform2D_Multiply(const Transform2D& a, const Transform2D& b) {
  Transform2D r;
  r.x = {a.x.x * b.x.x + a.y.x * b.x.y, a.x.y * b.x.x + a.y.y * b.x.y};
  r.y = {a.x.x * b.y.x + a.y.x * b.y.y, a.x.y * b.y.x + a.y.y * b.y.y};
  r.origin = {a.origin.x + a.x.x * b.origin.x + a.y.x * b.origin.y,
              a.origin.y + a.x.y * b.origin.x + a.y.y * b.origin.y};
  return r;
}

Transform2D Transform2D_Inverse(const Transform2D& t) {
  float det = t.x.x * t.y.y - t.y.x * t.x.y;
  // An axis scaled to 0 gives a determinant of 0; leaving here keeps the division below from
  // producing infinities.
  if (std::fabs(det) < 1e-12f) return Transform2D{};
  float k = 1.0f / det;
  Transform2D r;
  r.x = {t.y.y * k, -t.x.y * k};
  r.y = {-t.y.x * k, t.x.x * k};
  // Chosen so that t.origin maps back to zero: with scale 2 and origin (10, 0), r.x is (0.5, 0)
  // and this origin is (-5, 0).
  r.origin = {-(r.x.x * t.origin.x + r.y.x * t.origin.y), -(r.x.y * t.origin.x + r.y.y * t.origin.y)};
  return r;
}

Vec2 Transform2D_Apply(const Transform2D& t, Vec2 p) {
  return {t.x.x * p.x + t.y.x * p.y + t.origin.x, t.x.y * p.x + t.y.y * p.y + t.origin.y};
}

// Scale acts first, then rotation, then the move: at 90 degrees and scale (2, 1), the point (1, 0)
// lands at about position + (0, 2). Zero rotation skips the trigonometry and keeps the axes exact.
Transform2D Transform2D_Make(Vec2 position, float r, Vec2 s) {
  Transform2D t;
  if (r != 0) {
    float c = std::cos(r * kDegToRad), sn = std::sin(r * kDegToRad);
    t.x = {s.x * c, s.x * sn};
    t.y = {-s.y * sn, s.y * c};
  } else {
    t.x = {s.x, 0};
    t.y = {0, s.y};
  }
  t.origin = position;
  return t;
}

Transform2D Node_GetLocalTransform(const Node* node) {
  return Transform2D_Make(node->position, node->rotation, node->scale);
}

// Example: 270 reduces to -90, is lifted to 270 and wraps to -90, while -270 gives 90. Both 180
// and -180 come back unchanged.
float Angle_Difference(float d) {
  // The remainder keeps d's sign: |d| reduced by whole turns.
  float m = std::fabs(d) - 360.0f * std::round(std::fabs(d) / 360.0f);
  if (m < 0) m += 360.0f;
  m = std::copysign(m, d);
  if (m > 180) m -= 360;
  if (m < -180) m += 360;
  return m;
}

Transform2D Node_GetRenderLocalTransform(const Node* node) {
  Vec2 p = node->position;
  float r = node->rotation;
  // Only a scene with a physics world has nodes the world moves between its
  // fixed steps; the world's part says where they are drawn.
  const CoreHooks& hooks = Core_Hooks();
  if (node->scene && node->scene->physics && hooks.renderPose) hooks.renderPose(node, &p, &r, hooks.renderPoseUser);
  return Transform2D_Make(p, r, node->scale);
}

Transform2D Node_GetRenderWorldTransform(const Node* node) {
  Transform2D w = Node_GetRenderLocalTransform(node);
  // The parent goes on the left because Transform2D_Multiply applies its right side first.
  for (const Node* p = node->parent; p; p = p->parent) w = Transform2D_Multiply(Node_GetRenderLocalTransform(p), w);
  return w;
}

Transform2D Node_GetWorldTransform(const Node* node) {
  Transform2D w = Node_GetLocalTransform(node);
  for (const Node* p = node->parent; p; p = p->parent) w = Transform2D_Multiply(Node_GetLocalTransform(p), w);
  return w;
}

// Starts from the bare position, since a node's own rotation and scale do not move its origin.
Vec2 Node_GetWorldPosition(const Node* node) {
  Vec2 p = node->position;
  for (const Node* a = node->parent; a; a = a->parent) p = Transform2D_Apply(Node_GetLocalTransform(a), p);
  return p;
}

float Node_GetWorldRotation(const Node* node) {
  Transform2D w = Node_GetWorldTransform(node);
  return std::atan2(w.x.y, w.x.x) * kRadToDeg;
}

void Node_SetWorldPosition(Node* node, Vec2 world) {
  if (!node->parent) {
    node->position = world;
    return;
  }
  Transform2D parent = Node_GetWorldTransform(node->parent);
  // Under a singular parent the inverse is the identity, so `world` is stored as it is.
  node->position = Transform2D_Apply(Transform2D_Inverse(parent), world);
}

Transform2D Camera2D_ViewTransform(const Camera2D* camera) {
  Transform2D w = Node_GetRenderWorldTransform(&camera->node);
  float theta = std::atan2(w.x.y, w.x.x);
  float deg = theta * -57.29578f;
  float c = 1, s = 0;
  if (deg != 0) {
    c = std::cos(deg * kDegToRad);
    s = std::sin(deg * kDegToRad);
  }
  // Zoom replaces the scale inherited from the node chain; only the angle and origin of w are
  // used. With no rotation or shake, a camera at (100, 50), zoom 2 and offset (400, 300) maps
  // world (110, 50) to (420, 300).
  float z = camera->zoom > 1e-4f ? camera->zoom : 1.0f;
  Transform2D r;
  r.x = {z * c, z * s};
  r.y = {-z * s, z * c};
  r.origin = {-(r.x.x * w.origin.x + r.y.x * w.origin.y) + camera->offset.x + camera->shake.offset.x,
              -(r.x.y * w.origin.x + r.y.y * w.origin.y) + camera->offset.y + camera->shake.offset.y};
  return r;
}

namespace {
// The first child (in order) whose name is `name` byte for byte.
Node* childNamed(Node* node, std::string_view name) {
  for (Node* c : node->children)
    if (c->name == name) return c;
  return nullptr;
}
}  // namespace

// A null `current` stands for the level above the roots, reached by a leading slash or by ".."
// from a root, so "../B" from a root finds the root B. A path that ends at that level returns
// nullptr.
Node* Node_FindPath(Node* from, std::string_view path) {
  path = Text_Trim(path);
  if (!from || path.empty()) return nullptr;
  Scene* scene = from->scene;
  Node* current = from;
  if (path.front() == '/') {
    path.remove_prefix(1);
    current = nullptr;
  }
  while (true) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    if (seg.empty() || seg == ".") {
      // stays
    } else if (seg == "..") {
      if (!current) return nullptr;
      current = current->parent;
    } else if (current) {
      current = childNamed(current, seg);
      if (!current) return nullptr;
    } else {
      Node* found = nullptr;
      if (scene) {
        for (auto* list : {&scene->nodes, &scene->addQueue}) {
          for (Node* n : *list)
            if (!n->parent && n->name == seg) {
              found = n;
              break;
            }
          if (found) break;
        }
      }
      if (!found) return nullptr;
      current = found;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current;
}

// Stricter than Node_FindPath: nothing is trimmed, and "." and ".." are compared as plain names.
// An empty path returns `node` itself.
Node* Node_FindChild(Node* node, std::string_view path) {
  if (!node) return nullptr;
  Node* current = node;
  while (!path.empty()) {
    size_t slash = path.find('/');
    current = childNamed(current, path.substr(0, slash));
    if (!current) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current;
}

}  // namespace ambervane
