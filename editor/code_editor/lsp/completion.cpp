// Completion matching, filtering and the acceptance plan.
#include "code_editor/lsp/completion.h"

#include <algorithm>

#include "base/case_fold.h"
#include "code_editor/lsp/text_doc.h"

namespace code_editor::lsp {

// Finds the identifier text being completed, ranks items against it, keeps the selection in view
// and works out the edits an accepted item makes. completion_prefix checks the caret against the
// popup's anchor and yields the prefix, which completion_refilter passes to completion_match for
// each item. The popup's filtered list holds indices into the item vector, so a changed vector
// calls for a new refilter. Positions here are byte columns; those from the server are converted
// first.
bool Lsp_IsIdentByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

int word_start_before(std::string_view line, int col) {
  col = std::clamp(col, 0, int(line.size()));
  // In "a.foo" with col 5 the scan stops at the dot and returns 2. If the byte before col is no
  // identifier byte, col itself comes back, meaning an empty word.
  int s = col;
  while (s > 0 && Lsp_IsIdentByte(static_cast<unsigned char>(line[size_t(s - 1)]))) --s;
  return s;
}

namespace {

// One code point from UTF-8 (a stray byte is itself).
char32_t nextCodePoint(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
  // A stray byte or a sequence cut off by the end of the string is consumed as one byte, so i
  // advances on every call and the loop in prefixFolded ends.
  if (n == 1 || i + size_t(n) > s.size()) {
    ++i;
    return b;
  }
  // The shift leaves the lead byte's payload bits: for n = 2 the mask is 0x1F, so C3 A9 gives 3,
  // then 3 << 6 | 0x29 = 0xE9.
  char32_t cp = b & (0x7F >> n);
  for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
  i += size_t(n);
  return cp;
}

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool prefixFolded(std::string_view text, std::string_view prefix) {
  size_t i = 0, j = 0;
  while (j < prefix.size()) {
    if (i >= text.size()) return false;
    unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[j]);
    if (a < 0x80 && b < 0x80) {
      if (lowerAscii(a) != lowerAscii(b)) return false;
      ++i;
      ++j;
      continue;
    }
    // One ASCII side does not settle the comparison, since the Kelvin sign folds to 'k'. Each
    // index moves by its own sequence length, because equal folds can differ in bytes.
    if (ambervane::Unicode_SimpleFold(nextCodePoint(text, i)) !=
        ambervane::Unicode_SimpleFold(nextCodePoint(prefix, j)))
      return false;
  }
  return true;
}

// Scrolls by the least amount that shows the selection: with 5 rows, top 0 and selected 7, top
// becomes 3 and rows 3 to 7 show. The final clamp pulls top back when the list has shrunk.
void keepVisible(Completion_Popup& p, int rows) {
  int r = rows > 0 ? rows : 10;
  int count = int(p.filtered.size());
  if (p.selected < p.top)
    p.top = p.selected;
  else if (p.selected >= p.top + r)
    p.top = p.selected - r + 1;
  p.top = std::clamp(p.top, 0, std::max(0, count - r));
}

}  // namespace

int completion_match(std::string_view text, std::string_view prefix) {
  if (prefix.empty()) return 2;
  if (text.size() < prefix.size()) return 0;
  if (prefixFolded(text, prefix)) return 2;
  if (lowerAscii(static_cast<unsigned char>(text[0])) != lowerAscii(static_cast<unsigned char>(prefix[0]))) return 0;
  // A greedy left-to-right scan is enough to decide a subsequence: "gtn" takes g, t and N from
  // "getName" and grades 1. Bytes outside ASCII must be equal here.
  size_t j = 0;
  for (size_t i = 0; i < text.size() && j < prefix.size(); ++i)
    if (lowerAscii(static_cast<unsigned char>(text[i])) == lowerAscii(static_cast<unsigned char>(prefix[j]))) ++j;
  return j == prefix.size() ? 1 : 0;
}

bool completion_prefix(const std::vector<std::string>& lines, const Completion_Popup& p, Byte_Pos caret, int cursors,
                       std::string* prefix) {
  if (cursors != 1 || caret.line != p.anchor.line || caret.col < p.anchor.col) return false;
  if (caret.line < 0 || caret.line >= int(lines.size())) return false;
  const std::string& l = lines[size_t(caret.line)];
  if (caret.col > int(l.size())) return false;
  // A caret right at the anchor skips this loop and gives an empty prefix, which is still valid.
  for (int i = p.anchor.col; i < caret.col; ++i)
    if (!Lsp_IsIdentByte(static_cast<unsigned char>(l[size_t(i)]))) return false;
  if (prefix) *prefix = l.substr(size_t(p.anchor.col), size_t(caret.col - p.anchor.col));
  return true;
}

