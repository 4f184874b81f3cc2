// The Mixer tab's part of the editor state (State::mixer).
#pragma once

#include <cstdint>
#include <string>

namespace ambervane_editor {

// The Mixer tab and the bus effects inspector: the bus whose effects the
// inspector shows (-1: none), the text last typed into a bus's name field
// (kept while the name is refused, so the field shows what was typed), and
// a count of added buses: when it changes, the strip row jumps to its end
// on its next frame. The typed text is dropped once the bus no longer has
// the name it had after the typing (undo, redo, another project): the
// field then shows the bus's name.
struct BusRename {
  int64_t bus = 0;
  std::string text;
  std::string name;  // the bus's name once the typed text was handled
};
struct MixerState {
  int64_t bus = -1;
  BusRename rename;
  int64_t added = 0;
};

}  // namespace ambervane_editor
