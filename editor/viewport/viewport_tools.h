// Where each node of a scene is on the canvas and what a press hits: node
// shapes, gizmo and guide hit tests, picking, box selection, snapping to
// guides and alignment of the selection.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"

namespace ambervane_editor {

// One node's effective visibility, world transform and, when it has bounds,
// the world corners of its local bounds rectangle.
struct NodeShape {
  bool visible = false;
  Transform2D world;
  bool hasBounds = false;
  Vec2 corners[4];
};

// The shapes of every node of the scene, in list order. Bounds come from the
// editor's own records (node_bounds.h); the project gives the textures'
// sizes and the component scenes.
std::vector<NodeShape> Viewport_NodeShapes(const Project& project, const SceneDef& scene);
// The same into a list the caller keeps (no allocation once it is large
// enough).
void Viewport_NodeShapesInto(const Project& project, const SceneDef& scene, std::vector<NodeShape>& out);

// The gizmo part (or the node body) of the primary node under the mouse, as
// the drag mode it starts; None when nothing of it is hit. mouseLocal is
// relative to the drawing area's origin.
DragMode gizmoHit(const State& s, std::span<const NodeShape> shapes, Vec2 mouseLocal, Vec2 mouseWorld);
// The node under the mouse: highest layer, then last in the list; -1.
int64_t pickNode(const State& s, std::span<const NodeShape> shapes, Vec2 mouseLocal, Vec2 mouseWorld);
// The first guide of the current scene within 4 pixels of the mouse along
// its axis; -1 (always while guides are hidden).
int64_t guideAt(const State& s, Vec2 mouseLocal);
// Screen coordinate of a guide on its axis, drawing-area local.
float Viewport_GuideLocal(const ViewportState& v, const Guide& g);

// Moves the dragged node's origin onto the nearest guide within threshold
// (world units); Move_X keeps y, Move_Y keeps x.
void Guides_SnapNode(SceneDef& scene, int64_t node, DragMode mode, float threshold);
// The same for a node record placed under the given parent world transform
// (identity for a top-level node), which need not be the scene's own.
void Guides_SnapNodePosition(std::span<const Guide> guides, NodeDef& node, const Transform2D& parentWorld,
                             DragMode mode, float threshold);

// Two decimals, halves away from zero.
float Viewport_Round2(float v);

// A world box of an aligned item.
struct AlignBox {
  Vec2 min, max;
};
// The world offset of each box for an alignment (zero on the other axis).
std::vector<Vec2> Align_Moves(std::span<const AlignBox> boxes, AlignOp op);
// Moves the selection's roots of the current scene by Align_Moves.
void Viewport_AlignNodes(State& s, AlignOp op);

// One entry of the alignment menu: a command sending Align_Nodes with op,
// or a separator. The views turn these into menu items.
struct AlignMenuItem {
  std::string_view label;
  AlignOp op = AlignOp::Left;
  bool separator = false;
  bool disabled = false;
};
// The alignment commands for the selection: none below two roots; with
// exactly two the distribute commands are disabled (they need three).
std::vector<AlignMenuItem> ViewportTools_AlignItems(const State& s);

// The nodes a box selection from a to b (world) collects, in node order.
std::vector<int64_t> Viewport_BoxPick(std::span<const NodeShape> shapes, const SceneDef& scene, Vec2 a, Vec2 b);
// Applies a finished Box drag to the selection.
void boxSelect(State& s, const ViewportDrag& drag);

// A hash of the scene's node list (kinds, names and parents, in order): a
// drag stays valid only while it is unchanged.
uint64_t Viewport_ListStamp(const SceneDef& scene);

}  // namespace ambervane_editor

namespace ambervane_editor {

// The window point of a world point on the canvas drawn last frame at
// canvas (x, y, w, h, rulers included); false when it was not drawn or the
// camera is not fitted.
bool ViewportWorldToWindow(const State& s, const float canvas[4], Vec2 world, Vec2* out);
// The window point of a node of the current scene: the centre of its shape's
// corners, or its origin without bounds; false for a hidden node, an index
// out of range or a canvas not drawn.
bool ViewportNodePosition(const State& s, const float canvas[4], int64_t node, Vec2* out);

}  // namespace ambervane_editor
