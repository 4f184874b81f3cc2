// The game pack: files appended to an exported game's executable, found by
// the 32-byte trailer at the end of the file, read on first request.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/join_path.h"  // JoinPath, used with the pack's names

namespace ambervane {

struct PackEntry {
  uint64_t offset = 0, size = 0;
};

inline constexpr char kPackMagic[9] = "ZENTPAK1";
// The largest index a pack may have.
inline constexpr uint64_t kMaxPackIndexBytes = uint64_t{64} << 20;

// The entries of a pack's index (`index`, the bytes the trailer points at)
// for a pack file of `fileSize` bytes. An entry reaching past the end of the
// file is left out, and so is a record cut short at the end of the index.
// False, with the reason in `error` and no entries, when two entries share
// bytes: the appender never writes that, and each would be a copy of the
// same bytes in memory.
bool Pack_ParseIndex(std::span<const uint8_t> index, uint64_t fileSize, std::map<std::string, PackEntry>* out,
                     std::string* error);

// Whether this process runs with a pack (opening is tried once).
bool Pack_Open();
// Whether the pack holds an entry for the path.
bool Pack_Has(std::string_view path);
// The whole entry for a path, read once and cached for callers that need its
// bytes to stay (a font reads from them while it is open); null when absent.
// The bytes belong to the pack until Pack_Forget.
const std::vector<uint8_t>* Pack_Bytes(std::string_view path);
// Drops the cached bytes of an entry (a load that failed keeps nothing).
void Pack_Forget(std::string_view path);
// Copies an entry's bytes into `out` without keeping them; false when the
// pack has no such entry or it can't be read.
bool Pack_ReadEntry(std::string_view path, std::vector<uint8_t>* out);
// The bytes of a data file: the pack's entry when the pack holds it, else
// the file on disk (a regular file within the engine's largest file limit).
// False when neither gives it.
bool Pack_ReadFile(const std::string& path, std::string* out);
// The entry key for a path: after a leading "<pack>" and its slashes, the
// path cleaned ("./a//b" is "a/b"), the form the appender stores names in.
// False for paths that are never in the pack.
bool packKey(std::string_view path, std::string* key);
// Appends a pack of root/name for each name (or its replacement) to the
// executable, each stored under its key. A name is read from below root
// with no link on the way or in its place. The empty text on success.
std::string Pack_Append(const std::string& executable, const std::string& root, const std::vector<std::string>& names,
                        const std::map<std::string, std::string>& replacements);

// For tests: forget the process's pack and open `path` as the executable on
// the next request (empty: the running executable again).
void Pack_ResetForTest(const std::string& path);
// The entries of the open pack (tests and tools).
const std::map<std::string, PackEntry>& Pack_Entries();
// Bytes of entries held in the cache (tests).
uint64_t Pack_CachedBytes();

}  // namespace ambervane
