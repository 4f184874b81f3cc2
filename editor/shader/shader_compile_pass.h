// The compile pass over the project's shaders: every shader asset whose
// bundle is missing or older than its source is compiled into a fresh
// bundle beside it; results and errors go to the console.
#pragma once

#include "editor/store/state.h"

namespace ambervane_editor {

// Runs one pass (on the UI thread, waiting for the outside programs).
void Shaders_Compile(State& s);

// Whether the source's bundle is at least as new as the source (both read).
bool Shader_UpToDate(const std::string& source);

// The scratch folder: "build/shaders" against the editor's working folder.
std::string Shaders_ScratchFolder();

}  // namespace ambervane_editor
