// Snippets of completion items: the subset of the snippet syntax servers
// send (tab stops, nested placeholders, choices, variables, escapes)
// expanded to text with numbered stops, re-indented like the line they go
// into, and placed in the document; the run that Tab and Shift+Tab walk.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/lsp/types.h"

namespace code_editor::lsp {

struct Tab_Stop {
  int index = 0;
  int start = 0;  // byte offsets into the expanded text
  int end = 0;
};

struct Parsed_Snippet {
  std::string text;
  std::vector<Tab_Stop> stops;  // in order of first occurrence; a number once
};

Parsed_Snippet parse_snippet(std::string_view text);
// Adds the insertion line's indentation after every line feed.
Parsed_Snippet reindent_snippet(Parsed_Snippet s, std::string_view indentation);
// The spaces and tabs starting the line, within its first `col` bytes.
std::string snippet_indentation(std::string_view line, int col);

struct Snippet_Stop {
  int index = 0;
  Byte_Pos start, end;
};
struct Snippet_Run {
  bool active = false;
  std::vector<Snippet_Stop> stops;  // numbered stops ascending, then the final stop
  int stop_index = 0;
};

// Places the stops of a snippet inserted at `at`: stops 1 to 99 ascending,
// then the final position (stop 0's start, else the end of the text). The
// run is active only when there is a numbered stop.
Snippet_Run snippet_place(const Parsed_Snippet& s, Byte_Pos at);
// Tab (+1) or Shift+Tab (-1): the new current stop; the run ends on the
// final stop.
const Snippet_Stop* snippet_move(Snippet_Run& run, int delta);
// The run ends when the caret leaves the current stop or there are several
// cursors.
void snippet_check_end(Snippet_Run& run, Byte_Pos caret, int cursors);
// Moves the stops with one edit; a stop's start equal to the edit's start
// stays, so typing over a selected placeholder keeps covering it.
void snippet_map(Snippet_Run& run, const Text_Change& change);

}  // namespace code_editor::lsp
