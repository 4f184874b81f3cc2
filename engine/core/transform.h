// 2D affine transforms of nodes: local, render-local (with physics
// interpolation), world positions, the camera's view, and lookups by path.
#pragma once
#include <string_view>

#include "engine/core/node.h"

namespace ambervane {

struct Camera2D;

// p -> x*p.x + y*p.y + origin.
struct Transform2D {
  Vec2 x{1, 0}, y{0, 1}, origin;
  bool operator==(const Transform2D&) const = default;
};

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

// a*b: applies b first, then a.
Transform2D Transform2D_Multiply(const Transform2D& a, const Transform2D& b);
// The identity when the transform is singular.
Transform2D Transform2D_Inverse(const Transform2D& t);
Vec2 Transform2D_Apply(const Transform2D& t, Vec2 p);
Transform2D Transform2D_Make(Vec2 position, float rotationDegrees, Vec2 scale);

Transform2D Node_GetLocalTransform(const Node* node);
Transform2D Node_GetRenderLocalTransform(const Node* node);
// Composed drawing transforms (with physics smoothing) of the node and its
// ancestors.
Transform2D Node_GetRenderWorldTransform(const Node* node);
// Composed plain local transforms of the node and its ancestors.
Transform2D Node_GetWorldTransform(const Node* node);
Vec2 Node_GetWorldPosition(const Node* node);
void Node_SetWorldPosition(Node* node, Vec2 world);
// World rotation in degrees: atan2 of the composed x axis.
float Node_GetWorldRotation(const Node* node);
// An angle difference brought into [-180, 180] degrees.
float Angle_Difference(float d);

Transform2D Camera2D_ViewTransform(const Camera2D* camera);

Node* Node_FindPath(Node* from, std::string_view path);
Node* Node_FindChild(Node* node, std::string_view path);

}  // namespace ambervane
