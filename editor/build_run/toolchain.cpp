// The toolchain lookups: the data folder, the executable's folder and the
// fixed search order of each outside tool.
#include "editor/build_run/toolchain.h"

#include <SDL2/SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include "editor/project/outside_editor.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

// Finds the compilers, sources, libraries and prebuilt players that builds and exports need, by
// trying a fixed list of places and taking the first that holds a telling file. Most candidates
// start from the executable's folder, through besideExe and inBundle; versioned downloads are
// looked for in the per-user data folder instead. Nothing is cached, so a tool installed while the
// editor runs is found on the next call. The one piece of shared state is the executable folder
// override, which redirects every lookup built on Toolchain_ExeDir. Some lookups return a path
// even when nothing is there, so callers must check `found`.
std::string Toolchain_DataDir() {
  char* p = SDL_GetPrefPath("", "ambervane-editor");
  if (!p) return {};
  std::string dir(p);
  SDL_free(p);
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

namespace {

// Held in a function-local static, so it is made on first use. Empty means no override.
std::string& exeDirOverride() {
  static std::string dir;
  return dir;
}

// Follows links and accepts folders as well as files; an empty path, which is what an unknown
// executable folder produces, is never there.
bool exists(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}
// Anything but a folder passes, and the execute permission is not checked.
bool isFile(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A candidate relative to the executable's folder (never the working folder).
std::string besideExe(std::string_view rel) {
  std::string exe = Toolchain_ExeDir();
  return exe.empty() ? std::string() : ambervane::JoinPath(exe, rel);
}

// The bundle folder's candidate: "../Resources/<rel>" beside the executable.
std::string inBundle(std::string_view rel) {
  std::string exe = Toolchain_ExeDir();
  return exe.empty() ? std::string() : ambervane::JoinPath(ambervane::JoinPath(exe, "../Resources"), rel);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string Toolchain_ExeDir() {
  if (!exeDirOverride().empty()) return exeDirOverride();
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. On
  // failure the folder is empty.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, size_t(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

void Toolchain_SetExeDirForTest(std::string dir) { exeDirOverride() = std::move(dir); }

ShaderToolsLookup Toolchain_ShaderTools() {
  ShaderToolsLookup r;
  std::vector<std::string> folders;
  if (std::string exe = besideExe("shader_tools"); !exe.empty()) {
    folders.push_back(exe);
    folders.push_back(inBundle("shader_tools"));
  }
  // The engine's folder comes last, so tools shipped beside the editor win over those in the
  // source tree.
  if (ToolLookup engine = Toolchain_EngineDir(); engine.found)
    folders.push_back(ambervane::JoinPath(engine.path, "shader_tools"));
  std::string msdf;
  // The loop goes on after a winner is found, because a later folder may hold the msdf-atlas-gen
  // that the winner lacks.
  for (const std::string& f : folders) {
    ambervane::ShaderTools t;
    bool ok = ambervane::ShaderTools_Find(f, &t);
    if (msdf.empty()) msdf = t.msdfAtlasGen;
    if (ok && !r.found) {
      r.tools = t;
      r.found = true;
    }
  }
  // The winner's own msdf-atlas-gen is kept. With no winner this still fills in the path, while
  // `found` stays false.
  if (r.tools.msdfAtlasGen.empty()) r.tools.msdfAtlasGen = msdf;
  return r;
}

// A compiler directly in the folder wins over one in a subfolder, such as folder/dist/odin. Only
// one level is searched, and if several subfolders hold one, the listing order decides.
std::string findOdinBinary(const std::string& folder) {
  std::string direct = ambervane::JoinPath(folder, "odin");
  if (isFile(direct)) return direct;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string sub = ambervane::JoinPath(folder, name);
    struct stat st {};
    // stat, not lstat, so a link to a folder counts as a subfolder.
    if (::stat(sub.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    std::string candidate = ambervane::JoinPath(sub, "odin");
    if (isFile(candidate)) {
      found = candidate;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// The version is part of the path, so a changed kOdinVersion points to a new folder and an earlier
// install is no longer looked at.
std::string Toolchain_OdinInstallDir() {
  std::string data = Toolchain_DataDir();
  return data.empty() ? std::string() : ambervane::JoinPath(ambervane::JoinPath(data, "odin"), kOdinVersion);
}

std::string Toolchain_Odin(std::string_view odinPath) {
  std::string configured(odinPath);
  while (!configured.empty() && std::isspace(static_cast<unsigned char>(configured.back()))) configured.pop_back();
  while (!configured.empty() && std::isspace(static_cast<unsigned char>(configured.front()))) configured.erase(0, 1);
  if (!configured.empty()) {
    // A relative path setting means beside the editor, not the working folder.
    bool isPath = configured.find('/') != std::string::npos || configured.find('\\') != std::string::npos;
    // "tools/odin" is taken from the executable's folder, "/opt/odin" and "~/odin" are passed on
    // as they are, and a bare "odin-dev" stays a name for the program search.
    if (isPath && configured[0] != '/' && !configured.starts_with("~/")) configured = besideExe(configured);
    ProgramLookup p = Script_FindEditorProgram(configured);
    // A setting that leads nowhere ends the lookup with an empty answer. It doesn't fall back to
    // PATH or the installed compiler, which could build the game with another version than the one
    // chosen.
    return p.found && !p.path.empty() && p.path[0] == '/' ? p.path : std::string();
  }
  // A relative PATH entry ("." or "bin") names the working folder: skipped.
  if (ProgramLookup p = Script_FindEditorProgram("odin"); p.found && !p.path.empty() && p.path[0] == '/') return p.path;
  std::string install = Toolchain_OdinInstallDir();
  return install.empty() ? std::string() : findOdinBinary(install);
}

OlsPaths Toolchain_OlsPaths() { return {Toolchain_EngineDir().path, Toolchain_Odin("")}; }

ToolLookup Toolchain_EngineDir() {
  std::vector<std::string> candidates = {besideExe("../zentari_engine"), besideExe("engine"), inBundle("engine")};
#ifdef AMBERVANE_ENGINE_SOURCE_DIR
  // The folder fixed at build time is tried last, after the engines placed near the executable.
  candidates.push_back(AMBERVANE_ENGINE_SOURCE_DIR);
#endif
  for (const std::string& c : candidates)
    if (exists(ambervane::JoinPath(c, "player"))) return {c, true};
  // Still names a folder, so a caller has a path to show, but it has not been found to hold an
  // engine.
  return {candidates[0], false};
}

std::string Toolchain_PrebuiltPlayer(ExportTarget target) {
  bool windows = target == ExportTarget::Windows_x64 || target == ExportTarget::Windows_ARM64;
  std::string rel = "prebuilt/" + lower(ExportTarget_Name(target)) + (windows ? "/player.exe" : "/player");
  for (const std::string& c : {besideExe(rel), inBundle(rel)})
    if (exists(c)) return c;
  return {};
}

// The prebuilt folders are listed whether or not they exist; the engine folder is added only when
// found, as its path is otherwise just a guess.
std::vector<std::string> Toolchain_OwnFolders() {
  std::vector<std::string> out;
  for (std::string f : {besideExe("prebuilt"), inBundle("prebuilt")})
    if (!f.empty()) out.push_back(std::move(f));
  if (ToolLookup engine = Toolchain_EngineDir(); engine.found) out.push_back(engine.path);
  return out;
}

std::string Toolchain_PrebuiltPlayer() { return Toolchain_PrebuiltPlayer(ExportTarget::Linux_x64); }

std::string Toolchain_EngineLibrary() {
#ifdef AMBERVANE_ENGINE_LIBRARY
  return AMBERVANE_ENGINE_LIBRARY;
#else
  return {};
#endif
}

std::string Export_EmccPath(const std::string& emsdkDir) {
  return ambervane::JoinPath(emsdkDir, "upstream/emscripten/emcc");
}

ToolLookup Toolchain_EmsdkDir() {
  std::string first = besideExe("third_party/emsdk");
  if (exists(Export_EmccPath(first))) return {first, true};
  std::string data = Toolchain_DataDir();
  std::string dir = ambervane::JoinPath(ambervane::JoinPath(data, "emsdk"), kEmscriptenVersion);
  // Without a data folder the joined path has no proper base, so `found` is forced to false
  // whatever lies there. Otherwise the path is where this version belongs, even when its emcc is
  // absent.
  return {dir, !data.empty() && exists(Export_EmccPath(dir))};
}

ToolLookup Toolchain_SDLMixerDir() {
  std::string first = besideExe("third_party/SDL_mixer");
  // One source file stands for the whole tree: a folder without src/SDL_mixer.c is passed over.
  if (exists(ambervane::JoinPath(first, "src/SDL_mixer.c"))) return {first, true};
  std::string data = Toolchain_DataDir();
  std::string dir = ambervane::JoinPath(ambervane::JoinPath(data, "SDL_mixer"), kSDLMixerVersion);
  return {dir, !data.empty() && exists(ambervane::JoinPath(dir, "src/SDL_mixer.c"))};
}

std::string Toolchain_WebMixerScript() {
  for (const std::string& c : {besideExe("tools/build_web_mixer.sh"), inBundle("tools/build_web_mixer.sh")})
    if (exists(c)) return c;
  return {};
}

bool Export_StaticSDLBuilt(const std::string& engineDir, ExportTarget target) {
  // SDL2 stands in for SDL3 in this engine: its static library is libSDL2.a.
  static constexpr const char* kFolders[] = {"linux_amd64",   "linux_arm64",  "windows_amd64",
                                             "windows_arm64", "darwin_amd64", "darwin_arm64"};
  int t = int(target);
  // The target's number indexes kFolders, so the table must keep the enum's order. Values past
  // macOS_ARM64 are turned away before they could read beyond the table.
  if (t < 0 || t > int(ExportTarget::macOS_ARM64)) return false;
  bool windows = target == ExportTarget::Windows_x64 || target == ExportTarget::Windows_ARM64;
  std::string lib = std::string("sdl/lib/") + kFolders[t] + (windows ? "/sdl2_static.lib" : "/libSDL2.a");
  return exists(ambervane::JoinPath(engineDir, lib));
}

// Unlike the engine lookup, the folder fixed at build time comes first here, and a miss returns an
// empty path instead of the first candidate.
ToolLookup Toolchain_PluginAPI() {
  std::vector<std::string> candidates;
#ifdef AMBERVANE_PLUGIN_API_DIR
  candidates.push_back(AMBERVANE_PLUGIN_API_DIR);
#endif
  candidates.push_back(besideExe("plugin_api"));
  candidates.push_back(inBundle("plugin_api"));
  for (const std::string& c : candidates)
    if (exists(c)) return {c, true};
  return {};
}

}  // namespace ambervane_editor
