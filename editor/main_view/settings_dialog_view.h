// The Settings dialog: its frame, the Appearance, Editor, Keyboard,
// Toolchain and Project tabs, and the key capture of the Keyboard tab.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/temp_arena.h"
#include "orvel/core/view.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

struct State;

// Pieces both settings dialogs build with: a widget identity from its key,
// and a text (copied into the frame's memory) with its colour, size and
// wrapping width.
namespace settings_view {
inline orvel::Widget_ID key(std::string_view k) { return orvel::widget_id_from_text(k); }
inline orvel::View text(std::string_view str, orvel::Color color, float size, float wrap = 0) {
  orvel::View_Text t;
  t.str = orvel::temp_string(str);
  t.color = color;
  t.size = size;
  t.max_width = wrap;
  return t;
}
}  // namespace settings_view

orvel::View settingsDialogView(const State& s, orvel::Ctx<Msg>* ctx);

// The project settings' tab strip, as the Project Settings dialog and the
// Settings dialog's Project tab show it: its tabs wrap onto another row
// where `width` is too narrow for them (large text, wide spacing).
orvel::View ProjectSettings_TabStrip(const State& s, orvel::Ctx<Msg>* ctx, float width);
// The body of the selected tab. `area` is the size it may take (its scroll
// areas get fixed sizes).
orvel::View ProjectSettings_TabBody(const State& s, orvel::Ctx<Msg>* ctx, orvel::Vec2 area);
// The stand-alone Project Settings dialog (closed while embedded).
orvel::View projectSettingsDialogView(const State& s, orvel::Ctx<Msg>* ctx);

}  // namespace ambervane_editor
