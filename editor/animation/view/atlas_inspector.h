// The atlas inspector: what the edited atlas holds, and the controls to add
// and remove images, set the gap and the filter, and pack again.
#pragma once

#include <string>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The line under the heading of an atlas with images: how many are packed
// into its picture, which are not (yet), and the picture's extent `right` x
// `bottom`.
std::string Atlas_Summary(const ambervane::AtlasData& d, int64_t right, int64_t bottom);

orvel::View atlasInspector(orvel::Ctx<Msg>* ctx, const State& s, const AtlasDef& atlas, const InspectorWidths& w);

}  // namespace ambervane_editor
