// Popup geometry and documentation text.
#include "code_editor/lsp/popups.h"

#include <algorithm>
#include <cctype>

#include "base/cell_width.h"
#include "base/text_lines.h"

namespace code_editor::lsp {

namespace {

// Computes where the popups go, which text they show, and which of them a pointer or wheel event
// hits. Layout functions return false when their popup has nothing to show and otherwise fill a
// rectangle, mostly placed by Popup_ChooseSide. Nothing is cached: Lsp_HitTest repeats the layouts
// for the given metrics and anchors, and Lsp_Wheel builds on its answer, so these must match the
// values used for drawing. Heights are rows times line height plus 8, and code that turns heights
// back into rows relies on that.
int codePoints(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// In "aéb", code point 2 starts at byte 3, since é takes two bytes. An index past the end gives
// the size, so the result can be used directly in substr.
size_t byteOfCodePoint(std::string_view s, int cp) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == cp) return i;
      ++n;
    }
  return s.size();
}

// The result is a view into the same storage as s and lives no longer than it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Calls f with each line (CR at its end dropped) while f returns true.
template <typename F>
void forEachLine(std::string_view text, F f) {
  for (std::string_view line : ambervane::TextLines(text))
    if (!f(line)) return;
}

// Adds 8 for padding and caps the width at the text area; the inner max keeps a collapsed area
// from giving a negative width.
float widthOf(const Popup_Metrics& m, int cols) {
  return std::min(cols * m.char_width + 8, std::max(m.text_right - m.text_left, 0.0f));
}

// The left edge wins: a popup wider than the area starts at text_left and runs over on the right.
float clampX(const Popup_Metrics& m, float x, float w) {
  return std::min(std::max(x, m.text_left), std::max(m.text_right - w, m.text_left));
}

}  // namespace

// Picks the side of the line with room for the wanted rows; if neither has it, the larger side is
// used and the rows are cut. With line height 20, line_y 100 and an area from 0 to 300, ten rows
// need 208, above has 98 and below 178, so the popup goes below with int(170 / 20) = 8 rows at y
// 122.
Side Popup_ChooseSide(const Popup_Metrics& m, float line_y, int wanted, bool prefer_above) {
  float above = line_y - 2 - m.text_top;
  float below = m.text_bottom - (line_y + m.line_height + 2);
  float need = wanted * m.line_height + 8;
  Side s;
  if (prefer_above)
    s.above = above >= need || (below < need && below <= above);
  else
    s.above = !(below >= need || below >= above);
  float space = s.above ? above : below;
  s.rows = m.line_height > 0 ? std::min(wanted, std::max(1, int((space - 8) / m.line_height))) : wanted;
  // At least one row is kept even where there is no room, so the popup may then reach beyond the
  // area.
  s.rows = std::max(s.rows, 1);
  float h = s.rows * m.line_height + 8;
  s.y = s.above ? line_y - 2 - h : line_y + m.line_height + 2;
  return s;
}

// Kinds without a tag return two blanks, not an empty string. editor_popup_layout compares with
// exactly that text to decide whether a tag column is needed.
const char* completion_kind_tag(int kind) {
  switch (kind) {
    case 2:
    case 3:
    case 4: return "fn";
    case 5:
    case 10: return "field";
    case 6: return "var";
    case 7:
    case 8:
    case 22:
    case 25: return "type";
    case 9: return "pkg";
    case 13: return "enum";
    case 14: return "kw";
    case 15: return "snip";
    case 20: return "case";
    case 21: return "const";
    default: return "  ";
  }
}

