// Drawing and measuring in-game text: glyph fonts as textured quads through
// the full draw transform, TrueType through the renderer text engine.
#pragma once
#include <SDL2/SDL_pixels.h>

#include <SDL2/SDL_rect.h>

#include <string>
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

// What text drawing put into a frame, for checks that read what a frame
// shows rather than what nodes hold: each string as drawn (a character the
// font lacks left out for a glyph font, which draws nothing there, and
// U+FFFD for TrueType, which draws a hollow box), with its rectangle
// in target pixels (cut to the log's bounds and the clip rectangle) and the
// node being drawn. A string drawn wholly outside them, or a glyph-font
// string none of whose glyphs has a picture, is not logged. At most `limit`
// strings a frame are kept. The sprite-sheet cells drawn meanwhile are
// kept beside them, with the node that drew each.
struct DrawnText {
  std::string text;
  SDL_FRect rect{0, 0, 0, 0};
  const void* owner = nullptr;
};
// A sprite-sheet cell drawn: the sheet's texture, the cell's rectangle in
// it and the node being drawn (the log's owner then).
struct DrawnCell {
  const void* texture = nullptr;
  SDL_FRect source{0, 0, 0, 0};
  const void* owner = nullptr;
};
struct DrawnTextLog {
  std::vector<DrawnText> texts;
  std::vector<DrawnCell> cells;  // at most `limit` too
  size_t limit = 512;
  SDL_FRect bounds{0, 0, 0, 0};
  const void* owner = nullptr;  // set by the scene's drawing for each node
};
// While set (on this thread), DrawTextWrapped adds to the log.
void DrawnText_SetLog(DrawnTextLog* log);
DrawnTextLog* DrawnText_Log();

}  // namespace ambervane
