// The Project Settings dialog, and its tab strip and tab bodies, which the
// Settings dialog's Project tab shows too.
#pragma once

#include <string_view>

#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

struct State;

// Pieces the Project Settings tabs build with: a widget identity from its
// key, and a text with its colour, size and wrapping width.
namespace project_settings_view {
inline orvel::Widget_ID key(std::string_view k) { return orvel::widget_id_from_text(k); }
inline orvel::View text(std::string_view str, orvel::Color color, float size, float wrap = 0) {
  return Panel_Text(str, color, size, wrap);
}
}  // namespace project_settings_view

// The project settings' tab strip, as the Project Settings dialog and the
// Settings dialog's Project tab show it: its tabs wrap onto another row
// where `width` is too narrow for them (large text, wide spacing).
orvel::View ProjectSettings_TabStrip(const State& s, orvel::Ctx<Msg>* ctx, float width);
// The body of the selected tab. `area` is the size it may take (its scroll
// areas get fixed sizes).
orvel::View ProjectSettings_TabBody(const State& s, orvel::Ctx<Msg>* ctx, orvel::Vec2 area);
// The stand-alone Project Settings dialog (closed while embedded), built in
// its layer.
orvel::View ProjectSettings_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
// The Settings dialog's Project tab: the strip and the selected tab's body
// in `area` (nothing while the working copy is closed).
orvel::View ProjectSettings_SettingsTab(const State& s, orvel::Ctx<Msg>* ctx, orvel::Vec2 area);

}  // namespace ambervane_editor
