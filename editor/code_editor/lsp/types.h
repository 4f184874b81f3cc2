// The records the language-server client exchanges with the server and keeps
// from its answers: positions, ranges, diagnostics, completion items,
// signatures, locations and code actions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace code_editor::lsp {

// Positions exchanged with the server count UTF-16 code units in the line.
struct Position {
  int line = 0;
  int character = 0;
  friend bool operator==(const Position&, const Position&) = default;
  friend auto operator<=>(const Position&, const Position&) = default;
};

struct Range {
  Position start, end;
  friend bool operator==(const Range&, const Range&) = default;
};

// The kind of a request in flight; the numbers are the order the answers'
// stores are listed in.
enum class RequestKind : uint8_t {
  Initialize = 0,
  Completion = 1,
  Signature_Help = 2,
  Hover = 3,
  Code_Action = 4,
  Definition = 5,
  References = 6,
};

struct Diagnostic {
  Range range;
  int severity = 1;  // 1 error, 2 warning, 3 information, 4 hint
  std::string message;
  std::string source;
  bool unnecessary = false;
  bool deprecated = false;
};

struct Text_Edit {
  Range range;
  std::string new_text;
};

struct Completion_Item {
  std::string label{};
  int kind = 0;
  std::string detail{};
  std::string insert_text{};
  std::string filter_text{};
  bool has_edit = false;
  Range edit_range{};
  bool is_snippet = false;
  std::string documentation{};
  bool doc_markdown = false;
  std::string command{};
  std::vector<Text_Edit> additional_edits{};
};

struct Signature {
  std::string label;
  std::vector<std::string> parameters;
  int active_parameter = -1;
};

struct Location_Item {
  std::string uri;  // as received
  std::string key;  // uri_key of it
  Range range;
};

struct Document_Edit {
  std::string key;  // uri_key of the document
  Range range;
  std::string new_text;
};

struct Code_Action {
  std::string title;
  std::string kind;
  bool is_preferred = false;
  std::vector<Document_Edit> edits;
};

// One edit made to a document, as the editor's change log records it: byte
// positions before (start, end) and after (new_end) the change, the UTF-16
// columns of start and end on their lines before it, and the inserted text.
struct Byte_Pos {
  int line = 0;
  int col = 0;  // byte column
  friend bool operator==(const Byte_Pos&, const Byte_Pos&) = default;
  friend auto operator<=>(const Byte_Pos&, const Byte_Pos&) = default;
};

struct Text_Change {
  Byte_Pos start, end, new_end;
  int start_utf16 = 0;
  int end_utf16 = 0;
  std::string text;
};

}  // namespace code_editor::lsp
