// The block of the node's kind: a rule and the kind's name, then the rows
// the kind gets (the inspector's own inline rows for sprites, cameras,
// labels and menus; the row builders of the tools that own the other kinds).
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/inspector_view/inspector_rows.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The kind's rows of the selected node, appended to `rows` in order.
void Inspector_KindRows(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w,
                        std::vector<orvel::View>& rows);

}  // namespace ambervane_editor
