// The Settings dialog: its frame, the Appearance, Editor, Keyboard,
// Toolchain and Project tabs, and the key capture of the Keyboard tab.
#pragma once

#include "editor/main_view/dialog_layer.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// The dialog, built in its layer (the keys only the dialog on top hears are
// hidden from it beneath another).
orvel::View SettingsDialog_View(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);

}  // namespace ambervane_editor
