// The horizontal scroller of a strip wider than its place (the centre's
// tabs): the strip moves sideways under a fixed window, by the mouse wheel
// over it, and a thin bar under it shows which part is in view. The offset
// is kept in the widget store under the scroller's key.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// Pixels the strip moves per wheel step.
inline constexpr float kHScrollStep = 40;

// The offset kept inside [0, content - view] (0 when the content fits).
float HScroll_Clamp(float offset, float content, float view);
// The offset that shows the span [left, right] (content coordinates) in a
// window `view` wide, moving as little as it can; the left end wins when the
// span is wider than the window.
float HScroll_RevealOffset(float offset, float view, float left, float right);

// The content clipped to width by height, moved by the kept offset; while
// the content is wider than the window a bar follows under it: a thin one
// that only shows the part in view, or (thinBar false) a 10-pixel one inside
// the height that a press and a drag move. With `verticalWheel` clear only
// the horizontal wheel moves it: the vertical wheel is left to a scroller
// around it (a panel too short for what it holds).
orvel::View hScroll(orvel::Ctx<Msg>* ctx, std::string_view key, const orvel::View& content, float width, float height,
                    bool thinBar, bool verticalWheel = true);
// Scrolls the scroller so that the widget's rectangle of the last frame is
// in view, and keeps it there (as it grows or moves) until the wheel moves
// the strip: the wheel may then take the strip away from it until another
// widget is asked for. A widget not drawn last frame is revealed on the
// first frame that knows where it is.
void hScroll_Reveal(orvel::Ctx<Msg>* ctx, std::string_view key, orvel::Widget_ID id);

// Puts the scroller at the end of its content on its next frame (a bus
// added to the Mixer tab shows at once).
void hScroll_ToEnd(orvel::Ctx<Msg>* ctx, std::string_view key);

}  // namespace ambervane_editor
