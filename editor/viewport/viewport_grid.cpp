// Grid lines and ruler ticks, bounded by the clip.
#include "editor/viewport/viewport_grid.h"

#include <algorithm>
#include <cmath>

namespace ambervane_editor {

namespace {

// Beyond 2^52 steps a float world position no longer tells neighbouring
// lines apart: nothing there is worth drawing.
constexpr double kMaxStepIndex = 4503599627370496.0;

// The visible world span on one axis, computed in doubles; false when it is
// not finite.
bool span(float pan, float size, float clip, float zoom, double* left, double* right) {
  double z = std::max(double(zoom), 0.05);
  *left = double(pan) - double(size) / 2 / z;
  *right = double(pan) + (double(clip) - double(size) / 2) / z;
  return std::isfinite(*left) && std::isfinite(*right) && *left <= *right;
}

// Whole steps k with k * step in [left, right], at most limit of them.
bool stepRange(double left, double right, double step, double limit, double* first, int64_t* count) {
  if (!(step > 0) || !std::isfinite(step)) return false;
  double k0 = std::floor(left / step), k1 = std::floor(right / step);
  if (!std::isfinite(k0) || !std::isfinite(k1) || std::fabs(k0) > kMaxStepIndex || std::fabs(k1) > kMaxStepIndex)
    return false;
  double n = std::min(k1 - k0 + 1, limit);
  if (!(n >= 1)) return false;
  *first = k0;
  *count = int64_t(n);
  return true;
}

}  // namespace

bool Viewport_GridStep(float zoom, float cellX, float cellY, float* stepX, float* stepY) {
  if (!(zoom > 0) || !(cellX > 0) || !(cellY > 0)) return false;
  double sx = cellX, sy = cellY;
  // The zoom is at least 0.05 and a cell at least a unit, so 8 pixels are
  // reached within a few dozen doublings; the bound guards odd values.
  for (int i = 0; i < 128 && (zoom * sx < 8 || zoom * sy < 8); ++i) {
    sx *= 2;
    sy *= 2;
  }
  if (zoom * sx < 8 || zoom * sy < 8 || !std::isfinite(sx) || !std::isfinite(sy)) return false;
  *stepX = float(sx);
  *stepY = float(sy);
  return std::isfinite(*stepX) && std::isfinite(*stepY);
}

void Viewport_GridLines(float pan, float size, float clip, float zoom, float step, int64_t majorEvery,
                        std::vector<GridLine>& out) {
  out.clear();
  double left = 0, right = 0, first = 0;
  int64_t count = 0;
  if (!(zoom > 0) || !(clip > 0) || !span(pan, size, clip, zoom, &left, &right)) return;
  // Lines are at least 8 pixels apart: the clip holds at most clip / 8 + 2.
  if (!stepRange(left, right, step, std::floor(double(clip) / 8) + 2, &first, &count)) return;
  out.reserve(size_t(count));
  for (int64_t i = 0; i < count; ++i) {
    double k = first + double(i);
    double world = k * double(step);
    GridLine l;
    l.at = float(double(size) / 2 + double(zoom) * (world - double(pan)));
    int64_t ki = int64_t(k);
    if (ki == 0)
      l.kind = 0;
    else if (majorEvery >= 1 && ((ki % majorEvery) + majorEvery) % majorEvery == 0)
      l.kind = 1;
    else
      l.kind = 2;
    out.push_back(l);
  }
}

double Viewport_RulerMajor(float zoom) {
  double z = std::max(double(zoom), 0.05);
  double target = 60.0 / z;
  double M = std::pow(10.0, std::floor(std::log10(target)));
  if (!(M > 0) || !std::isfinite(M)) return 0;
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (M * f >= target) return M * f;
  return M * 10;
}

void Viewport_RulerTicks(float pan, float size, float clip, float zoom, std::vector<RulerTick>& out) {
  out.clear();
  double M = Viewport_RulerMajor(zoom);
  double minor = M / 5;
  double left = 0, right = 0, first = 0;
  int64_t count = 0;
  if (!(zoom > 0) || !(clip > 0) || !(minor > 0) || !span(pan, size, clip, zoom, &left, &right)) return;
  // A minor step is at least 60 / 50 pixels wide.
  if (!stepRange(left, right, minor, std::floor(double(clip) / 1.2) + 2, &first, &count)) return;
  out.reserve(size_t(count));
  double z = std::max(double(zoom), 0.05);
  for (int64_t i = 0; i < count; ++i) {
    double v = (first + double(i)) * minor;
    RulerTick t;
    t.value = v;
    t.major = std::fabs(v / M - std::round(v / M)) < 0.001;
    t.at = float(double(size) / 2 + z * (v - double(pan)));
    out.push_back(t);
  }
}

}  // namespace ambervane_editor
