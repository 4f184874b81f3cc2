// The game pack: files appended to an exported game's executable, found by
// the 32-byte trailer at the end of the file, read on first request.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/join_path.h"  // JoinPath, used with the pack's names

namespace ambervane {

struct PackEntry {
  uint64_t offset = 0, size = 0;
};

inline constexpr char kPackMagic[9] = "ZENTPAK1";

// Whether this process runs with a pack (opening is tried once).
bool Pack_Open();
// The whole entry for a path, read once and cached; null when absent. The
// bytes belong to the pack.
const std::vector<uint8_t>* Pack_Bytes(std::string_view path);
// The bytes of a data file: the pack's entry when the pack holds it, else
// the file on disk (a regular file within the engine's largest file limit).
// False when neither gives it.
bool Pack_ReadFile(const std::string& path, std::string* out);
// The entry key for a path; false for paths that are never in the pack.
bool packKey(std::string_view path, std::string* key);
// Appends a pack of root/name for each name (or its replacement) to the
// executable. The empty text on success.
std::string Pack_Append(const std::string& executable, const std::string& root, const std::vector<std::string>& names,
                        const std::map<std::string, std::string>& replacements);

// For tests: forget the process's pack and open `path` as the executable on
// the next request (empty: the running executable again).
void Pack_ResetForTest(const std::string& path);
// The entries of the open pack (tests and tools).
const std::map<std::string, PackEntry>& Pack_Entries();

}  // namespace ambervane
