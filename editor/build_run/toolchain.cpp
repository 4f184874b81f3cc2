// The per-user data folder.
#include "editor/build_run/toolchain.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <climits>
#include <vector>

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

}  // namespace ambervane_editor
