// The number field: a text input showing a formatted number, with "−" and
// "+" buttons and arrow-key steps. Typed text leaves as Number_Text_Changed
// (the core parses and clamps it); buttons and keys send the target's own
// message.
#pragma once

#include <optional>
#include <string_view>

#include "editor/core/msg.h"
#include "editor/core/state.h"
#include "editor/inspector/inspector_edit.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {


struct NumberField_Options {
  double step = 1;
  float width = 120;
  double lo = -1.7976931348623157e308, hi = 1.7976931348623157e308;
  int decimals = 0;
};

// `key` names the field (its identity) and, with "-dec" and "-inc", its
// buttons.
orvel::View numberField(orvel::Ctx<Msg>* ctx, const State& s, std::string_view key, const NumberTarget& target,
                        double value, const NumberField_Options& o);

}  // namespace ambervane_editor
