// A plain document of lines with the change log the synchronisation reads:
// the tests, the benchmarks and the test servers use it where no code editor
// buffer exists. Positions are (line, byte column); the conversion to the
// server's UTF-16 columns lives here too.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/lsp/types.h"

namespace code_editor::lsp {

// UTF-16 code units of the first `byte_col` bytes of a UTF-8 line (a byte
// column inside a character counts up to that character's start).
int Utf16_Column(std::string_view line, int byte_col);
// The byte column of a UTF-16 column (clamped to the line's end; a column
// inside a surrogate pair lands after the character).
int Byte_Column(std::string_view line, int utf16_col);

// Line ends become LF: a CR before an LF or at the very end is dropped and a
// lone CR inside becomes an LF, as the server counts lines.
std::string Text_DropCarriageReturns(std::string_view text);

// Lines joined by LF: the whole text the server gets.
std::string Lines_Join(const std::vector<std::string>& lines);

struct Text_Doc {
  std::vector<std::string> lines{std::string()};
  uint64_t version = 0;
  std::vector<Text_Change> changes;  // since the last take_changes
  bool overflowed = false;

  void set_text(std::string_view text);  // a load: the log overflows
  std::string text() const;
  // Replaces [a, b) with text (CRs dropped) and logs the change; returns the
  // end of the inserted text.
  Byte_Pos replace(Byte_Pos a, Byte_Pos b, std::string_view text);
  // The server's side: a change given in UTF-16 positions (no log entry).
  void apply_utf16(const Range& range, std::string_view text);
  Byte_Pos clamp(Byte_Pos p) const;
};

// Where a position ends up after a change: before the change it stays,
// inside the replaced range it goes to the end of the new text, after it on
// the same line it shifts by the line's change in length, on a later line by
// the change in line count.
Byte_Pos Lsp_MapPosition(Byte_Pos p, const Text_Change& change);

}  // namespace code_editor::lsp
