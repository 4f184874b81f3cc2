// Where the outside toolchain and the editor's own per-user files live.
// (Building and running games is not built yet; start-up needs the folder.)
#pragma once

#include <string>

#include "engine/shader/shader_tools.h"

namespace ambervane_editor {

// The toolchain versions the editor installs for the user.
inline constexpr const char* kOdinVersion = "dev-2026-10";
inline constexpr const char* kEmscriptenVersion = "6.0.12";

// The per-user data folder "ambervane-editor" (SDL's preference path for an
// empty organisation name), without a trailing slash; empty when SDL gives none.
std::string Toolchain_DataDir();

// The shader tools (glslang, shadercross, msdf-atlas-gen): the folder
// "shader_tools" beside the editor's executable, then "Resources/shader_tools"
// in that folder's parent, then "shader_tools" in the engine source folder;
// the first whose glslang and shadercross exist wins. `found` is false when
// none does; msdf-atlas-gen is filled from the first folder holding it.
struct ShaderToolsLookup {
  ambervane::ShaderTools tools;
  bool found = false;
};
ShaderToolsLookup Toolchain_ShaderTools();

}  // namespace ambervane_editor
