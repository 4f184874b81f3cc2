// Immediate-mode shapes through the draw state: rectangles, rounded
// rectangles, ellipses, one-pixel and thick lines, convex polygons.
#pragma once
#include "engine/canvas/draw_state.h"
#include "engine/canvas/frame_arena.h"
#include "engine/render/renderer.h"

namespace ambervane {

void DrawRectangle(Renderer* r, SDL_FRect rect, SDL_Color color, FrameArena& ctx);
void DrawRectangleOutline(Renderer* r, SDL_FRect rect, SDL_Color color);
void DrawLine(Renderer* r, SDL_FPoint a, SDL_FPoint b, SDL_Color color);
void DrawLineThick(Renderer* r, SDL_FPoint a, SDL_FPoint b, float thickness, SDL_Color color, FrameArena& ctx);
void DrawRoundedRectangle(Renderer* r, SDL_FRect rect, SDL_Color color, float radius, FrameArena& ctx);
void DrawRoundedRectangleOutline(Renderer* r, SDL_FRect rect, SDL_Color color, float radius);

struct RoundedPoints {
  SDL_FPoint p[36];
};
RoundedPoints RoundedRectanglePoints(SDL_FRect rect, float radius);

// Outline points already mapped to the screen; *count gets their number.
SDL_FPoint* ellipsePoints(FrameArena& ctx, SDL_FPoint centre, float rx, float ry, int* count);
void toScreenPoints(SDL_FPoint* points, int count);
// The same array under the identity transform, else a mapped copy.
SDL_FPoint* transformedCopy(SDL_FPoint* points, int count, FrameArena& ctx);
void fillScreenPolygon(Renderer* r, const SDL_FPoint* points, int count, SDL_Color color, FrameArena& ctx);
void strokeScreenPolygon(Renderer* r, const SDL_FPoint* points, int count, SDL_Color color);

// The draw state's transform applied to one point, and its uniform scale.
SDL_FPoint Canvas_MapPoint(const Transform2D& t, SDL_FPoint p);
float Canvas_TransformScale(const Transform2D& t);

}  // namespace ambervane
