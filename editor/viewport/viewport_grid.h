// The lines of the viewport's grid and the ticks of its rulers, as positions
// on the drawing area. Each list is bounded by the clip's size: a loop counts
// whole steps, never walks a float, and a span that is not finite or too far
// out for a float step to advance gives no lines at all.
#pragma once

#include <cstdint>
#include <vector>

namespace ambervane_editor {

// One grid line: its position on the drawing area along the axis it crosses
// (pixels from the clip origin), and the kind: 0 the world axis, 1 major, 2
// minor.
struct GridLine {
  float at = 0;
  int32_t kind = 2;
};

// The world step of the grid: the cell size, both sides doubled together
// until lines are at least 8 pixels apart. False when the grid is off or the
// zoom is not positive.
bool Viewport_GridStep(float zoom, float cellX, float cellY, float* stepX, float* stepY);

// The grid lines crossing one axis. pan and size are the camera's on that
// axis, clip the drawing area's extent on it.
void Viewport_GridLines(float pan, float size, float clip, float zoom, float step, int64_t majorEvery,
                        std::vector<GridLine>& out);

// One ruler tick: its position on the drawing area, whether it is major
// (labelled) and its world value.
struct RulerTick {
  float at = 0;
  bool major = false;
  double value = 0;
};

// The ruler's major step for a zoom: the first of 1, 2, 5, 10 x 10^n not
// below 60 pixels' worth of world units. 0 when it cannot be formed.
double Viewport_RulerMajor(float zoom);
// Ticks (minor every major / 5) along one axis, as for the grid.
void Viewport_RulerTicks(float pan, float size, float clip, float zoom, std::vector<RulerTick>& out);

}  // namespace ambervane_editor
