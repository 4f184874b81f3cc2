// Opening and closing the Project Settings dialog's working copy, shared by
// the dialog's own tool and the Settings dialog's Project tab.
#pragma once

#include "editor/store/state.h"

namespace ambervane_editor {

// Builds a fresh working copy from the project and opens the dialog on the
// tab; the copy is not embedded (the Settings dialog marks it afterwards).
void ProjectSettings_Open(State& s, ProjectSettingsTab tab);
// Drops the working copy without applying it (the dialog closes).
void ProjectSettings_Close(State& s);

}  // namespace ambervane_editor
