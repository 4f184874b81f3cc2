// Point outlines to paths: the contour walk (outline.h) written out as
// lines and quadratic segments.
#include "vexa/parse/outline.h"

namespace vexa::parse {

// Turns a point outline into lists of verbs and points: outline_to_path resets the path, then
// walk_outline calls back into Path_Writer for each segment. with_midpoints serves contours
// without an on-curve point; it returns a per-thread buffer that the next call on the same thread
// overwrites.
std::vector<Outline_Point>& detail::with_midpoints(const Outline_Point* pts, size_t n) {
  thread_local std::vector<Outline_Point> out;
  out.clear();
  out.reserve(2 * n);
  for (size_t i = 0; i < n; i++) {
    out.push_back(pts[i]);
    out.push_back(midpoint(pts[i], pts[(i + 1) % n]));
  }
  return out;
}

namespace {

struct Path_Writer {
  Glyph_Path& path;
  static Path_Point at(const Outline_Point& p) { return Path_Point{float(p.x), float(p.y)}; }
  // The callbacks return true because false would end the walk.
  bool move(const Outline_Point& p) {
    path.verbs.push_back(Path_Verb::Move);
    path.points.push_back(at(p));
    return true;
  }
  bool line(const Outline_Point& p) {
    path.verbs.push_back(Path_Verb::Line);
    path.points.push_back(at(p));
    return true;
  }
  bool quad(const Outline_Point& c, const Outline_Point& p) {
    path.verbs.push_back(Path_Verb::Quad);
    path.points.push_back(at(c));
    path.points.push_back(at(p));
    return true;
  }
};

}  // namespace

void outline_to_path(const Outline& o, Glyph_Path& path) {
  // The writer only appends, so a reused path must be emptied first.
  path.verbs.clear();
  path.points.clear();
  path.x_min = o.x_min;
  path.y_min = o.y_min;
  path.x_max = o.x_max;
  path.y_max = o.y_max;
  Path_Writer w{path};
  walk_outline(o, w);
}

}  // namespace vexa::parse
