// The Settings dialog's state changes: opening it on a draft of the applied
// settings, the edits of the draft (the look previewed at once), key
// capture for the keymap, Apply, Cancel and the reset of a tab.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// Opens the dialog on a fresh draft of the applied settings (and what the
// tool that fills its tab shows there, when it opens on that tab).
void SettingsDialog_Open(State& s);

// The set-theme command for the look of these settings.
Command Settings_LiveTheme(const Settings& st);

}  // namespace ambervane_editor
