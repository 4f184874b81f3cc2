// Where the outside toolchain and the editor's own per-user files live: the
// Odin compiler, the engine sources, the prebuilt players, the shader tools,
// the Emscripten SDK and SDL_mixer sources for web exports, the static SDL
// libraries and the plugin sources. Every lookup is a pure look at the file
// system, answered afresh on each call. Relative candidates resolve against
// the editor's executable folder, never the working folder: a project or a
// download sitting in the working folder must not stand in for a compiler.
#pragma once

#include <string>
#include <string_view>

#include "editor/project/ols_config.h"
#include "editor/project/project.h"
#include "engine/shader/shader_tools.h"

namespace ambervane_editor {

// The toolchain versions the editor installs for the user.
inline constexpr const char* kOdinVersion = "dev-2026-10";
inline constexpr const char* kEmscriptenVersion = "6.0.12";
inline constexpr const char* kSDLMixerVersion = "release-3.2.4";

// The per-user data folder "ambervane-editor" (SDL's preference path for an
// empty organisation name), without a trailing slash; empty when SDL gives none.
std::string Toolchain_DataDir();

// The folder of the editor's executable (empty when the system can't say).
std::string Toolchain_ExeDir();
// For tests: the folder taken as the executable's (empty: the real one again).
void Toolchain_SetExeDirForTest(std::string dir);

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

struct ToolLookup {
  std::string path;
  bool found = false;
};
using EngineDirLookup = ToolLookup;

// The file "odin" in `folder`, else in one of its direct subfolders (in
// listing order); empty when none is a file.
std::string findOdinBinary(const std::string& folder);
// The folder the editor installs Odin into (data folder/odin/<version>).
std::string Toolchain_OdinInstallDir();
// The Odin compiler: only `odinPath` when set (a path, or a name on PATH);
// else "odin" on PATH; else the editor-installed one. Empty when none.
std::string Toolchain_Odin(std::string_view odinPath);
// The engine sources: the first of "../zentari_engine", "engine" and
// "../Resources/engine" (beside the executable), then the engine folder this
// editor was built from, holding a "player" entry; not found: the first
// candidate with found = false.
ToolLookup Toolchain_EngineDir();
// What the language server's configuration names, as the lookup finds it
// now: the engine's sources and the compiler found with no configured path.
OlsPaths Toolchain_OlsPaths();
// The prebuilt Linux player beside the editor (what Play uses).
std::string Toolchain_PrebuiltPlayer();
// The engine library a built player links (the C face's static library),
// known when the editor was built; empty when unknown.
std::string Toolchain_EngineLibrary();
// The prebuilt player for a target beside the editor ("prebuilt/<target in
// small letters>/player", ".exe" for Windows); empty when none.
std::string Toolchain_PrebuiltPlayer(ExportTarget target);
// The folders of the editor's own files that an export never writes into:
// its prebuilt players (beside it and in its bundle) and the engine sources
// it builds games from.
std::vector<std::string> Toolchain_OwnFolders();
// The Emscripten SDK: "third_party/emsdk" when its emcc exists, else the
// data folder's emsdk/<version> (found tells whether its emcc exists).
ToolLookup Toolchain_EmsdkDir();
std::string Export_EmccPath(const std::string& emsdkDir);
// The SDL_mixer sources for web builds, looked for like the SDK.
ToolLookup Toolchain_SDLMixerDir();
// tools/build_web_mixer.sh beside the editor; empty when none.
std::string Toolchain_WebMixerScript();
// The engine's static SDL library for a desktop target exists.
bool Export_StaticSDLBuilt(const std::string& engineDir, ExportTarget target);
// The plugin sources: the source tree's plugin_api, then beside the editor.
ToolLookup Toolchain_PluginAPI();

}  // namespace ambervane_editor
