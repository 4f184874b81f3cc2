// Collision from sprite: the trace settings, the sprites under a body that
// can be traced, the trace itself (a sprite's opaque pixels, or one frame of
// a sheet, into convex pieces in the body's space) and the making of the
// body's traced shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/store/state.h"
#include "engine/importers/collision_trace.h"

namespace ambervane_editor {

// The settings as the rows show them: a record whose threshold was never
// set shows the first sprite, 128 and 1.5.
struct TraceShown {
  int64_t sprite = -1;
  int64_t threshold = 128;
  float detail = 1.5f;
};
TraceShown Trace_Shown(const TraceEditState& t);

// The nodes of the body's subtree that are Sprites or AnimatedSprites with a
// texture, in list order; empty for an index outside the list.
std::vector<int64_t> Trace_Sprites(const SceneDef& scene, int64_t body);

// Most corners all traced outlines may keep together: ear clipping grows
// with the cube of an outline's corners, so a noisy picture traced at detail
// 0 is traced again at a coarser detail until it fits.
inline constexpr size_t kTraceCornerLimit = 4096;

struct TraceResult {
  std::vector<ambervane::Polygon> pieces;  // in the body's space
  int64_t body = -1;
  std::string error;  // empty on success
  std::string note;   // set when the detail had to be raised
};
// Traces the chosen sprite of the primary selected body.
TraceResult Trace_Pieces(const State& s);
// Replaces the body's shapes named "Traced..." with one Polygon shape per piece.
void Trace_MakeShapes(SceneDef& scene, int64_t body, const std::vector<ambervane::Polygon>& pieces);

// The traced convex pieces of an RGBA image, centred on its middle, with the
// detail raised (doubling from at least 0.5) until the simplified outlines
// keep at most kTraceCornerLimit corners; `usedDetail` says which was used.
std::vector<ambervane::Polygon> Trace_ImagePieces(std::span<const uint8_t> rgba, int64_t width, int64_t height,
                                                  int threshold, float detail, float* usedDetail);

}  // namespace ambervane_editor
