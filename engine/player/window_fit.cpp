// The game's frame in the window: placement for each scale mode, and
// pointer coordinates mapped back into the game.
#include "engine/player/window_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace ambervane {

namespace {

// Float to int from data: clamped first, so a huge or NaN value is no
// undefined conversion.
int toInt(double v) {
  // NaN is tested by itself because its comparisons are all false, so the clamp would hand it back
  // unchanged. The limits of one billion fit a 32-bit int.
  if (std::isnan(v)) return 0;
  return int(std::clamp(v, -1e9, 1e9));
}

int gameSide(float v, int fallback, const char* what) {
  // The test is written as a negation so that NaN, which fails the comparison, takes the fallback
  // along with sides below 1.
  if (!(v >= 1)) {
    Log_Warn("The project's {} {} can't be used; the game uses {}", what, v, fallback);
    return fallback;
  }
  if (v > float(kMaxGameSide)) {
    Log_Warn("The project's {} {} is above the largest the renderers draw; the game uses {}", what, v, kMaxGameSide);
    return kMaxGameSide;
  }
  return int(std::lround(v));
}

}  // namespace

GameFrameSize WindowFit_GameSize(Vec2 projectSize) {
  const GameFrameSize fallback;
  return {gameSide(projectSize.x, fallback.width, "width"), gameSide(projectSize.y, fallback.height, "height")};
}

SDL_Rect WindowFit_Place(ScaleMode mode, Vec2 game, Vec2 window) {
  // Sides of at least one pixel keep the divisions below finite, and a NaN side becomes 1 as well,
  // since max keeps its first argument then.
  const double gw = std::max(1.0f, game.x), gh = std::max(1.0f, game.y);
  const double W = std::max(0.0f, window.x), H = std::max(0.0f, window.y);
  if (mode == ScaleMode::Stretch) return {0, 0, toInt(W), toInt(H)};
  // A 1280x720 game in a 1920x1200 window has ratios 1.5 and 1.667. Letterbox takes 1.5 and gives
  // 1920x1080 at y 60; IntegerScale takes 1; Overscan takes 1.667 and gives 2133x1200 at x -107.
  const double fit = std::min(W / gw, H / gh), fill = std::max(W / gw, H / gh);
  double s = 1;
  switch (mode) {
    case ScaleMode::Letterbox: s = fit; break;
    // Below 1 the floor would be 0 and the frame would vanish.
    case ScaleMode::IntegerScale: s = fit >= 1 ? std::floor(fit) : fit; break;
    case ScaleMode::Overscan: s = fill; break;
    default: s = 1; break;
  }
  const int w = toInt(std::round(gw * s)), h = toInt(std::round(gh * s));
  return {toInt(std::floor((W - w) / 2)), toInt(std::floor((H - h) / 2)), w, h};
}

Vec2 WindowFit_ToGame(const SDL_Rect& place, Vec2 game, Vec2 p) {
  // An empty rectangle has no scale to invert, so the point lands just outside the game. Points
  // over the bars aren't clamped either: they come out negative or beyond the game's size.
  if (place.w <= 0 || place.h <= 0) return {-1, -1};
  return {float((p.x - place.x) * double(game.x) / place.w), float((p.y - place.y) * double(game.y) / place.h)};
}

void WindowFit_MapEvents(std::span<SDL_Event> events, const SDL_Rect& place, Vec2 game, Vec2 window,
                         Vec2 pixelsPerPoint) {
  // Relative motion needs the scale alone, without the frame's offset. A 1280 game shown 2560 wide
  // at 2 pixels per point gives 1280 / 2560 * 2 = 1.
  const float kx = place.w > 0 ? game.x / float(place.w) * pixelsPerPoint.x : 0;
  const float ky = place.h > 0 ? game.y / float(place.h) * pixelsPerPoint.y : 0;
  // Floor keeps a point at -0.5, just inside a bar, at -1; truncation would move it onto the
  // game's first pixel.
  auto point = [&](int x, int y, int* gx, int* gy) {
    Vec2 g = WindowFit_ToGame(place, game, {float(x) * pixelsPerPoint.x, float(y) * pixelsPerPoint.y});
    *gx = toInt(std::floor(g.x));
    *gy = toInt(std::floor(g.y));
  };
  // Events are rewritten in place, so a list must pass through here only once.
  for (SDL_Event& e : events) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        point(e.motion.x, e.motion.y, &e.motion.x, &e.motion.y);
        e.motion.xrel = toInt(std::round(e.motion.xrel * kx));
        e.motion.yrel = toInt(std::round(e.motion.yrel * ky));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: point(e.button.x, e.button.y, &e.button.x, &e.button.y); break;
      case SDL_MOUSEWHEEL: point(e.wheel.mouseX, e.wheel.mouseY, &e.wheel.mouseX, &e.wheel.mouseY); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Fingers come as fractions of the window's pixels.
        Vec2 g = WindowFit_ToGame(place, game, {e.tfinger.x * window.x, e.tfinger.y * window.y});
        e.tfinger.x = game.x > 0 ? g.x / game.x : 0;
        e.tfinger.y = game.y > 0 ? g.y / game.y : 0;
        // The game's size cancels out for movement: in a 1920 window with a frame 1280 wide, 0.1
        // becomes 0.15.
        e.tfinger.dx = place.w > 0 ? e.tfinger.dx * window.x / float(place.w) : 0;
        e.tfinger.dy = place.h > 0 ? e.tfinger.dy * window.y / float(place.h) : 0;
        break;
      }
      default: break;
    }
  }
}

bool WindowFit_AsksForPixels(std::span<const SDL_Event> events) {
  for (const SDL_Event& e : events) {
    if (e.type != SDL_WINDOWEVENT) continue;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST: return true;
      default: break;
    }
  }
  return false;
}

}  // namespace ambervane
