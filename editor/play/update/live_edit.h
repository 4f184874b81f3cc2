// The editor's side of the live channel: commands written to the running
// game, the "@@live " messages it answers with, and the three live messages
// of the Live tab.
#pragma once

#include <span>
#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

// Writes the command and '\n' in one write to the game's input; false when
// the game has no input pipe or the write failed. A command holding a line
// break or a carriage return is refused whole: one command is one line.
bool Live_Send(State& s, std::string_view command);
// One game message: the rest of an "@@live " line.
void Live_Ingest(State& s, std::string_view message);
// A game message longer than the longest line the editor takes arrived cut:
// it can't be read. The console says so once per game, and the Live tab's
// tree column says so while it has no nodes to show.
void Live_TooLarge(State& s);
// What the tree column shows without nodes.
std::string_view Live_NoNodesText(const LiveState& live);
// Forgets everything a game reported.
void Live_Reset(LiveState& live);
// The "set" command for a value typed in the Live tab: the node id and the
// property name must be single words, and line breaks in the text become
// blanks, so a value can never add a command of its own. Empty when the id
// or the name cannot be sent.
std::string Live_SetCommand(std::string_view id, std::string_view name, std::string_view text);

// The frame graph's scale: the larger of 33.4 ms and the longest frame, and
// the height (0..1 of the graph) of the 16.7 ms line, a 60 fps frame.
struct LiveGraph {
  float scale = 33.4f;
  float budget = 0.5f;
};
LiveGraph Live_GraphScale(std::span<const float> times);

}  // namespace ambervane_editor
