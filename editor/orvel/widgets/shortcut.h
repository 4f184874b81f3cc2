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

// A dialog's obvious button on Enter: true (and Enter consumed) when Enter
// was pressed alone this pass and the keyboard focus is on nothing that
// acts on Enter itself (a button, a drop-down, a multi-line field and the
// like keep it). Call it after the dialog's widgets are built.
bool default_button_fired(Ctx_Base* ctx);

template <class Msg>
void default_button(Ctx<Msg>* ctx, bool enabled, Msg msg) {
  if (enabled && ctx && default_button_fired(ctx)) send(ctx, std::move(msg));
}

// "Ctrl+Shift+S"; in the temporary arena; empty for the zero chord.
std::string_view shortcut_format_for(Shortcut chord);

}  // namespace orvel
