// Glyph outlines in font units: the point form (on- and off-curve points,
// cubic curves flattened) that the outline interface hands out, and the path
// form (lines, quadratic and cubic segments) that the rasteriser flattens in
// pixel space.
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

// No member initialisers: a glyph decode writes every point of a scratch
// array and copies them in at once.
struct Outline_Point {
  int32_t x;
  int32_t y;  // y up
  bool on_curve;
};

struct Outline {
  std::vector<Outline_Point> points;
  std::vector<uint16_t> contour_ends;  // index in points of each contour's last point
  int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

void outline_destroy(Outline& outline);

// Each contour opens with Move and is closed by its last segment (a closing
// line is written out, never implied). Points per verb: Move 1, Line 1,
// Quad 2 (control, end), Cubic 3 (two controls, end).
enum class Path_Verb : uint8_t { Move = 0, Line = 1, Quad = 2, Cubic = 3 };

struct Path_Point {
  float x = 0, y = 0;  // font units, y up
};

struct Glyph_Path {
  std::vector<Path_Verb> verbs;
  std::vector<Path_Point> points;
  // The box the bitmap is sized by: the glyph's own box for TrueType, the
  // box of all points (controls included) for charstrings.
  float x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// The contour walk over point outlines: quadratic segments between on-curve
// points, the implied on-curve midpoint between two off-curve points
// (rounded towards zero in font units), contours without any on-curve point
// started at the midpoint of their first two points. Contours whose end index
// lies before their start or past the points, and single-point contours, are
// left out. The visitor gets move(p), line(p) and quad(control, p) and may
// stop the walk by returning false from any of them.
template <class Visitor>
bool walk_outline(const Outline& o, Visitor& v);

// The walk written out as a path; the box is the outline's.
void outline_to_path(const Outline& outline, Glyph_Path& path);

namespace detail {
inline Outline_Point midpoint(const Outline_Point& a, const Outline_Point& b) {
  return Outline_Point{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2), true};
}
std::vector<Outline_Point>& with_midpoints(const Outline_Point* pts, size_t n);

template <class Visitor>
bool walk_contour(const Outline_Point* pts, size_t n, Visitor& v) {
  size_t start = n;
  for (size_t i = 0; i < n; i++)
    if (pts[i].on_curve) {
      start = i;
      break;
    }
  if (start == n) {
    // No on-curve point: every midpoint between neighbours is on the curve.
    const std::vector<Outline_Point>& mid = with_midpoints(pts, n);
    pts = mid.data();
    n = mid.size();
    start = 1;
  }
  if (!v.move(pts[start])) return false;
  bool has_ctrl = false;
  Outline_Point ctrl{};
  for (size_t k = 1; k <= n; k++) {
    size_t idx = start + k;
    const Outline_Point& p = pts[idx >= n ? idx - n : idx];
    if (p.on_curve) {
      if (!(has_ctrl ? v.quad(ctrl, p) : v.line(p))) return false;
      has_ctrl = false;
    } else {
      if (has_ctrl && !v.quad(ctrl, midpoint(ctrl, p))) return false;
      ctrl = p;
      has_ctrl = true;
    }
  }
  return true;
}
}  // namespace detail

template <class Visitor>
bool walk_outline(const Outline& o, Visitor& v) {
  size_t start = 0;
  const size_t npts = o.points.size();
  for (uint16_t end : o.contour_ends) {
    if (end >= start && end < npts && end > start &&
        !detail::walk_contour(o.points.data() + start, size_t(end) - start + 1, v))
      return false;
    start = size_t(end) + 1;
  }
  return true;
}

}  // namespace vexa::parse
