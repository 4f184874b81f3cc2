// A plugin of the project's plugins/ folder as the Plugins tab, the
// inspector and the menus see it: its status, its last error, its builds
// and what its loaded library handed back (copied out of the library's
// memory; the procedures stay valid while its library is open).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_api.h"

namespace ambervane_editor {

enum class PluginStatus : int64_t { Waiting, Building, Loaded, Failed };

struct PluginCommandCopy {
  std::string name, description;
  void (*run)(AmbervaneHost*) = nullptr;
};
struct PluginImporterCopy {
  std::vector<std::string> extensions;  // without the leading '.', lower case
  std::string description;
  AmbervaneImported (*importFile)(AmbervaneHost*, AmbervaneString) = nullptr;
};
struct PluginInspectorCopy {
  std::vector<std::string> targets;
  AmbervaneSlice (*rows)(AmbervaneHost*, int64_t) = nullptr;
  void (*changed)(AmbervaneHost*, int64_t, AmbervaneString, AmbervaneString) = nullptr;
};

struct PluginRecord {
  std::string folder;  // the sub-folder of plugins/: the record's key
  std::string name;
  std::string description;
  PluginStatus status = PluginStatus::Waiting;
  // The last failure, or why it waits. A plugin that fails to rebuild keeps
  // the build it had loaded: it stays Loaded, with the failure here.
  std::string error;
  int64_t builtTime = 0;
  // Its open library's id in the plugin handles (plugin_handles.h), 0 when
  // none is open.
  int64_t library = 0;
  int64_t builds = 0;
  int64_t loadedBuild = 0;  // the build whose library is loaded, 0 when none
  std::vector<PluginCommandCopy> commands;
  std::vector<PluginImporterCopy> importers;
  std::vector<PluginInspectorCopy> inspectors;
};

}  // namespace ambervane_editor
