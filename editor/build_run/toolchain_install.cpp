// The toolchain check and the Odin and Emscripten installs.
#include "editor/build_run/toolchain_install.h"

#include <dirent.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "editor/build_run/export_steps.h"
#include "editor/build_run/sha256.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/outside_editor.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// Installs toolchains with curl and tar, and lists the tools the editor finds on the machine. A
// download takes its address from Toolchain_DownloadURL, is fetched by run, has its sum checked by
// checkSum, and only then reaches tar. The functions run, checkSum and fetch return a problem text
// that is empty on success, so a later step goes ahead only while that text is empty. installOdin
// makes these steps itself, while installEmscripten leaves them to fetch and then runs the SDK's
// own installer. Toolchain_Check stands apart: it downloads nothing and turns lookups into rows.
constexpr const char* kHost = "https://github.com";

// The sums of the pinned releases' archives, as published with them.
// TODO(release): fill in when the pinned archives are first fetched on a
// machine with network access; until then an install refuses to unpack.
std::string g_pins[3];
// Indexed, like g_pins, by the integer value of ToolchainDownload, so the order must stay Odin,
// Emsdk, SDLMixer. A new enumerator needs a slot in both arrays.
const char* const kBuiltInPins[3] = {"", "", ""};

// True for a file or a folder alike. A path that can't be examined, for instance for lack of
// permission, counts as missing.
bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

std::string trim(std::string s) {
  const char* space = " \t\r\n\v\f";
  size_t a = s.find_first_not_of(space);
  // A string of nothing but white space has no first character to keep, and substr would throw on
  // npos. Otherwise both ends are inclusive, hence the + 1: "  ok\n" has a = 2 and its last kept
  // character at 3, which gives length 2.
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(space) - a + 1);
}

// Runs a command to its end; the problem text, empty when it exited with 0.
// `capitalised` picks the Odin job's wording; the Emscripten job falls back
// on standard output when standard error is empty.
std::string run(const std::vector<std::string>& argv, const std::string& dir, bool odinJob) {
  CommandResult r = Export_RunCommand(argv, dir);
  if (!r.started) return fmt::format("{} {}: {}", odinJob ? "Couldn't run" : "couldn't run", argv[0], r.error);
  if (r.exitCode == 0) return {};
  std::string why = trim(r.err);
  if (why.empty() && !odinJob) why = trim(r.out);
  // curl's codes for a name that doesn't resolve, a server that can't be
  // reached and a connection that timed out: the machine is offline, or a
  // proxy or firewall stands between it and the server.
  const bool unreachable = argv[0] == "curl" && (r.exitCode == 5 || r.exitCode == 6 || r.exitCode == 7 ||
                                                 r.exitCode == 28 || r.exitCode == 35);
  // The address in this message is argv.back(), so a curl command must keep its URL as the last
  // argument.
  if (unreachable)
    return fmt::format("{} {}: no connection to the server ({}). Check the network, or download it yourself",
                       odinJob ? "Couldn't download" : "couldn't download", argv.back(), why);
  return fmt::format("{} failed: {}", argv[0], why);
}

// The download's sum against its pin; a mismatch deletes the download.
std::string checkSum(const std::string& archive, ToolchainDownload d) {
  std::string pin = Toolchain_PinnedSha256(d), got;
  if (pin.empty()) {
    std::remove(archive.c_str());
    return fmt::format("no pinned SHA-256 for {}: the download is not unpacked", Toolchain_DownloadURL(d));
  }
  // An unreadable archive is left in place here, unlike in the other two failures; both callers
  // remove it afterwards.
  if (!Sha256_File(archive, &got)) return fmt::format("couldn't read {}", archive);
  if (got != pin) {
    std::remove(archive.c_str());
    return fmt::format("the download of {} has SHA-256 {}, not the pinned {}: it is not unpacked",
                       Toolchain_DownloadURL(d), got, pin);
  }
  return {};
}

