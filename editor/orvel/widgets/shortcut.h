// Keyboard shortcuts: a key plus an exact set of modifiers. `shortcut` sends
// its message when the chord was pressed this frame and consumes the key.
#pragma once
#include <string_view>

#include "orvel/core/ctx.h"
#include "orvel/core/input.h"

namespace orvel {

struct Shortcut {
  Key key = Key::Backspace;
  Modifiers mods = 0;
  bool operator==(const Shortcut&) const = default;
  bool empty() const { return key == Key::Backspace && mods == 0; }
};

// True (and the key removed from keys_pressed) when the chord fired.
bool shortcut_fired(Input* input, Shortcut chord);

template <class Msg>
void shortcut(Ctx<Msg>* ctx, Shortcut chord, Msg msg) {
  if (ctx && shortcut_fired(ctx->input, chord)) send(ctx, std::move(msg));
}

// "Ctrl+Shift+S"; in the temporary arena; empty for the zero chord.
std::string_view shortcut_format_for(Shortcut chord);

}  // namespace orvel
