// The control of one exported field of a script or data type: chosen by the
// field's type (number, checkbox, text, two numbers, colour, enumeration,
// asset, data, node and animation choices), showing the prop list's value or
// the default, and sending Script_Prop_Changed for the list it edits.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct FieldControl_Widths {
  float width = 200;        // text inputs, selects, colour pickers, the Vector2 pair, notes
  float numberWidth = 120;  // the number field of a Float or Int field
};

// `idKey` keeps the identities of different prop lists apart ("global3",
// "data2", ...): the control's id text is "inspector-prop-<name><suffix>-<idKey>".
orvel::View FieldControl(orvel::Ctx<Msg>* ctx, const State& s, const Props& props, const ScriptFieldDesc& field,
                         const FieldControl_Widths& w, std::string_view idKey, const PropTarget& target);

// The paths a Node field may take, relative to the node `from`: "." first
// when the node itself fits, then the fitting nodes in scene order. A node
// fits when the hint is empty or "Node", or when its kind's name is the hint.
std::vector<std::string> FieldControl_NodeChoices(const Project& p, const SceneDef& scene, int64_t from,
                                                  std::string_view hint);

}  // namespace ambervane_editor
