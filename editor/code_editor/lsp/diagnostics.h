// The diagnostics overlay of one document: the server's diagnostics in
// buffer positions, in position order, rebuilt only when the server
// published again (or the server, the document or the whole text changed)
// and moved with the user's edits in between; the queries on it (at a
// position, next and previous) and the tooltip's lines; the problems list
// of every document the server reported on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/lsp/client.h"

namespace code_editor::lsp {

struct Diag {
  Byte_Pos start, end;
  int severity = 1;
  std::string message;
  std::string source;
  bool unnecessary = false;
  bool deprecated = false;
  Range lsp_range;
};

struct Diag_Overlay {
  std::vector<Diag> entries;  // ascending start
  int seq = -1;               // the client's diagnostics_seq it was built from
  int crashes = 0;            // the supervisor's crash count then
  std::string key;
  bool stale = false;  // the whole text was replaced: rebuild without reuse
};

// Rebuilds when needed (see the header comment); empty when support is off.
// `text_version`: the version the server knows the shown text by, or will
// once the changes not sent yet reach it (-1: unknown). Diagnostics
// published for an older version are about other text: the entries, moved
// with the edits since, stay until the server publishes about this one.
void Diag_Overlay_Refresh(Diag_Overlay& o, const Client& c, bool lsp_enabled, std::string_view doc_key, int crashes,
                          const std::vector<std::string>& lines, int text_version = -1);
void Diag_Overlay_Map(Diag_Overlay& o, const Text_Change& change);

// Entries at a position (whole_line: touching the line), errors first.
std::vector<const Diag*> Diag_At(const Diag_Overlay& o, const std::vector<std::string>& lines, Byte_Pos p,
                                 bool whole_line);
// Index of the next (dir > 0) or previous diagnostic from the caret,
// wrapping around; -1 when there is none.
int Diag_Next(const Diag_Overlay& o, Byte_Pos caret, int dir);

struct Tip_Line {
  std::string text;
  int severity = 0;  // 0 for a separator line
  bool first = false;
};
inline constexpr size_t kMaxTipLines = 400;
const char* Diag_SeverityWord(int severity);
std::vector<Tip_Line> Diag_TooltipLines(const std::vector<const Diag*>& diags, int visible_cols, int* widest = nullptr);
std::vector<std::string> wrap_text(std::string_view text, int columns);

struct Problem {
  std::string key;
  bool in_document = false;
  int line = 0;
  int column = 0;  // byte column in the own document, UTF-16 elsewhere
  int severity = 1;
  std::string message;
};
std::vector<Problem> Problems_Build(const Diag_Overlay& own, const Client& c, bool lsp_enabled,
                                    std::string_view doc_key);

}  // namespace code_editor::lsp
