// Navigation history, references, document previews, code-action edits and
// signature parameters.
#include "code_editor/lsp/navigation.h"

#include <algorithm>
#include <cctype>

#include "base/text_lines.h"
#include "base/whole_file.h"
#include "code_editor/lsp/text_doc.h"

namespace code_editor::lsp {

// Keeps the jump history and prepares the server's locations, code actions and signatures for the
// editor. In the history, index marks the current place and equals the entry count at the tip;
// recording cuts off what lies from index onward, while Back and Forward move index. Reference
// rows take their previews from document_lines, which asks for the own text, then the host's hook,
// then the disk. The hook is one global for the whole process.
void Nav_Record(Nav_History& h, Nav_Entry current) {
  h.entries.resize(std::min(h.index, h.entries.size()));
  h.entries.push_back(std::move(current));
  h.index = h.entries.size();
}

bool Nav_Back(Nav_History& h, const Nav_Entry& current, Nav_Entry* to) {
  // With {A} at the tip and the caret at X, this makes {A, X}; Back goes to A and Forward can
  // return to X. The push also happens when the history is empty, though Back then returns false.
  if (h.index == h.entries.size()) h.entries.push_back(current);
  if (h.index == 0) return false;
  --h.index;
  *to = h.entries[h.index];
  return true;
}

bool Nav_Forward(Nav_History& h, Nav_Entry* to) {
  // Written as index + 1 because size() - 1 would wrap around for an empty history.
  if (h.index + 1 >= h.entries.size()) return false;
  ++h.index;
  *to = h.entries[h.index];
  return true;
}

namespace {
Open_Document_Lines g_openLines = nullptr;
}  // namespace

void Nav_SetOpenDocumentLines(Open_Document_Lines hook) { g_openLines = hook; }

// Returns a copy of the lines, so the result does not depend on the editor or the file buffer it
// came from.
std::vector<std::string> document_lines(std::string_view key, std::string_view own_key,
                                        const std::vector<std::string>& own_lines) {
  if (key == own_key) return own_lines;
  // An open document's text may differ from its file: show what the user sees.
  if (std::vector<std::string> open; g_openLines && g_openLines(key, &open)) return open;
  std::string bytes;
  if (!ambervane::File_ReadWhole(std::string(key), bytes, kMaxPreviewFileBytes)) return {};
  std::vector<std::string> out;
  for (std::string_view line : ambervane::TextLines(bytes, {.lastEmpty = true, .allCRs = true})) out.emplace_back(line);
  return out;
}

// The casts matter: isspace is undefined for negative char values, which UTF-8 bytes can be.
static std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

std::vector<Ref_Item> References_Build(const std::vector<Location_Item>& locations, std::string_view own_key,
                                       const std::vector<std::string>& own_lines) {
  std::vector<Ref_Item> out;
  // Lines already fetched, by key, so a file with many hits is read once. An unreadable file is
  // remembered as empty and is not tried again.
  std::vector<std::pair<std::string, std::vector<std::string>>> read;
  for (const Location_Item& l : locations) {
    const std::vector<std::string>* lines = nullptr;
    for (auto& [k, v] : read)
      if (k == l.key) lines = &v;
    if (!lines) {
      read.emplace_back(l.key, document_lines(l.key, own_key, own_lines));
      // This pointer holds until the next emplace_back may move the entries, so it must not be
      // kept beyond the current location.
      lines = &read.back().second;
    }
    Ref_Item r{l.key, l.range.start.line, l.range.start.character, {}};
    // A location past the end of the text, as when the file has changed, keeps its row with an
    // empty preview.
    if (r.line >= 0 && r.line < int(lines->size())) r.preview = trimmed((*lines)[size_t(r.line)]);
    out.push_back(std::move(r));
  }
  std::stable_sort(out.begin(), out.end(), [&](const Ref_Item& a, const Ref_Item& b) {
    bool ao = a.path == own_key, bo = b.path == own_key;
    if (ao != bo) return ao;
    if (a.path != b.path) return a.path < b.path;
    if (a.line != b.line) return a.line < b.line;
    return a.col < b.col;
  });
  return out;
}

std::string References_Header(size_t count, std::string_view name) {
  return "REFERENCES  " + std::to_string(count) + " result" + (count == 1 ? "" : "s") + " for '" + std::string(name) +
         "'   (F4 / Shift+F4 to step, Esc to close)";
}

std::string References_RowLabel(const Ref_Item& r) {
  size_t slash = r.path.rfind('/');
  std::string name = slash == std::string::npos ? r.path : r.path.substr(slash + 1);
  return name + ":" + std::to_string(r.line + 1) + ":" + std::to_string(r.col + 1);
}

std::string Identifier_At(std::string_view line, int col) {
  // A column outside the line is pulled to its nearest end, so the scans below stay within the
  // text.
  col = std::clamp(col, 0, int(line.size()));
  int s = word_start_before(line, col), e = col;
  while (e < int(line.size()) && Lsp_IsIdentByte(static_cast<unsigned char>(line[size_t(e)]))) ++e;
  return std::string(line.substr(size_t(s), size_t(e - s)));
}

std::vector<Byte_Edit> Code_Action_Edits(const Code_Action& a, std::string_view doc_key,
                                         const std::vector<std::string>& lines) {
  std::vector<Byte_Edit> out;
  for (const Document_Edit& e : a.edits) {
    if (e.key != doc_key) continue;
    Byte_Edit b{Lsp_ToBytePos(lines, e.range.start), Lsp_ToBytePos(lines, e.range.end), e.new_text};
    // A reversed range is turned around, so start is never after end in the result.
    if (b.end < b.start) std::swap(b.start, b.end);
    out.push_back(std::move(b));
  }
  std::stable_sort(out.begin(), out.end(), [](const Byte_Edit& x, const Byte_Edit& y) { return y.start < x.start; });
  return out;
}

// The 0 is also returned for an empty list, so check for that before indexing.
int Code_Action_Preferred(const std::vector<Code_Action>& actions) {
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i].is_preferred) return int(i);
  return 0;
}

bool Signature_ActiveRange(const Signature& s, int active, int* start, int* end) {
  if (active < 0 || active >= int(s.parameters.size())) return false;
  const std::string& p = s.parameters[size_t(active)];
  if (p.empty()) return false;
  // Search after the opening parenthesis and after the previous parameters,
  // so "a" in "f(int a, int ab)" is the right one.
  size_t from = s.label.find('(');
  // For "f(int a, int ab)" with parameters "int a" and "int ab" and active 1, the search starts at
  // 2, moves to 7 past "int a", and finds bytes 9 to 15.
  from = from == std::string::npos ? 0 : from + 1;
  for (int i = 0; i < active; ++i) {
    size_t at = s.parameters[size_t(i)].empty() ? std::string::npos : s.label.find(s.parameters[size_t(i)], from);
    // An earlier parameter that is empty or missing from the label leaves the start where it was.
    if (at != std::string::npos) from = at + s.parameters[size_t(i)].size();
  }
  size_t at = s.label.find(p, from);
  if (at == std::string::npos) return false;
  *start = int(at);
  *end = int(at + p.size());
  return true;
}

}  // namespace code_editor::lsp
