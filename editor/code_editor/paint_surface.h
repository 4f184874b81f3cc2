// The surface the code editor paints into, and the monospaced font it draws
// text with. A surface either holds its own pixels (RGBA8, sRGB, rows top to
// bottom without gaps) or hands every rectangle and glyph to a drawing
// backend, such as a GPU render target; painting code is the same for both.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code_editor/theme.h"

namespace code_editor {

struct Glyph;
struct Code_Font;

// Where a surface without pixels of its own draws. Everything arrives
// clipped to the surface's clip rectangle, in surface pixels, in painting
// order; blending is straight alpha over the bytes, as on the pixels.
struct Paint_Backend {
  virtual ~Paint_Backend() = default;
  // Opaque fill of the whole surface.
  virtual void clear(Color c) = 0;
  virtual void fill(int x, int y, int w, int h, Color c) = 0;
  // The part (sx, sy, w, h) of the glyph's coverage bitmap placed at (x, y),
  // in colour c (its alpha scales the coverage). The glyph is the font's
  // glyph for cp at the font's current size.
  virtual void glyph(const Code_Font& f, uint32_t cp, const Glyph& g, int sx, int sy, int x, int y, int w, int h,
                     Color c) = 0;
  // Draws whatever the backend still holds back; called when painting ends.
  virtual void finish() {}
};

// A GPU render target the program offers the code editors: it installs
// these when it has a shared renderer (they stay empty in tests and tools
// without one), and an editor's view paints into the target through them.
struct Gpu_Target {
  // Points the shared renderer at the target "code-editor-render" of at
  // least w x h and returns the backend that paints into it; null when
  // there is no shared renderer or no such target (the view paints in
  // software then). The UI framework's renderer is passed along: the
  // target lives on its device and in its image cache.
  Paint_Backend* (*begin)(void* uiRenderer, int w, int h) = nullptr;
  // Draws what is pending and points the renderer back at the screen.
  void (*end)() = nullptr;
  // R, G, B, A bytes of the target's top-left w x h; empty on failure.
  std::vector<uint8_t> (*readPixels)(int w, int h) = nullptr;
  // Lets go of the target, so the software path may put its own image
  // under the same key.
  void (*release)() = nullptr;
};
// The process's one GPU target (empty until the program installs it).
Gpu_Target& Paint_GpuTarget();

// A glyph as it went into a frame: the character, where its cell's
// top-left was (surface pixels), whether it was the hollow box of a
// character no font has, and the colour it was painted in.
struct Drawn_Glyph {
  uint32_t cp = 0;
  float x = 0, y_top = 0;
  bool missing = false;
  Color color;
};

struct Paint_Surface {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4; empty with a backend
  Paint_Backend* backend = nullptr;
  // Clip rectangle: drawing outside it is dropped.
  int clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
  // Glyphs painting asked for, clipped ones included, counted so that tests
  // can bound what a frame draws.
  int64_t glyphs_asked = 0;
  // When set, every glyph that reaches the frame (some of it inside the
  // clip) is added here in painting order, so that checks can read what a
  // frame shows rather than what its text holds.
  std::vector<Drawn_Glyph>* drawn = nullptr;
};

// Gives the surface its own pixels at this size (and no backend).
void surface_resize(Paint_Surface& s, int w, int h);
// Makes the surface a w x h view of the backend (no pixels of its own).
void surface_attach(Paint_Surface& s, Paint_Backend* backend, int w, int h);
void surface_clear(Paint_Surface& s, Color c);
void surface_clip(Paint_Surface& s, int x, int y, int w, int h);
void surface_unclip(Paint_Surface& s);
// Alpha-blends a rectangle.
void fill_rect(Paint_Surface& s, int x, int y, int w, int h, Color c);

struct Glyph {
  int x0 = 0, y0 = 0, w = 0, h = 0;  // bitmap box relative to the pen on the baseline
  std::vector<uint8_t> alpha;
  bool missing = false;
};

// The code font (the embedded monospaced face) at one pixel size.
struct Code_Font {
  struct Face;
  std::shared_ptr<Face> face;
  float pixels = 0;
  float advance = 0;  // width of one cell ("M")
  float ascent = 0, descent = 0, height = 0;
  std::unordered_map<uint32_t, Glyph> cache;
};

bool code_font_open(Code_Font& f, float pixels);
void code_font_resize(Code_Font& f, float pixels);
const Glyph& code_font_glyph(Code_Font& f, uint32_t cp);
// Draws a UTF-8 text in cells of the font's advance (wide characters take
// two); returns the pen's x after it, text_cells(text) cells further right,
// which is what the popups are sized by.
float draw_text(Paint_Surface& s, Code_Font& f, float x, float y_top, std::string_view text, Color c);
void draw_glyph(Paint_Surface& s, Code_Font& f, uint32_t cp, float x, float y_top, Color c);
// The start of a text that covers `cells` cells as draw_text lays it out
// (all of it when it is shorter), ending between two characters: what of a
// line of megabytes a box of that width can show.
std::string_view text_prefix_cells(std::string_view text, int64_t cells);

}  // namespace code_editor
