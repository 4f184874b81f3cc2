// Per-user marks: what the user allowed once and the editor remembers for
// them, one line each in a small file of the editor's data folder (a
// project's trust, for what its builds read; the export folders outside a
// project confirmed for it). A line is "MARK KEY": a mark without white
// space (a digest of what was allowed), a space, and a text without a line
// break (a folder).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ambervane_editor {

// Whether the file holds the line of `key` with `mark`. A missing or
// unreadable file holds none.
bool UserMarks_Has(const std::string& file, std::string_view mark, std::string_view key);
// Adds the line (kept once); with `onlyOne`, the key's other lines go first.
// The file is replaced whole, its folder made when missing. 0, or the errno
// of the failure (EINVAL for a mark holding white space or none, a key
// holding a line break, or no file).
int UserMarks_Put(const std::string& file, std::string_view mark, std::string_view key, bool onlyOne);

}  // namespace ambervane_editor
