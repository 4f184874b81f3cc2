// Visual columns of long lines without walking them from their start: the
// line cut into pieces of a few kilobytes, each remembering the visual column
// it starts at, so that a column costs a search and a walk of one piece, and
// an edit re-measures the pieces it touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "code_editor/buffer.h"

namespace code_editor {

// Lines shorter than this are walked from their start: an index would cost
// more than it saves.
inline constexpr int64_t kIndexedLineBytes = 16 * 1024;

// The visual column after the character at byte i, which starts at visual
// column v (tabs to the next stop of max(tab_width, 1), wide characters 2,
// marks 0; an invalid byte is one character of one cell); *len is the
// character's byte length.
int64_t column_step(std::string_view s, size_t i, int64_t v, int64_t tab_width, size_t* len);

// One piece: where it starts (a byte that starts a character however the
// text before it reads), the visual column there, and how it moves a
// column: by `lead` cells without a tab, else to the tab stop after
// column + lead and `rest` cells on from that stop.
struct Column_Piece {
  int64_t start = 0, col = 0;
  int64_t lead = 0, rest = 0;
  bool tab = false;
  bool dirty = false;  // an edit touched it: measured again before use
};

struct Line_Columns {
  int64_t line = -1;
  int64_t bytes = 0, width = 0;
  std::vector<Column_Piece> pieces;
};

// The indexes of the long lines asked about, following the buffer's
// splices; kept beside the editor and rebuilt whole when the tab width
// changes or the splices were not all held.
struct Column_Cache {
  // Held by pointer, so that an index a walk holds stays where it is while
  // other lines are looked up.
  std::vector<std::unique_ptr<Line_Columns>> lines;
  int64_t splices_read = 0;
  int64_t tab_width = -1;
  // Bytes walked to build and mend indexes, counted so that tests can bound it.
  int64_t indexed_bytes = 0;
};

// The index of a long line of `b` (nullptr for a line shorter than
// kIndexedLineBytes or outside the buffer), built or mended as needed.
const Line_Columns* column_cache_line(Column_Cache& c, const Buffer& b, int64_t line, int64_t tab_width);

// Where a walk to byte `col` of an indexed line may start: the start of the
// piece holding it, and the visual column there.
struct Column_Start {
  size_t at = 0;
  int64_t col = 0;
};
Column_Start line_columns_before_byte(const Line_Columns& lc, int64_t col);
// The start of the last piece whose visual column is at most `visual`.
Column_Start line_columns_before_visual(const Line_Columns& lc, int64_t visual);

}  // namespace code_editor