// Unpacks into a scratch folder under root and renames the result to `name` at the end, so a
// half-unpacked tree never stands under the final name. Archive and scratch folder have fixed
// names, so two fetches at once must not share a root.
std::string fetch(ToolchainDownload d, const std::string& root, const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string url = Toolchain_DownloadURL(d);
  std::string archive = ambervane::JoinPath(root, "download.tar.gz");
  // With -f an HTTP error makes curl fail instead of saving the error page as the archive, and -L
  // follows redirects. --show-error keeps the message that --silent would hide, which run puts
  // into the problem text.
  if (std::string p = run({"curl", "-fL", "--silent", "--show-error", "-o", archive, url}, "", false); !p.empty())
    return p;
  std::string problem = checkSum(archive, d);
  if (problem.empty()) {
    std::string unpacking = ambervane::JoinPath(root, "unpacking");
    // Leftovers of an earlier attempt would be counted among the entries below and make a good
    // archive look wrongly laid out.
    Export_RemoveAll(unpacking);
    std::filesystem::create_directories(unpacking, ec);
    problem = run({"tar", "-xf", archive, "-C", unpacking}, "", false);
    if (problem.empty()) {
      std::vector<std::string> entries;
      bool folder = false;
      if (DIR* dir = ::opendir(unpacking.c_str())) {
        while (dirent* e = ::readdir(dir)) {
          std::string n = e->d_name;
          if (n == "." || n == "..") continue;
          entries.push_back(n);
          struct stat st {};
          // Holds the answer for the entry read last, so it means something only together with the
          // check for exactly one entry. lstat doesn't follow links: a link to a folder is not
          // accepted as the folder.
          folder = ::lstat(ambervane::JoinPath(unpacking, n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        ::closedir(dir);
        if (entries.size() == 1 && folder) {
          std::string target = ambervane::JoinPath(root, name);
          // rename can't replace a folder that has files in it, so the old one goes first. Both
          // paths lie under root, which keeps the move within one folder.
          Export_RemoveAll(target);
          if (::rename(ambervane::JoinPath(unpacking, entries[0]).c_str(), target.c_str()) != 0)
            problem = fmt::format("couldn't move {} into place: {}", target, std::strerror(errno));
          else
            Export_RemoveAll(unpacking);
        } else {
          problem = fmt::format("unexpected archive layout ({})", url);
        }
      } else {
        problem = fmt::format("couldn't read {}", unpacking);
      }
    }
  }
  // Reached after success and after a failed check or unpacking. When checkSum has deleted the
  // archive already, this second removal fails without effect.
  std::remove(archive.c_str());
  return problem;
}

}  // namespace

std::string Toolchain_DownloadURL(ToolchainDownload d) {
  switch (d) {
    case ToolchainDownload::Odin:
      // The version goes in twice, as the release's tag and in the file name. This is a
      // ready-built Linux x64 program, while the other two are source archives of a tag.
      return fmt::format("{}/odin-lang/Odin/releases/download/{}/odin-{}-{}.{}", kHost, kOdinVersion, kOdinVersion,
                         "linux-amd64", "tar.gz");
    case ToolchainDownload::Emsdk:
      return fmt::format("{}/emscripten-core/emsdk/archive/refs/tags/{}.tar.gz", kHost, kEmscriptenVersion);
    case ToolchainDownload::SDLMixer:
      return fmt::format("{}/libsdl-org/SDL_mixer/archive/refs/tags/{}.tar.gz", kHost, kSDLMixerVersion);
  }
  return {};
}

std::string Toolchain_PinnedSha256(ToolchainDownload d) {
  const std::string& pin = g_pins[int(d)];
  // A sum set through Toolchain_SetPinForTest wins over the built-in one for as long as it isn't
  // empty.
  return pin.empty() ? std::string(kBuiltInPins[int(d)]) : pin;
}

void Toolchain_SetPinForTest(ToolchainDownload d, std::string sha256) { g_pins[int(d)] = std::move(sha256); }

// On return exactly one of `problem` and `path` is filled. Unlike fetch, this unpacks straight
// into the version's folder, without a scratch folder or a rename.
OdinInstall installOdin(const std::string& dataDir) {
  OdinInstall r;
  std::string archive = ambervane::JoinPath(dataDir, fmt::format("odin-{}.{}", kOdinVersion, "tar.gz"));
  std::string folder = ambervane::JoinPath(ambervane::JoinPath(dataDir, "odin"), kOdinVersion);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The error code above is not looked at; what counts is whether the folder is there, so one left
  // by an earlier install is fine.
  if (!exists(folder)) {
    r.problem = "Couldn't create " + folder;
    return r;
  }
  std::string url = Toolchain_DownloadURL(ToolchainDownload::Odin);
  r.problem = run({"curl", "-fL", "--silent", "--show-error", "-o", archive, url}, "", true);
  if (!r.problem.empty()) return r;
  r.problem = checkSum(archive, ToolchainDownload::Odin);
  if (r.problem.empty()) r.problem = run({"tar", "-xf", archive, "-C", folder}, "", true);
  if (r.problem.empty()) {
    // The program is searched for rather than expected at a fixed place in the archive. Once found
    // it is made executable, whatever mode it was unpacked with.
    r.path = findOdinBinary(folder);
    if (r.path.empty())
      r.problem = fmt::format("No odin program in the download ({})", folder);
    else
      ::chmod(r.path.c_str(), 0755);
  }
  std::remove(archive.c_str());
  if (!r.problem.empty()) r.path.clear();
  return r;
}

std::string installEmscripten(const std::string& dataDir) {
  std::string root = ambervane::JoinPath(dataDir, "emsdk");
  std::string sdk = ambervane::JoinPath(root, kEmscriptenVersion);
  // The test is for emcc, not for the SDK's folder: an SDK that was unpacked but whose install or
  // activate step failed has the folder without emcc, and is fetched anew. A complete one is
  // skipped, so a repeated call goes on to the mixer.
  if (!exists(Export_EmccPath(sdk))) {
    if (std::string p = fetch(ToolchainDownload::Emsdk, root, kEmscriptenVersion); !p.empty()) return p;
    std::string emsdk = ambervane::JoinPath(sdk, "emsdk");
    // Run from inside the SDK's folder. Install has to come before activate, which selects a
    // version that is already installed.
    if (std::string p = run({emsdk, "install", kEmscriptenVersion}, sdk, false); !p.empty()) return p;
    if (std::string p = run({emsdk, "activate", kEmscriptenVersion}, sdk, false); !p.empty()) return p;
    if (!exists(Export_EmccPath(sdk))) return "emsdk installed, but its emcc isn't where it should be";
  }
  std::string mixer = ambervane::JoinPath(dataDir, "SDL_mixer");
  // One source file stands for the whole tree. The sources are only unpacked here, not built, and
  // their own root keeps their archive and scratch folder apart from the SDK's.
  if (!exists(ambervane::JoinPath(ambervane::JoinPath(mixer, kSDLMixerVersion), "src/SDL_mixer.c")))
    return fetch(ToolchainDownload::SDLMixer, mixer, kSDLMixerVersion);
  return {};
}

std::vector<ToolStatus> Toolchain_Check(std::string_view odinPath, std::string_view olsPath) {
  std::vector<ToolStatus> rows;
  // Chooses between the two notes and drops the path of a tool that isn't ok, so callers may pass
  // whatever the lookup returned.
  auto row = [&](std::string name, bool ok, std::string path, std::string yes, std::string no) {
    rows.push_back({std::move(name), ok, ok ? std::move(path) : std::string(), ok ? std::move(yes) : std::move(no)});
  };
  std::string odin = Toolchain_Odin(odinPath);
  std::string installed = Toolchain_OdinInstallDir().empty() ? "" : findOdinBinary(Toolchain_OdinInstallDir());
  std::string odinMissing = fmt::format(
      "Builds games with scripts. The engine uses Odin {}: Install puts it in the editor's data folder.", kOdinVersion);
  // An Odin found elsewhere than in the editor's install folder gives an ok row with its path, but
  // keeps the note that names the version the engine uses.
  row("Odin compiler", !odin.empty(), odin,
      !installed.empty() && odin == installed ? fmt::format("Odin {}, installed by the editor.", kOdinVersion)
                                              : odinMissing,
      odinMissing);
  ToolLookup engine = Toolchain_EngineDir();
  row("Engine sources", engine.found, engine.path, "The engine games are built from.",
      "Not found at ../zentari_engine or engine/ next to the editor: git clone --recursive "
      "https://example.org/ambervane/zentari_engine.git zentari_engine");
  ProgramLookup clang = Script_FindEditorProgram("clang");
  row("Linker (clang)", clang.found, clang.path, "Odin links games through it.",
      "Install clang with your package manager (e.g. sudo apt install clang, sudo pacman -S clang).");
  std::string player = Toolchain_PrebuiltPlayer(ExportTarget::Linux_x64);
  row("Prebuilt player", !player.empty(), player,
      "Projects without scripts play and export with it, without compiling.",
      "None next to the editor (releases have one): projects without scripts are compiled like the others.");
  // Without the engine sources this row is left out rather than shown as missing, which moves all
  // later rows up by one. Find rows by name, not by index.
  if (engine.found)
    row("Static SDL", Export_StaticSDLBuilt(engine.path, ExportTarget::Linux_x64),
        ambervane::JoinPath(engine.path, "sdl/lib"), "Linked into games: they're one file.",
        "Games need the SDL2 libraries beside them. Build it with the engine's tools/build_sdl_static.sh (CMake).");
  ToolLookup emsdk = Toolchain_EmsdkDir(), mixer = Toolchain_SDLMixerDir();
  // Pushed without the helper because the path is shown even when the row isn't ok: with the SDK
  // found and the mixer missing, ok is false but the SDK's path stays.
  rows.push_back({"Emscripten", emsdk.found && mixer.found, emsdk.found ? emsdk.path : std::string(),
                  emsdk.found && mixer.found
                      ? "Web exports link games with it."
                      : "For web exports: Install below (about 1 GB, once), or the first web export installs it."});
  ProgramLookup git = Script_FindEditorProgram("git");
  row("Git", git.found, git.path, "Version control for your projects (the Git tab).",
      "Optional: version control in the Git tab. Install it from https://git-scm.com or your package manager.");
  ShaderToolsLookup shaders = Toolchain_ShaderTools();
  std::string glslangDir = shaders.tools.glslang;
  size_t slash = glslangDir.find_last_of('/');
  // Shows the folder of the tools rather than one program: "tools/glslang" becomes "tools", and a
  // bare "glslang" becomes ".".
  glslangDir = slash == std::string::npos ? std::string(".") : glslangDir.substr(0, slash);
  row("Shader compiler", shaders.found, glslangDir,
      "Compiles the project's GLSL shaders (glslang and SDL_shadercross).",
      "For your own shaders (the built-in effects need nothing): the engine's tools/build_shader_tools.sh builds "
      "them; releases have them.");
  // Needs both conditions, since the shader tools can be found without the atlas generator.
  row("Font tool", shaders.found && !shaders.tools.msdfAtlasGen.empty(), shaders.tools.msdfAtlasGen,
      "Makes MSDF atlases for fonts set to stay sharp at any size (msdf-atlas-gen).",
      "For fonts set to stay sharp at any size: msdf-atlas-gen, built with the shader tools (the engine's "
      "tools/build_shader_tools.sh); releases have it.");
  ToolLookup api = Toolchain_PluginAPI();
  row("Plugin API", api.found, api.path, "What the project's editor plugins (plugins/) are built against.",
      "The plugin_api sources aren't beside the editor: plugins can't be built.");
  ProgramLookup ffmpeg = Script_FindEditorProgram("ffmpeg");
  row("ffmpeg", ffmpeg.found, ffmpeg.path,
      "Converts sounds to Ogg Vorbis (Convert in a sound's preview, and imports of other formats).",
      "Optional: converting sounds (m4a, aac, opus... to Ogg Vorbis). Install it from https://ffmpeg.org or your "
      "package manager.");
  // An empty setting means looking for a program called ols.
  ProgramLookup ols = Script_FindEditorProgram(olsPath.empty() ? std::string_view("ols") : olsPath);
  row("Odin language server", ols.found, ols.path, "Completion and diagnostics in the code editor.",
      "Optional: completion and diagnostics in the code editor (ols in PATH, or task ols).");
  return rows;
}

}  // namespace ambervane_editor
