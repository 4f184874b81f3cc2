// Shader tools: lookup in the per-platform tools folder, the runner that
// starts one tool with an argument vector and collects both its outputs, and
// the count reader for the tools' resource descriptions.
#include "engine/shader/shader_tools.h"

#include <sys/stat.h>

#include <cstring>

#include "base/process.h"
#include "engine/resources/pack.h"

namespace ambervane {

namespace {

const char* platformFolder() {
#if defined(__x86_64__)
  return "linux_amd64";
#elif defined(__aarch64__)
  return "linux_arm64";
#else
  return "linux_unknown";
#endif
}

bool isFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string_view trim(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ShaderTools_Find(std::string_view tools_folder, ShaderTools* out) {
  *out = ShaderTools{};
  std::string dir = JoinPath(tools_folder, platformFolder());
  std::string g = JoinPath(dir, "glslang"), s = JoinPath(dir, "shadercross"), m = JoinPath(dir, "msdf-atlas-gen");
  if (isFile(g)) out->glslang = g;
  if (isFile(s)) out->shadercross = s;
  if (isFile(m)) out->msdfAtlasGen = m;
  return !out->glslang.empty() && !out->shadercross.empty();
}

ToolRun Shader_Run(const std::vector<std::string>& words) {
  ToolRun r;
  if (words.empty()) {
    r.output = "couldn't run : no program";
    return r;
  }
  // A bare name is a file of the working folder, never looked up on PATH;
  // standard input stays the caller's.
  ProcessResult p = Process_Run({.argv = words, .input = ProcessStream::Inherit, .lookUp = false});
  if (!p.started) {
    r.output = "couldn't run " + words[0] + ": " + p.error;
    return r;
  }
  // A wait that fails (the child reaped elsewhere, say) tells nothing of
  // how the program ended, so the run is not ok.
  if (!p.end.ended) {
    r.output = "couldn't wait for " + words[0] + ": " + p.error;
    return r;
  }
  r.ok = p.ok();
  if (p.end.exited) r.exitCode = p.end.code;
  r.signal = p.end.signal;
  r.output = std::string(trim(p.out + "\n" + p.err));
  return r;
}

int reflectionCount(std::string_view json, std::string_view key) {
  size_t at = json.find(key);
  if (at == std::string_view::npos || key.empty()) return 0;
  size_t i = at + key.size();
  while (i < json.size() && (json[i] == ' ' || json[i] == ':')) ++i;
  long long v = 0;
  while (i < json.size() && json[i] >= '0' && json[i] <= '9') {
    v = v * 10 + (json[i] - '0');
    if (v > 1000000) return 1000000;  // counts are small; a runaway number stays bounded
    ++i;
  }
  return (int)v;
}

}  // namespace ambervane
