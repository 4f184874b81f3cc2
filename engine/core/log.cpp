// The engine's process log and its swappable sink.
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace ambervane {
namespace {

// Sends log lines to the installed sink, or to standard error when there is none. Log_Write makes
// that choice, and Log_Fatal and Log_NotBuilt go through it, so a sink receives their lines too.
LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Fatal: return "fatal";
  }
  return "";
}

}  // namespace

LogSink Log_SetSink(LogSink sink, void* user, void** oldUser) {
  LogSink old = g_sink;
  // Saved before the overwrite, so a caller can later hand back both the old sink and its user
  // value.
  if (oldUser) *oldUser = g_sinkUser;
  g_sink = sink;
  g_sinkUser = user;
  return old;
}

void Log_Write(LogLevel level, std::string_view text) {
  if (g_sink) {
    g_sink(level, text, g_sinkUser);
    return;
  }
  // Debug lines only go to a sink that asked for them.
  if (level == LogLevel::Debug) return;
  // The explicit length is needed because a string view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

void Log_Fatal(std::string_view text) {
  Log_Write(LogLevel::Fatal, text);
  std::fflush(stderr);
  // Reached even when a sink took the line; abort runs no destructors or atexit handlers.
  std::abort();
}

void Log_NotBuilt(std::string_view what) {
  static std::mutex lock;
  static std::set<std::string, std::less<>> said;
  {
    // The lock ends with this block, before the write, so a sink that calls Log_NotBuilt itself
    // does not deadlock.
    std::lock_guard<std::mutex> g(lock);
    if (said.find(what) != said.end()) return;
    said.emplace(what);
  }
  Log_Write(LogLevel::Warning, fmt::format("{} is not built yet", what));
}

}  // namespace ambervane
