// Reading a level from a program's output line.
#include "editor/build_run/output_level.h"

#include "editor/build_run/player_build.h"

#include <fmt/format.h>

#include <cstddef>

namespace ambervane_editor {

// Sorts lines printed by outside programs into levels and keeps the lists that show them bounded.
// Each header prefix has no closing bracket, so "[WARN" matches "[WARNING]" too, and a recognised
// header decides the level even if its date can't be found. The parsed text is a view into the
// caller's line and must not outlive it.
ParsedLogLine parseLogLine(std::string_view line) {
  static constexpr struct {
    std::string_view prefix;
    LogLevel level;
  } kHeaders[] = {{"[DEBUG", LogLevel::Info},
                  {"[INFO", LogLevel::Info},
                  {"[WARN", LogLevel::Warning},
                  {"[ERROR", LogLevel::Error},
                  {"[FATAL", LogLevel::Error}};
  for (const auto& h : kHeaders) {
    if (line.substr(0, h.prefix.size()) != h.prefix) continue;
    ParsedLogLine r{h.level, line};
    size_t sep = line.find("] --- [");
    if (sep == std::string_view::npos) return r;
    // The search starts past the seven characters of "] --- [", so "[WARN ] --- [12:00] [a.odin]
    // low" leaves "[a.odin] low".
    size_t end = line.find("] ", sep + 7);
    if (end == std::string_view::npos) return r;
    r.text = line.substr(end + 2);
    return r;
  }
  bool error = line.find("Error") != std::string_view::npos || line.find("ERROR") != std::string_view::npos;
  return {error ? LogLevel::Error : LogLevel::Info, line};
}

std::string Output_ShownText(std::string_view text) {
  if (text.size() <= kMaxShownLine) return std::string(text);
  std::string_view kept = Utf8_CutAt(text, kMaxShownLine);
  size_t left = text.size() - kept.size();
  return fmt::format("{}... ({} more byte{})", kept, left, left == 1 ? "" : "s");
}

void Output_AppendBounded(std::vector<LogLine>& list, LogLevel level, std::string text) {
  // Makes room first: at 10000 lines one is erased, so the append ends at 10000 again.
  if (list.size() >= kMaxListLines)
    list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - kMaxListLines + 1));
  list.push_back(LogLine{level, std::move(text)});
}

}  // namespace ambervane_editor