// Splits a completion row into tag, suffix and detail. For the two field kinds it looks for the
// field's declaration in the documentation's first code block and shows its type after the label.
// Other kinds, and fields whose declaration is not found, keep the tag and the server's detail.
Row_Parts completion_row_parts(const Completion_Item& item) {
  Row_Parts r{completion_kind_tag(item.kind), {}, item.detail};
  if (item.kind != 5 && item.kind != 10) return r;
  std::string_view doc = item.documentation, code, rest = doc;
  if (size_t fence = doc.find("```"); fence != std::string_view::npos) {
    // Starting after the end of the fence line skips a language name written behind the backticks.
    // A block that is never closed runs to the end of the documentation.
    size_t eol = doc.find('\n', fence);
    std::string_view after = eol == std::string_view::npos ? std::string_view() : doc.substr(eol + 1);
    size_t close = after.find("```");
    code = close == std::string_view::npos ? after : after.substr(0, close);
    rest = close == std::string_view::npos ? std::string_view() : after.substr(close + 3);
  }
  forEachLine(code, [&](std::string_view line) {
    std::string_view t = trim(line);
    size_t colon = t.find(": ");
    if (colon == std::string_view::npos) return true;
    // Drops an owner in front of the name: "Vec.x: f32" with label "x" compares "x" and gives the
    // suffix ": f32". The search stops before the colon, so dots in the type do no harm.
    size_t dot = t.substr(0, colon).rfind('.');
    size_t from = dot == std::string_view::npos ? 0 : dot + 1;
    if (t.substr(from, colon - from) != item.label) return true;
    r.suffix = ": " + std::string(trim(t.substr(colon + 2)));
    // Returning false ends the walk at the first matching declaration.
    return false;
  });
  if (r.suffix.empty()) return r;
  // The field's comment is taken after a "---" rule if there is one, and is the first line there
  // that is not blank.
  if (size_t dash = rest.find("---"); dash != std::string_view::npos) rest.remove_prefix(dash + 3);
  std::string_view comment;
  forEachLine(rest, [&](std::string_view line) {
    comment = trim(line);
    return comment.empty();
  });
  // The type now says what the tag would, so the tag is dropped; the detail gives way to the
  // comment if one was found.
  r.tag.clear();
  r.detail = comment.empty() ? item.detail : std::string(comment);
  return r;
}

// Counts code points, not screen cells. The ellipsis takes one of the columns, so "abcdef" cut to
// 4 becomes "abc" plus the ellipsis.
std::string truncate_cols(std::string_view text, int columns) {
  if (columns <= 0) return {};
  if (codePoints(text) <= columns) return std::string(text);
  return std::string(text.substr(0, byteOfCodePoint(text, columns - 1))) + "\xE2\x80\xA6";
}

std::string_view first_code_points(std::string_view text, int count) {
  return text.substr(0, byteOfCodePoint(text, std::max(count, 0)));
}

// Breaks one line of code at spaces and indents the following pieces by the line's own indent plus
// four. With 20 columns, "int add(int first, int second)" gives "int add(int first," and "    int
// second)". An empty line yields one empty piece, not none.
std::vector<std::string> wrap_code(std::string_view line, int columns) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  if (codePoints(line) <= columns) return {std::string(line)};
  size_t lead = 0;
  while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
  std::string cont = std::string(line.substr(0, lead)) + "    ";
  std::vector<std::string> out;
  std::string_view rest = line;
  bool first = true;
  while (!rest.empty()) {
    std::string prefix = first ? std::string() : cont;
    // The floor of 8 keeps the loop moving when the indent uses up the columns; the pieces may
    // then be wider than asked.
    int w = std::max(columns - codePoints(prefix), 8);
    size_t cut = byteOfCodePoint(rest, w);
    if (cut < rest.size()) {
      size_t minAt = byteOfCodePoint(rest, w / 3);
      size_t sp = rest.substr(0, cut).rfind(' ');
      // A space in the first third of the piece is ignored, as breaking there would leave a very
      // short row; the text is then cut at the full width.
      if (sp != std::string_view::npos && sp >= minAt) cut = sp + 1;
    }
    std::string piece = prefix + std::string(rest.substr(0, cut));
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.pop_back();
    out.push_back(std::move(piece));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    first = false;
  }
  return out;
}

constexpr size_t kDocMaxLines = 400;

