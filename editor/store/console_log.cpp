// The console list and the process log it is mirrored to.
#include "editor/store/console_log.h"

#include <unistd.h>

#include <ctime>
#include <mutex>

namespace ambervane_editor {

namespace {

// Null means the standard streams. Reads and writes of it happen under g_write.
FILE* g_sink = nullptr;
std::mutex g_write;

bool known(LogLevel level) { return level == LogLevel::Info || level == LogLevel::Warning || level == LogLevel::Error; }

std::string_view shortPath(std::string_view file) {
  size_t slash = file.rfind('/');
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

// "ambervane_editor::State ambervane_editor::init()" -> "init".
std::string_view shortProc(std::string_view fn) {
  // The parameter list goes first, since its types may hold colons and spaces that the search
  // below would hit.
  size_t paren = fn.find('(');
  if (paren != std::string_view::npos) fn = fn.substr(0, paren);
  // Matches either character, so the cut falls after the last scope or the return type; a bare
  // "init" has neither and stays whole.
  size_t cut = fn.find_last_of(": ");
  return cut == std::string_view::npos ? fn : fn.substr(cut + 1);
}

}  // namespace

std::string_view ProcessLog_Header(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[INFO ] --- ";
    case LogLevel::Warning: return "[WARN ] --- ";
    case LogLevel::Error: return "[ERROR] --- ";
  }
  return {};
}

void ProcessLog_SetSink(FILE* sink) {
  std::lock_guard<std::mutex> lock(g_write);
  g_sink = sink;
}

void ProcessLog_Write(LogLevel level, std::string_view text, SourceWhere where) {
  if (!known(level)) return;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
  // Held from the choice of stream through the flush, so lines from several threads don't mix and
  // the sink can't change midway.
  std::lock_guard<std::mutex> lock(g_write);
  FILE* out = g_sink ? g_sink : level == LogLevel::Info ? stdout : stderr;
  // Escape codes go only to a terminal, never into a sink or a redirected stream.
  bool colour = !g_sink && isatty(fileno(out));
  const char* on = level == LogLevel::Error ? "\x1b[31m" : level == LogLevel::Warning ? "\x1b[33m" : "";
  std::string_view header = ProcessLog_Header(level);
  std::string_view file = shortPath(where.file_name());
  std::string_view proc = shortProc(where.function_name());
  // The views need not end in a null, so each is printed with its length. For Info `on` is empty,
  // which drops the reset code too.
  std::fprintf(out, "%s%.*s%s[%s] [%.*s:%u:%.*s()] %.*s\n", colour ? on : "", int(header.size()), header.data(),
               colour && *on ? "\x1b[0m" : "", when, int(file.size()), file.data(), unsigned(where.line()),
               int(proc.size()), proc.data(), int(text.size()), text.data());
  std::fflush(out);
}

void logLine(State& s, LogLevel level, std::string text, bool mirror, SourceWhere where) {
  // Must come before the push, which moves the text away.
  if (mirror) ProcessLog_Write(level, text, where);
  s.log.push_back(LogLine{level, std::move(text)});
}

}  // namespace ambervane_editor
