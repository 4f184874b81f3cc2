// A console line: its level and text. Procedures of the project model that
// report several lines append them to a list the caller hands on.
#pragma once

#include <cstdint>
#include <string>

namespace ambervane_editor {

enum class LogLevel : int64_t { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

}  // namespace ambervane_editor
