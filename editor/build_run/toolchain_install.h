// The toolchain check (what the editor found, tool by tool) and the two
// installs the editor does by itself: the pinned Odin compiler, and the
// pinned Emscripten SDK with the SDL_mixer sources for web exports. Each
// download is checked against its pinned SHA-256 before it is unpacked; a
// download that doesn't match is deleted and never unpacked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

struct ToolStatus {
  std::string name;
  bool ok = false;
  std::string path;
  std::string note;
};

// The rows of the Toolchain tab, in order (11, or 12 with the engine sources).
std::vector<ToolStatus> Toolchain_Check(std::string_view odinPath, std::string_view olsPath);

// The three downloads.
enum class ToolchainDownload { Odin, Emsdk, SDLMixer };
// The address a download is fetched from.
std::string Toolchain_DownloadURL(ToolchainDownload d);
// The pinned SHA-256 of a download (lower-case hexadecimal).
std::string Toolchain_PinnedSha256(ToolchainDownload d);
// For tests: other pinned sums (empty: the built-in ones again).
void Toolchain_SetPinForTest(ToolchainDownload d, std::string sha256);

struct OdinInstall {
  std::string problem, path;
};
// Downloads and unpacks Odin into the data folder's odin/<version>.
OdinInstall installOdin(const std::string& dataDir);
// Downloads and unpacks what web exports miss; the first problem or empty.
std::string installEmscripten(const std::string& dataDir);

}  // namespace ambervane_editor
