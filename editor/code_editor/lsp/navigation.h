// Navigation and the other answers the editor acts on: the back/forward
// history of jumps, the references list (own document first), the lines of
// a document for previews, the edits a code action makes to the document
// (applied as one undo step), and the active parameter of a signature.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/lsp/client.h"
#include "code_editor/lsp/completion.h"

namespace code_editor::lsp {

struct Nav_Entry {
  std::string path;  // document key
  int line = 0;
  int col = 0;  // UTF-16
  friend bool operator==(const Nav_Entry&, const Nav_Entry&) = default;
};

struct Nav_History {
  std::vector<Nav_Entry> entries;
  size_t index = 0;  // entries.size() at the tip
};
// Before a recorded jump: drops the forward entries and appends where we were.
void Nav_Record(Nav_History& h, Nav_Entry current);
// The entry to go to, or false (Back at the tip first appends the current
// position so Forward can return to it).
bool Nav_Back(Nav_History& h, const Nav_Entry& current, Nav_Entry* to);
bool Nav_Forward(Nav_History& h, Nav_Entry* to);

// A document's lines: the given own lines when the key is the own document's,
// else those of another editor that has it open (its edited text, through
// the host's hook), else the file read from disk (at most
// kMaxPreviewFileBytes; CRs at line ends dropped); empty when it cannot be
// read.
inline constexpr size_t kMaxPreviewFileBytes = size_t(32) << 20;
std::vector<std::string> document_lines(std::string_view key, std::string_view own_key,
                                        const std::vector<std::string>& own_lines);
// The host's hook: the lines of the editor that has the document of this key
// (a resolved path) open; false when none has. Null: no other editors.
using Open_Document_Lines = bool (*)(std::string_view key, std::vector<std::string>* lines);
void Nav_SetOpenDocumentLines(Open_Document_Lines hook);

struct Ref_Item {
  std::string path;
  int line = 0;
  int col = 0;  // UTF-16
  std::string preview;
};
std::vector<Ref_Item> References_Build(const std::vector<Location_Item>& locations, std::string_view own_key,
                                       const std::vector<std::string>& own_lines);
// "REFERENCES  3 results for 'name'   (F4 / Shift+F4 to step, Esc to close)"
std::string References_Header(size_t count, std::string_view name);
// "file.cpp:12:5"
std::string References_RowLabel(const Ref_Item& r);
// The identifier around a byte column.
std::string Identifier_At(std::string_view line, int col);

// The edits of a code action that belong to the document, in byte
// positions, from the last in the document to the first (so applying them
// in order keeps the earlier positions valid).
std::vector<Byte_Edit> Code_Action_Edits(const Code_Action& a, std::string_view doc_key,
                                         const std::vector<std::string>& lines);
// The index of the first preferred action, else 0.
int Code_Action_Preferred(const std::vector<Code_Action>& actions);

// The byte range [start, end) of the active parameter in a signature's
// label; false when it cannot be found.
bool Signature_ActiveRange(const Signature& s, int active_parameter, int* start, int* end);

}  // namespace code_editor::lsp
