// The Plugins tool's part of the editor state (State::plugins).
#pragma once

namespace ambervane_editor {

struct PluginsState {
  // The plugin host's tick is armed (it re-arms itself while plugins/ exists).
  bool tickArmed = false;
};

}  // namespace ambervane_editor
