// The compile pass over the project's shaders: every shader asset whose
// bundle is missing or older than its source is compiled into a fresh
// bundle beside it; results and errors go to the console.
#pragma once

#include "editor/store/state.h"

namespace ambervane_editor {

// Runs one pass (on the UI thread, waiting for the outside programs).
void Shaders_Compile(State& s);

// The periodic check the code tabs' tick drives: a pass when at least a
// second of the raw monotonic clock (`nowNs`; the clock itself when
// negative) has gone by since the last one; the first call always runs
// one. A source whose compile failed is left alone by these passes until
// it changes, so its errors reach the console once rather than every
// second; saving, Play and export compile it again and repeat them.
// True when a pass ran.
bool Shaders_Watch(State& s, int64_t nowNs = -1);

// Whether the source's bundle is at least as new as the source (both read).
bool Shader_UpToDate(const std::string& source);

// The scratch folder: "build/shaders" against the editor's working folder.
std::string Shaders_ScratchFolder();

}  // namespace ambervane_editor
