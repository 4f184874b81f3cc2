// The host table's procedures: what a plugin may read and change of the
// open scene, the selection and the assets, acting on the state the last
// call into plugin code set. Calls made while the inspector is built are
// read-only: a write is refused, and the first refused write of such a call
// leaves a warning for the console, naming the plugin and the procedure,
// unless that same warning was already given (the rows are drawn every
// frame, and one warning says it).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "editor/store/state.h"
#include "plugin_api.h"

namespace ambervane_editor {

struct PluginCallScope {
  // `plugin` names the caller in the warnings of a read-only call.
  PluginCallScope(State& s, bool readOnly, std::string_view plugin = {});
  ~PluginCallScope();
  PluginCallScope(const PluginCallScope&) = delete;
  PluginCallScope& operator=(const PluginCallScope&) = delete;
};

AmbervaneHost* PluginHost_Table();

// Calls f(host table) with s as the host's current state.
template <class F>
auto PluginHost_Call(State& s, bool readOnly, F&& f) {
  PluginCallScope scope(s, readOnly);
  return f(PluginHost_Table());
}
// The same, read-only, for the named plugin's inspector rows.
template <class F>
auto PluginHost_CallDrawing(State& s, std::string_view plugin, F&& f) {
  PluginCallScope scope(s, true, plugin);
  return f(PluginHost_Table());
}
// Forgets the refusals already warned about, so a plugin's next build is
// warned about again.
void PluginHost_ForgetRefusals();

// Writes the warnings left by read-only calls to the console.
void PluginHost_FlushWarnings(State& s);

// Node properties as text (the host's getProperty and setProperty).
bool PluginHost_GetProperty(const State& s, int64_t node, std::string_view name, std::string& out);
bool PluginHost_SetProperty(State& s, int64_t node, std::string_view name, std::string_view value);

// A float as the host writes it: shortest, plain decimal for exponents -4..5,
// else with an exponent of a sign and at least two digits (1e+06).
std::string PluginHost_Number(float v);

}  // namespace ambervane_editor
