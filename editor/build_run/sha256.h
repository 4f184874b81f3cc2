// SHA-256 of a file, streamed: how a downloaded archive is checked against
// its pinned sum before anything unpacks it.
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

// Lower-case hexadecimal digest of the bytes.
std::string Sha256_Hex(std::string_view bytes);
// Of a regular file's bytes; false when it can't be read.
bool Sha256_File(const std::string& path, std::string* hex);

}  // namespace ambervane_editor
