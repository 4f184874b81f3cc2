// Where the outside toolchain and the editor's own per-user files live.
// (Building and running games is not built yet; start-up needs the folder.)
#pragma once

#include <string>
#include <string_view>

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

namespace ambervane_editor {

// The Odin compiler: the configured path or name when one is set (nothing
// else is tried then), else "odin" on PATH, else an installed compiler in
// the data folder's "odin/<version>" (the file "odin" there or in a direct
// subfolder). Empty when none is found.
std::string Toolchain_Odin(std::string_view configured);

// The engine's source folder: "../zentari_engine" of the working folder, the
// folder "engine" beside the executable, the bundle's, then the engine folder
// this editor was built from; the first holding a "player" entry wins.
// Without one the first candidate, made absolute, with found false.
struct EngineDirLookup {
  std::string path;
  bool found = false;
};
EngineDirLookup Toolchain_EngineDir();

// The prebuilt Linux player beside the executable ("prebuilt/linux_x64/
// player", then the bundle's), absolute; empty when there is none.
std::string Toolchain_PrebuiltPlayer();

// The engine library a built player links (the C face's static library),
// known when the editor was built; empty when unknown.
std::string Toolchain_EngineLibrary();

}  // namespace ambervane_editor
