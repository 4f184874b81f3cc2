// The physics material inspector: the inspected material's name, path and
// users, and a slider for each of its three values.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/inspector_view/inspector_rows.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The rows of the material at `index` of the project's material list.
orvel::View materialInspector(orvel::Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w);

}  // namespace ambervane_editor
