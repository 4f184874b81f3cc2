// The editor's update: the application hook that the UI framework calls for
// every message. It normalises the selection, snapshots what the message may
// change, hands the message to applyMsg (dispatch.cpp), keeps the editors'
// selections in step and records an undo step when something changed.
#pragma once

#include "editor/core/msg.h"
#include "editor/core/state.h"
#include "orvel/core/command.h"

namespace ambervane_editor {

using Command = orvel::Command<Msg>;

Command update(State& s, const Msg& m);

// Offers the message to the tool handlers, then handles the rest itself.
Command applyMsg(State& s, const Msg& m);

// The menu and keymap actions.
Command handleAction(State& s, Action a);
// Starts renaming the node in the scene tree (it becomes primary).
void startRename(State& s, int64_t index);
// Exports the project to the targets (one bit per export target).
Command Export_Start(State& s, ExportTargetSet targets);
// The open-file dialog of Import Asset: many files, starting in the
// settings' import folder, delivering Asset_Import_Result.
Command importDialog(const State& s);

// Saves the project; false (with the reason on the console) when it failed.
bool Session_Save(State& s);

}  // namespace ambervane_editor