// Turns detail and documentation into wrapped rows marked as code or prose. The detail comes first
// as code, then a blank row, then the documentation. With markdown set, fence lines switch the
// mode and are not shown themselves.
std::vector<Doc_Line> completion_doc_lines(std::string_view detail, std::string_view doc, bool markdown, int columns) {
  std::vector<Doc_Line> out;
  if (!detail.empty())
    for (std::string& p : wrap_code(detail, columns)) out.push_back({std::move(p), true});
  doc = trim(doc);
  // Past 400 lines with a line of text last, the cut below keeps the first
  // 400 whatever follows: a hover of megabytes is not wrapped to its end
  // every frame.
  auto enough = [&] { return out.size() > kDocMaxLines && !trim(out.back().text).empty(); };
  if (!doc.empty() && !enough()) {
    if (!out.empty()) out.push_back({});
    bool code = false;
    for (std::string_view line : ambervane::TextLines(doc, {.lastEmpty = true})) {
      std::string_view t = trim(line);
      if (markdown && t.substr(0, 3) == "```") {
        code = !code;
      } else if (code) {
        // Code inside a fence keeps its characters; the markdown marks are stripped from prose
        // alone.
        for (std::string& p : wrap_code(line, columns)) out.push_back({std::move(p), true});
      } else if (!(markdown && t == "---")) {
        std::string clean(line);
        if (markdown) {
          size_t k = 0;
          while (k < clean.size() && (clean[k] == '#' || clean[k] == ' ')) ++k;
          clean.erase(0, k);
          std::string s;
          for (size_t i = 0; i < clean.size(); ++i) {
            if (clean[i] == '`') continue;
            if (clean[i] == '*' && i + 1 < clean.size() && clean[i + 1] == '*') {
              ++i;
              continue;
            }
            s.push_back(clean[i]);
          }
          clean = std::move(s);
        }
        for (std::string& p : wrap_text(clean, columns)) out.push_back({std::move(p), false});
      }
      if (enough()) break;
    }
  }
  while (!out.empty() && trim(out.back().text).empty()) out.pop_back();
  // Trailing blank rows are already gone here, so the ellipsis appears when real text was cut. It
  // takes the place of row 400.
  if (out.size() > kDocMaxLines) {
    out.resize(kDocMaxLines);
    out.back() = {"\xE2\x80\xA6", false};
  }
  return out;
}

// Places the signature first, preferring the space above the caret line, then the completion list,
// preferring the space below. The order matters because the list has to make way for a signature
// that ended up below.
Popup_Layout editor_popup_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_x, float caret_y,
                                 float anchor_x) {
  Popup_Layout l;
  Signature_Parts parts;
  if (Editor_Lsp_SignatureParts(e, &parts)) {
    // The counter appears when there are at least two overloads, one-based: index 1 of 3 shows
    // "2/3".
    std::string text = (parts.count >= 2 ? std::to_string(parts.index + 1) + "/" + std::to_string(parts.count) + "  "
                                         : std::string()) +
                       parts.before + parts.active + parts.after;
    int cols = std::min(std::max(m.visible_cols - 2, 20), 100);
    l.signature_lines = wrap_code(text, cols);
    int widest = 0;
    for (auto& s : l.signature_lines) widest = std::max(widest, ambervane::text_cells(s));
    Side side = Popup_ChooseSide(m, caret_y, int(l.signature_lines.size()), true);
    float w = widest * m.char_width + 8;
    l.signature_rect = {std::min(caret_x, std::max(m.text_right - w, m.text_left)), side.y, w,
                        side.rows * m.line_height + 8};
    l.signature_shown = true;
  }
  const Completion_Popup& p = e.completion;
  if (p.shown()) {
    const auto& items = e.server.client.completion_items;
    int kindW = 0, labelW = 0, detailW = 0;
    // Measures all filtered items, not just the visible rows, so the list keeps its width while it
    // scrolls. The values in filtered are indexes into completion_items.
    for (int i : p.filtered) {
      const Completion_Item& it = items[size_t(i)];
      Row_Parts parts = completion_row_parts(it);
      if (!parts.tag.empty() && parts.tag != "  ") kindW = 6;
      labelW = std::max(labelW, codePoints(it.label) + codePoints(parts.suffix));
      // One long detail is counted as at most 40 columns, so it cannot widen the list by itself
      // beyond that.
      detailW = std::max(detailW, std::min(codePoints(parts.detail), 40));
    }
    int cols = std::clamp(kindW + labelW + (detailW > 0 ? detailW + 2 : 0), 24, 72);
    float w = widthOf(m, cols);
    int wanted = std::min(int(p.filtered.size()), 10);
    Popup_Metrics mm = m;
    float lineY = caret_y;
    if (l.signature_shown && l.signature_rect.y > caret_y) mm.text_top = m.text_top;  // list goes under the signature
    Side side = Popup_ChooseSide(mm, lineY, wanted, false);
    // With both below the caret line, the list starts 2 under the signature instead of covering
    // it.
    if (l.signature_shown && !side.above && l.signature_rect.y > caret_y)
      side.y = l.signature_rect.y + l.signature_rect.h + 2;
    // Moves the list left by the tag column and the 4 of padding, so the labels line up with the
    // anchor.
    float x = clampX(m, anchor_x - kindW * m.char_width - 4, w);
    l.completion_rect = {x, side.y, w, side.rows * m.line_height + 8};
    l.completion_rows = side.rows;
    l.completion_shown = true;
  }
  return l;
}