void completion_refilter(Completion_Popup& p, const std::vector<Completion_Item>& items, std::string_view prefix,
                         int rows) {
  // The label carries the selection over, since a position in filtered means nothing after the
  // rebuild. It has to be copied before the clear.
  std::string keep;
  if (p.selected >= 0 && p.selected < int(p.filtered.size()))
    keep = items.size() > size_t(p.filtered[size_t(p.selected)]) ? items[size_t(p.filtered[size_t(p.selected)])].label
                                                                 : std::string();
  p.filtered.clear();
  // One pass grades every item; the second pass appends the subsequence
  // matches after the prefix matches.
  static thread_local std::vector<uint8_t> grade;
  grade.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Completion_Item& it = items[i];
    grade[i] = uint8_t(completion_match(it.filter_text.empty() ? it.label : it.filter_text, prefix));
    if (grade[i] == 2) p.filtered.push_back(int(i));
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (grade[i] == 1) p.filtered.push_back(int(i));
  if (p.filtered.empty()) {
    completion_close(p);
    return;
  }
  // Falls back to the first match when the kept label is gone; with duplicate labels the first one
  // is selected.
  p.selected = 0;
  if (!keep.empty())
    for (size_t k = 0; k < p.filtered.size(); ++k)
      if (items[size_t(p.filtered[k])].label == keep) {
        p.selected = int(k);
        break;
      }
  keepVisible(p, rows);
}

void completion_move(Completion_Popup& p, int delta, int rows) {
  int count = int(p.filtered.size());
  if (count == 0) return;
  // Single steps wrap around and larger ones stop at the ends. Adding count keeps the left side of
  // % from going negative: 0 - 1 + 5 gives 4 in a list of 5.
  if (delta == 1 || delta == -1)
    p.selected = (p.selected + delta + count) % count;
  else
    p.selected = std::clamp(p.selected + delta, 0, count - 1);
  keepVisible(p, rows);
}

// Leaves selected and top as they are; completion_move does nothing on an empty list, and a
// refilter with matches sets both again.
void completion_close(Completion_Popup& p) {
  p.active = false;
  p.waiting = false;
  p.filtered.clear();
}

Byte_Pos Lsp_ToBytePos(const std::vector<std::string>& lines, Position p) {
  if (lines.empty()) return {};
  int line = std::clamp(p.line, 0, int(lines.size()) - 1);
  return {line, p.character <= 0 ? 0 : Byte_Column(lines[size_t(line)], p.character)};
}

Accept_Plan completion_accept_plan(const Completion_Item& item, const std::vector<std::string>& lines, Byte_Pos anchor,
                                   Byte_Pos caret) {
  Accept_Plan plan;
  plan.text = item.insert_text.empty() ? item.label : item.insert_text;
  plan.snippet = item.is_snippet;
  int start = anchor.col;
  // The item's own edit start replaces the anchor column only if it lies on the caret's line. The
  // range's end is not used, because the replacement runs to the caret: start 4 and caret 9
  // replace bytes 4 to 9.
  if (item.has_edit && item.edit_range.start.line == caret.line && caret.line >= 0 && caret.line < int(lines.size()))
    start = std::min(Byte_Column(lines[size_t(caret.line)], item.edit_range.start.character), caret.col);
  plan.replace_start = {anchor.line, start};
  plan.replace_end = caret;
  for (const Text_Edit& e : item.additional_edits) {
    Byte_Edit b{Lsp_ToBytePos(lines, e.range.start), Lsp_ToBytePos(lines, e.range.end), e.new_text};
    if (b.end < b.start) std::swap(b.start, b.end);
    (b.start < plan.replace_start ? plan.before : plan.after).push_back(std::move(b));
  }
  // With the last edit first, applying one does not shift the positions of those still to come.
  auto lastFirst = [](const Byte_Edit& a, const Byte_Edit& b) { return b.start < a.start; };
  std::stable_sort(plan.before.begin(), plan.before.end(), lastFirst);
  std::stable_sort(plan.after.begin(), plan.after.end(), lastFirst);
  plan.trigger_signature_help = item.command == "editor.action.triggerParameterHints";
  return plan;
}

}  // namespace code_editor::lsp
