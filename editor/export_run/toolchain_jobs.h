// The toolchain installs as worker-thread jobs: each owns copies of its
// strings, touches no editor state and answers with one message.
#pragma once

#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// Toolchain_Install_Requested: ignored while an Odin install runs.
Command Toolchain_InstallOdin(State& s);
// Toolchain_Emscripten_Requested: ignored while an Emscripten install runs.
Command Toolchain_InstallEmscripten(State& s);

}  // namespace ambervane_editor