// Puts the selected item's documentation beside the list: to the right if it fits, else to the
// left, else under the list. Needs the layout computed from the same state, and filtered must not
// be empty while the popup is shown.
bool editor_completion_doc_layout(const Editor_Lsp& e, const Popup_Metrics& m, const Popup_Layout& l, Rect* r,
                                  std::vector<Doc_Line>* lines) {
  const Completion_Popup& p = e.completion;
  if (!l.completion_shown || !p.shown()) return false;
  const Completion_Item& it =
      e.server.client
          .completion_items[size_t(p.filtered[size_t(std::clamp(p.selected, 0, int(p.filtered.size()) - 1))])];
  *lines = completion_doc_lines(it.detail, it.documentation, it.doc_markdown, std::clamp(m.visible_cols - 2, 8, 56));
  if (lines->empty()) return false;
  int longest = 0;
  for (auto& d : *lines) longest = std::max(longest, ambervane::text_cells(d.text));
  float w = widthOf(m, longest + 1);
  Rect c = l.completion_rect;
  float x = c.x + c.w + 2, y = c.y;
  if (x + w > m.text_right) {
    x = c.x - 2 - w;
    if (x < m.text_left) {
      x = c.x;
      y = c.y + c.h + 2;
    }
  }
  // Rows are limited by what remains below y, with one as the minimum; the rest is reached by
  // scrolling.
  int rows = std::min(int(lines->size()), std::max(1, int((m.text_bottom - y - 8) / std::max(m.line_height, 1.0f))));
  *r = {x, y, w, rows * m.line_height + 8};
  return true;
}

bool editor_hover_layout(const Editor_Lsp& e, const Popup_Metrics& m, float cell_x, float cell_y, Rect* r,
                         std::vector<Doc_Line>* lines) {
  // Hover gives way to the completion list, so the two are not laid out together.
  if (!e.hover.visible || !e.server.lsp_enabled || e.completion.shown()) return false;
  *lines = completion_doc_lines({}, e.server.client.hover_text, e.server.client.hover_markdown,
                                std::clamp(m.visible_cols - 2, 8, 100));
  if (lines->empty()) return false;
  int longest = 0;
  for (auto& d : *lines) longest = std::max(longest, ambervane::text_cells(d.text));
  float w = widthOf(m, longest + 1);
  Side side = Popup_ChooseSide(m, cell_y, int(lines->size()), true);
  *r = {clampX(m, cell_x, w), side.y, w, side.rows * m.line_height + 8};
  return true;
}

bool editor_peek_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_y, Rect* r) {
  const Peek_View& p = e.nav.peek;
  if (!p.open) return false;
  // The extra row is the one above the peeked lines. Lsp_HitTest and Lsp_Wheel both subtract it
  // again and must change with it.
  Side side = Popup_ChooseSide(m, caret_y, int(p.lines.size()) + 1, false);
  *r = {m.text_left, side.y, m.visible_cols * m.char_width, side.rows * m.line_height + 8};
  return true;
}

int Popup_VisibleLines(const Popup_Metrics& m, float height) {
  if (m.line_height <= 0) return 0;
  // Undoes rows * line_height + 8. The half guards against rounding: 2.9999 would otherwise be cut
  // to 2 rows.
  return std::max(int((height - 8) / m.line_height + 0.5f), 0);
}

// An offset stored for other content counts as 0, so new content starts at the top without anyone
// resetting the scroll.
int Popup_ScrollOffset(const Popup_Scroll& s, uint64_t key) { return s.key == key ? s.offset : 0; }

uint64_t Popup_DocKey(const Editor_Lsp& e) {
  const Completion_Popup& p = e.completion;
  int item = p.shown() ? p.filtered[size_t(std::clamp(p.selected, 0, int(p.filtered.size()) - 1))] : -1;
  // The completion answer's number fills the upper half and the item index plus one the lower, so
  // a new answer or another selection changes the key. No item gives 0 in the lower half.
  return uint64_t(uint32_t(e.server.client.completion_seq)) << 32 | uint64_t(uint32_t(item + 1));
}

uint64_t Popup_SignatureKey(const Editor_Lsp& e) {
  Signature_Parts parts;
  int index = Editor_Lsp_SignatureParts(e, &parts) ? parts.index : -1;
  // The overload is part of the key, so stepping to another overload starts at its top again.
  return uint64_t(uint32_t(e.signature.seen_seq)) << 20 | uint64_t(uint32_t(index + 1));
}

