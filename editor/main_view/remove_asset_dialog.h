// The Remove Asset dialog: which asset, the nodes that use it, and the
// choice to keep the file, delete it or cancel.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View removeAssetDialogView(const State& s, orvel::Ctx<Msg>* ctx);

}  // namespace ambervane_editor
