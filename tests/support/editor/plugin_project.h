// A project folder for plugin tests: the fake compiler first on PATH, its own
// trust file, plugins copied from the fixtures, and ticks until no build runs.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "editor/plugins/update/plugin_host.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/run.h"

namespace plugin_test {

namespace fs = std::filesystem;
using namespace ambervane_editor;

// A project folder with the fake compiler first on PATH and its own trust
// file; plugins are copied from the fixtures.
struct PluginProject {
  test_support::Temp_Dir dir{"ambervane-plugins"};
  State s = core_test::makeState();
  std::string oldPath = getenv("PATH");
  PluginProject() {
    s.project.folder = (dir.path / "game").string();
    fs::create_directories(dir.path / "game/plugins");
    setenv("PATH",
           (fs::path(test_support::built_program("fake_odin/odin")).parent_path().string() + ":" + oldPath).c_str(), 1);
    Plugins_SetTrustFile((dir.path / "trust.txt").string());
    fs::current_path(dir.path);  // build/plugins goes under the working folder
  }
  ~PluginProject() {
    Plugins_Unload(s);
    setenv("PATH", oldPath.c_str(), 1);
  }
  void add(const std::string& fixture) {
    fs::copy(test_support::source_path("tests/fixtures/plugins/" + fixture), dir.path / "game/plugins" / fixture,
             fs::copy_options::recursive);
  }
  void tick() { core_test::send(s, Plugins_Tick{}); }
  // Ticks until no build runs (at most 60 s).
  void settle() {
    for (int i = 0; i < 600; ++i) {
      tick();
      bool building = false;
      for (const PluginRecord& r : Plugins_Records(s)) building |= r.status == PluginStatus::Building;
      if (!building && i > 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  const PluginRecord* find(const std::string& folder) {
    for (const PluginRecord& r : Plugins_Records(s))
      if (r.folder == folder) return &r;
    return nullptr;
  }
};

inline bool haveCompiler() {
  return test_support::on_path("g++") && fs::exists(test_support::built_program("fake_odin/odin"));
}

}  // namespace plugin_test
