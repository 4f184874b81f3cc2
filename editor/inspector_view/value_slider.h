// The value slider: a track that is clicked, dragged (finer with Shift) or
// stepped with the arrow keys, a small box that shows the value and takes a
// typed one, and a reset button when the setting has a default. Every change
// leaves as the caller's message, made from its payload and the new value.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

struct ValueSlider_Options {
  float lo = 0, hi = 1;
  float step = 0;  // 0 or less: no snapping
  int decimals = 2;
  std::optional<float> defaultValue{};  // none: no reset button
  float width = 160;
};

// One call's view and the values it sends, in order.
struct ValueSlider_Step {
  orvel::View view;
  std::vector<float> sent;
};

// The slider without its message: `key` is the track's identity text; the
// value box is "<key>-value", the reset button "<key>-reset" and its tooltip
// "<key>-reset-tip".
ValueSlider_Step ValueSlider_Core(orvel::Ctx_Base* ctx, std::string_view key, float value,
                                  const ValueSlider_Options& o);

template <class Msg, class Payload>
orvel::View valueSlider(orvel::Ctx<Msg>* ctx, std::string_view key, float value, Payload payload,
                        Msg (*on_change)(Payload, float), const ValueSlider_Options& o) {
  ValueSlider_Step st = ValueSlider_Core(ctx, key, value, o);
  for (float v : st.sent) orvel::send(ctx, on_change(payload, v));
  return st.view;
}

// What a slider remembers between frames, kept as its widget memory (the
// widget "<key>-slider"): the drag in progress on its track and the text
// typed into its value box. Exposed so tests can see them.
struct SliderDrag {
  uint64_t id = 0;  // the track while it is dragged, else 0
  float startX = 0, startValue = 0;
  bool fine = false;
};
struct SliderEdit {
  uint64_t id = 0;  // the value box while it holds typed text, else 0
  std::string text;
};
struct SliderMemory {
  SliderDrag drag;
  SliderEdit edit;
};
// The slider's memory as the store holds it (empty when it holds none).
const SliderMemory& Slider_Memory(const orvel::Widget_Store& store, std::string_view key);

}  // namespace ambervane_editor
