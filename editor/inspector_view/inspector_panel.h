// The inspector panel of the right column: the selected node's common rows
// (name, type, transform, layer, visibility, draw order, modes, groups),
// built each frame from the state; every edit leaves as a message.
#pragma once

#include <string_view>

#include "editor/core/msg.h"
#include "editor/core/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The widths the inspector gives its controls, from its own width.
struct InspectorWidths {
  float control = 80, text = 80, number = 60;
};
InspectorWidths Inspector_Widths(const orvel::Theme& th, float width);

// A labelled row: an 82-unit label column and the control beside it.
orvel::View inspectorRow(orvel::Ctx<Msg>* ctx, std::string_view label, const orvel::View& control);

// The fourteen common rows of the primary node, then a rule.
orvel::View inspectorCommonRows(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                                const InspectorWidths& w);

// The whole panel for a sidebar `width` wide: the note for several selected
// nodes, the common rows, or a hint when no node is selected. The right
// column of the workspace places it below the scene tree.
orvel::View inspectorView(orvel::Ctx<Msg>* ctx, const State& s, float width);

// The glyph of the icon font shown before a kind's name.
const char* Kind_Glyph(ambervane::SceneNodeKind kind);

}  // namespace ambervane_editor
