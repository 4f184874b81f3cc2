// The viewport's camera and the geometry of its drags: world <-> drawing-area
// mapping, fits and zooms, and what a move, rotate or scale drag does to the
// dragged node and to the rest of the selection. Pure functions of records.
#pragma once

#include <cstdint>
#include <span>

#include "editor/store/state.h"

namespace ambervane_editor {

// Rulers along the top and left edges of the canvas, in pixels.
inline constexpr float kRulerSize = 22;

// Every zoom the editor computes lies in [0.05, 32]; NaN becomes 0.05.
float Viewport_ClampZoom(float zoom);
// max(zoom, 0.05): what divisions by the zoom use.
inline float Viewport_DivZoom(float zoom) { return zoom > 0.05f ? zoom : 0.05f; }

// Drawing-area local coordinates (origin under the rulers) of a world point
// and back.
Vec2 Viewport_WorldToLocal(const ViewportState& v, Vec2 world);
Vec2 Viewport_LocalToWorld(const ViewportState& v, Vec2 local);

// Centres the camera on the game area: zoom 0.9 of the tighter ratio, or
// `unmeasured` when the drawing area's size is not known yet.
void Viewport_FitGame(ViewportState& v, Vec2 gameSize, float unmeasured);
// Centres the camera on a world rectangle; extents below 128 count as 128.
void Viewport_FitRect(ViewportState& v, Vec2 origin, Vec2 extent);
// A finished Zoom_Box drag: a click zooms by 2 (0.5 when additive) about the
// pressed point, a box is fitted.
void ViewportTools_ZoomBox(ViewportState& v, const ViewportDrag& d);
// Zooms by a factor keeping the anchor's world point in place.
void Viewport_ZoomAbout(ViewportState& v, float factor, Vec2 anchor);

// Angle of a transform's x axis, in degrees.
float Transform_AngleDegrees(const Transform2D& t);
// The inverse of t's linear part applied to v; v unchanged when t collapses
// the plane (|det| < 1e-12).
Vec2 Transform_InverseLinear(const Transform2D& t, Vec2 v);
// A world point in t's space (identity for a degenerate t, as above).
Vec2 Transform_InversePoint(const Transform2D& t, Vec2 p);
// Degrees wrapped into [-180, 180).
float Viewport_WrapDegrees(float degrees);

// One step of a drag of the pressed node, computed from what the drag record
// captured at the press. grid is (0, 0) when snapping is off.
void Viewport_ApplyDrag(NodeDef& node, const ViewportDrag& drag, bool constrain, Vec2 mouse, Vec2 grid,
                        float rotateStep, float scaleStep);
// Moves the other selection roots by the dragged node's change of this step,
// from before to after (what the drag worked out for it; the scene's record
// stays as it is when the node follows a selected ancestor).
void Viewport_FollowDrag(SceneDef& scene, int64_t node, const NodeDef& before, const NodeDef& after,
                         std::span<const int64_t> roots);

// Centres the game area in the viewport at a zoom that shows it whole.
void Viewport_Fit(State& s);

}  // namespace ambervane_editor
