// The view of an LDtk thumbnail slot: the slot's picture handed to the UI
// framework (only when it changed) and drawn over a canvas, with the level
// under the pointer outlined; in the browser's slot a click on a level
// shows that level.
#pragma once

#include <string_view>

#include "editor/ldtk/model/ldtk_thumbnail.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// Exactly width x height, or, with a height of 0 or less, a part that takes
// the size the layout gives it (the caller wraps it in flex with its
// weight) and draws the picture for that size.
orvel::View ldtkThumbnailView(orvel::Ctx<Msg>* ctx, const State& s, LDtkThumbnailSlot slot, std::string_view file,
                              float width, float height, std::string_view level, bool allLevels);

// How many times a slot's picture was handed to the UI framework (tests).
int64_t LDtkThumbnail_Uploads();

}  // namespace ambervane_editor
