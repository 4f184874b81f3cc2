// What the Settings dialog shows about the computer: the outside tools the
// editor uses (found or not, where, what for) and the sound output devices.
// Both are looked up once and kept: the PATH search runs again when PATH or
// the Odin or language server path changes, and both when the dialog
// opens.
#pragma once

#include <string>
#include <vector>

#include "editor/settings/settings.h"

namespace ambervane_editor {

struct ToolCheck {
  std::string name;
  bool found = false;
  std::string location;  // where it was found; empty when it was not
  std::string note;      // what it is for, or how to get it
};

// The toolchain checks (Toolchain_Check) for these settings' Odin and
// language server paths, in its order.
const std::vector<ToolCheck>& SettingsTools_Check(const Settings& st);
// The sound playback devices' names in the platform's order (the audio
// subsystem is started when it is not running; empty when it can't be).
const std::vector<std::string>& SettingsTools_AudioDevices();
// Forgets both lists, so the next call looks again.
void SettingsTools_Refresh();
// How many PATH searches and device listings ran (for tests and benches).
int64_t SettingsTools_Lookups();

}  // namespace ambervane_editor
