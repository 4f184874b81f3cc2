// What the inspector shows: the last thing the user chose, one of the
// primary node, a UI theme, a physics material, a data resource or a
// tool's own thing (the Mixer's bus, the Animation tool's atlas). Each
// editor keeps its own selection as well (the theme it edits, the bus its
// tab opened); the inspector shows the subject while that editor's
// selection still names it, and the primary node once it no longer does.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace ambervane_editor {

// The primary node (or the note that there is none): the subject until
// something else is chosen.
struct NodeSubject {};
struct ThemeSubject {
  int64_t index = -1;
};
struct MaterialSubject {
  int64_t index = -1;
};
struct DataSubject {
  int64_t index = -1;
};
// A tool's own thing, named by the tool's key (its folder's name) so that
// the store names no tool's types: the index or the path of what it shows.
struct ToolSubject {
  std::string tool;
  int64_t index = -1;
  std::string path;
};

using InspectorSubject = std::variant<NodeSubject, ThemeSubject, MaterialSubject, DataSubject, ToolSubject>;

struct State;

// The user chose `subject`: the inspector shows it from now on. A theme, a
// material or a data resource is opened in its editor as well (its
// selection); a tool sets its own selection before choosing its thing.
void Inspector_Show(State& s, InspectorSubject subject);

}  // namespace ambervane_editor
