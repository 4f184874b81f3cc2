// Tool lookups and the sound-device list of the Settings dialog, kept
// between frames.
#include "editor/settings_dialog/settings_tools.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>

#include "editor/build_run/toolchain.h"
#include "editor/project/outside_editor.h"

namespace ambervane_editor {

namespace {

// Finds the outside programs and sound outputs the dialog lists, and keeps both results in one
// static cache between frames. A tool search runs when PATH or one of four configured paths
// differs from the cached key, or after a refresh. The device list has no key and is renewed only
// by a refresh. Both getters return references into the cache, so a later lookup changes what an
// earlier caller sees.
struct Cache {
  std::string key;
  bool valid = false;
  std::vector<ToolCheck> checks;
  bool devicesValid = false;
  std::vector<std::string> devices;
  int64_t lookups = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

// stat follows symbolic links, so a link to a regular file counts, while a folder or a missing
// path does not.
bool isFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ToolCheck check(std::string name, std::string_view configured, std::string_view fallback, std::string forWhat,
                std::string howToGet) {
  ToolCheck t;
  t.name = std::move(name);
  // A configured path replaces the usual name entirely: when it leads nowhere the tool is missing,
  // even if the usual name is in PATH.
  std::string_view look = configured.empty() ? fallback : configured;
  ProgramLookup p = Script_FindEditorProgram(look);
  t.found = p.found;
  if (p.found) t.location = p.path;
  t.note = p.found ? std::move(forWhat) : std::move(howToGet);
  return t;
}

std::vector<ToolCheck> lookUp(const Settings& st) {
  std::vector<ToolCheck> out;
  ToolCheck odin = check("Odin compiler", st.odin_path.view(), "odin", "Builds the game's scripts for Play and Export.",
                         "Not found: set its path below, put odin in PATH or install it with the button below.");
  // The installed copy stands in only when no path is configured, so a mistyped path shows as
  // missing and is not hidden by another compiler.
  if (!odin.found && st.odin_path.view().empty()) {
    std::string data = Toolchain_DataDir();
    std::string installed = data + "/odin/" + kOdinVersion + "/odin";
    // An empty data folder would turn the path into one starting at the root, "/odin/...", so it
    // is ruled out first.
    if (!data.empty() && isFile(installed)) {
      odin.found = true;
      odin.location = installed;
      odin.note = "Builds the game's scripts for Play and Export (the installed copy).";
    }
  }
  out.push_back(std::move(odin));
  out.push_back(check("C linker", "", "cc", "Links the built game (Odin calls it).",
                      "Not found: install a C compiler (Debian: apt install build-essential)."));
  out.push_back(check("Odin language server", st.ols_path.view(), "ols",
                      "Completion and diagnostics in the code editor.",
                      "Not found: the code editor works without completion and diagnostics."));
  out.push_back(check("Git", "", "git", "The Git tab's history, commits and diffs.",
                      "Not found: install git to use the Git tab."));
  out.push_back(check("FFmpeg", "", "ffmpeg", "Converts imported sounds to Ogg Vorbis.",
                      "Not found: sounds in other formats than Ogg, WAV and FLAC can't be imported."));
  out.push_back(check("LDtk", st.ldtk_path.view(), "ldtk", "Open in LDtk on level nodes.",
                      "Not found: set the LDtk program on the Editor tab."));
  out.push_back(check("Aseprite", st.aseprite_path.view(), "aseprite", "Open in Aseprite on .aseprite files.",
                      "Not found: set the Aseprite program on the Editor tab."));
  out.push_back(check("Emscripten", "", "emcc", "Builds web exports.",
                      "Not found: install it with the button below, or the first web export does."));
  return out;
}

}  // namespace

const std::vector<ToolCheck>& SettingsTools_Check(const Settings& st) {
  Cache& c = cache();
  const char* path = std::getenv("PATH");
  std::string key = path ? path : "";
  // Each path that lookUp passes to a check must be part of the key, or editing it would leave the
  // old answer on show.
  for (const FixedText* t : {&st.odin_path, &st.ols_path, &st.ldtk_path, &st.aseprite_path}) {
    key += '\n';
    key += t->view();
  }
  // A program installed into a folder already in PATH leaves the key unchanged, so it shows up
  // only after a refresh.
  if (!c.valid || key != c.key) {
    c.checks = lookUp(st);
    c.key = std::move(key);
    c.valid = true;
    ++c.lookups;
  }
  return c.checks;
}

const std::vector<std::string>& SettingsTools_AudioDevices() {
  Cache& c = cache();
  if (c.devicesValid) return c.devices;
  c.devicesValid = true;
  c.devices.clear();
  ++c.lookups;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return c.devices;
  int n = SDL_GetNumAudioDevices(0);
  // SDL gives a negative count when it can't list the devices, and the loop then adds nothing; at
  // most 256 names are kept.
  for (int i = 0; i < n && i < 256; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    c.devices.push_back(Settings_CleanText(name ? name : ""));
  }
  return c.devices;
}

void SettingsTools_Refresh() {
  cache().valid = false;
  cache().devicesValid = false;
}

int64_t SettingsTools_Lookups() { return cache().lookups; }

}  // namespace ambervane_editor
