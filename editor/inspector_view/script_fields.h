// The rows of a script's exported fields in the node inspector.
#pragma once

#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/inspector_view/inspector_rows.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// One row per field the description exports, each with its script-field
// control; without a description, a notice and the stored values read only.
// `key` ends the controls' identities ("inspector-prop-<field>-<key>").
void Inspector_FieldRows(orvel::Ctx<Msg>* ctx, const State& s, std::string_view codeName, const Props& values,
                         float width, const PropTarget& target, const ScriptDesc* desc, std::string_view key,
                         std::vector<orvel::View>& rows);

// The sections' small buttons: panel colour, main text, small corners and
// the smallest font, `padY` above and below the label.
orvel::View Inspector_SmallButton(orvel::Ctx<Msg>* ctx, const std::string& id, std::string_view label, Msg m,
                                  float padY, bool disabled = false);

// A field row's tooltip: its type, its bounds and its default.
std::string Script_FieldTip(const ScriptFieldDesc& f);

// The node-type section of a node made from a node type of the project's
// code (nothing for a node of a built-in kind): its name with the button that
// opens its code, what it is built on (with a warning when its code now
// embeds another kind) and its fields, then a divider.
void Inspector_NodeTypeSection(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                               const InspectorWidths& w, std::vector<orvel::View>& rows);

// The Script section: the script select and buttons, the fields of the
// primary and further scripts, the Add script row and a divider.
void Inspector_ScriptFields(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                            const InspectorWidths& w, std::vector<orvel::View>& rows);

}  // namespace ambervane_editor
