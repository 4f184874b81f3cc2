// The editor's one painter: gutter, rows (current line, find matches,
// selections, coloured text, carets), scrollbar, find bar and palette.
#include "code_editor/editor_paint.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "code_editor/editor_language.h"
#include "code_editor/find.h"
#include "code_editor/line_tokens.h"
#include "code_editor/tool_windows.h"

namespace code_editor {

namespace {

// editor_fit takes this off the width and height, and editor_scrollbar_layout writes the same 12
// as its track thickness, so the two have to change together.
constexpr float kBar = 12;  // scrollbar thickness, reserved right of and below the text
// Cells painted beyond each edge of the text area, for glyphs that reach out
// of their cell; the clip cuts what shows of them.
constexpr int64_t kEdgeCells = 2;

// Paints one zero-based line from back to front: current-line band, line number, find matches,
// selections, text, carets. A later layer covers an earlier one, so the order decides what stays
// visible. The buffer must hold at least one cursor, because the first one marks the current line.
void drawRow(Editor& e, Paint_Surface& s, Code_Font* font, int64_t L, float y, const std::vector<Token>& toks,
             float textLeft) {
  const Theme& t = e.theme;
  const Buffer& b = e.buffer;
  std::string_view line = buffer_line(b, L);
  float cw = e.char_width, lh = e.line_height;
  // Turns a visual column into a pixel position. With textLeft 50, scroll_col 10 and cells 8 wide,
  // column 12 lands at 50 + 2 * 8 = 66; columns scrolled out give positions left of the text.
  auto cellX = [&](int64_t v) { return textLeft + float(v - e.scroll_col) * cw; };
  int64_t gutter = editor_gutter_width(e);
  if (L == b.cursors.front().caret.line)
    fill_rect(s, int(gutter), int(y), int(cw * float(e.visible_cols)), int(lh), t.current_line);
  if (font) {
    std::string num = std::to_string(L + 1);
    // Right-aligns the number so that its last digit ends 14 pixels before the text area, whatever
    // its digit count.
    float x = float(gutter) - 14 - float(num.size()) * cw;
    draw_text(s, *font, x, y + (lh - font->height) / 2, num,
              L == b.cursors.front().caret.line ? t.text_default : t.gutter_text);
  }
  // Set after the line number is drawn, since the gutter lies outside this clip. It spans the
  // whole text area, not just this row, so a glyph taller than its row is not cut at the row's
  // edge.
  surface_clip(s, int(gutter), int(editor_title_bar_height(e)), int(cw * float(e.visible_cols) + 1),
               int(lh * float(editor_text_rows(e))));
  // Highlights, selections and carets are each walked in line order, so
  // their columns come from one walk over the line, and the first that
  // starts right of the clip ends its pass: nothing of it or of those after
  // it would be painted.
  auto beyondClip = [&](int64_t v) { return cellX(v) >= float(s.clip_x1); };
  int64_t size = int64_t(line.size());
  Visual_Col_Walk cols = editor_visual_col_walk(e, L);
  // Where the row's painting starts: a character at or left of the first
  // column shown (the start of the line, or on a long line the piece
  // holding that column), so that what each pass walks is bounded by the
  // columns shown, not by the line's length.
  Column_Start from;
  // Without an index the passes begin from the default start. With one, they begin a little left
  // of the first shown column, but never before column 0.
  if (cols.index) from = line_columns_before_visual(*cols.index, std::max<int64_t>(e.scroll_col - kEdgeCells, 0));
  if (e.find.find_open) {
    const auto& m = e.find.find_results;
    // The binary search relies on find_results being sorted by start position.
    auto it = std::lower_bound(m.begin(), m.end(), Pos{L, int64_t(from.at)},
                               [](const Find_Range& r, Pos p) { return r.start < p; });
    // A match starting left of the columns shown may reach into them.
    if (it != m.begin() && std::prev(it)->start.line == L && std::prev(it)->end > Pos{L, int64_t(from.at)}) --it;
    for (; it != m.end() && it->start.line == L; ++it) {
      int64_t sv = editor_visual_col_next(cols, std::min<int64_t>(it->start.col, size));
      if (beyondClip(sv)) break;
      int64_t ev = editor_visual_col_next(cols, std::min<int64_t>(it->end.col, size));
      // find_current counts through the whole result list, so the index is taken from the list's
      // beginning and not from this row's first match.
      bool current = int64_t(it - m.begin()) == e.find.find_current;
      // At least one cell is filled, so that a match of zero width still shows.
      fill_rect(s, int(cellX(sv)), int(y), int(float(std::max<int64_t>(ev - sv, 1)) * cw), int(lh),
                current ? t.find_current : t.find_match);
    }
  }
  // The pieces of the selections on this row, in line order; all share one
  // colour, so the order they are filled in changes nothing.
  struct Piece {
    int64_t from, to;
    // The selection runs past this line's end, so one more cell is painted to stand for the line
    // break.
    bool continues;
    bool operator<(const Piece& o) const { return from < o.from; }
  };
  // Kept from row to row: painting runs every frame for every row shown.
  thread_local std::vector<Piece> pieces;
  thread_local std::vector<int64_t> carets;
  pieces.clear();
  carets.clear();
  for (const Cursor& c : b.cursors) {
    if (c.caret.line == L) carets.push_back(c.caret.col);
    if (!cursor_has_range(c)) continue;
    // The anchor may lie after the caret when the selection was made backwards, so the two are put
    // in order first.
    Pos a = std::min(c.anchor, c.caret), z = std::max(c.anchor, c.caret);
    if (L < a.line || L > z.line) continue;
    int64_t from = L == a.line ? a.col : 0;
    int64_t to = L == z.line ? std::min<int64_t>(z.col, size) : size;
    pieces.push_back({from, to, L != z.line});
  }
  std::sort(pieces.begin(), pieces.end());
  for (const Piece& p : pieces) {
    int64_t sv = editor_visual_col_next(cols, p.from);
    if (beyondClip(sv)) break;
    int64_t ev = editor_visual_col_next(cols, p.to);
    // The extra cell also makes an empty line inside a selection visible, as its own width is 0.
    int64_t w = ev - sv + (p.continues ? 1 : 0);
    if (w > 0) fill_rect(s, int(cellX(sv)), int(y), int(float(w) * cw), int(lh), t.selection);
  }
  if (font) {
    float ty = y + (lh - font->height) / 2;
    // The column just past the last full one. Text may still start there, because the clip is one
    // pixel wider than the full cells.
    int64_t right = e.scroll_col + e.visible_cols;
    bool stop = false;
    // The byte after the last character drawn. The tokenizer makes each byte
    // of a multi-byte character outside strings and comments a token of its
    // own; such a character is decoded from the line, drawn once in the
    // colour of the token holding its first byte, and the tokens of its
    // other bytes draw nothing (decoding them alone would give one
    // replacement glyph per byte over the characters after it).
    size_t drawnTo = from.at;
    // The tokens that end after the row's start; the first may begin left of it.
    auto first = std::lower_bound(toks.begin(), toks.end(), int64_t(from.at),
                                  [](const Token& tk, int64_t at) { return int64_t(tk.end) <= at; });
    for (auto tit = first; tit != toks.end(); ++tit) {
      const Token& tk = *tit;
      if (stop) break;
      if (tk.start > tk.end) continue;
      Color col = token_color(t, tk.kind);
      // Starting no earlier than drawnTo keeps bytes that an earlier token already drew from being
      // drawn again, and the end is held within the line.
      size_t i = std::max(size_t(tk.start), drawnTo), end = std::min(size_t(tk.end), line.size());
      if (i >= end) continue;
      // The column is looked up afresh for each token instead of being carried over, so bytes
      // lying between two tokens cannot shift the text after them.
      int64_t v = editor_visual_col_next(cols, int64_t(i));
      while (i < end) {
        uint8_t ch = uint8_t(line[i]);
        if (ch == '\t') {
          // A tab moves to the next multiple of the tab width: at column 5 with width 4 it adds 4
          // - 1 = 3 and reaches 8. The lower bound of 1 keeps the modulo from dividing by zero.
          int64_t tw = std::max<int64_t>(e.tab_width, 1);
          v += tw - v % tw;
          ++i;
          continue;
        }
        if (v > right) {
          // Leaves the token loop too, as the remaining tokens lie further right.
          stop = true;
          break;
        }
        if (ch < 0x80) {
          // A run of one-cell characters, cut to the columns shown (and a
          // few more at each edge for glyphs that lean out of their cell).
          size_t limit = i + size_t(std::max<int64_t>(right + kEdgeCells - v, 1));
          size_t j = i;
          while (j < end && j < limit && uint8_t(line[j]) < 0x80 && line[j] != '\t') ++j;
          // With scroll_col 100, 80 columns shown and a long run starting at column 90, the run is
          // cut after 92 bytes and the first 8 are skipped, so columns 98 to 181 are drawn. The
          // next step then starts at 182, past the right edge, and ends the row.
          size_t skip = size_t(std::clamp<int64_t>(e.scroll_col - kEdgeCells - v, 0, int64_t(j - i)));
          // A run that ends left of the first shown column is not drawn, but its columns still
          // count below.
          if (v + int64_t(j - i) >= e.scroll_col)
            draw_text(s, *font, cellX(v + int64_t(skip)), ty, line.substr(i + skip, j - i - skip), col);
          v += int64_t(j - i);
          i = j;
          continue;
        }
        // Decodes from the whole line and not from the token, because the character's later bytes
        // may belong to the following tokens.
        ambervane::Utf8_Decoded d = ambervane::utf8_decode(line, i);
        // A decoded width of 0 still advances one byte, otherwise the loop would never end.
        size_t len = d.width ? size_t(d.width) : 1;
        int cells = codepoint_width(uint32_t(d.cp));
        // A code point that takes no cells is passed over without drawing.
        if (cells > 0 && v + cells >= e.scroll_col) draw_glyph(s, *font, uint32_t(d.cp), cellX(v), ty, col);
        v += cells;
        i += len;
      }
      // For a three-byte character at byte 10 split into three tokens, the first token draws it
      // and leaves drawnTo at 13; the next two then start at 13, past their own ends, and are
      // skipped.
      drawnTo = std::max(drawnTo, i);
    }
  }
  float gh = e.glyph_height > 0 ? e.glyph_height : lh;
  // The caret is the glyph height plus 4 pixels, but no taller than the row, and is centred in it.
  // A 24-pixel row with 16-pixel glyphs gets a 20-pixel caret starting 2 pixels down.
  float h = std::min(lh, gh + 4);
  // The early break below needs the columns in ascending order, and the cursor list is not relied
  // on to give them so.
  std::sort(carets.begin(), carets.end());
  for (int64_t col : carets) {
    int64_t v = editor_visual_col_next(cols, col);
    if (beyondClip(v)) break;
    fill_rect(s, int(cellX(v)), int(y + std::trunc((lh - h) / 2)), 2, int(h), t.cursor);
  }
  surface_unclip(s);
}

void drawScrollbar(Editor& e, Paint_Surface& s) {
  const Theme& t = e.theme;
  Scrollbar_Layout L = editor_scrollbar_layout(e);
  auto hovered = [&](Rect thumb) { return e.scrollbar_drag != 0 || thumb.contains(e.mouse_pos[0], e.mouse_pos[1]); };
  if (L.v_shown) {
    Rect tr = L.v_track;
    fill_rect(s, int(tr.x), int(tr.y), int(tr.w), int(tr.h), t.scrollbar_track);
    int64_t lines = buffer_line_count(e.buffer);
    if (e.find.find_open)
      for (const Find_Range& m : e.find.find_results)
        fill_rect(s, int(tr.x + 2), int(tr.y + tr.h * float(m.start.line) / float(lines)), 4, 2, t.find_current);
    Rect th = L.v_thumb;
    fill_rect(s, int(th.x), int(th.y), int(th.w), int(th.h),
              e.scrollbar_drag == 1 || hovered(th) ? t.scrollbar_thumb_hover : t.scrollbar_thumb);
    fill_rect(s, int(tr.x), int(tr.y + tr.h * float(e.buffer.cursors.front().caret.line) / float(lines)), int(tr.w), 1,
              t.text_default);
  }
  if (L.h_shown) {
    Rect tr = L.h_track, th = L.h_thumb;
    fill_rect(s, int(tr.x), int(tr.y), int(tr.w), int(tr.h), t.scrollbar_track);
    fill_rect(s, int(th.x), int(th.y), int(th.w), int(th.h),
              e.scrollbar_drag == 2 || hovered(th) ? t.scrollbar_thumb_hover : t.scrollbar_thumb);
  }
}

// The one-pixel border lies inside the rectangle, so it has to be drawn after the background fill
// that would cover it.
void outline(Paint_Surface& s, Rect r, Color c) {
  fill_rect(s, int(r.x), int(r.y), int(r.w), 1, c);
  fill_rect(s, int(r.x), int(r.y + r.h - 1), int(r.w), 1, c);
  fill_rect(s, int(r.x), int(r.y), 1, int(r.h), c);
  fill_rect(s, int(r.x + r.w - 1), int(r.y), 1, int(r.h), c);
}

// A text cut to `cols` cells, ending in an ellipsis when it was longer.
std::string truncateCols(std::string_view text, size_t cols) {
  // Counts decoded characters, not bytes, so the cut never falls inside a multi-byte character.
  // Each character counts as one cell.
  size_t n = 0, i = 0;
  while (i < text.size()) {
    i = ambervane::utf8_next(text, i);
    ++n;
  }
  if (n <= cols) return std::string(text);
  if (cols == 0) return {};
  size_t keep = 0;
  i = 0;
  // Stops one short of the limit to leave room for the ellipsis: "abcdef" cut to 4 becomes three
  // letters and the ellipsis.
  while (keep + 1 < cols && i < text.size()) {
    i = ambervane::utf8_next(text, i);
    ++keep;
  }
  return std::string(text.substr(0, i)) + "\u2026";
}

// A closed find bar has a layout of zero width, which ends the painting here. Without a font the
// box is still drawn, but no text.
void drawFindBar(Editor& e, Paint_Surface& s, Code_Font* font) {
  Rect r = editor_find_layout(e);
  if (r.w <= 0) return;
  const Theme& t = e.theme;
  fill_rect(s, int(r.x), int(r.y), int(r.w), int(r.h), t.popup_bg);
  outline(s, r, t.popup_border);
  if (!font) return;
  float cw = e.char_width, lh = e.line_height;
  // draw_text returns where the text ended, which places the value after its label and the caret
  // after the value. Both labels are 9 characters long, so the two fields line up.
  auto field = [&](float y, const char* label, const std::string& value, bool focused) {
    float x = draw_text(s, *font, r.x + 4, y + (lh - font->height) / 2, label, t.popup_text_dim);
    // Of the bar's 52 cells the label takes 9, the value at most 22 and the toggles 11, which
    // leaves about 10 for the status between them.
    std::string shown = truncateCols(value, 22);
    float end = draw_text(s, *font, x, y + (lh - font->height) / 2, shown, t.popup_text);
    if (focused) fill_rect(s, int(end), int(y + 2), 2, int(lh - 4), t.cursor);
  };
  const Find_State& f = e.find;
  field(r.y + 2, "Find:    ", f.find_query, f.find_focused && f.find_field == 0);
  std::string status = editor_find_status(e);
  // A toggle takes the same width on or off, so switching one moves neither the toggles nor the
  // status that is placed from their left edge.
  std::string toggles =
      std::string(f.find_case ? "[Aa]" : " Aa ") + (f.find_word ? "[W]" : " W ") + (f.find_regex ? "[.*]" : " .* ");
  float rx = r.x + r.w - 4 - float(toggles.size()) * cw;
  draw_text(s, *font, rx, r.y + 2 + (lh - font->height) / 2, toggles, t.popup_text_dim);
  draw_text(s, *font, rx - float(status.size() + 1) * cw, r.y + 2 + (lh - font->height) / 2, status,
            f.find_bad_regex ? t.diag_error : t.popup_text_dim);
  if (f.find_replace_shown) field(r.y + 2 + lh, "Replace: ", f.find_replacement, f.find_focused && f.find_field == 1);
}

// Draws as many items as the layout's height holds, beginning at menu_scroll. The item list is
// built again here and must match the one the layout measured.
void drawContextMenu(Editor& e, Paint_Surface& s, Code_Font* font) {
  Rect r = editor_context_menu_layout(e);
  if (r.w <= 0) return;
  const Theme& t = e.theme;
  fill_rect(s, int(r.x), int(r.y), int(r.w), int(r.h), t.popup_bg);
  outline(s, r, t.popup_border);
  std::vector<Menu_Item> items = editor_context_menu_items(e);
  // Undoes the height made by editor_context_menu_layout, which is the rows times the line height
  // plus 8 pixels of padding.
  int rows = int((r.h - 8) / e.line_height);
  for (int k = 0; k < rows && e.menu_scroll + k < int64_t(items.size()); ++k) {
    int64_t i = e.menu_scroll + k;
    const Menu_Item& it = items[size_t(i)];
    float y = r.y + 4 + float(k) * e.line_height;
    // An item with an empty label is a separator and is drawn as a thin line in the middle of its
    // row.
    if (it.label.empty()) {
      fill_rect(s, int(r.x + 4), int(y + e.line_height / 2), int(r.w - 8), 1, t.popup_border);
      continue;
    }
    if (i == e.menu_selected) fill_rect(s, int(r.x + 1), int(y), int(r.w - 2), int(e.line_height), t.popup_selected);
    if (!font) continue;
    float ty = y + (e.line_height - font->height) / 2;
    draw_text(s, *font, r.x + 4, ty, it.label, it.enabled ? t.popup_text : t.popup_text_dim);
    std::vector<Chord> chords = keymap_chords_for(e.keymap, it.action);
    // An action bound to several chords shows just the first one.
    if (!chords.empty()) {
      std::string c = chord_text(chords[0]);
      draw_text(s, *font, r.x + r.w - 4 - float(c.size()) * e.char_width, ty, c, t.popup_text_dim);
    }
  }
}

// Besides painting, this brings the selection and scroll offset back into range, since the matches
// may have shrunk with the query. That step is reached only when there is a font.
void drawPalette(Editor& e, Paint_Surface& s, Code_Font* font) {
  int rows = 0;
  Rect r = editor_palette_layout(e, &rows);
  if (r.w <= 0) return;
  const Theme& t = e.theme;
  fill_rect(s, int(r.x), int(r.y), int(r.w), int(r.h), t.popup_bg);
  outline(s, r, t.popup_border);
  if (!font) return;
  float lh = e.line_height, cw = e.char_width;
  float ty = (lh - font->height) / 2;
  float x = draw_text(s, *font, r.x + 8, r.y + 4 + ty, "> ", t.popup_text_dim);
  x = draw_text(s, *font, x, r.y + 4 + ty, e.palette.palette_query, t.popup_text);
  fill_rect(s, int(x), int(r.y + 6), 2, int(lh - 4), t.cursor);
  std::vector<Palette_Entry> entries = editor_palette_entries(e);
  std::vector<Palette_Match> m = editor_palette_matches(e, entries);
  Palette_State& p = e.palette;
  // With no matches the upper bound becomes 0 and not -1, so the selection stays a valid lower end
  // for scrolling.
  p.palette_selected = std::clamp<int64_t>(p.palette_selected, 0, std::max<int64_t>(int64_t(m.size()) - 1, 0));
  if (p.palette_selected < p.palette_scroll) p.palette_scroll = p.palette_selected;
  // Scrolls just far enough to show the selection as the last row: with 12 rows and row 15
  // selected, the offset becomes 4.
  if (p.palette_selected >= p.palette_scroll + rows) p.palette_scroll = p.palette_selected - rows + 1;
  for (int k = 0; k < rows && p.palette_scroll + k < int64_t(m.size()); ++k) {
    int64_t i = p.palette_scroll + k;
    // A match refers to its entry by index, so both lists must come from the same
    // editor_palette_entries call.
    const Palette_Entry& en = entries[size_t(m[size_t(i)].entry)];
    float y = r.y + 8 + lh * float(k + 1);
    if (i == p.palette_selected) fill_rect(s, int(r.x + 1), int(y), int(r.w - 2), int(lh), t.popup_selected);
    draw_text(s, *font, r.x + 8, y + ty, en.label, t.popup_text);
    for (int c = 0; c < m[size_t(i)].count; ++c) {
      // Matched characters are painted a second time over the label in the match colour, so this
      // has to follow the label's own drawing.
      uint8_t pos = m[size_t(i)].positions[c];
      if (pos < en.label.size())
        draw_text(s, *font, r.x + 8 + float(pos) * cw, y + ty, en.label.substr(pos, 1), t.popup_match);
    }
    draw_text(s, *font, r.x + r.w - 8 - float(en.detail.size()) * cw, y + ty, en.detail, t.popup_text_dim);
  }
}

}  // namespace

// Token kinds without a case of their own take the default text colour.
Color token_color(const Theme& t, TokenKind k) {
  switch (k) {
    case TokenKind::Keyword: return t.text_keyword;
    case TokenKind::Builtin: return t.text_builtin;
    case TokenKind::Type: return t.text_type;
    case TokenKind::String: return t.text_string;
    case TokenKind::Number: return t.text_number;
    case TokenKind::Comment: return t.text_comment;
    case TokenKind::Operator: return t.text_operator;
    case TokenKind::Punctuation: return t.text_punct;
    case TokenKind::Function: return t.text_function;
    case TokenKind::Constant: return t.text_constant;
    case TokenKind::Property: return t.text_property;
    case TokenKind::Directive: return t.text_directive;
    case TokenKind::Attribute: return t.text_attribute;
    default: return t.text_default;
  }
}

// The one source of scrollbar geometry for painting, pressing and dragging, so that all three
// agree. Before a font has set the cell size, neither bar is marked as shown.
Scrollbar_Layout editor_scrollbar_layout(Editor& e) {
  Scrollbar_Layout L;
  float cw = e.char_width, lh = e.line_height;
  if (cw <= 0 || lh <= 0) return L;
  int64_t T = editor_text_rows(e), N = buffer_line_count(e.buffer);
  float H = lh * float(T);
  float left = e.text_origin[0] + float(editor_gutter_width(e));
  float right = left + float(e.visible_cols) * cw;
  float top = e.text_origin[1];
  L.v_track = {right, top, 12, H};
  if (N > T) {
    L.v_shown = true;
    // The last line can be scrolled to the top, so the scrolled height is T + N - 1 rows. With 40
    // rows, 161 lines and a track of 800, the thumb is 40 * 800 / 200 = 160 high; it never goes
    // below 24.
    float th = std::max(float(T) * H / float(T + N - 1), 24.0f);
    float ty = top + float(e.scroll_line) * (H - th) / float(std::max<int64_t>(N - 1, 1));
    L.v_thumb = {right + 2, ty, 8, th};
  }
  int64_t W = editor_max_visual_width(e), C = e.visible_cols;
  // One column more than the overflow can be scrolled: a widest line of 120 cells in 80 columns
  // gives 41.
  int64_t range = W - std::max<int64_t>(C, 1) + 1;
  float TW = float(C) * cw;
  L.h_track = {left, top + H, TW, 12};
  if (range > 0 && e.scroll_col >= 0 && W > C) {
    L.h_shown = true;
    float tw = std::max(float(C) * TW / float(C + range), 24.0f);
    float tx = left + float(e.scroll_col) * (TW - tw) / float(range);
    L.h_thumb = {tx, top + H + 2, tw, 8};
  }
  return L;
}

// Returns true when a shown bar takes the press, and records the dragged axis: 1 for vertical, 2
// for horizontal. The grab offset is the pointer's distance from the thumb's start, which keeps
// the thumb from jumping as the drag begins.
bool editor_scrollbar_press(Editor& e, float x, float y) {
  Scrollbar_Layout L = editor_scrollbar_layout(e);
  if (L.v_shown && L.v_track.contains(x, y)) {
    e.scrollbar_drag = 1;
    if (L.v_thumb.contains(x, y)) {
      e.scrollbar_grab = y - L.v_thumb.y;
    } else {
      // A press on the track beside the thumb moves the thumb's middle to the pointer, and a drag
      // can go on from there.
      e.scrollbar_grab = L.v_thumb.h / 2;
      editor_scroll_to_track_pos(e, 1, x, y, e.scrollbar_grab);
    }
    return true;
  }
  if (L.h_shown && L.h_track.contains(x, y)) {
    e.scrollbar_drag = 2;
    if (L.h_thumb.contains(x, y)) {
      e.scrollbar_grab = x - L.h_thumb.x;
    } else {
      e.scrollbar_grab = L.h_thumb.w / 2;
      editor_scroll_to_track_pos(e, 2, x, y, e.scrollbar_grab);
    }
    return true;
  }
  return false;
}

// The reverse of the thumb placement in editor_scrollbar_layout. An axis whose bar is not shown
// leaves the scroll position alone.
void editor_scroll_to_track_pos(Editor& e, int axis, float x, float y, float grab) {
  Scrollbar_Layout L = editor_scrollbar_layout(e);
  int64_t N = buffer_line_count(e.buffer);
  int64_t range = std::max<int64_t>(editor_max_visual_width(e) - std::max<int64_t>(e.visible_cols, 1) + 1, 0);
  if (axis == 1 && L.v_shown) {
    float t = std::clamp((y - grab - L.v_track.y) / std::max(L.v_track.h - L.v_thumb.h, 1.0f), 0.0f, 1.0f);
    e.scroll_line = int64_t(float(std::max<int64_t>(N - 1, 0)) * t + 0.5f);
  } else if (axis == 2 && L.h_shown) {
    float t = std::clamp((x - grab - L.h_track.x) / std::max(L.h_track.w - L.h_thumb.w, 1.0f), 0.0f, 1.0f);
    e.scroll_col = int64_t(float(range) * t + 0.5f);
  } else {
    return;
  }
  e.scroll_line = std::clamp<int64_t>(e.scroll_line, 0, std::max<int64_t>(N - 1, 0));
  e.scroll_col = std::clamp<int64_t>(e.scroll_col, 0, range);
}

float editor_title_bar_height(const Editor& e) {
  if (!e.show_title_bar) return 0;
  // Truncated to whole pixels so that the rows below start on one: a glyph height of 16 gives 28.
  return std::trunc((e.glyph_height > 0 ? e.glyph_height : e.line_height) * 1.8f);
}

Rect editor_find_layout(const Editor& e) {
  if (!e.find.find_open) return {};
  float cw = e.char_width, lh = e.line_height;
  float w = cw * 52, h = lh * (e.find.find_replace_shown ? 2 : 1) + 4;
  float right = float(editor_gutter_width(e)) + cw * float(e.visible_cols);
  // Sits 4 pixels in from the right edge of the text. In a narrow editor it stops at the gutter
  // and keeps its width, so it may reach past the right edge.
  return {std::max(right - w - 4, float(editor_gutter_width(e))), editor_title_bar_height(e) + 4, w, h};
}

// Fits the menu into the editor: as wide as its longest label with chord, moved left if it would
// overrun, and opened downwards or upwards from the anchor.
Rect editor_context_menu_layout(const Editor& e) {
  if (!e.menu_open) return {};
  float cw = e.char_width, lh = e.line_height;
  float left = e.text_origin[0], top = e.text_origin[1];
  float right = left + float(editor_gutter_width(e)) + float(e.visible_cols) * cw;
  float bottom = top + float(e.visible_rows) * lh;
  std::vector<Menu_Item> items = editor_context_menu_items(e);
  size_t cols = 0;
  for (const Menu_Item& it : items) {
    std::vector<Chord> chords = keymap_chords_for(e.keymap, it.action);
    size_t label = chords.empty() ? 0 : chord_text(chords[0]).size();
    cols = std::max(cols, it.label.size() + 4 + label);
  }
  float w = std::min(float(cols + 1) * cw + 8, right - left);
  // The upper bound is held at or above left, because clamp requires its bounds in order.
  float x = std::clamp(e.menu_anchor[0], left, std::max(right - w, left));
  float n = float(items.size());
  float below = bottom - e.menu_anchor[1], above = e.menu_anchor[1] - top;
  // Opens downwards when every item fits below or when there is at least as much room below as
  // above. With 20-pixel rows, 10 items need 208 pixels; 150 below and 300 above opens it upwards
  // at full height.
  bool down = n * lh + 8 <= below || above <= below;
  float room = down ? below : above;
  // When neither side has enough room the menu is cut to whole rows, at least one, and menu_scroll
  // reaches the rest. With 150 pixels below and 100 above it shows trunc(142 / 20) = 7 rows.
  float rows = lh > 0 ? std::clamp(std::trunc((room - 8) / lh), 1.0f, std::max(n, 1.0f)) : std::max(n, 1.0f);
  float h = rows * lh + 8;
  return {x, down ? e.menu_anchor[1] : e.menu_anchor[1] - h, w, h};
}

// Writes the number of result rows to rows, 0 when closed, so the pointer must not be null. An
// open palette has between 1 and 12, four fewer than the visible rows where that lies in range.
Rect editor_palette_layout(const Editor& e, int* rows) {
  *rows = 0;
  if (!e.palette.palette_open) return {};
  float cw = e.char_width, lh = e.line_height;
  float total = float(editor_gutter_width(e)) + cw * float(e.visible_cols);
  float w = std::min(total - 16, cw * 70);
  *rows = int(std::clamp<int64_t>(e.visible_rows - 4, 1, 12));
  // The height counts one row more than the results, for the query line above them.
  return {(total - w) / 2, editor_title_bar_height(e) + 8, w, lh * float(*rows + 1) + 12};
}

// Must run before editor_fit, which does nothing until the cell size is set. Line spacing below 1
// counts as 1, and the height is rounded to whole pixels: 17 * 1.3 = 22.1 becomes 22.
void editor_apply_font(Editor& e, const Code_Font& f) {
  e.char_width = f.advance;
  e.glyph_height = f.height;
  e.line_height = std::trunc(f.height * std::max(e.line_spacing, 1.0f) + 0.5f);
}

void editor_fit(Editor& e, int width, int height) {
  if (e.char_width <= 0 || e.line_height <= 0) return;
  float gutter = float(editor_gutter_width(e));
  // A width of 812 with a gutter of 50 and cells 10 wide leaves 750 after the scrollbar, so 75
  // columns. At least one column and one row remain however small the window is.
  e.visible_cols = std::max<int64_t>(int64_t((float(width) - gutter - kBar) / e.char_width), 1);
  e.visible_rows = std::max<int64_t>(int64_t((float(height) - editor_title_bar_height(e) - kBar) / e.line_height), 1);
}

// Returns the tokenizer state on entering a line, which depends on every line before it. Entry i
// of line_states is the state before line i, so the list is extended by tokenizing forward from
// its last entry, and later calls reuse it.
int editor_line_state(Editor& e, int64_t line) {
  Buffer& b = e.buffer;
  std::vector<uint8_t>& st = e.line_states;
  if (st.empty()) st.push_back(0);
  if (b.changed_from < int64_t(st.size()) - 1) st.resize(size_t(std::max<int64_t>(b.changed_from, 0)) + 1);
  // Marks the change as dealt with. This must follow the cut above, or stale states would be kept.
  b.changed_from = INT64_MAX;
  // The line count itself is allowed and gives the state after the last line.
  line = std::clamp<int64_t>(line, 0, buffer_line_count(b));
  std::vector<Token> toks;
  while (int64_t(st.size()) <= line) {
    int64_t l = int64_t(st.size()) - 1;
    int next = 0;
    line_tokens(e.tokens_kept, b, e.language, l, st.back(), &next, toks);
    st.push_back(uint8_t(next));
  }
  return st[size_t(line)];
}

// Paints the whole frame, with later calls covering earlier ones, so the palette comes last to lie
// on top. It also updates the editor: the text origin, the find results and the line states.
void editor_render(Editor& e, Paint_Surface& s, Code_Font* font) {
  const Theme& t = e.theme;
  surface_unclip(s);
  surface_clear(s, t.background);
  float top = editor_title_bar_height(e);
  int64_t gutter = editor_gutter_width(e);
  if (top >= 1) {
    float right = float(gutter) + e.char_width * float(e.visible_cols);
    fill_rect(s, 0, 0, int(right), int(top), t.header_bg);
    fill_rect(s, 0, int(top - 1), int(right), 1, t.popup_border);
    if (font) {
      float x = draw_text(s, *font, 12, (top - font->height) / 2, editor_display_name(e), t.header_text);
      if (e.buffer.modified) draw_text(s, *font, x, (top - font->height) / 2, " \u25CF", t.header_text);
      std::string_view status = editor_status_text(e);
      if (!status.empty())
        draw_text(s, *font, right - float(status.size() + 2) * e.char_width, (top - font->height) / 2, status,
                  t.diag_warning);
    }
  }
  // Set before anything below asks for a layout, because the scrollbar and context menu are placed
  // from this origin.
  e.text_origin[0] = 0;
  e.text_origin[1] = top;
  // A tool window replaces the text, scrollbars and other popups; the palette can still open over
  // it.
  if (e.window != Editor_Window::Text) {
    render_tool_window(e, s, font);
    drawPalette(e, s, font);
    return;
  }
  int64_t rows = editor_text_rows(e);
  fill_rect(s, 0, int(top), int(gutter), int(float(rows) * e.line_height), t.gutter_bg);
  // The rows and scrollbar read the match list, so it has to be brought up to date before they are
  // drawn.
  if (e.find.find_open) editor_find_refresh(e);
  // The first shown line takes its state from the kept list; after that each row hands its end
  // state to the next, so a comment opened above the view is still coloured as one.
  int state = editor_line_state(e, e.scroll_line);
  std::vector<Token> toks;
  float textLeft = float(gutter);
  for (int64_t r = 0; r < rows && e.scroll_line + r < buffer_line_count(e.buffer); ++r) {
    int64_t L = e.scroll_line + r;
    int next = 0;
    const std::vector<Token>& kept = line_tokens(e.tokens_kept, e.buffer, e.language, L, state, &next, toks);
    drawRow(e, s, font, L, top + float(r) * e.line_height, kept, textLeft);
    state = next;
  }
  // Where a dragged selection would land.
  if (e.drag_mode == Drag_Mode::Move && e.drop_pos.line >= e.scroll_line && e.drop_pos.line < e.scroll_line + rows) {
    int64_t v = editor_visual_col(e, e.drop_pos.line, e.drop_pos.col);
    float x = textLeft + float(v - e.scroll_col) * e.char_width;
    float y = top + float(e.drop_pos.line - e.scroll_line) * e.line_height;
    // Squares of 2 pixels every 4 pixels form a dotted line, which sets the drop position apart
    // from a solid caret.
    for (float dy = 0; dy < e.line_height; dy += 4) fill_rect(s, int(x), int(y + dy), 2, 2, t.cursor);
  }
  drawScrollbar(e, s);
  editor_language_paint(e, s, font);
  drawFindBar(e, s, font);
  drawContextMenu(e, s, font);
  drawPalette(e, s, font);
}

// Compares painted glyphs with the buffer text and returns the differing characters, each once, or
// an empty string when none differ. The editor must be as it was when the frame was drawn, since
// positions are worked back from its present scroll offset and origin.
std::string editor_misdrawn_text(const Editor& e, const std::vector<Drawn_Glyph>& drawn) {
  std::string wrong;
  float cw = e.char_width, lh = e.line_height;
  if (cw <= 0 || lh <= 0 || e.window != Editor_Window::Text) return wrong;
  float left = e.text_origin[0] + float(editor_gutter_width(e)), top = e.text_origin[1];
  int64_t rows = editor_text_rows(e), lines = buffer_line_count(e.buffer);
  int menuRows = 0;
  const Rect popups[] = {editor_find_layout(e), editor_palette_layout(e, &menuRows), editor_context_menu_layout(e)};
  auto name = [&](uint32_t cp) {
    std::string ch;
    ambervane::utf8_append(ch, char32_t(cp));
    if (wrong.find(ch) == std::string::npos) wrong += ch;
  };
  for (const Drawn_Glyph& g : drawn) {
    // Cells starting left of the text area are the gutter's (or lean in
    // from a column scrolled out of view).
    if (g.x < left - 0.5f || g.y_top < top) continue;
    bool covered = false;
    // Glyphs over an open find bar, palette or context menu belong to that popup and are not
    // compared with the text. The point tested is the middle of the cell, just below its top.
    for (const Rect& r : popups) covered = covered || (r.w > 0 && r.contains(g.x + cw / 2, g.y_top + 1));
    if (covered) continue;
    int64_t row = int64_t(std::floor((g.y_top - top) / lh));
    int64_t line = e.scroll_line + row;
    if (row >= rows || line >= lines) continue;
    // Works back from pixels to a visual column: with left 50, cells 8 wide and scroll_col 10, a
    // glyph at 66 is in column 12. Rounding absorbs small offsets.
    int64_t v = e.scroll_col + int64_t(std::lround((g.x - left) / cw));
    std::string_view text = buffer_line(e.buffer, line);
    int64_t at = byte_col_at_visual(e, line, v);
    // A character must begin exactly at this column. Inside a tab, in the second cell of a wide
    // character or past the line's end, the expected value becomes 0, so a glyph painted there is
    // reported.
    bool starts = at < int64_t(text.size()) && editor_visual_col(e, line, at) == v;
    uint32_t shown = starts ? uint32_t(ambervane::utf8_decode(text, size_t(at)).cp) : 0;
    if (g.missing || shown != g.cp) name(g.cp);
  }
  return wrong;
}

}  // namespace code_editor
