// The Remove Asset dialog: which asset, the nodes that use it, and the
// choice to keep the file, delete it or cancel.
#pragma once

#include "editor/main_view/dialog_layer.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// The dialog, built in its layer `layer` (closed while no question is open).
orvel::View RemoveAsset_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);

}  // namespace ambervane_editor
