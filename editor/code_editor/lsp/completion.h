// Completion: the word being completed, matching the server's candidates
// against the typed prefix (prefix matches first, then subsequences, each in
// the server's order), moving in the list, and what accepting a candidate
// changes in the document.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/lsp/types.h"

namespace code_editor::lsp {

// ASCII letters, digits, '_' and every byte of 0x80 or more.
bool Lsp_IsIdentByte(unsigned char c);
// Start column of the identifier run ending at col (clamped to the line).
int word_start_before(std::string_view line, int col);
// 2 prefix match (ignoring case by Unicode simple folding), 1 subsequence
// match with the same first letter (ASCII case ignored), 0 none.
int completion_match(std::string_view text, std::string_view prefix);

struct Completion_Popup {
  bool active = false;
  bool waiting = false;
  int seen_seq = 0;
  Byte_Pos anchor;
  std::vector<int> filtered;
  int selected = 0;
  int top = 0;
  Byte_Pos last_caret{-1, -1};
  uint64_t last_version = ~uint64_t(0);
  int request_len = 0;
  bool shown() const { return active && !filtered.empty(); }
};

// The text between the anchor and the caret when it is a valid prefix (one
// cursor, same line, at or after the anchor, identifier bytes only).
bool completion_prefix(const std::vector<std::string>& lines, const Completion_Popup& p, Byte_Pos caret, int cursors,
                       std::string* prefix);
// Rebuilds the filtered list for the prefix, keeping the selected label.
void completion_refilter(Completion_Popup& p, const std::vector<Completion_Item>& items, std::string_view prefix,
                         int rows);
void completion_move(Completion_Popup& p, int delta, int rows);
void completion_close(Completion_Popup& p);

// What accepting an item does, in byte positions of the document.
struct Byte_Edit {
  Byte_Pos start, end;
  std::string text;
};
struct Accept_Plan {
  Byte_Pos replace_start, replace_end;  // the typed word (or the item's edit start) to the caret
  std::string text;                     // insert text, or the label
  bool snippet = false;
  std::vector<Byte_Edit> before;  // additional edits before the word, last first
  std::vector<Byte_Edit> after;   // additional edits after it, last first
  bool trigger_signature_help = false;
};
Byte_Pos Lsp_ToBytePos(const std::vector<std::string>& lines, Position p);
Accept_Plan completion_accept_plan(const Completion_Item& item, const std::vector<std::string>& lines, Byte_Pos anchor,
                                   Byte_Pos caret);

}  // namespace code_editor::lsp
