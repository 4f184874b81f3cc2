// The per-user data folder.
#include "editor/build_run/toolchain.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include <filesystem>
#include <sys/stat.h>

#include "engine/core/join_path.h"

namespace ambervane_editor {

std::string Toolchain_DataDir() {
  char* p = SDL_GetPrefPath("", "ambervane-editor");
  if (!p) return {};
  std::string dir(p);
  SDL_free(p);
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

namespace {

std::string executableFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, size_t(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace

ShaderToolsLookup Toolchain_ShaderTools() {
  ShaderToolsLookup r;
  std::string exe = executableFolder();
  std::vector<std::string> folders;
  if (!exe.empty()) {
    folders.push_back(ambervane::JoinPath(exe, "shader_tools"));
    folders.push_back(ambervane::JoinPath(exe, "../Resources/shader_tools"));
  }
#ifdef AMBERVANE_ENGINE_SOURCE_DIR
  folders.push_back(ambervane::JoinPath(AMBERVANE_ENGINE_SOURCE_DIR, "shader_tools"));
#endif
  std::string msdf;
  for (const std::string& f : folders) {
    ambervane::ShaderTools t;
    bool ok = ambervane::ShaderTools_Find(f, &t);
    if (msdf.empty()) msdf = t.msdfAtlasGen;
    if (ok && !r.found) {
      r.tools = t;
      r.found = true;
    }
  }
  if (r.tools.msdfAtlasGen.empty()) r.tools.msdfAtlasGen = msdf;
  return r;
}

namespace {

bool isFile(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool exists(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

std::string absolutePath(const std::string& p) {
  std::error_code ec;
  std::filesystem::path a = std::filesystem::absolute(p, ec);
  return ec ? p : a.lexically_normal().string();
}

// A configured program: a value with a '/' is a path ("~/" for HOME), any
// other a name looked up on PATH; empty when nothing that is not a folder is
// found.
std::string findProgram(std::string_view configured) {
  std::string v(configured);
  if (v.find('/') != std::string::npos) {
    if (v.rfind("~/", 0) == 0)
      if (const char* home = std::getenv("HOME")) v = std::string(home) + v.substr(1);
    return isFile(v) ? v : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    std::string p = ambervane::JoinPath(dir, v);
    if (isFile(p)) return p;
  }
  return {};
}

std::string findOdinBinary(const std::string& folder) {
  std::string direct = ambervane::JoinPath(folder, "odin");
  if (isFile(direct)) return direct;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string p = (e.path() / "odin").string();
    if (e.is_directory(ec) && isFile(p)) return p;
  }
  return {};
}

}  // namespace

std::string Toolchain_Odin(std::string_view configured) {
  if (!configured.empty()) return findProgram(configured);
  if (std::string p = findProgram("odin"); !p.empty()) return p;
  std::string data = Toolchain_DataDir();
  if (data.empty()) return {};
  return findOdinBinary(ambervane::JoinPath(ambervane::JoinPath(data, "odin"), kOdinVersion));
}

EngineDirLookup Toolchain_EngineDir() {
  std::vector<std::string> candidates = {absolutePath("../zentari_engine")};
  // The executable's own folder, never the working folder: a project opened
  // from an untrusted place must not bring its own engine.
  std::string exe = executableFolder();
  if (!exe.empty()) {
    candidates.push_back(ambervane::JoinPath(exe, "engine"));
    candidates.push_back(absolutePath(ambervane::JoinPath(exe, "../Resources/engine")));
  }
#ifdef AMBERVANE_ENGINE_SOURCE_DIR
  candidates.push_back(AMBERVANE_ENGINE_SOURCE_DIR);
#endif
  for (const std::string& c : candidates)
    if (exists(ambervane::JoinPath(c, "player"))) return {c, true};
  return {candidates[0], false};
}

std::string Toolchain_PrebuiltPlayer() {
  std::string exe = executableFolder();
  if (exe.empty()) return {};
  for (const char* base : {"prebuilt", "../Resources/prebuilt"}) {
    std::string p = ambervane::JoinPath(exe, std::string(base) + "/linux_x64/player");
    if (isFile(p)) return absolutePath(p);
  }
  return {};
}

std::string Toolchain_EngineLibrary() {
#ifdef AMBERVANE_ENGINE_LIBRARY
  return AMBERVANE_ENGINE_LIBRARY;
#else
  return {};
#endif
}

}  // namespace ambervane_editor
