// The in-game UI controls' shared operations: text, focus, screen
// rectangle and theme; layout (measure, anchor, arrange); input and focus
// navigation; drawing; rich text. The records are in ui_nodes.h.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/ui_nodes.h"
#include "engine/ui/ui_theme.h"

namespace ambervane {

struct Scene;
struct ResourceManager;

// Largest text size a control, theme or rich-text tag is drawn at; a size
// from a file beyond it (or not a number) is clamped when used.
inline constexpr float kUIMaxTextSize = 512;
// Sizes, paddings and spacings from files are clamped to this when used, so
// a layout never meets an infinite or absurd extent.
inline constexpr float kUIMaxExtent = 1e6f;

// The theme that applies to a control and what layout reads of it: text
// size ts, padding pad and spacing sp resolved from the control's own
// settings (where set) over the theme's, all clamped for use.
struct ControlStyle {
  UITheme theme;
  std::string font;
  float ts = 20, pad = 10, sp = 8;
};
ControlStyle Control_Style(const UIControl* c);

// --- the shared operations ---
UIControl* Control_Of(Node* node);  // the node's control record, or null
void Control_SetText(UIControl* c, std::string_view text);
// Moves the scene's focus to c (null: none); refuses silently a control that
// cannot hold it. Fires onFocusChanged false on the old, then true on the new.
void Control_Focus(Scene* scene, UIControl* c);
UIControl* uiFocused(Scene* scene);
// Where the control is on the screen: its laid-out position through its
// ancestors and the camera (world layers), and its own unscaled size.
FRect Control_GetRect(UIControl* c);
// The theme values and font path that apply to the control.
std::string Control_Theme(const UIControl* c, UITheme* out);
std::string themeFont(Game* game, ThemeData* theme);
// Visible with every ancestor.
bool Control_VisibleInTree(const UIControl* c);

// --- layout ---
void ensureLayout(UIControl* c);
Vec2 measure(UIControl* c);
struct Placed {
  Vec2 position, size;
};
Placed anchored(const UIControl* c, Vec2 natural, Vec2 origin, Vec2 area);
void arrange(UIControl* c, Vec2 position, Vec2 size);
NodeBounds controlBounds(Node* node);
// Places the control by a new offset from its anchor (what its scene file
// and the Inspector call its position; the layout derives `position` from
// it), its tree laid out again before the next draw.
void Control_SetOffset(UIControl* c, Vec2 offset);
// Brings the layout of every control tree of the scene up to date: for a
// draw that follows no update (a still preview, a first frame).
void UI_LayoutScene(Scene* scene);

// --- input ---
void controlUpdate(Node* node, FrameEvents events, double dt);
void press(Button* button);
// Brings the game's pointer state up to date from the frame's events, once
// per scene update.
void UI_ReadPointer(Scene* scene, FrameEvents events);

// --- drawing ---
void controlDraw(Node* node, Renderer* renderer);
// Nine-patch: the control's texture over the rectangle, cut by its patch
// margins (all zero: stretched whole).
void drawPatch(Renderer* r, const UIControl* c, FRect rect);
// The parts of a nine-patch: source region in the texture and destination;
// corners keep their size, a destination smaller than its margins lets the
// far corner out past the rectangle. Returns how many parts to draw.
struct PatchPart {
  FRect source, dest;
};
int UI_PatchParts(Vec2 textureSize, const Float4& margins, FRect rect, PatchPart out[9]);
// How many border rings `fill` strokes for a border width on a rectangle:
// round(width) (halves away from zero), never more than can be seen.
int UI_BorderRings(float borderWidth, float w, float h);

// --- rich text ---
struct RichRun {
  std::string_view text;  // into RichLayout::source
  Vec2 position;
  float size = 0;
  Color colour{0, 0, 0, 0};  // all zero: the theme's text colour
};
struct RichLayout {
  std::string source;  // the translated text the runs point into
  std::vector<RichRun> runs;
  Vec2 size;
};
// The control's text, translated, laid out in runs at the base size, wrapped
// at the width (none when 0 or less). Empty without a resource manager.
void richLayout(const UIControl* c, ResourceManager* m, std::string_view font, float baseSize, float wrapWidth,
                RichLayout* out);
// The same on a given text; `measure` gives a segment's unwrapped width at a
// size (tests and the benchmark pass their own).
using RichMeasure = float (*)(std::string_view text, float size, void* user);
void richLayoutText(std::string_view text, RichMeasure measure, void* user, float baseSize, float wrapWidth,
                    RichLayout* out);

}  // namespace ambervane
