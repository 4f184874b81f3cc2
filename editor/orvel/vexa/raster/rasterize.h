// Scanline rasteriser: a glyph path (font units) to 8-bit coverage, its
// curves flattened in pixel space, four sub-scanlines per row with exact
// horizontal coverage, non-zero winding.
#pragma once
#include <cstdint>
#include <vector>

#include "vexa/parse/outline.h"
#include "vexa/raster/hint_metrics.h"
#include "vexa/status.h"

namespace vexa::raster {

struct Edge {
  float x0, y0, x1, y1;  // bitmap pixels, y down
};

// Vertical hinting map: eight (from, to) heights in pixels (y up), in the
// order descender, round bottom, baseline, x-height, round x-height, cap
// height, round cap height, ascender.
struct Hint_Zones {
  float from[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float to[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  bool valid = false;
};

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height, rows top-down
};

constexpr int kMaxBitmapSide = 4096;
// Bounds on one call's work, far above any real glyph: edges after
// flattening, and edge crossings over all sub-scanlines (each is kept while
// the glyph is scanned).
constexpr size_t kMaxEdges = size_t(1) << 18;
constexpr double kMaxCrossings = double(1 << 24);

Hint_Zones build_hint_zones(const Hint_Metrics& metrics, float size, uint16_t units_per_em);
float remap_y(const Hint_Zones* zones, float y);
// The bitmap covers the path's box scaled to `size` pixels per em and
// shifted right by `phase` quarter pixels; `left`/`top` place its top-left
// corner from the pen (y down). `edges` is scratch the caller may reuse.
Raster_Status rasterize_path(const parse::Glyph_Path& path, uint16_t units_per_em, std::vector<Edge>& edges,
                             uint8_t phase, float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top);
// The same for a point outline, walked into a path first.
Raster_Status rasterize(const parse::Outline& outline, uint16_t units_per_em, std::vector<Edge>& edges, uint8_t phase,
                        float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top);
void emit_quadratic(std::vector<Edge>& edges, float x0, float y0, float cx, float cy, float x2, float y2);

}  // namespace vexa::raster
