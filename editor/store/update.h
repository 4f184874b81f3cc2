// The editor's update: the application hook that the UI framework calls for
// every message. It normalises the selection, snapshots what the message may
// change, hands the message to applyMsg (dispatch.cpp), keeps the editors'
// selections in step and records an undo step when something changed.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/command.h"

namespace ambervane_editor {

using Command = orvel::Command<Msg>;

Command update(State& s, const Msg& m);

// Whether a rename of the primary node (not a body) takes the update's own
// way for it (on unless turned off): tests compare it with the general way,
// which every message can take.
void Update_SetFieldEditPath(bool on);

// A test driver's look at the Actions that arrive (from a shortcut or a menu
// item): the observer hears each one first, and one it answers true for is
// taken by it and not run. Null for none.
void Update_SetActionObserver(bool (*observer)(Action));

// Offers the message to the tool handlers, then handles the rest itself.
Command applyMsg(State& s, const Msg& m);

}  // namespace ambervane_editor
