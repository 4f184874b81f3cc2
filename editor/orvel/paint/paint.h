// The painter: measures a view tree and paints it onto the renderer's current
// target, queueing popups for the overlay pass; also the drawing helpers the
// widgets share (tints, focus rings, elided and styled text).
#pragma once
#include <span>
#include <string_view>

#include "orvel/core/view.h"

namespace orvel {

struct Renderer;
struct Offscreen_Pixels;
struct Window_Target;

// ---- the widget store a window paints into ----

// The window's owner (the run loop, or a test) binds its widget store to its
// render target while the window is open: painting that target records the
// rectangles of views with identities for the next frame's widgets and
// queues popups there. A target with no store paints without recording.
// Bindings belong to the calling thread; a null store removes the binding.
void paint_bind_store(const Window_Target* target, Widget_Store* store);
// The store bound to the target (null when none).
Widget_Store* paint_store_of(const Window_Target* target);

// ---- measuring (pure: reads the view and measures text) ----

Vec2 view_size(Renderer* r, const View* v);
float view_height_for_width(Renderer* r, const View* v, float width);
float wrap_row_measure_height(Renderer* r, const View_Wrap_Row* v, float width);

// ---- popup placement ----

// Where a popup of `size` opens at `anchor` (a rectangle in window
// coordinates) in a window of `window` size: below the anchor (or above it,
// by `placement`) at `offset`, flipped to the other side when it does not fit
// and the other side does, then moved into the window on each axis (a popup
// larger than the window starts at 0). Every popup, menu, picker and tooltip
// is placed through this, so none opens past the window's edges.
Vec2 popup_place(Rect anchor, Vec2 size, Vec2 offset, Overlay_Placement placement, Vec2 window);
// The widest a tooltip's text runs before it wraps, in a window `window_w`
// wide: a comfortable reading measure, narrower in a narrow window.
float tooltip_max_text_width(float window_w, float padding_x);

// ---- painting ----

// Lays out and paints v into rect on the renderer's current target, recording
// the rectangles of views with identities for the next frame's widgets.
void render_view(Renderer* r, const View* v, Rect rect);
// The overlay pass: paints every popup queued while painting, in queue order,
// then empties the queue. Called by the run loop after the root view.
void render_overlays(Renderer* r);
void draw_image(Renderer* r, std::string_view key, bool keep_aspect, Rect rect);
Color color_tint(Color c, float amount);
void draw_focus_ring(Renderer* r, Rect rect, float radius, Color ring, Color fill);
std::string_view elide_to_width(Renderer* r, std::string_view text, Font font, float max_w, float size);
// The text cut in the middle to fit max_w: its start, an ellipsis and its
// end (the larger part), never inside a character. Valid through the frame.
std::string_view elide_middle_to_width(Renderer* r, std::string_view text, Font font, float max_w, float size);
// Draws text[start:end] in runs of uniform style; returns the pen after it.
float draw_input_text(Renderer* r, std::string_view text, int start, int end, Font font, float x, float baseline,
                      Color color, float size, std::span<const Text_Style> styles);

// Measures the view, paints it at 0,0 into a canvas of its size (each side
// rounded and clamped to 1..320) and reads it back: the drag icon. False
// when the view draws nothing or a GPU object cannot be made.
bool render_view_to_pixels(Renderer* r, const View* v, Offscreen_Pixels* out);

}  // namespace orvel
