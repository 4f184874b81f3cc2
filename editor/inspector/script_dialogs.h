// Attaching scripts to nodes and the New Script and New Data Resource
// dialogs' messages: the Scripts family's cases other than field values,
// and the NodeScripts family (further scripts).
#pragma once

#include "editor/store/state.h"
#include "editor/store/msg.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// "(None)" or empty removes the primary script (promoting the first further
// one); another name becomes the primary script with no values.
void Node_ScriptChanged(State& s, const std::string& script);
// The Scripts family's messages that are not the dialogs'.
template <class T>
concept ScriptsNotDialog =
    MsgOneOf<T, Script_Prop_Changed, Node_Script_Changed, Script_Open_File, Editor_Process_Check>;
// The dialogs' messages; false for any other message of the family.
bool ScriptDialogs_Update(State& s, const ScriptsFamily& m, Command& out);
// The data types the catalog names, in catalog order.
std::vector<std::string> Script_DataTypes(const State& s);

}  // namespace ambervane_editor
