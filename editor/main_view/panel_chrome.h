// What every panel of the workspace shares: its header row, its small icon
// buttons (widget keys "panel-" and the name) and the slots the panels'
// bodies plug into.
#pragma once

#include <initializer_list>
#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widgets/button.h"

namespace orvel {
struct Renderer;
}

namespace ambervane_editor {

struct State;

// The part of a canvas's bounds that the painter's clip lets through, for
// painters that leave out what a scroll hides.
orvel::Rect Canvas_VisiblePart(orvel::Renderer* r, orvel::Rect bounds);

// The pointer over a canvas drawn last frame under widget key `key`: the
// canvas's rectangle, whether the pointer is inside its visible part, and the
// pointer in canvas coordinates. False when the canvas wasn't drawn last
// frame, has no width, or a popup is open (the popup takes the pointer).
struct CanvasPointer {
  orvel::Rect rect;
  bool inside = false;
  float x = 0, y = 0;
};
bool Canvas_Pointer(orvel::Ctx<Msg>* ctx, std::string_view key, CanvasPointer& out);

// A text in a colour and size, wrapped at `wrap` pixels when it is not 0.
orvel::View Panel_Text(std::string_view str, orvel::Color color, float size, float wrap = 0);

// The panels' compact button: background Bg, text Fg, the smallest corner,
// padding (8-point step, 2) and the 11-point size, under the key `key`. Like
// the icon buttons it is a toolbar command: a click doesn't take the focus.
orvel::Button_Options Panel_CompactButton(const orvel::Theme& th, std::string_view key);

// Icon, two blanks and the title at the left; the buttons at the right.
orvel::View panelHeader(orvel::Ctx<Msg>* ctx, std::string_view icon, std::string_view title,
                        std::initializer_list<orvel::View> buttons);
// An icon button under the key "<prefix>-<name>" in a tooltip keyed
// "<prefix>-tip-<name>". A click runs it without taking the keyboard focus.
orvel::View Panel_IconButton(orvel::Ctx<Msg>* ctx, std::string_view prefix, std::string_view name,
                             std::string_view icon, std::string_view tip, const Msg& msg, orvel::Button_Options o);
orvel::View panelButton(orvel::Ctx<Msg>* ctx, std::string_view name, std::string_view icon, std::string_view tip,
                        const Msg& msg, bool disabled);
// A panel with nothing to show: its header and one muted line.
orvel::View Panel_Placeholder(orvel::Ctx<Msg>* ctx, std::string_view icon, std::string_view title,
                              std::string_view body);

// The panels' bodies, one slot each. Each panel's own file defines its slot;
// the browser's is browser_panel.cpp.
orvel::View browserView(const State& s, orvel::Ctx<Msg>* ctx);    // left column, under the search field
orvel::View viewportView(const State& s, orvel::Ctx<Msg>* ctx);   // centre, over the bottom panel
orvel::View sceneTreeView(const State& s, orvel::Ctx<Msg>* ctx);  // right column, top
orvel::View inspectorView(const State& s, orvel::Ctx<Msg>* ctx);  // right column, bottom

}  // namespace ambervane_editor
