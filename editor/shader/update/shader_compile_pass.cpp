// The shader compile pass: the programs' lookup (warned about once), the
// modification-time test, one compile per stale source, and the console
// lines. A pass over current bundles reads two file records per shader and
// runs nothing.
#include "editor/shader/update/shader_compile_pass.h"

#include <sys/stat.h>

#include <time.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "base/text_lines.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/write_target.h"
#include "editor/store/console_log.h"
#include "engine/core/join_path.h"
#include "engine/shader/shader_compile.h"

namespace ambervane_editor {

namespace {

// The missing-programs warning is given once per run of the editor.
bool shaderToolsWarned = false;

// When the periodic check last ran a pass (raw monotonic nanoseconds).
int64_t lastShaderWatch = 0;

// Sources whose last compile failed, with the modification time and size
// they had then: the periodic check passes over them while those stay.
struct FailedSource {
  struct timespec mtime;
  off_t size;
};
std::map<std::string, FailedSource>& failedSources() {
  static std::map<std::string, FailedSource> failed;
  return failed;
}

bool fileRecord(const std::string& path, FailedSource* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *out = FailedSource{st.st_mtim, st.st_size};
  return true;
}

bool unchangedSinceFailure(const std::string& source) {
  auto it = failedSources().find(source);
  FailedSource now;
  if (it == failedSources().end() || !fileRecord(source, &now)) return false;
  return now.size == it->second.size && now.mtime.tv_sec == it->second.mtime.tv_sec &&
         now.mtime.tv_nsec == it->second.mtime.tv_nsec;
}

bool modTime(const std::string& path, struct timespec* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *out = st.st_mtim;
  return true;
}

// One console line for each non-empty line of an error text.
void logError(State& s, std::string_view text) {
  for (std::string_view line : ambervane::TextLines(text)) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!line.empty()) logLine(s, LogLevel::Error, std::string(line));
  }
}

}  // namespace

bool Shader_UpToDate(const std::string& source) {
  struct timespec src, bundle;
  if (!modTime(source, &src) || !modTime(source + ".shader", &bundle)) return false;
  return bundle.tv_sec > src.tv_sec || (bundle.tv_sec == src.tv_sec && bundle.tv_nsec >= src.tv_nsec);
}

std::string Shaders_ScratchFolder() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute("build/shaders", ec);
  return ec ? std::string("build/shaders") : p.string();
}

namespace {

void compilePass(State& s, bool periodic) {
  bool any = false;
  for (const AssetDef& a : s.project.assets) any = any || a.kind == AssetKind::Shader;
  if (!any) return;
  ShaderToolsLookup tools = Toolchain_ShaderTools();
  if (!tools.found) {
    if (!shaderToolsWarned) {
      shaderToolsWarned = true;
      logLine(s, LogLevel::Warning, "No shader compiler (Settings > Toolchain): the project's shaders aren't compiled");
    }
    return;
  }
  const std::string scratch = Shaders_ScratchFolder();
  bool wrote = false;
  // Made at the first shader that needs compiling: most passes compile none.
  std::optional<WriteCheck> check;
  for (const AssetDef& a : s.project.assets) {
    if (a.kind != AssetKind::Shader) continue;
    // Shader paths come from the project file: a path leading outside the
    // project's folder is never read or written beside.
    const std::string source = ambervane::JoinPath(s.project.folder, a.path);
    if (!ambervane::Path_IsInside(s.project.folder, source)) {
      logLine(s, LogLevel::Error, a.path + ": is outside the project's folder");
      continue;
    }
    if (Shader_UpToDate(source)) continue;
    if (periodic && unchangedSinceFailure(source)) continue;
    FailedSource before;
    const bool recorded = fileRecord(source, &before);
    // The bundle goes beside the source: never over another of the
    // project's files, nor out through a link.
    std::string error;
    if (!check) check.emplace(s.project);
    check->file(WriteTarget_ShaderBundle(a.path), &error);
    if (error.empty())
      error = ambervane::Shader_CompileFile(source, a.path, scratch, tools.tools.glslang, tools.tools.shadercross);
    if (!error.empty()) {
      logError(s, error);
      if (recorded) failedSources()[source] = before;
      continue;
    }
    failedSources().erase(source);
    logLine(s, LogLevel::Info, "Compiled " + a.path);
    wrote = true;
  }
  if (wrote) ++s.shaders.bundlesWritten;
}

}  // namespace

void Shaders_Compile(State& s) { compilePass(s, false); }

bool Shaders_Watch(State& s, int64_t nowNs) {
  if (nowNs < 0) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    nowNs = int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  if (lastShaderWatch != 0 && nowNs - lastShaderWatch < 1000000000) return false;
  lastShaderWatch = nowNs;
  compilePass(s, true);
  return true;
}

}  // namespace ambervane_editor
