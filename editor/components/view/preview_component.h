// The browser's preview of a component asset.
#pragma once

#include <cstdint>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The component drawn by the engine, its name, node count, root kind and
// instance count, and its Edit and Add to Scene buttons; for asset
// `assetIndex`, `asset`.
orvel::View componentPreview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& asset, int64_t assetIndex);

}  // namespace ambervane_editor
