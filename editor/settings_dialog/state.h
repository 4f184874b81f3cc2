// The Settings dialog's part of the editor state (State::settingsDialog).
#pragma once

#include <cstdint>
#include <string>

#include "editor/settings/settings.h"
#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The Settings dialog: its tab, the draft it edits and the key capture.
struct SettingsDialogState {
  bool open = false;
  SettingsTab tab = SettingsTab::Appearance;  // kept while closed
  Settings draft;
  std::string search;  // the Keyboard tab's filter
  bool capturing = false;
  Action captureAction = Action(0);
  int64_t captureSlot = 0;
};

}  // namespace ambervane_editor
