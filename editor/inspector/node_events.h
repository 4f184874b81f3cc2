// Node events and listeners in the editor: the events a node offers, the
// connection of an event to a listening script (a handler written at the
// end of its file and a listener record on the node), a new event written
// into a script's struct, and the Events family's update.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"
#include "engine/core/events.h"

namespace ambervane_editor {

// The engine events of a node kind, its own first; read once per kind.
const std::vector<ambervane::NodeEventInfo>& Kind_EngineEvents(ambervane::SceneNodeKind kind);
// The kind builds a record of the engine type named `type`, or one that
// embeds it first, directly or through others ("PhysicsBody" for a
// DynamicBody, "Node" for every kind).
bool Kind_IsEngineType(ambervane::SceneNodeKind kind, std::string_view type);
// The events the catalog lists for a script (or, failing that, a node
// type) of that exact name; empty when neither holds it.
const std::vector<ScriptEventDesc>& Script_Events(const State& s, std::string_view name);

struct EventResult {
  bool ok = false;
  std::string text;  // the console line
};

// Connects the event `event` of node `node` (or of the global `global`) to
// the script of node `target` of the current scene: the handler goes at the
// end of that script (into its code tab, opened when needed and left
// unsaved, when scripts open in the built-in editor; else into the file,
// written atomically) and the listener record on `node`. A script that a
// link takes outside the project is not changed. On failure nothing is
// written or recorded.
EventResult Listener_Connect(State& s, int64_t node, int64_t target, std::string_view event,
                             std::string_view global = {});
EventResult Listener_Attach(State& s, int64_t target);

// What is wrong with the New Event dialog's input; empty when acceptable.
// A name the script's struct already has (a field, or an event added since
// the last build) is refused like one of the catalog's events.
std::string NewEvent_Problem(const State& s);
// Writes the dialog's event into its script's struct, in its code tab or
// its file as Listener_Connect writes a handler.
EventResult NewEvent_Insert(State& s);

// The nodes of the current scene that have a script of their own.
std::vector<int64_t> Listener_Targets(const State& s);

}  // namespace ambervane_editor
