// Outline tracing: the outer outlines of an image's opaque pixels, simplified
// to a tolerance, and cut into convex pieces of at most eight corners (the
// polygons the physics engine takes).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/records/basic_types.h"

namespace ambervane {

using Polygon = std::vector<Vec2>;

// Signed area by the shoelace formula (positive: clockwise on screen).
float Polygon_SignedArea(const Polygon& p);
// The outer outlines of the pixels whose alpha is at least `threshold`
// (clamped to 1..255), in pixel coordinates, simplified by `detail` pixels.
std::vector<Polygon> Image_TraceOutlines(std::span<const uint8_t> rgba, int64_t width, int64_t height, int threshold,
                                         float detail);
// Convex pieces of 3 to 8 corners of one simple polygon.
std::vector<Polygon> Polygon_ConvexPieces(const Polygon& polygon);
// The convex pieces of every outline, centred on the image's middle.
std::vector<Polygon> Image_CollisionPolygons(std::span<const uint8_t> rgba, int64_t width, int64_t height,
                                             int threshold, float detail);
// Drops repeated points and points where the outline goes straight on.
Polygon dropCollinear(const Polygon& p);
// Ramer-Douglas-Peucker simplification of a closed outline.
Polygon simplifyClosed(const Polygon& p, float epsilon);

}  // namespace ambervane
