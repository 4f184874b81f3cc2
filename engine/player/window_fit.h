// How the game's frame, fixed at the project's resolution, sits in a window
// of any size for each scale mode, and the way back: window points of the
// mouse and of fingers in game coordinates, so the game's hit tests see
// what the frame shows under the pointer.
#pragma once
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_rect.h>

#include <span>

#include "engine/records/basic_types.h"
#include "engine/records/enums.h"

namespace ambervane {

// The largest side of a game's frame: what Project Settings offers and the
// renderers' targets take.
inline constexpr int kMaxGameSide = 16384;

struct GameFrameSize {
  int width = 1280, height = 720;
};

// The game's resolution from the project's: each side in whole pixels. A
// side no frame can have (not a number, below one pixel) gets the project
// format's default (1280 by 720), one above kMaxGameSide that largest side;
// either logs a warning naming the project's value and the one used.
GameFrameSize WindowFit_GameSize(Vec2 projectSize);

// Where a frame of `game` pixels goes in a window of `window` pixels, in
// whole pixels, centred:
// - Letterbox: the largest scale that shows it whole, bars on two sides;
// - Stretch: the whole window, each axis scaled on its own;
// - IntegerScale: the largest whole multiple that fits (a window smaller
//   than the game gets the letterbox scale, as no whole multiple fits);
// - Overscan: the smallest scale that fills the window, the rest cropped;
// - None: one game pixel to one window pixel.
SDL_Rect WindowFit_Place(ScaleMode mode, Vec2 game, Vec2 window);

// A window point in game coordinates through `place`.
Vec2 WindowFit_ToGame(const SDL_Rect& place, Vec2 game, Vec2 windowPoint);

// Rewrites the pointer coordinates of `events` (mouse motion, buttons and
// wheel in window points; fingers as fractions of the window) into the
// game's: mouse positions and motion in game pixels, fingers as fractions
// of the game's frame. `pixelsPerPoint` is the window's pixel density
// (1 without high DPI).
void WindowFit_MapEvents(std::span<SDL_Event> events, const SDL_Rect& place, Vec2 game, Vec2 window,
                         Vec2 pixelsPerPoint);

// Whether any of `events` asks for the window's pixels again: it was shown,
// exposed, resized, restored or maximised, or it gained or lost the focus.
// A paused game draws only then (and when a live command arrived).
bool WindowFit_AsksForPixels(std::span<const SDL_Event> events);

}  // namespace ambervane