uint64_t Popup_HoverKey(const Editor_Lsp& e) { return uint64_t(uint32_t(e.hover.seen_seq)); }

// The tooltip prefers the space above its line; diags is tested first, so lines stays untouched
// when there is no diagnostic to show.
bool editor_diag_tooltip_layout(const Editor_Lsp& e, const std::vector<std::string>& doc, const Popup_Metrics& m,
                                float anchor_x, float line_y, Rect* r, std::vector<Tip_Line>* lines) {
  auto diags = Editor_Lsp_TipDiagnostics(e, doc);
  if (diags.empty()) return false;
  int widest = 0;
  *lines = Diag_TooltipLines(diags, m.visible_cols, &widest);
  Side side = Popup_ChooseSide(m, line_y, int(lines->size()), true);
  float w = widthOf(m, widest + 1);
  *r = {clampX(m, anchor_x, w), side.y, w, side.rows * m.line_height + 8};
  return true;
}

// The loading and empty notices are ordinary rows, so a caller that maps a row to an action must
// check the action list first.
bool editor_code_action_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_x, float caret_y, Rect* r,
                               std::vector<std::string>* rows) {
  if (!e.actions.open) return false;
  rows->clear();
  if (e.actions.waiting)
    rows->push_back("Loading...");
  else if (e.server.client.code_actions.empty())
    rows->push_back("No code actions available");
  else
    for (const Code_Action& a : e.server.client.code_actions) rows->push_back(a.title);
  int widest = 0;
  for (auto& s : *rows) widest = std::max(widest, codePoints(s));
  // At most ten rows are given height, while rows still holds every title.
  Side side = Popup_ChooseSide(m, caret_y, std::min(int(rows->size()), 10), false);
  float w = widthOf(m, std::max(widest + 2, 24));
  *r = {clampX(m, caret_x, w), side.y, w, side.rows * m.line_height + 8};
  return true;
}

// Row 0 of the panel is its header and gives -1. With the top at 100, line height 20 and y 145,
// the row is 2, which is list entry 1 + first_shown.
int problems_row_at(float panel_top, float line_height, float y, int first_shown) {
  if (line_height <= 0) return -1;
  int r = int((y - panel_top) / line_height);
  if (y < panel_top || r <= 0) return -1;
  return r - 1 + first_shown;
}

// Tests the popups in a fixed order and the first that contains the point wins, so this order
// decides which one gets the pointer where they overlap. The bottom panel comes last.
Lsp_Hit Lsp_HitTest(const Editor_Lsp& e, const std::vector<std::string>& lines, const Popup_Metrics& m,
                    const Popup_Anchors& a, float panel_bottom, float x, float y) {
  float lh = std::max(m.line_height, 1.0f);
  // The 4 is the upper half of the 8 of padding.
  auto rowIn = [&](const Rect& r) { return int((y - r.y - 4) / lh); };
  Rect r;
  if (editor_peek_layout(e, m, a.caret_y, &r) && r.contains(x, y)) {
    // The top row of the peek is not a source line, so it reports -1; the others are shifted by
    // the scroll position.
    int row = rowIn(r) - 1;
    return {Lsp_Zone::Peek, row >= 0 ? row + e.nav.peek.scroll : -1};
  }
  std::vector<std::string> rows;
  if (editor_code_action_layout(e, m, a.caret_x, a.caret_y, &r, &rows) && r.contains(x, y))
    return {Lsp_Zone::Code_Actions, rowIn(r)};
  Popup_Layout l = editor_popup_layout(e, m, a.caret_x, a.caret_y, a.anchor_x);
  std::vector<Doc_Line> doc;
  if (editor_completion_doc_layout(e, m, l, &r, &doc) && r.contains(x, y)) return {Lsp_Zone::Completion_Docs, 0};
  if (l.completion_shown && l.completion_rect.contains(x, y))
    return {Lsp_Zone::Completion,
            std::clamp(rowIn(l.completion_rect) + e.completion.top, 0, int(e.completion.filtered.size()) - 1)};
  if (l.signature_shown && l.signature_rect.contains(x, y)) return {Lsp_Zone::Signature, 0};
  if (editor_hover_layout(e, m, a.hover_x, a.hover_y, &r, &doc) && r.contains(x, y)) return {Lsp_Zone::Hover, 0};
  std::vector<Tip_Line> tip;
  if (editor_diag_tooltip_layout(e, lines, m, a.tip_x, a.tip_y, &r, &tip) && r.contains(x, y))
    return {Lsp_Zone::Diag_Tooltip, 0};
  if ((e.problems_open || e.nav.refs_open) && y >= m.text_bottom && y < panel_bottom && x >= 0) {
    // With both lists open, references take the panel.
    bool refs = e.nav.refs_open;
    return {refs ? Lsp_Zone::References : Lsp_Zone::Problems,
            problems_row_at(m.text_bottom, m.line_height, y, refs ? e.nav.refs_scroll : e.problems_scroll)};
  }
  return {};
}

