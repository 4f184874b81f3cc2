// Drawing and measuring in-game text: glyph fonts as textured quads through
// the full draw transform, TrueType through the renderer text engine.
#pragma once
#include <SDL2/SDL_pixels.h>

#include <SDL2/SDL_rect.h>

#include <string_view>
#include <vector>

#include "engine/canvas/frame_arena.h"
#include "engine/records/basic_types.h"

namespace ambervane {

struct ResourceManager;

void DrawTextWrapped(ResourceManager* m, std::string_view text, std::string_view font_path, SDL_Color color,
                     Vec2 position, float size, float wrap_width, FrameArena& ctx);
// Width and height of the unwrapped text; (0, 0) for empty text or no font.
Vec2 MeasureText(ResourceManager* m, std::string_view text, std::string_view font_path, float size, FrameArena& ctx);

// A seam for tests: while set, every glyph-font page draw is recorded here.
struct GlyphTextProbe {
  std::vector<int> pages;           // one entry per geometry call
  std::vector<SDL_FPoint> corners;  // every quad corner drawn, in order
};
void GlyphText_SetProbe(GlyphTextProbe* probe);

}  // namespace ambervane
