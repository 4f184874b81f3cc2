// The console: the editor's list of messages for the user, and the process
// log on the standard streams that every console line is copied to.
//
// A process log line is "[INFO ] --- [2026-12-17 01:05:00] [file.cpp:42:procedure()] text":
// the level header, the date and time, the source location and the message.
// Warnings and errors go to standard error, the rest to standard output;
// on a terminal the header is coloured.
#pragma once

#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

#if defined(__cpp_lib_source_location)
using SourceWhere = std::source_location;
#else
// Clang before 15 cannot build libstdc++'s std::source_location (the fuzz
// build); the compiler's builtins give the same three facts.
struct SourceWhere {
  const char* file = "";
  unsigned lineNumber = 0;
  const char* function = "";
  static constexpr SourceWhere current(const char* f = __builtin_FILE(), unsigned l = __builtin_LINE(),
                                       const char* fn = __builtin_FUNCTION()) {
    return SourceWhere{f, l, fn};
  }
  constexpr const char* file_name() const { return file; }
  constexpr unsigned line() const { return lineNumber; }
  constexpr const char* function_name() const { return function; }
};
#endif

// Appends {level, text} to the console and, when mirror is set and the level
// is one of the three, writes it to the process log at that level.
void logLine(State& s, LogLevel level, std::string text, bool mirror = true,
             SourceWhere where = SourceWhere::current());

// Writes one line to the process log. Levels outside Info, Warning and Error
// are not written.
void ProcessLog_Write(LogLevel level, std::string_view text, SourceWhere where = SourceWhere::current());

// Sends every process log line to one stream (tests); nullptr restores the
// standard streams.
void ProcessLog_SetSink(FILE* sink);

// The level header of a process log line ("[INFO ] --- " and its kin).
std::string_view ProcessLog_Header(LogLevel level);

}  // namespace ambervane_editor
