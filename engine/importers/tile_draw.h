// Tile layer drawing: the layer's quads as textured triangles culled to what
// the target shows and snapped to whole pixels, or, on the software
// renderer, the layer drawn once into a cached texture and copied.
#pragma once
#include <SDL2/SDL_pixels.h>

#include "engine/canvas/frame_arena.h"
#include "engine/core/transform.h"
#include "engine/importers/tile_nodes.h"
#include "engine/render/renderer.h"

namespace ambervane {

struct TileGeometry {
  Vertex* vertices = nullptr;
  int* indices = nullptr;
  int vertexCount = 0, indexCount = 0;
};

// The triangles of the batch's quads that touch the view rectangle (layer
// coordinates); six vertices a quad when `separate`, else four. `snap` maps
// positions through the draw state's transform and rounds them. The lists
// come from `ctx`.
TileGeometry tileGeometry(const TileBatch& batch, bool separate, bool snap, FColor color, Vec2 viewMin, Vec2 viewMax,
                          FrameArena& ctx);

void tileMapLayerDraw(Node* node, Renderer* r);
// The part of a layer's frame the target shows, in the frame's coordinates,
// from the draw state's transform; everything when the renderer has no
// usable size.
void TileDraw_VisibleRect(Renderer* r, const Transform2D& t, Vec2* lo, Vec2* hi);
void TileMapLayer_Destroy(Node* node);
NodeBounds TileMapLayer_Bounds(Node* node);
// The union of the map's tile layers' rectangles.
NodeBounds tileMapBounds(Node* node);

}  // namespace ambervane
