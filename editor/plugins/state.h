// The Plugins tool's part of the editor state (State::plugins): the plugins
// of the open project's plugins/ folder and the host's build cycle. The
// libraries and the build child they name are the process's
// (model/plugin_handles.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/plugins/model/plugin_record.h"

namespace ambervane_editor {

struct PluginsState {
  // The plugin host's tick is armed (it re-arms itself while plugins/ exists).
  bool tickArmed = false;
  std::vector<PluginRecord> records;  // one per sub-folder of plugins/, in the order they were found
  std::string folder;                 // absolute project folder the records belong to
  int64_t building = -1;              // the record whose build runs, -1 when none
  std::string output;                 // what the running build has printed so far
  // The project is not trusted yet, or its builds are refused (the tab says).
  bool awaitingTrust = false;
};

}  // namespace ambervane_editor
