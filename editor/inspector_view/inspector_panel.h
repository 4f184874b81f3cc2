// The inspector panel of the right column: which inspector the panel shows
// (a UI theme, a tool's own as a bus's effects or an atlas, a physics
// material, a data resource or the primary selected node), the node
// inspector's sections in their order, and the scroll area that keeps a clicked control in view.
// Built each frame from the state; every edit leaves as a message.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/inspector_view/inspector_rows.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct ToolInspector;

// The fourteen common rows of the primary node, then a rule.
orvel::View Inspector_CommonRows(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                                 const InspectorWidths& w);

// Which inspector the panel shows: the one of the state's inspector
// subject (the last thing chosen) while its editor's selection still names
// it, else the primary node; a tool's own (the Mixer's bus effects, the
// edited atlas) is the record Inspector_ChosenTool gives.
enum class InspectorChoice { Theme, Tool, Material, Data, Node, None };
InspectorChoice Inspector_Choose(const State& s);
// The tool whose own inspector shows (tool_inspectors.h), or null.
const ToolInspector* Inspector_ChosenTool(const State& s);

// The panel's body for a sidebar `width` wide: the chosen inspector in the
// "inspector-scroll" area, or the note that nothing is selected. The right
// column puts the panel's header above it.
orvel::View inspectorView(orvel::Ctx<Msg>* ctx, const State& s, float width);

}  // namespace ambervane_editor
