// The game's player: where it and its generated entry package live, the
// compiler's command line, whether the player is out of date and the names
// the editor makes from folder names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/build_run/player_main_odin.h"

namespace ambervane_editor {

struct PlayerTarget {
  std::string dir{};                   // package folder to compile; empty for a prebuilt player
  std::string binary{};                // absolute path of the player executable
  std::string project{};               // absolute project folder; empty without scripts
  std::vector<std::string> sources{};  // folders and files whose age decides whether to rebuild
  bool prebuilt = false;
};

struct PlayerTargetInput {
  std::string projectFolder{};
  bool hasScripts = false;
  std::string engineDir{};  // Toolchain_EngineDir's answer, found or not
  std::string prebuilt{};   // Toolchain_PrebuiltPlayer's answer, empty for none
  std::string library{};    // the engine's static library a build links, empty when unknown
  std::string workDir{};    // the folder "build/..." is made in; empty: the working folder
};

// Computes the target; creates the package folder and (re)writes its
// main.odin unless it already holds exactly the generated text. `error` is
// set when a folder or the entry file cannot be written.
PlayerTarget Player_Target(const PlayerTargetInput& in, std::string* error);

// odin build DIR -collection:engine=E [-collection:project=P] [-o:speed] -out:OUT
std::vector<std::string> Player_BuildCommand(const std::string& odin, const std::string& engineDir,
                                             const PlayerTarget& t, const std::string& out, bool optimized);

// The newest modification time (ns) of the ".odin" files in a folder and its
// subfolders (links are not followed; at most 16 levels), or of the file when
// the path names one; 0 when there is none.
int64_t newestSource(const std::string& path);
// The player exists and is newer than everything in `sources`.
bool Player_UpToDate(const PlayerTarget& t);
// The temporary name a build writes before the rename that makes it the player.
std::string Player_BuildOutput(const PlayerTarget& t);

// Every code point that is not an ASCII letter, digit or '-' becomes one '_'.
std::string sanitize(std::string_view s);
uint32_t Fnv1a32(std::string_view s);

// Cuts a text to at most `max` bytes at a UTF-8 character boundary.
std::string_view Utf8_CutAt(std::string_view s, size_t max);

}  // namespace ambervane_editor
