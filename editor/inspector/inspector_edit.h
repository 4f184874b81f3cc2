// The inspector's messages: number text, node fields, texts, flags, layers
// and points of the primary selected node. Every stored value is clamped
// here, whatever the widget sent.
#pragma once

#include <optional>

#include "editor/store/update.h"

namespace ambervane_editor {

// The message that sets a number target to a value (for a tool's target,
// the one its registry record makes); none for the empty target.
std::optional<Msg> NumberTarget_Msg(const NumberTarget& target, double value);

// Text typed into a number field: recorded as the field's text whether or
// not it reads as a number, then the message that sets its target to the
// value read and clamped to the field's bounds; none when the text isn't a
// number. The inspector's update hands that message back, and it applies
// at once, in the same update.
std::optional<Msg> NumberEdit_Update(State& s, const Number_Text_Changed& m);

// A script field's value set in the list its target names: the default
// removes the entry. Nothing changes without a primary node (for the node's
// lists) or with an index outside its list.
void ScriptProp_Apply(State& s, const Script_Prop_Changed& m);

// A rename of node `node` of scene `scene`: the merge key of its steps, and
// its label ("Rename <name before>") put together into `out`.
uint64_t Rename_Key(int64_t scene, int64_t node);
void Rename_Label(std::string& out, const char* nameBefore);

}  // namespace ambervane_editor
