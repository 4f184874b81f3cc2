// Thick polylines: Line2D (fixed points, colour gradient) and Trail2D (a
// ribbon following its parent that tapers with age), both triangulated by
// drawPolyline with sharp or round joints, round caps and texture modes.
#pragma once
#include <memory_resource>
#include <span>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/transform.h"
#include "engine/canvas/frame_arena.h"
#include "engine/render/renderer.h"

namespace ambervane {

struct Line2D {
  Node node;
  LineSettings settings;
  std::pmr::vector<Vec2> points;
  Texture* texture = nullptr;
  static const TypeInfo Type;
};

struct TrailPoint {
  Vec2 position;
  float time = 0;
};

struct Trail2D {
  Node node;
  LineSettings settings;
  std::pmr::vector<TrailPoint> points;
  Vec2 head;
  float clock = 0;
  Texture* texture = nullptr;
  static const TypeInfo Type;
};

// The triangles of a polyline (positions already through `t`).
struct LineGeometry {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};
void Line_Geometry(std::span<const Vec2> points, std::span<const float> widths, const LineSettings& s,
                   std::span<const Color> colors, bool closed, const Transform2D& t, LineGeometry* out);
void drawPolyline(Renderer* r, std::span<const Vec2> points, std::span<const float> widths, const LineSettings& s,
                  std::span<const Color> colors, bool closed, Texture* texture, const Transform2D& t, FrameArena& ctx);

Line2D* CreateLine2D(Scene* scene, const LineSettings& s);
Trail2D* CreateTrail2D(Scene* scene, const LineSettings& s);
void Line2D_SetPoints(Line2D* line, std::span<const Vec2> points);
void line2DDraw(Node* node, Renderer* r);
void trail2DDraw(Node* node, Renderer* r);
void trail2DUpdate(Node* node, FrameEvents events, double dt);

}  // namespace ambervane
