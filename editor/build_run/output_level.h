// The level of a line an outside program printed (a compiler, the game, an
// export command), read from the line itself, for the Output tab and the
// console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/log_line.h"

namespace ambervane_editor {

// The level header of a log line ("[INFO", "[WARN", ...) and the text after
// its date (the bracketed source stays); a line without a header is an Error
// when it mentions one, else Info.
struct ParsedLogLine {
  LogLevel level = LogLevel::Info;
  std::string_view text;
};
ParsedLogLine parseLogLine(std::string_view line);

// A line the Output and Console lists show holds at most this many bytes of
// a program's line: the rest is left out, and the text says how much.
inline constexpr size_t kMaxShownLine = 64 * 1024;
std::string Output_ShownText(std::string_view text);

// The Output and Console lists keep this many lines; the oldest go first.
inline constexpr size_t kMaxListLines = 10000;
// Appends a line to such a list, dropping its oldest lines past the limit.
void Output_AppendBounded(std::vector<LogLine>& list, LogLevel level, std::string text);

}  // namespace ambervane_editor
