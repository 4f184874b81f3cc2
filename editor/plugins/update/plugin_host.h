// The plugin host: the project's plugins/ folder, one plugin per sub-folder,
// built into a shared library by the outside compiler when its sources are
// newer than its last build, loaded into the editor and called through the
// C host table of plugin_api.h. Nothing is built or loaded before the user
// trusts the project (project_trust.h; asked again when what the builds
// read changes).
// Everything runs on the UI thread; a build is a child process the tick polls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/plugins/model/plugin_record.h"
#include "editor/store/update.h"
#include "plugin_api.h"

namespace ambervane_editor {

// What the Plugins tab and the inspector read.
const std::vector<PluginRecord>& Plugins_Records(const State& s);
// The project is not trusted yet, or its builds are refused (the tab says).
bool Plugins_AwaitingTrust(const State& s);

// Stops a running build (killed, then waited for) and unloads every plugin
// of the state. (The shutdown hook closes what the process holds:
// PluginHandles_CloseAll.)
void Plugins_Unload(State& s);

// Where the trust of project folders is kept (ProjectTrust_SetFile).
void Plugins_SetTrustFile(const std::string& path);

// The main view queues the first tick when a plugins folder exists and none
// is armed.
bool Plugins_TickDue(const State& s);

// The library a build of a plugin writes (build/plugins/KEY/DIR-N.so under
// the editor's working folder).
std::string Plugins_LibraryPath(const std::string& projectFolder, const std::string& dir, int64_t build);

// Opens one built library and copies what its entry returns into the record,
// or fails it with the message the Plugins tab shows; used by the tick after
// a build and by tests.
void Plugins_Load(State& s, PluginRecord& r, const std::string& library);

// One plugin inspector's rows for the node, called while the inspector is
// built: the host is read-only meanwhile (writes are refused with one
// warning on the console).
struct PluginRowsEntry {
  int64_t plugin = 0, inspector = 0;
  std::string pluginName;
  std::vector<AmbervaneInspectorRow> rows;  // valid until the frame ends
};
std::vector<PluginRowsEntry> Plugins_InspectorRows(const State& s, int64_t node);

// Offers a file being imported to the loaded plugins' importers, first
// plugin and first matching extension winning. True when one took it (its
// result, a success or a failure, is on the console); false leaves the file
// to the editor's own importers.
bool Plugins_OfferImport(State& s, const std::string& path);

// The host table the plugins are given and the state its procedures act on
// (tests call host procedures through it).
AmbervaneHost* Plugins_Host(State* s);

}  // namespace ambervane_editor
