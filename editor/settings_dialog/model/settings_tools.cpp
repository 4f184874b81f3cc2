// Tool lookups and the sound-device list of the Settings dialog, kept
// between frames.
#include "editor/settings_dialog/model/settings_tools.h"

#include <SDL.h>

#include <cstdlib>

#include "editor/build_run/toolchain.h"
#include "editor/build_run/toolchain_install.h"

namespace ambervane_editor {

namespace {

// Answers the dialog's questions about tools and sound devices from one cache that lives as long
// as the program, so drawing a frame does not search again. The tool list is tied to a key made of
// PATH and two configured paths, while the device list stays until a refresh. Both getters return
// references into the cache, whose contents a later lookup replaces.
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

// The same checks as export's: one list of the outside tools, whichever
// place shows it.
std::vector<ToolCheck> lookUp(const Settings& st) {
  std::vector<ToolCheck> out;
  for (ToolStatus& t : Toolchain_Check(st.odin_path.view(), st.ols_path.view()))
    out.push_back({std::move(t.name), t.ok, std::move(t.path), std::move(t.note)});
  return out;
}

}  // namespace

const std::vector<ToolCheck>& SettingsTools_Check(const Settings& st) {
  Cache& c = cache();
  const char* path = std::getenv("PATH");
  std::string key = path ? path : "";
  for (const FixedText* t : {&st.odin_path, &st.ols_path}) {
    // The line break keeps neighbouring parts apart: "ab" and "" would otherwise give the same key
    // as "a" and "b".
    key += '\n';
    key += t->view();
  }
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
  // Set before the listing, so a failed audio start is remembered too and not retried each frame.
  c.devicesValid = true;
  c.devices.clear();
  ++c.lookups;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return c.devices;
  int n = SDL_GetNumAudioDevices(0);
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
