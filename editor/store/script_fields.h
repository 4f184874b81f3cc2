// Fields written into the script open in a code tab: a node dropped from the
// scene tree onto a script becomes an exported field that points to it.
// Defined on the tools floor (session/script_fields.cpp), where the open
// scripts are reached (store/open_scripts.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

struct NodeFieldResult {
  bool ok = false;
  std::string text;  // the console report
};

// Puts `piece` (whole lines) into the code tab of `path` directly above
// `closeLine`, the struct's closing brace found in `text` (the tab's text),
// after the comma the struct's last field lacks; the caret goes to line
// `caretLine` (from 0). False when the tab refused the lines (a comma
// already put in stays). The tab is left modified and unsaved.
bool CodeTab_InsertField(const std::string& path, std::string_view text, int64_t closeLine, std::string_view piece,
                         int64_t caretLine);

// Adds a field for node `node` of the current scene to the script struct of
// the code tab in front: a pointer to the node's engine type whose default
// is its path from the node that runs the script. Written into the tab's
// buffer (not saved); the caret goes to the new line.
NodeFieldResult NodeField_Insert(const State& s, int64_t node);

}  // namespace ambervane_editor
