// The engine's process log: levelled lines on standard error, with a sink that
// tests and the editor can swap in to collect them.
#pragma once
#include <fmt/format.h>

#include <string_view>

namespace ambervane {

enum class LogLevel { Debug, Info, Warning, Error, Fatal };

// Receives every line at or above Info (Debug too when debug lines are on).
using LogSink = void (*)(LogLevel level, std::string_view text, void* user);

// Replaces the sink; nullptr restores standard error. Returns the old one.
LogSink Log_SetSink(LogSink sink, void* user, void** oldUser = nullptr);
void Log_Write(LogLevel level, std::string_view text);
// Writes the line and stops the program.
[[noreturn]] void Log_Fatal(std::string_view text);

template <class... A>
void Log_Debug(fmt::format_string<A...> f, A&&... a) {
  Log_Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Log_Info(fmt::format_string<A...> f, A&&... a) {
  Log_Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Log_Warn(fmt::format_string<A...> f, A&&... a) {
  Log_Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Log_Error(fmt::format_string<A...> f, A&&... a) {
  Log_Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

// One line saying a service of a module that is not built yet was asked for;
// each distinct text is written once per process.
void Log_NotBuilt(std::string_view what);

}  // namespace ambervane
