// The bus effects inspector: the inspected bus's effect chain in order, each
// effect with its bypass switch, the parameters of its kind and buttons that
// move and remove it, a choice that adds one, and where to learn more.
#pragma once

#include <string>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The display names of the effect kinds, in the kinds' order.
inline constexpr const char* BUS_EFFECT_LABELS[] = {"Low-pass filter", "High-pass filter", "Echo", "Reverb"};

// The key of effect `index`'s widget `part` ("up", "down", "remove",
// "Bypass" or a parameter field's name).
std::string BusEffects_Key(int64_t index, std::string_view part);

// The page of the bus at `bus` (a valid index of the project's buses).
orvel::View busEffectsInspector(orvel::Ctx<Msg>* ctx, const State& s, int64_t bus, const InspectorWidths& w);

}  // namespace ambervane_editor
