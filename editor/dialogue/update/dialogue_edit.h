// Dialogue editing: the shown dialogue's nodes, steps and options changed
// through Dialogue_Changed, the Dialogue tab's view through Dialogue_View,
// new dialogues through Dialogue_Created, and a DialogueBox node's settings
// through DialogueBox_Setting_Changed.
#pragma once

#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

// The project dialogue whose path is the Dialogue tab's, or null.
const DialogueDef* Dialogue_Shown(const State& s);
DialogueDef* Dialogue_Shown(State& s);

// Makes a path the shown dialogue: first node selected, no step; nothing
// changes when it is shown already.
void dialogueShow(State& s, std::string_view path);

// The name a new node gets: "Node", else "Node2", "Node3", ... the first
// no node has.
std::string Dialogue_NewNodeName(const ambervane::DialogueData& d);

// Renames the node at `index` and every jump, option and start that named
// it; false (nothing changed) for an empty, unchanged or taken name.
bool Dialogue_RenameNode(ambervane::DialogueData& d, size_t index, std::string_view text);

// Every DialogueBox of every scene that plays the dialogue at `path` and
// starts at the node `from` starts at `to` instead (both byte for byte).
// Returns how many changed.
int64_t Dialogue_RetargetBoxes(Project& p, std::string_view path, std::string_view from, std::string_view to);

}  // namespace ambervane_editor
