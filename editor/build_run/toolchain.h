// Where the outside toolchain and the editor's own per-user files live.
// (Building and running games is not built yet; start-up needs the folder.)
#pragma once

#include <string>

namespace ambervane_editor {

// The toolchain versions the editor installs for the user.
inline constexpr const char* kOdinVersion = "dev-2026-10";
inline constexpr const char* kEmscriptenVersion = "6.0.12";

// The per-user data folder "ambervane-editor" (SDL's preference path for an
// empty organisation name), without a trailing slash; empty when SDL gives none.
std::string Toolchain_DataDir();

}  // namespace ambervane_editor