namespace {

// The inner max makes the upper limit 0 when the content is shorter than the view; clamp needs a
// limit that is not below its lower bound.
int clampScroll(int scroll, int total, int shown) { return std::clamp(scroll, 0, std::max(total - shown, 0)); }

void scrollPopup(Popup_Scroll& s, uint64_t key, int n, int total, int shown) {
  // The old offset must be read before the key is replaced, or the scroll position of earlier
  // content would carry over to the new.
  s.offset = clampScroll(Popup_ScrollOffset(s, key) + n, total, shown);
  s.key = key;
}

}  // namespace

// Scrolls whatever lies under the pointer and returns true if there was something, even when it
// could not move, so the caller can tell that the event was over a popup or panel.
bool Lsp_Wheel(Editor_Lsp& e, const std::vector<std::string>& lines, const Popup_Metrics& m, const Popup_Anchors& a,
               float panel_bottom, int panel_list_rows, float x, float y, float v) {
  Lsp_Hit hit = Lsp_HitTest(e, lines, m, a, panel_bottom, x, y);
  if (hit.zone == Lsp_Zone::None) return false;
  // Collects fractions of a row for fine-grained wheels: three events of -0.4 bring the carry to
  // 1.2, which scrolls one row and leaves 0.2. A positive v scrolls toward the top.
  e.wheel_carry -= v;
  int n = int(e.wheel_carry);
  e.wheel_carry -= float(n);
  Rect r;
  std::vector<Doc_Line> doc;
  Popup_Layout l = editor_popup_layout(e, m, a.caret_x, a.caret_y, a.anchor_x);
  switch (hit.zone) {
    case Lsp_Zone::Completion: {
      Completion_Popup& p = e.completion;
      int shown = l.completion_rows > 0 ? l.completion_rows : 10;
      // Moves the visible window alone; the selected item stays as it is.
      p.top = clampScroll(p.top + n, int(p.filtered.size()), shown);
      break;
    }
    case Lsp_Zone::Signature:
      scrollPopup(e.signature_scroll, Popup_SignatureKey(e), n, int(l.signature_lines.size()),
                  Popup_VisibleLines(m, l.signature_rect.h));
      break;
    case Lsp_Zone::Completion_Docs:
      if (editor_completion_doc_layout(e, m, l, &r, &doc))
        scrollPopup(e.doc_scroll, Popup_DocKey(e), n, int(doc.size()), Popup_VisibleLines(m, r.h));
      break;
    case Lsp_Zone::Hover:
      if (editor_hover_layout(e, m, a.hover_x, a.hover_y, &r, &doc))
        scrollPopup(e.hover_scroll, Popup_HoverKey(e), n, int(doc.size()), Popup_VisibleLines(m, r.h));
      break;
    case Lsp_Zone::Peek:
      if (editor_peek_layout(e, m, a.caret_y, &r))
        e.nav.peek.scroll =
            clampScroll(e.nav.peek.scroll + n, int(e.nav.peek.lines.size()), Popup_VisibleLines(m, r.h) - 1);
      break;
    case Lsp_Zone::Problems:
      // The problem rows are built anew just to count them, which gives the scroll limit for the
      // current state.
      e.problems_scroll =
          clampScroll(e.problems_scroll + n,
                      int(Problems_Build(e.overlay, e.server.client, e.server.lsp_enabled, e.sync.doc_key).size()),
                      panel_list_rows);
      break;
    case Lsp_Zone::References:
      e.nav.refs_scroll = clampScroll(e.nav.refs_scroll + n, int(e.nav.refs.size()), panel_list_rows);
      break;
    // Code actions and the diagnostic tooltip do not scroll, yet the event still counts as
    // handled.
    default: break;
  }
  return true;
}

}  // namespace code_editor::lsp
