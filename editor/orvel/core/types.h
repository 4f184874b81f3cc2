// Plain value types every part of the UI framework shares: rectangles,
// colours, the theme record, font and window identities.
#pragma once
#include <cstdint>

namespace orvel {

struct Renderer;

// Logical units, y downwards.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Linear light, straight alpha.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

// Names a font of the text system: 0 regular (also "the default" in calls),
// 1 bold, 2 italic, 3 bold italic, 4 the colour-emoji font, then fonts the
// application adds.
using Font = int;
inline constexpr Font FONT_REGULAR = 0;
inline constexpr Font FONT_BOLD = 1;
inline constexpr Font FONT_ITALIC = 2;
inline constexpr Font FONT_BOLD_ITALIC = 3;
inline constexpr Font FONT_EMOJI = 4;

// Opaque identity of a window.
using Window_Id = uint64_t;

// A w or h below 1 means the application's size gives that dimension;
// x = y = 0 leaves the position to the system.
struct Window_Placement {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool maximized = false;
  bool operator==(const Window_Placement&) const = default;
};

inline constexpr float RADIUS_FULL = 9999.0f;

struct Theme {
  Color bg, surface, elevated, border, fg, fg_muted, primary, on_primary, selection, success, warning, danger;
  float radius_sm = 4, radius_md = 8, radius_lg = 12, radius_xl = 16, radius_full = RADIUS_FULL;
  float spacing_xs = 4, spacing_sm = 8, spacing_md = 12, spacing_lg = 16, spacing_xl = 24;
  float font_xs = 11, font_sm = 13, font_base = 14, font_lg = 18, font_xl = 24, font_huge = 36;
  bool operator==(const Theme&) const = default;
};

// What a canvas receives: the renderer to draw with and its own rectangle in
// window coordinates.
struct Canvas_Painter {
  Renderer* r = nullptr;
  Rect bounds;
};

}  // namespace orvel
