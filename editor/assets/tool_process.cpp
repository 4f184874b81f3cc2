// The assets tools' outside programs, run through the one runner: /dev/null
// for input, both outputs kept to their first megabyte, a time limit that
// kills.
#include "editor/assets/tool_process.h"

#include <algorithm>

#include "base/process.h"

namespace ambervane_editor {

namespace {

// A tool that prints without end must not fill the editor's memory.
constexpr size_t kOutputCap = size_t{1} << 20;

}  // namespace

std::string ToolProcess_Trim(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return std::string(s);
}

ToolProcessResult ToolProcess_Run(const std::vector<std::string>& words, int64_t limitMs) {
  ToolProcessResult r;
  if (words.empty() || words[0].empty()) {
    r.error = "no program";
    return r;
  }
  // Nothing of the editor's input reaches the tool: ffmpeg reads keys from
  // its standard input otherwise. A limit of nothing ends the tool at once.
  ambervane::ProcessResult p = ambervane::Process_Run({.argv = words,
                                                       .input = ambervane::ProcessStream::Null,
                                                       .timeoutMs = std::max<int64_t>(limitMs, 1),
                                                       .outputCap = kOutputCap,
                                                       .errorsCap = kOutputCap});
  r.started = p.started;
  r.error = p.started ? std::string() : p.error;
  r.timedOut = p.timedOut;
  r.out = std::move(p.out);
  r.err = std::move(p.err);
  if (!p.timedOut && p.end.ended && p.end.exited) {
    r.exited = true;
    r.code = p.end.code;
  }
  return r;
}

}  // namespace ambervane_editor
