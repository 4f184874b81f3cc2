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

#include "editor/core/state.h"

namespace ambervane_editor {

// Appends {level, text} to the console and, when mirror is set and the level
// is one of the three, writes it to the process log at that level.
void logLine(State& s, LogLevel level, std::string text, bool mirror = true,
             std::source_location where = std::source_location::current());

// Writes one line to the process log. Levels outside Info, Warning and Error
// are not written.
void ProcessLog_Write(LogLevel level, std::string_view text,
                      std::source_location where = std::source_location::current());

// Sends every process log line to one stream (tests); nullptr restores the
// standard streams.
void ProcessLog_SetSink(FILE* sink);

// The level header of a process log line ("[INFO ] --- " and its kin).
std::string_view ProcessLog_Header(LogLevel level);

}  // namespace ambervane_editor
