// The number field: a text input showing a formatted number, with "−" and
// "+" buttons and arrow-key steps. Typed text leaves as Number_Text_Changed
// (the core parses and clamps it); buttons and keys send the target's own
// message.
#pragma once

#include <optional>
#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/inspector/inspector_edit.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

struct NumberField_Options {
  double step = 1;
  float width = 120;
  double lo = -1.7976931348623157e308, hi = 1.7976931348623157e308;
  int decimals = 0;
};

// `key` names the field (its identity) and, with "-dec" and "-inc", its
// buttons. Besides typing, the buttons and the arrow keys, the field is
// dragged sideways: a press on it that moves more than a few pixels before
// its release changes the value by one step per pixel (a tenth of a step
// with Shift), and leaves the field without the keyboard focus when it ends.
orvel::View numberField(orvel::Ctx<Msg>* ctx, const State& s, std::string_view key, const NumberTarget& target,
                        double value, const NumberField_Options& o);

// The value a drag of `dx` pixels gives: one step per whole pixel from the
// value at the press (a tenth of a step when fine), clamped like the
// buttons' steps.
double NumberField_DragValue(double startValue, float dx, double step, bool fine, double lo, double hi);

// A field's drag in progress, kept as its widget memory. Exposed so tests
// can see it.
struct NumberDrag {
  uint64_t id = 0;        // the field pressed; 0: none
  float startX = 0;       // pointer x of the press (or of the last Shift change)
  double startValue = 0;  // the value then
  bool fine = false;      // Shift held
  bool dragging = false;  // moved past the threshold: a drag, not a click
};
// The field's drag as the store holds it (none when it holds no memory).
const NumberDrag& NumberField_Drag(const orvel::Widget_Store& store, std::string_view key);

}  // namespace ambervane_editor
