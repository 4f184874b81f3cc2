// The UI theme inspector: the inspected theme's name, whether it is the
// project's theme, its font, and a row for each of its values, grouped as
// the engine's theme record declares them.
#pragma once

#include "editor/inspector_view/inspector_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The rows of the theme at `index` of the project's theme list.
orvel::View themeInspector(orvel::Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w);

}  // namespace ambervane_editor
