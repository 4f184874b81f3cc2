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
  std::string problem{};  // why the package folder or its entry file couldn't be made; empty when they were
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
// main.odin unless it already holds exactly the generated text. When a
// folder or the entry file cannot be written, the target's `problem` (and
// `error`, when given) says so: the first of them, which the others follow
// from.
PlayerTarget Player_Target(const PlayerTargetInput& in, std::string* error);

// odin build DIR -collection:engine=E [-collection:project=P] [-o:speed] -out:OUT
std::vector<std::string> Player_BuildCommand(const std::string& odin, const std::string& engineDir,
                                             const PlayerTarget& t, const std::string& out, bool optimized);

// One ".odin" file a player is built from: its name relative to the folder
// looked at (empty when the source is a file itself), size and modification
// time in nanoseconds.
struct SourceFile {
  std::string name;
  int64_t size = 0;
  int64_t mtime = 0;
};
// The ".odin" files in a folder and its subfolders (links are not followed;
// at most 16 levels), sorted by name, or the file itself when the path names
// one; empty when there is none.
std::vector<SourceFile> Player_ScanSources(const std::string& path);
int64_t Player_Newest(const std::vector<SourceFile>& files);
// The newest modification time (ns) of Player_ScanSources' files; 0 when
// there is none.
int64_t newestSource(const std::string& path);
// One line per file: size, modification time and name.
std::string Player_SourceLines(const std::vector<SourceFile>& files);

// What a player was built from: every file of every folder of `sources`. It
// is written beside the player after a build that ended well, taken when the
// build began (a change made while it ran then counts as a change).
std::string Player_SourceRecord(const PlayerTarget& t);
std::string Player_RecordPath(const std::string& binary);
// Writes the record atomically; returns 0 or an errno value.
int Player_WriteRecord(const std::string& binary, const std::string& record);
// Removes the record, before a new player takes the old one's place.
void Player_ForgetRecord(const std::string& binary);
// The player exists, is newer than everything in `sources`, and its record
// names exactly the files there now; without a readable record it is not.
bool Player_UpToDate(const PlayerTarget& t);
// The temporary name a build writes before the rename that makes it the player.
std::string Player_BuildOutput(const PlayerTarget& t);

// Every code point that is not an ASCII letter, digit or '-' becomes one '_'.
std::string sanitize(std::string_view s);
uint32_t Fnv1a32(std::string_view s);
// The name of one of the editor's own build folders for a project folder
// whose last part is `base`: "<base, sanitized>-<hash in hex>", the sanitized
// part cut to kBuildFolderStemMax bytes so the name fits in a file name
// (at most 255 bytes) whatever the project's folder is called.
constexpr size_t kBuildFolderStemMax = 64;
std::string Build_FolderName(std::string_view base, uint32_t hash);

// Cuts a text to at most `max` bytes at a UTF-8 character boundary.
std::string_view Utf8_CutAt(std::string_view s, size_t max);

}  // namespace ambervane_editor
