// Language features on the code editor's buffer.
#include "code_editor/editor_language.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "base/utf8.h"
#include "code_editor/editor_paint.h"
#include "code_editor/lsp/popups.h"
#include "code_editor/lsp/text_doc.h"

namespace code_editor {

namespace {

// Connects an editor's buffer to the language state in `e.lsp`: it passes text changes in, carries
// results back as edits and caret moves, routes keys and mouse, and paints popups and reads them
// back. Edits land in the buffer's change log, and editor_language_view drains that log, moving
// snippet stops and diagnostics along, before a request sees the text. A jump is first noted in
// `e.lsp` as a wanted caret position, and applyMoves then carries it out. Painting, hit testing
// and the readers of drawn text share metrics() and anchors(), so a change to the layout has to
// reach all three.
lsp::Byte_Pos bp(Pos p) { return {int(p.line), int(p.col)}; }
Pos pos(lsp::Byte_Pos p) { return {p.line, p.col}; }

// The buffer's change log in the language features' form, reused per editor.
thread_local std::vector<lsp::Text_Change> scratch;

// A CR inside a line is an ordinary byte of that line here, but a language
// server ends a line at every CR, which would shift every position after it.
// The server gets a space in its place: one byte and one UTF-16 unit, so
// lines and columns stay the same on both sides.
void serverText(std::string& text) { std::replace(text.begin(), text.end(), '\r', ' '); }

// Gives the buffer's own lines when there is no CR, and otherwise a cleaned copy cached in the
// editor. Either way the pointer leads into `e`, so it must not be relied on across an edit; take
// a new view instead.
const std::vector<std::string>* serverLines(Editor& e) {
  if (!e.buffer.has_cr) return &e.buffer.lines;
  // The copy is rebuilt when the version or the number of lines differs from what it was made for,
  // so repeated views of unchanged text cost one copy.
  if (e.server_lines_version != e.buffer.version || e.server_lines.size() != e.buffer.lines.size()) {
    e.server_lines = e.buffer.lines;
    for (std::string& l : e.server_lines) serverText(l);
    e.server_lines_version = e.buffer.version;
  }
  return &e.server_lines;
}

// Replaces all cursors with one. Both ends are clamped before they are compared, so two positions
// past the end of the text that clamp to the same place leave no selection.
void collapseTo(Editor& e, Pos caret, Pos anchor) {
  Cursor c;
  c.caret = buffer_clamp(e.buffer, caret);
  c.anchor = buffer_clamp(e.buffer, anchor);
  c.has_selection = c.caret != c.anchor;
  e.buffer.cursors.assign(1, c);
  editor_ensure_cursor_visible(e);
}

// Carries out the caret move that a language call left in `e.lsp`. The request is cleared as it is
// taken, so a second call does nothing; callers run this straight after a jump, and the tick runs
// it for answers that arrive later.
void applyMoves(Editor& e) {
  if (!e.lsp.moved_caret) return;
  e.lsp.moved_caret = false;
  int64_t rows = editor_text_rows(e), line = e.lsp.caret_to.line;
  bool shown = line >= e.scroll_line && line < e.scroll_line + rows;
  collapseTo(e, pos(e.lsp.caret_to), pos(e.lsp.select_from));
  // A jump to a line that was off screen shows it a third of the way down.
  if (e.lsp.jumped && !shown)
    e.scroll_line = std::clamp<int64_t>(line - rows / 3, 0, std::max<int64_t>(buffer_line_count(e.buffer) - 1, 0));
  e.lsp.jumped = false;
}

// Edits in document order from last to first, in one undo group. After each
// one the carets and anchors of `follow` are moved so that they stay on the
// same text: an import line added above puts them one line lower, a longer
// name earlier on their line further right.
void applyEdits(Editor& e, const std::vector<lsp::Byte_Edit>& edits, int64_t group, std::span<Cursor> follow = {}) {
  // Working from the end of the document backwards keeps the positions of the edits still to come
  // valid, since a change does not move text that lies before it.
  for (const lsp::Byte_Edit& ed : edits) {
    Pos a = buffer_clamp(e.buffer, pos(ed.start)), z = buffer_clamp(e.buffer, pos(ed.end));
    if (a != z) buffer_delete_range(e.buffer, a, z, group);
    // Without new text the edit is a pure deletion and ends where it starts; otherwise the
    // insertion reports where the new text ends.
    Pos end = ed.text.empty() ? a : buffer_insert_text(e.buffer, a.line, a.col, ed.text, group);
    // Deletion and insertion are described to the mapping as one replacement. If columns 4 to 7 of
    // a line become six bytes, the old end is 7 and the new end 10, so a caret at column 12 of
    // that line belongs at 15.
    lsp::Text_Change moved;
    moved.start = bp(a);
    moved.end = bp(z);
    moved.new_end = bp(end);
    for (Cursor& c : follow) {
      c.caret = pos(lsp::Lsp_MapPosition(bp(c.caret), moved));
      c.anchor = pos(lsp::Lsp_MapPosition(bp(c.anchor), moved));
    }
  }
}

// The chosen code action's edits; the carets move with them and every
// selection is dropped, since a selection's text may have been rewritten.
void applyCodeAction(Editor& e) {
  // The view is taken before any edit, so the action is resolved against the text as it stands.
  // When no edits can be had, the buffer is left alone and the menu still closes.
  lsp::Lsp_Doc_View v = editor_language_view(e);
  std::vector<lsp::Byte_Edit> edits;
  if (lsp::Editor_Lsp_ApplyCodeAction(e.lsp, v, &edits)) {
    // The group is taken first, so that undo gives back the selections too.
    int64_t group = buffer_new_group(e.buffer);
    for (Cursor& c : e.buffer.cursors) {
      c.anchor = c.caret;
      c.has_selection = c.has_goal = false;
    }
    // The span refers to the buffer's own cursor list, so nothing that applyEdits calls may add or
    // remove cursors while it runs.
    applyEdits(e, edits, group, e.buffer.cursors);
    editor_ensure_cursor_visible(e);
  }
  e.lsp.actions.open = false;
}

// Applies the plan from the bottom up: edits after the word, the word itself, then edits before
// it. In that order none of the positions in the plan are shifted by a step already done. One
// group holds all of it, so a single undo takes back the completion together with its extra edits.
void acceptCompletion(Editor& e) {
  lsp::Lsp_Doc_View v = editor_language_view(e);
  lsp::Accept_Plan plan;
  if (!lsp::Editor_Lsp_AcceptCompletion(e.lsp, v, &plan)) return;
  int64_t group = buffer_new_group(e.buffer);
  // No carets are followed here, because the caret is set explicitly once the word has been
  // replaced.
  applyEdits(e, plan.after, group);
  // An empty range is possible, when there is nothing typed to replace; then the text is simply
  // inserted at `a`.
  Pos a = buffer_clamp(e.buffer, pos(plan.replace_start)), z = buffer_clamp(e.buffer, pos(plan.replace_end));
  if (a != z) buffer_delete_range(e.buffer, a, z, group);
  if (plan.snippet) {
    // The snippet text is split into plain text and stops, and reindented to match the line it
    // lands on, before anything is inserted. The stops are placed from the same reindented `sn`,
    // so they agree with the inserted text.
    lsp::Parsed_Snippet sn = lsp::parse_snippet(plan.text);
    sn = lsp::reindent_snippet(sn, lsp::snippet_indentation(buffer_line(e.buffer, a.line), int(a.col)));
    buffer_insert_text(e.buffer, a.line, a.col, sn.text, group);
    editor_language_view(e);  // the insertion itself moves no stop
    // The stops are turned into buffer positions counted from the start of the replaced word. This
    // must come after the change log was drained, or the insertion would push the new stops along
    // a second time.
    e.lsp.snippet = lsp::snippet_place(sn, bp(a));
    const lsp::Snippet_Stop& first = e.lsp.snippet.stops.front();
    // An active snippet selects its first placeholder, with the caret at the end, so that typing
    // replaces it. Otherwise there is nothing to step through and the caret just goes to the
    // stop's start.
    if (e.lsp.snippet.active)
      collapseTo(e, pos(first.end), pos(first.start));
    else
      collapseTo(e, pos(first.start), pos(first.start));
  } else {
    Pos end = buffer_insert_text(e.buffer, a.line, a.col, plan.text, group);
    collapseTo(e, end, end);
  }
  // Edits before the word move the caret, and a selected placeholder, with
  // them; the snippet's stops follow through the change log.
  applyEdits(e, plan.before, group, std::span<Cursor>(e.buffer.cursors).first(1));
  if (!plan.before.empty()) editor_ensure_cursor_visible(e);
  // Called for its effect: it drains the edits made above the word, so the snippet's stops are in
  // their final places before anything else reads them.
  editor_language_view(e);
  if (plan.trigger_signature_help) lsp::Editor_Lsp_RequestSignatureHelp(e.lsp, editor_language_view(e));
}

int popupRows() { return 10; }

// Pixel bounds of the text area for popup layout. text_bottom counts the rows left to the text
// when a bottom panel is open, whereas panelBottom counts all visible rows; the gap between the
// two is the panel.
lsp::Popup_Metrics metrics(const Editor& e) {
  lsp::Popup_Metrics m;
  m.char_width = e.char_width;
  m.line_height = e.line_height;
  m.text_left = e.text_origin[0] + float(editor_gutter_width(e));
  m.text_right = m.text_left + float(e.visible_cols) * e.char_width;
  m.text_top = e.text_origin[1];
  m.text_bottom = m.text_top + float(editor_text_rows(e)) * e.line_height;
  m.visible_cols = int(e.visible_cols);
  return m;
}

// Goes through the visual column, not the byte column, so that the result matches what is painted.
// With a text edge at 40, cells 8 wide, visual column 12 and a scroll of 10, x is 56. A column
// scrolled off to the left gives an x before the text edge, and callers that paint have to cut it.
float screenX(const Editor& e, Pos p) {
  return e.text_origin[0] + float(editor_gutter_width(e)) +
         float(editor_visual_col(e, p.line, p.col) - e.scroll_col) * e.char_width;
}
float screenY(const Editor& e, int64_t line) { return e.text_origin[1] + float(line - e.scroll_line) * e.line_height; }

// The completion, hover and tooltip positions were stored earlier and the text may have shrunk
// since, so they are clamped before their line is looked up. The first cursor is used as it is,
// which needs a cursor list that is not empty.
lsp::Popup_Anchors anchors(const Editor& e) {
  Pos c = e.buffer.cursors.front().caret;
  Pos a = buffer_clamp(e.buffer, pos(e.lsp.completion.anchor));
  Pos h = buffer_clamp(e.buffer, pos(e.lsp.hover.anchor));
  Pos t = buffer_clamp(e.buffer, pos(e.lsp.tip_pos));
  return {screenX(e, c),      screenY(e, c.line), screenX(e, a),     screenX(e, h),
          screenY(e, h.line), screenX(e, t),      screenY(e, t.line)};
}

// The bottom panel ends where the text rows would end without it.
float panelBottom(const Editor& e) { return e.text_origin[1] + float(e.visible_rows) * e.line_height; }

// Uses the same metrics and anchors as painting does, so a click is tested against the boxes the
// user sees.
lsp::Lsp_Hit hitTest(Editor& e, float x, float y) {
  return lsp::Lsp_HitTest(e.lsp, e.buffer.lines, metrics(e), anchors(e), panelBottom(e), x, y);
}

// Lines of a popup from its scroll offset, as many as its box shows.
template <typename Draw>
void drawPopupLines(const Editor& e, const lsp::Rect& r, size_t count, int offset, Draw draw) {
  // The offset must not be negative: it is added to the row and then converted to an unsigned
  // index. Running past the last line ends the loop, leaving the rest of the box blank.
  int visible = lsp::Popup_VisibleLines(metrics(e), r.h);
  for (int i = 0; i < visible && size_t(offset + i) < count; ++i)
    draw(size_t(offset + i), r.x + 4, r.y + 4 + float(i) * e.line_height);
}

// Values other than 2, 3 and 4, including 0 for a missing severity, get the error colour.
Color severityColor(const Theme& t, int severity) {
  switch (severity) {
    case 2: return t.diag_warning;
    case 3: return t.diag_info;
    case 4: return t.diag_hint;
    default: return t.diag_error;
  }
}

// The border lies inside the rectangle, one pixel on each side, so the box covers exactly what hit
// testing and layout take it to cover.
void box(Paint_Surface& s, const lsp::Rect& r, const Theme& t) {
  fill_rect(s, int(r.x), int(r.y), int(r.w), int(r.h), t.popup_bg);
  fill_rect(s, int(r.x), int(r.y), int(r.w), 1, t.popup_border);
  fill_rect(s, int(r.x), int(r.y + r.h - 1), int(r.w), 1, t.popup_border);
  fill_rect(s, int(r.x), int(r.y), 1, int(r.h), t.popup_border);
  fill_rect(s, int(r.x + r.w - 1), int(r.y), 1, int(r.h), t.popup_border);
}

// Two pixels on the upper row, two on the lower, and so on. The pattern is counted from x0, so it
// starts the same way wherever the underline begins.
void squiggle(Paint_Surface& s, float x0, float x1, float y, Color c) {
  for (int x = int(x0); x < int(x1); ++x) {
    int dy = ((x - int(x0)) / 2) % 2;
    fill_rect(s, x, int(y) + dy, 1, 1, c);
  }
}

void paintSquiggles(Editor& e, Paint_Surface& s) {
  const Theme& t = e.theme;
  lsp::Popup_Metrics m = metrics(e);
  int64_t rows = editor_text_rows(e);
  for (const lsp::Diag& d : e.lsp.overlay.entries) {
    // Only the rows shown, however many lines the range covers.
    int64_t last = std::min<int64_t>(d.end.line, e.scroll_line + rows - 1);
    for (int64_t L = std::max<int64_t>(d.start.line, e.scroll_line); L <= last; ++L) {
      int64_t c0 = L == d.start.line ? d.start.col : 0;
      int64_t c1 = L == d.end.line ? d.end.col : int64_t(buffer_line(e.buffer, L).size());
      float x0 = screenX(e, {L, c0}), x1 = screenX(e, {L, c1});
      if (x1 <= x0) x1 = x0 + e.char_width;  // an empty range marks one cell
      // Cut to the text area after the empty range was widened, so marks neither run into the
      // gutter nor past the right edge. A range scrolled wholly out of sight ends up with x1 not
      // above x0 and paints nothing.
      x0 = std::max(x0, m.text_left);
      x1 = std::min(x1, m.text_right);
      float y = screenY(e, L) + e.line_height - 3;
      if (x1 > x0) squiggle(s, x0, x1, y, severityColor(t, d.severity));
    }
    // The gutter's marker on the first line.
    if (d.start.line >= e.scroll_line && d.start.line < e.scroll_line + rows)
      fill_rect(s, int(e.text_origin[0] + 3), int(screenY(e, d.start.line) + e.line_height / 2 - 2), 4, 4,
                severityColor(t, d.severity));
  }
}

// Collects a header and rows from whichever list is open and then paints both kinds the same way.
// References win if both are marked open, which is the order editor_language_point follows too.
void paintBottomPanel(Editor& e, Paint_Surface& s, Code_Font& font) {
  const Theme& t = e.theme;
  lsp::Popup_Metrics m = metrics(e);
  std::vector<std::string> rows;
  std::string header;
  int scroll = 0, current = -1;
  if (e.lsp.nav.refs_open) {
    header = lsp::References_Header(e.lsp.nav.refs.size(), e.lsp.nav.refs_name);
    // A preview is cut to one code point more than a row shows, which
    // truncates the row as the whole preview would.
    int columns = int(float(s.width) / e.char_width) - 2;
    for (const lsp::Ref_Item& r : e.lsp.nav.refs)
      rows.push_back(lsp::References_RowLabel(r) + "  " + std::string(lsp::first_code_points(r.preview, columns + 1)));
    scroll = e.lsp.nav.refs_scroll;
    current = e.lsp.nav.refs_current;
  } else if (e.lsp.problems_open) {
    // The list is built again at each paint, so its rows follow the current diagnostics. `current`
    // stays at -1 here, and no row is highlighted.
    auto list = lsp::Problems_Build(e.lsp.overlay, e.lsp.server.client, e.lsp.server.lsp_enabled, e.lsp.sync.doc_key);
    header = "PROBLEMS  " + std::to_string(list.size());
    for (const lsp::Problem& p : list) {
      // Keeps what follows the last slash, or the whole key if it has none. Lines and columns are
      // stored from zero and shown from one.
      std::string file = p.key.substr(p.key.rfind('/') == std::string::npos ? 0 : p.key.rfind('/') + 1);
      rows.push_back(std::string(lsp::Diag_SeverityWord(p.severity)) + "  " + file + ":" + std::to_string(p.line + 1) +
                     ":" + std::to_string(p.column + 1) + "  " + p.message);
    }
    scroll = e.lsp.problems_scroll;
  } else {
    return;
  }
  float top = m.text_bottom;
  float h = panelBottom(e) - top;
  if (h <= 0) return;
  fill_rect(s, 0, int(top), s.width, int(h), t.popup_bg);
  fill_rect(s, 0, int(top), s.width, 1, t.popup_border);
  draw_text(s, font, 8, top + 1, header, t.popup_text_dim);
  // Counted by the same call that hit testing for the wheel and stepping through references rely
  // on, so what is scrolled into the list is also painted.
  int listRows = lsp::Editor_Lsp_PanelListRows(e.lsp, e.visible_rows);
  for (int k = 0; k < listRows && size_t(scroll + k) < rows.size(); ++k) {
    size_t i = size_t(scroll + k);
    float y = top + float(k + 1) * e.line_height;
    // The header takes the first line height, hence k + 1. A row that would cross the panel's
    // bottom is left out whole, with half a pixel allowed for rounding of fractional line heights.
    if (y + e.line_height > panelBottom(e) + 0.5f) break;
    if (int(i) == current) fill_rect(s, 0, int(y), s.width, int(e.line_height), t.popup_selected);
    draw_text(s, font, 8, y + 1, lsp::truncate_cols(rows[i], int(float(s.width) / e.char_width) - 2), t.popup_text);
  }
}

void paintPeek(Editor& e, Paint_Surface& s, Code_Font& font, const lsp::Popup_Anchors& a) {
  const Theme& t = e.theme;
  const lsp::Peek_View& p = e.lsp.nav.peek;
  lsp::Rect r;
  if (!lsp::editor_peek_layout(e.lsp, metrics(e), a.caret_y, &r)) return;
  box(s, r, t);
  std::string file = p.path.substr(p.path.rfind('/') == std::string::npos ? 0 : p.path.rfind('/') + 1);
  float x = draw_text(s, font, r.x + 4, r.y + 4, file + ":" + std::to_string(p.line + 1), t.popup_text);
  draw_text(s, font, x + 3 * e.char_width, r.y + 4, "Enter: open   Esc: close", t.popup_text_dim);
  // The top line of the box holds the file name and the key hints, so one line fewer is left for
  // code. Row k of the code therefore starts k + 1 line heights down.
  int shown = lsp::Popup_VisibleLines(metrics(e), r.h) - 1;
  // Width of the number column: the digits of the largest number shown plus one blank. With
  // first_line 97 and ten lines, the last is numbered 107, which gives four columns, and all code
  // lines start at the same x.
  int numberCols = int(std::to_string(p.first_line + int(p.lines.size())).size()) + 1;
  for (int k = 0; k < shown && size_t(p.scroll + k) < p.lines.size(); ++k) {
    int i = p.scroll + k;
    float y = r.y + 4 + float(k + 1) * e.line_height;
    int line = p.first_line + i;
    // Both numbers count from zero, so they compare directly; the line the peek was opened for is
    // highlighted before its text is painted over it.
    if (line == p.line) fill_rect(s, int(r.x + 1), int(y), int(r.w - 2), int(e.line_height), t.popup_selected);
    draw_text(s, font, r.x + 4, y, std::to_string(line + 1), t.gutter_text);
    draw_code_line(e, s, font, p.lines[size_t(i)], r.x + 4 + float(numberCols) * e.char_width, y);
  }
}

void drawDocLines(Editor& e, Paint_Surface& s, Code_Font& font, const lsp::Rect& r,
                  const std::vector<lsp::Doc_Line>& doc, int offset) {
  drawPopupLines(e, r, doc.size(), offset, [&](size_t i, float x, float y) {
    if (doc[i].code)
      draw_code_line(e, s, font, doc[i].text, x, y);
    else
      draw_text(s, font, x, y, doc[i].text, e.theme.popup_text);
  });
}

}  // namespace

// Drains the buffer's change log and returns a snapshot for one language call. Each call to it has
// this effect, even if the result is dropped, and callers take a new view after editing because
// positions and lines in an old one no longer fit.
lsp::Lsp_Doc_View editor_language_view(Editor& e) {
  Buffer_Taken_Changes taken = buffer_take_changes(e.buffer);
  scratch.clear();
  for (const Buffer_Change& c : taken.changes) {
    // The inserted text gets the same CR replacement as the full lines, so a server updated by
    // changes and one given the whole text end up with the same content.
    scratch.push_back({bp(c.start), bp(c.end), bp(c.new_end), int(c.start_utf16), int(c.end_utf16), c.text});
    serverText(scratch.back().text);
  }
  lsp::Lsp_Doc_View v{.lines = serverLines(e),
                      .caret = bp(e.buffer.cursors.front().caret),
                      .cursors = int(e.buffer.cursors.size()),
                      .version = uint64_t(e.buffer.version),
                      .changes = scratch,
                      .overflowed = taken.overflowed};
  // Consumed now: positions move and the sync collects the changes, so a
  // later view does not see them again.
  if (!scratch.empty() || taken.overflowed) {
    lsp::Lsp_Doc_View once = v;
    // Changes are applied in log order. Each one moves the snippet stops and the diagnostics,
    // which keeps them on their text until new ones arrive.
    for (const lsp::Text_Change& ch : once.changes) {
      lsp::snippet_map(e.lsp.snippet, ch);
      lsp::Diag_Overlay_Map(e.lsp.overlay, ch);
    }
    // After an overflow the log no longer tells the full story, so mapped diagnostic positions
    // cannot be relied on and the overlay is marked.
    if (taken.overflowed) e.lsp.overlay.stale = true;
    lsp::Doc_Sync_Consume(e.lsp.sync, e.lsp.server.lsp_enabled, once.changes, once.overflowed);
  }
  // The returned view carries no changes, so it can be handed to several calls without the same
  // edit being counted twice, and it does not depend on `scratch`, which the next view overwrites.
  v.changes = {};
  v.overflowed = false;
  return v;
}

// The regular step that brings in what the server has sent. The view comes first so that pending
// edits are accounted for before answers are processed; caret moves and the status message that
// result are then passed on to the editor.
void editor_language_tick(Editor& e) {
  // The utilities window restarts and resyncs the server through these.
  if (!e.server_hooks.respawn) {
    e.server_hooks.respawn = [](Editor& ed) { return lsp::Editor_Lsp_Respawn(ed.lsp); };
    e.server_hooks.resync = [](Editor& ed) { return lsp::Editor_Lsp_Resync(ed.lsp); };
  }
  lsp::Lsp_Doc_View v = editor_language_view(e);
  // Measured before the tick, because the tick itself may open the panel whose effect on the row
  // count is checked below.
  const int64_t rowsBefore = editor_text_rows(e);
  lsp::Editor_Lsp_Tick(e.lsp, v, lsp::Lsp_NowNanos());
  applyMoves(e);
  // A panel that opened below the text (the references) takes rows from it:
  // the caret stays in the rows that are left.
  if (editor_text_rows(e) < rowsBefore) editor_ensure_cursor_visible(e);
  if (!e.lsp.status.empty()) {
    editor_set_status(e, e.lsp.status);
    e.lsp.status.clear();
  }
}

// Offers a key to the open popups, in order of precedence, and returns true if one of them used
// it. On false the key goes on to the editor, so a case that does nothing but should still keep
// the caret from moving has to return true.
bool editor_language_key(Editor& e, Chord c) {
  lsp::Editor_Lsp& L = e.lsp;
  bool plain = c.mods == 0;
  if (L.nav.peek.open && plain && (c.key == Key::Enter || c.key == Key::Escape)) {
    if (c.key == Key::Enter) {
      // Copied, so that the target does not depend on the peek state while the jump is under way.
      // The original is cleared afterwards for both Enter and Escape.
      lsp::Peek_View p = L.nav.peek;
      lsp::Editor_Lsp_JumpTo(L, editor_language_view(e), {p.path, p.line, p.col}, true);
      applyMoves(e);
    }
    L.nav.peek = {};
    return true;
  }
  if (L.completion.shown() && plain) {
    switch (c.key) {
      case Key::Up: lsp::completion_move(L.completion, -1, popupRows()); return true;
      case Key::Down: lsp::completion_move(L.completion, 1, popupRows()); return true;
      case Key::PageUp: lsp::completion_move(L.completion, -popupRows(), popupRows()); return true;
      case Key::PageDown: lsp::completion_move(L.completion, popupRows(), popupRows()); return true;
      case Key::Enter:
      case Key::Tab: acceptCompletion(e); return true;
      case Key::Escape: lsp::completion_close(L.completion); return true;
      default: break;
    }
  }
  // The actions were made for the text as it was; after an edit the keys go
  // to the text again.
  if (L.actions.open && L.actions.version != uint64_t(e.buffer.version)) L.actions.open = false;
  if (L.actions.open && plain) {
    // With an empty list the arrow keys are still taken, so the caret does not wander while the
    // menu is open. The test on `n` also keeps the modulo from dividing by zero.
    int n = int(L.server.client.code_actions.size());
    switch (c.key) {
      case Key::Up:
        // Adding n - 1 steps back without going negative: from 0 with three actions, (0 + 3 - 1) %
        // 3 is 2, the last one.
        if (n) L.actions.selected = (L.actions.selected + n - 1) % n;
        return true;
      case Key::Down:
        if (n) L.actions.selected = (L.actions.selected + 1) % n;
        return true;
      case Key::Enter: applyCodeAction(e); return true;
      case Key::Escape: L.actions.open = false; return true;
      default: break;
    }
  }
  // An open completion list has already taken a plain Tab above, so accepting an item comes before
  // stepping to the next stop. Shift+Tab goes backwards.
  if (L.snippet.active && !L.completion.shown() && c.key == Key::Tab && (plain || c.mods == Mod_Shift)) {
    const lsp::Snippet_Stop* st = lsp::snippet_move(L.snippet, c.mods == Mod_Shift ? -1 : 1);
    // The placeholder is selected as long as the snippet goes on. If this move ended it, the caret
    // goes to the stop with no selection. Tab is used up even when there is no stop to go to, so
    // no tab lands in the text.
    if (st) collapseTo(e, pos(st->end), L.snippet.active ? pos(st->start) : pos(st->end));
    return true;
  }
  if (L.signature.active && plain && !L.completion.shown() && (c.key == Key::Up || c.key == Key::Down)) {
    lsp::Signature_Parts parts;
    // With a single signature there is nothing to choose between, so Up and Down fall through and
    // move the caret as usual.
    if (lsp::Editor_Lsp_SignatureParts(L, &parts) && parts.count >= 2) {
      lsp::Editor_Lsp_CycleSignature(L, c.key == Key::Up ? -1 : 1);
      return true;
    }
  }
  // Escape peels off one layer per press: hover first, then the completion, signature and tooltip
  // together, then the snippet, then the references panel. The problems panel is not closed here;
  // it has its own toggle.
  if (plain && c.key == Key::Escape) {
    if (L.hover.visible) {
      L.hover.visible = false;
      return true;
    }
    if (L.completion.active || L.signature.active || L.tip_source != lsp::Tip_Source::None) {
      lsp::Editor_Lsp_ClosePopups(L);
      return true;
    }
    if (L.snippet.active) {
      L.snippet = {};
      return true;
    }
    if (L.nav.refs_open) {
      L.nav.refs_open = false;
      return true;
    }
  }
  return false;
}

// Returns true for each action that belongs to the language features, even when there was nothing
// to do, such as NextReference with no list. False means the action is someone else's.
bool editor_language_action(Editor& e, Action a) {
  lsp::Editor_Lsp& L = e.lsp;
  switch (a) {
    case Action::TriggerCompletion: lsp::Editor_Lsp_RequestCompletion(L, editor_language_view(e)); return true;
    case Action::TriggerSignatureHelp: lsp::Editor_Lsp_RequestSignatureHelp(L, editor_language_view(e)); return true;
    case Action::NextDiagnostic:
    case Action::PrevDiagnostic:
      lsp::Editor_Lsp_GotoDiagnostic(L, editor_language_view(e), a == Action::NextDiagnostic ? 1 : -1);
      applyMoves(e);
      return true;
    case Action::QuickFix: {
      const Cursor& c = e.buffer.cursors.front();
      // The range is the first cursor's selection, or an empty range at the caret when nothing is
      // selected.
      lsp::Editor_Lsp_RequestCodeActions(L, editor_language_view(e), bp(cursor_start(c)), bp(cursor_end(c)));
      // A message from the request is shown at once instead of waiting for the next tick, and
      // cleared so that the tick does not show it again.
      if (!L.status.empty()) {
        editor_set_status(e, L.status);
        L.status.clear();
      }
      return true;
    }
    case Action::GotoDefinition:
    case Action::PeekDefinition:
    case Action::FindReferences:
      lsp::Editor_Lsp_RequestNavigation(L, editor_language_view(e),
                                        a == Action::FindReferences   ? lsp::Nav_Kind::References
                                        : a == Action::PeekDefinition ? lsp::Nav_Kind::Peek
                                                                      : lsp::Nav_Kind::Definition);
      if (!L.status.empty()) {
        editor_set_status(e, L.status);
        L.status.clear();
      }
      return true;
    case Action::NextReference:
    case Action::PrevReference: {
      int n = int(L.nav.refs.size());
      if (!L.nav.refs_open || n == 0) return true;
      // Wraps in both directions. With four references, the next after 3 is (3 + 1) % 4 = 0, and
      // the one before 0 is (0 + 3) % 4 = 3.
      L.nav.refs_current = (L.nav.refs_current + (a == Action::NextReference ? 1 : n - 1)) % n;
      const lsp::Ref_Item& r = L.nav.refs[size_t(L.nav.refs_current)];
      lsp::Editor_Lsp_JumpTo(L, editor_language_view(e), {r.path, r.line, r.col}, true);
      applyMoves(e);
      int list = lsp::Editor_Lsp_PanelListRows(L, e.visible_rows);
      // Scrolls the list just far enough to show the current entry. With five rows and scroll 0,
      // moving to entry 7 gives scroll 3, so entries 3 to 7 show. The clamp after it keeps the
      // list from scrolling past its end, and handles a list shorter than the panel.
      if (L.nav.refs_current < L.nav.refs_scroll) L.nav.refs_scroll = L.nav.refs_current;
      if (L.nav.refs_current >= L.nav.refs_scroll + list) L.nav.refs_scroll = L.nav.refs_current - list + 1;
      L.nav.refs_scroll = std::clamp(L.nav.refs_scroll, 0, std::max(n - list, 0));
      return true;
    }
    case Action::NavigateBack:
    case Action::NavigateForward: {
      lsp::Lsp_Doc_View v = editor_language_view(e);
      lsp::Nav_Entry to;
      // Going back hands over the present place, taken from the view, while going forward needs
      // just the history. If there is no entry in that direction the action ends without moving,
      // but still counts as handled.
      bool ok = a == Action::NavigateBack ? lsp::Nav_Back(L.nav.history, lsp::Editor_Lsp_CurrentEntry(L, v), &to)
                                          : lsp::Nav_Forward(L.nav.history, &to);
      if (!ok) return true;
      lsp::Editor_Lsp_JumpTo(L, v, to, false);
      applyMoves(e);
      return true;
    }
    case Action::ToggleProblems:
      L.problems_open = !L.problems_open;
      L.problems_scroll = 0;
      // The panel shows one list at a time and references take precedence, so they are closed or
      // the problems just opened would stay hidden.
      if (L.problems_open) L.nav.refs_open = false;
      // Opening the panel takes rows from the text and may cover the caret's line, so it is
      // scrolled back into view.
      editor_ensure_cursor_visible(e);
      return true;
    default: return false;
  }
}

// Expects the text to be in the buffer already: the view drains that insertion first, so the
// completion and signature logic sees the caret after the typed characters.
void editor_language_typed(Editor& e, std::string_view text) {
  lsp::Editor_Lsp_AfterTextInput(e.lsp, editor_language_view(e), text);
}

// Tracks how long the pointer has rested on one cell. This function just notes the cell and the
// time it was entered; it hides the hover and the mouse tooltip when the pointer leaves that cell,
// but does not open them.
void editor_language_mouse_move(Editor& e, float x, float y) {
  lsp::Mouse_Rest& m = e.lsp.mouse;
  lsp::Lsp_Zone zone = hitTest(e, x, y).zone;
  // Over the hover popup or the tooltip the rest goes on (the pointer may
  // travel into them); over any other popup or the panel there is no cell.
  if (zone == lsp::Lsp_Zone::Hover) return;
  if (zone == lsp::Lsp_Zone::Diag_Tooltip) {
    m.armed = false;
    return;
  }
  float top = e.text_origin[1];
  float textLeft = e.text_origin[0] + float(editor_gutter_width(e));
  int64_t rows = editor_text_rows(e);
  // floor keeps a pointer above the text at a negative row, where a plain cast would round it to
  // row 0. The lower limit of 1 avoids dividing by a zero line height.
  int64_t row = int64_t(std::floor((y - top) / std::max(e.line_height, 1.0f)));
  int64_t line = e.scroll_line + row;
  bool over = zone == lsp::Lsp_Zone::None && row >= 0 && row < rows && line < buffer_line_count(e.buffer) &&
              x >= e.text_origin[0];
  if (!over) {
    m.armed = false;
    e.lsp.hover.visible = false;
    if (e.lsp.tip_source == lsp::Tip_Source::Mouse) e.lsp.tip_source = lsp::Tip_Source::None;
    return;
  }
  bool gutter = x < textLeft;
  int64_t visual = e.scroll_col + int64_t(std::floor(std::max(x - textLeft, 0.0f) / e.char_width));
  // The gutter counts as column 0, and in_gutter is stored beside the cell, because the first
  // character of the line has the same position but is a different place to rest on.
  lsp::Byte_Pos cell{int(line), gutter ? 0 : int(byte_col_at_visual(e, line, visual))};
  // Small movements within a cell leave `since` alone, so the rest continues. Entering a new cell,
  // or coming back after leaving the text, starts the time again.
  if (!m.armed || !(m.cell == cell) || m.in_gutter != gutter) {
    m.since = lsp::Lsp_NowNanos();
    e.lsp.hover.visible = false;
    if (e.lsp.tip_source == lsp::Tip_Source::Mouse) e.lsp.tip_source = lsp::Tip_Source::None;
  }
  m.armed = true;
  m.cell = cell;
  m.in_gutter = gutter;
  // Refreshed on each move, so a drag that begins or ends within the same cell is noticed as well.
  m.dragging = e.drag_mode != Drag_Mode::None;
}

// Returns true if a popup or the panel took the press, in which case the text must not react. Even
// a press with another button, or on a part of the box with no entry, is taken there and does not
// reach the text beneath.
bool editor_language_mouse_down(Editor& e, float x, float y, uint8_t button, uint8_t mods) {
  lsp::Editor_Lsp& L = e.lsp;
  lsp::Lsp_Hit hit = hitTest(e, x, y);
  // Any press ends the hover, including one still pending, before the zone is acted on. The zone
  // was found first, while the hover was still part of the layout.
  L.hover.visible = L.hover.pending = false;
  L.ctrl_click = false;
  bool left = button == 1;
  switch (hit.zone) {
    case lsp::Lsp_Zone::References:
      if (left && hit.index >= 0 && hit.index < int(L.nav.refs.size())) {
        L.nav.refs_current = hit.index;
        const lsp::Ref_Item& r = L.nav.refs[size_t(hit.index)];
        lsp::Editor_Lsp_JumpTo(L, editor_language_view(e), {r.path, r.line, r.col}, true);
        applyMoves(e);
      }
      return true;
    case lsp::Lsp_Zone::Peek:
      if (left && hit.index >= 0 && hit.index < int(L.nav.peek.lines.size())) {
        lsp::Peek_View p = L.nav.peek;
        lsp::Editor_Lsp_JumpTo(L, editor_language_view(e), {p.path, p.first_line + hit.index, 0}, true);
        applyMoves(e);
      }
      return true;
    case lsp::Lsp_Zone::Completion:
      if (left) {
        L.completion.selected = hit.index;
        acceptCompletion(e);
      }
      return true;
    case lsp::Lsp_Zone::Problems:
      if (left) {
        lsp::Editor_Lsp_OpenProblem(L, editor_language_view(e), hit.index);
        applyMoves(e);
      }
      return true;
    case lsp::Lsp_Zone::Code_Actions: {
      int n = int(L.server.client.code_actions.size());
      // While the request is still waiting, the menu has no action to apply, and neither does a
      // press outside the list of actions.
      if (left && !L.actions.waiting && hit.index >= 0 && hit.index < n) {
        L.actions.selected = hit.index;
        applyCodeAction(e);
      }
      return true;
    }
    case lsp::Lsp_Zone::Signature:
    case lsp::Lsp_Zone::Completion_Docs: return true;
    default: break;  // the hover popup and the tooltip take no clicks
  }
  // Reached when the press goes on to the text. The completion and the actions belong to the old
  // caret position, so they close.
  lsp::completion_close(L.completion);
  L.actions.open = false;
  // Ctrl+click (Cmd+click with the macOS keymap) asks for the definition once
  // the text has placed the caret.
  uint8_t nav = e.keymap_platform == Platform::MacOS ? Mod_Cmd : Mod_Ctrl;
  // Just a note for editor_language_mouse_clicked, since the caret has not been placed yet. The
  // modifiers must match exactly, so Ctrl+Shift+click is left to the text, as are presses in the
  // gutter or below the text rows.
  L.ctrl_click = left && mods == nav && y >= e.text_origin[1] &&
                 x >= e.text_origin[0] + float(editor_gutter_width(e)) && y < metrics(e).text_bottom;
  return false;
}

void editor_language_mouse_clicked(Editor& e, uint8_t button, uint8_t mods) {
  (void)button, (void)mods;
  // Runs after the text has handled the press, so the definition is asked for at the clicked
  // position. The drag that the press started is ended, or later pointer moves would select text.
  if (!e.lsp.ctrl_click) return;
  e.lsp.ctrl_click = false;
  e.drag_mode = Drag_Mode::None;
  editor_language_action(e, Action::GotoDefinition);
}

bool editor_language_wheel(Editor& e, float steps) {
  return lsp::Lsp_Wheel(e.lsp, e.buffer.lines, metrics(e), anchors(e), panelBottom(e),
                        lsp::Editor_Lsp_PanelListRows(e.lsp, e.visible_rows), e.mouse_pos[0], e.mouse_pos[1], steps);
}

// Gives a screen point inside a named popup, for a list the middle of row `row`. The layouts are
// those used for painting. If the popup is not shown, or the name is unknown, it returns false and
// leaves x and y untouched.
bool editor_language_point(Editor& e, std::string_view what, int row, float* x, float* y) {
  lsp::Popup_Metrics m = metrics(e);
  lsp::Popup_Anchors a = anchors(e);
  lsp::Popup_Layout l = lsp::editor_popup_layout(e.lsp, m, a.caret_x, a.caret_y, a.anchor_x);
  lsp::Rect r;
  std::vector<lsp::Doc_Line> doc;
  std::vector<std::string> rows;
  bool shown = false;
  int first = 0;  // list rows start below this many rows of the box
  if (what == "completion") {
    shown = l.completion_shown;
    r = l.completion_rect;
  } else if (what == "signature") {
    shown = l.signature_shown;
    r = l.signature_rect;
  } else if (what == "docs") {
    shown = lsp::editor_completion_doc_layout(e.lsp, m, l, &r, &doc);
  } else if (what == "hover") {
    shown = lsp::editor_hover_layout(e.lsp, m, a.hover_x, a.hover_y, &r, &doc);
  } else if (what == "peek") {
    shown = lsp::editor_peek_layout(e.lsp, m, a.caret_y, &r);
    first = 1;
  } else if (what == "code_actions") {
    shown = lsp::editor_code_action_layout(e.lsp, m, a.caret_x, a.caret_y, &r, &rows);
  } else if (what == "problems" || what == "references") {
    shown = what == "problems" ? e.lsp.problems_open && !e.lsp.nav.refs_open : e.lsp.nav.refs_open;
    // The panel has no inner margin, so four pixels are taken off here to cancel the four added
    // for all boxes below. Row 0 then lands one and a half line heights under the panel's top, the
    // middle of the first row after the header.
    r = {0, m.text_bottom - 4, m.text_right, panelBottom(e) - m.text_bottom};
    first = 1;
  }
  if (!shown) return false;
  *x = r.x + std::min(r.w / 2, 12 * e.char_width);
  if (what == "docs" || what == "hover" || what == "signature")
    *y = r.y + r.h / 2;
  else
    *y = r.y + 4 + (float(row + first) + 0.5f) * e.line_height;
  return true;
}

// The middle of a text cell on screen. Lines scrolled out of sight or past the end are refused,
// but a column scrolled out sideways is not: its x simply lies outside the text area.
bool editor_language_cell_point(Editor& e, int64_t line, int64_t col, float* x, float* y) {
  if (line < e.scroll_line || line >= e.scroll_line + editor_text_rows(e) || line >= buffer_line_count(e.buffer))
    return false;
  *x = screenX(e, {line, col}) + e.char_width / 2;
  *y = screenY(e, line) + e.line_height / 2;
  return true;
}

// Paints one line of code with its colours, at any place, so that popups show code as the editor
// does. Text between tokens gets the default colour, so no byte is dropped when the tokenizer
// leaves gaps.
void draw_code_line(Editor& e, Paint_Surface& s, Code_Font& font, std::string_view text, float x, float y) {
  // A line longer than the text area is cut past it, with room left for the
  // tokens whose colour depends on what follows them.
  if (int64_t(text.size()) > kIndexedLineBytes) {
    size_t shown = text_prefix_cells(text, e.visible_cols + 2).size();
    text = text.substr(0, std::min(text.size(), shown + size_t(kIndexedLineBytes)));
  }
  // Kept between calls to reuse its memory, as painting calls this once per line.
  thread_local std::vector<Token> toks;
  e.language.tokenize(text, 0, toks);
  size_t drawn = 0;
  float cx = x;
  auto put = [&](size_t from, size_t to, Color c) {
    if (to > from) cx = draw_text(s, font, cx, y, text.substr(from, to - from), c);
  };
  for (const Token& tk : toks) {
    // Token bounds are clamped to the text, since a negative or too large offset would break the
    // substring taken in `put`.
    size_t a = std::min(size_t(std::max(tk.start, 0)), text.size()),
           z = std::min(size_t(std::max(tk.end, 0)), text.size());
    // Tokens that are empty or begin before the end of what is painted are skipped, so text is not
    // painted twice. Their uncovered part is picked up later as plain text.
    if (a < drawn || z <= a) continue;
    put(drawn, a, e.theme.text_default);
    put(a, z, token_color(e.theme, tk.kind));
    drawn = z;
  }
  put(drawn, text.size(), e.theme.text_default);
}

// Paints everything that lies over the text, from back to front: squiggles, panel, tooltip, hover,
// signature, completion, peek, actions. Later boxes cover earlier ones, and the readers of drawn
// glyphs rely on a popup being painted after the code. Without a font just the underlines and
// gutter marks are drawn.
void editor_language_paint(Editor& e, Paint_Surface& s, Code_Font* font) {
  const Theme& t = e.theme;
  surface_unclip(s);
  paintSquiggles(e, s);
  if (!font) return;
  paintBottomPanel(e, s, *font);
  lsp::Popup_Metrics m = metrics(e);
  lsp::Popup_Anchors an = anchors(e);
  float cx = an.caret_x, cy = an.caret_y;
  lsp::Popup_Layout l = lsp::editor_popup_layout(e.lsp, m, cx, cy, an.anchor_x);
  // Diagnostic tooltip.
  lsp::Rect r;
  std::vector<lsp::Tip_Line> tip;
  if (lsp::editor_diag_tooltip_layout(e.lsp, e.buffer.lines, m, an.tip_x, an.tip_y, &r, &tip)) {
    box(s, r, t);
    drawPopupLines(e, r, tip.size(), 0, [&](size_t i, float x, float y) {
      // The severity colour is used for the first line of a diagnostic; its further lines are in
      // the normal text colour, which shows where each message begins.
      draw_text(s, *font, x, y, tip[i].text,
                tip[i].severity && tip[i].first ? severityColor(t, tip[i].severity) : t.popup_text);
    });
  }
  // Hover.
  std::vector<lsp::Doc_Line> doc;
  if (lsp::editor_hover_layout(e.lsp, m, an.hover_x, an.hover_y, &r, &doc)) {
    box(s, r, t);
    drawDocLines(e, s, *font, r, doc, lsp::Popup_ScrollOffset(e.lsp.hover_scroll, lsp::Popup_HoverKey(e.lsp)));
  }
  // Signature help: the active parameter in its colour with a line under it.
  if (l.signature_shown && l.signature_lines.size() > 1) {
    // A signature wrapped over several lines shows a window of them.
    box(s, l.signature_rect, t);
    drawPopupLines(e, l.signature_rect, l.signature_lines.size(),
                   lsp::Popup_ScrollOffset(e.lsp.signature_scroll, lsp::Popup_SignatureKey(e.lsp)),
                   [&](size_t i, float x, float y) { draw_text(s, *font, x, y, l.signature_lines[i], t.popup_text); });
  } else if (l.signature_shown) {
    box(s, l.signature_rect, t);
    lsp::Signature_Parts parts;
    lsp::Editor_Lsp_SignatureParts(e.lsp, &parts);
    // The line is painted in three pieces, each starting where the one before ended, so that the
    // active parameter can have its own colour. The underline is left out if that piece has no
    // width.
    float x = l.signature_rect.x + 4, y = l.signature_rect.y + 4;
    // The counter appears when there is a choice, for example "2/3  ". editor_signature_drawn
    // looks for this exact shape, with its two blanks, so both have to change together.
    if (parts.count >= 2)
      x = draw_text(s, *font, x, y, std::to_string(parts.index + 1) + "/" + std::to_string(parts.count) + "  ",
                    t.popup_text_dim);
    x = draw_text(s, *font, x, y, parts.before, t.popup_text);
    float ax0 = x;
    x = draw_text(s, *font, x, y, parts.active, t.popup_active_param);
    if (x > ax0) fill_rect(s, int(ax0), int(y + e.line_height - 3), int(x - ax0), 1, t.popup_active_param);
    draw_text(s, *font, x, y, parts.after, t.popup_text);
  }
  // Completion list and the documentation of the selected item.
  if (l.completion_shown) {
    box(s, l.completion_rect, t);
    const lsp::Completion_Popup& p = e.lsp.completion;
    const auto& items = e.lsp.server.client.completion_items;
    // `top` is the first item scrolled into view, and `filtered` holds indexes into the server's
    // items, so a row is looked up in two steps. A list shorter than the box ends the loop early.
    for (int row = 0; row < l.completion_rows && p.top + row < int(p.filtered.size()); ++row) {
      int k = p.top + row;
      lsp::Row_Parts parts = lsp::completion_row_parts(items[size_t(p.filtered[size_t(k)])]);
      const std::string& label = items[size_t(p.filtered[size_t(k)])].label;
      float y = l.completion_rect.y + 4 + float(row) * e.line_height;
      if (k == p.selected)
        fill_rect(s, int(l.completion_rect.x + 1), int(y), int(l.completion_rect.w - 2), int(e.line_height),
                  t.popup_selected);
      float x = draw_text(s, *font, l.completion_rect.x + 4, y, parts.tag, t.popup_text_dim);
      // Labels line up at the sixth cell, or one cell after the tag if the tag is longer.
      // editor_completion_row_drawn reads the columns by this same position.
      x = std::max(x + e.char_width, l.completion_rect.x + 4 + 6 * e.char_width);
      x = draw_text(s, *font, x, y, label, k == p.selected ? t.popup_match : t.popup_text);
      x = draw_text(s, *font, x, y, parts.suffix, t.text_type);
      if (!parts.detail.empty()) {
        // The cells left for the detail after the two blanks before it. With the box ending at
        // 500, x at 260 and cells 8 wide, (500 - 4 - 260) / 8 is 29, less 2 leaves 27. With four
        // or fewer the detail is dropped instead of being cut to a stump.
        int room = int((l.completion_rect.x + l.completion_rect.w - 4 - x) / e.char_width) - 2;
        if (room > 4)
          draw_text(s, *font, x + 2 * e.char_width, y, lsp::truncate_cols(parts.detail, room), t.popup_text_dim);
      }
    }
    if (lsp::editor_completion_doc_layout(e.lsp, m, l, &r, &doc)) {
      box(s, r, t);
      drawDocLines(e, s, *font, r, doc, lsp::Popup_ScrollOffset(e.lsp.doc_scroll, lsp::Popup_DocKey(e.lsp)));
    }
  }
  paintPeek(e, s, *font, an);
  // Code actions.
  std::vector<std::string> rows;
  if (lsp::editor_code_action_layout(e.lsp, m, cx, cy, &r, &rows)) {
    box(s, r, t);
    // Only rows that fit whole are painted, counting four pixels of margin above and below. At a
    // line height of 16, a box 56 high holds 3 * 16 + 8, so three rows.
    for (size_t i = 0; i < rows.size() && float(i + 1) * e.line_height + 8 <= r.h + 0.5f; ++i) {
      float y = r.y + 4 + float(i) * e.line_height;
      // While waiting, or when no actions came back, the row is a message and not a choice, so it
      // gets no highlight.
      if (int(i) == e.lsp.actions.selected && !e.lsp.actions.waiting && !e.lsp.server.client.code_actions.empty())
        fill_rect(s, int(r.x + 1), int(y), int(r.w - 2), int(e.line_height), t.popup_selected);
      draw_text(s, *font, r.x + 4, y, rows[i], t.popup_text);
    }
  }
}

namespace {

// Appends a glyph read back from a frame to a line: the blank cells before
// it as spaces, a hollow box as U+FFFD. `next` is where the cell after the
// line's last glyph starts.
void appendDrawn(std::string& line, const Drawn_Glyph& g, float* next, float cell) {
  // The gap is rounded to whole cells, and an overlap gives no blanks. The upper limit keeps a
  // stray position from producing a huge string. `cell` must not be zero, which the callers check
  // first.
  const int blanks = int(std::lround((g.x - *next) / cell));
  line.append(size_t(std::clamp(blanks, 0, 256)), ' ');
  ambervane::utf8_append(line, g.missing ? char32_t(0xFFFD) : char32_t(g.cp));
  *next = g.x + cell * float(codepoint_width(g.cp) == 2 ? 2 : 1);
}

}  // namespace

// Reads the selected completion row back from the glyphs of a frame, as "tag|label|detail".
// "closed" means there is no list, "not shown" that the selected row is outside the painted ones;
// empty columns mean the row should be there but nothing was drawn.
std::string editor_completion_row_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn) {
  const lsp::Completion_Popup& p = e.lsp.completion;
  if (!p.shown()) return "closed";
  lsp::Popup_Anchors an = anchors(e);
  lsp::Popup_Layout l = lsp::editor_popup_layout(e.lsp, metrics(e), an.caret_x, an.caret_y, an.anchor_x);
  const int row = p.selected - p.top;
  if (!l.completion_shown || row < 0 || row >= l.completion_rows || e.char_width <= 0) return "not shown";
  // The painter's columns: the kind tag (at most five cells), the label
  // with its suffix from the sixth cell on, the detail two blank cells
  // after them.
  const float y = l.completion_rect.y + 4 + float(row) * e.line_height;
  const float x0 = l.completion_rect.x + 4, labelX = x0 + 6 * e.char_width;
  const float x1 = l.completion_rect.x + l.completion_rect.w;
  std::string cols[3];
  float next = x0, last = -1;
  int col = 0;
  for (const Drawn_Glyph& g : drawn) {
    // Takes glyphs on the selected row and inside the box, with half a pixel allowed for rounding.
    // Glyphs must come in the order they were painted for the restart below to work.
    if (std::fabs(g.y_top - y) > 0.5f || g.x < x0 - 0.5f || g.x >= x1) continue;
    if (g.x < last) {
      // Painted again over what was there (the popup comes last): start over.
      for (std::string& c : cols) c.clear();
      next = x0, col = 0;
    }
    last = g.x;
    if (col == 0 && g.x >= labelX - 0.5f) col = 1, next = labelX;
    // Two or more blank cells after the label begin the detail. If the label ends at x 72 and the
    // next glyph is at 88 with cells 8 wide, the gap is 2. `next` is set to that glyph, so the
    // detail has no leading blanks.
    if (col == 1 && !cols[1].empty() && std::lround((g.x - next) / e.char_width) >= 2) col = 2, next = g.x;
    appendDrawn(cols[col], g, &next, e.char_width);
  }
  return cols[0] + "|" + cols[1] + "|" + cols[2];
}

namespace {

// The rows of text a frame painted in a box: `rows` rows a line height
// apart from `top`, each read from `left` on, of the glyphs between x0 and
// x1 that `keep` takes. A row painted again over what was there (a popup
// over the code) starts over, as the later painting covers the earlier.
template <typename Keep>
std::vector<std::string> drawnRows(const Editor& e, const std::vector<Drawn_Glyph>& drawn, float x0, float x1,
                                   float top, float left, int rows, Keep keep) {
  std::vector<std::string> lines(size_t(std::max(rows, 0)));
  // Written as a negated comparison so that a NaN size is caught too. The result still has the
  // asked number of lines, all empty.
  if (!(e.char_width > 0) || !(e.line_height > 0)) return lines;
  std::vector<float> next(lines.size(), left), last(lines.size(), -1);
  for (const Drawn_Glyph& g : drawn) {
    if (g.x < x0 - 0.5f || g.x >= x1) continue;
    // Picks the nearest row and then requires the glyph to sit on it. With top 100 and a line
    // height of 16, y 132 is row 2, while y 139 also rounds to row 2 but is seven pixels off and
    // is ignored as text of something else.
    const long row = std::lround((g.y_top - top) / e.line_height);
    if (row < 0 || row >= rows || std::fabs(g.y_top - (top + float(row) * e.line_height)) > 0.5f) continue;
    const size_t k = size_t(row);
    if (g.x < last[k]) lines[k].clear(), next[k] = left;
    last[k] = g.x;
    // `keep` is asked last, so a glyph that is not wanted still counts for noticing a repaint.
    // Skipped glyphs do not advance `next`, so their cells turn into blanks in the result.
    if (keep(g)) appendDrawn(lines[k], g, &next[k], e.char_width);
  }
  return lines;
}

// The case of a popup box: rows begin four pixels inside it, as drawPopupLines and its relatives
// paint them, and all glyphs count.
std::vector<std::string> drawnRows(const Editor& e, const std::vector<Drawn_Glyph>& drawn, const lsp::Rect& r) {
  return drawnRows(e, drawn, r.x, r.x + r.w, r.y + 4, r.x + 4, lsp::Popup_VisibleLines(metrics(e), r.h),
                   [](const Drawn_Glyph&) { return true; });
}

// Empty lines are left out, and the gap goes between the remaining ones, so the result has no
// doubled or trailing gaps.
std::string joined(const std::vector<std::string>& lines, std::string_view gap) {
  std::string out;
  for (const std::string& l : lines)
    if (!l.empty()) out += (out.empty() ? "" : std::string(gap)) + l;
  return out;
}

}  // namespace

// The text a frame painted in the hover, tooltip or signature box, joined into one line. "closed"
// covers both a hidden popup and an unknown name, while an empty string means the box was laid out
// but no glyph was found in it.
std::string editor_popup_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn, std::string_view what) {
  lsp::Popup_Metrics m = metrics(e);
  lsp::Popup_Anchors a = anchors(e);
  lsp::Rect r;
  bool shown = false;
  if (what == "hover") {
    std::vector<lsp::Doc_Line> doc;
    shown = lsp::editor_hover_layout(e.lsp, m, a.hover_x, a.hover_y, &r, &doc);
  } else if (what == "tooltip") {
    std::vector<lsp::Tip_Line> tip;
    shown = lsp::editor_diag_tooltip_layout(e.lsp, e.buffer.lines, m, a.tip_x, a.tip_y, &r, &tip);
  } else if (what == "signature") {
    lsp::Popup_Layout l = lsp::editor_popup_layout(e.lsp, m, a.caret_x, a.caret_y, a.anchor_x);
    shown = l.signature_shown, r = l.signature_rect;
  }
  if (!shown) return "closed";
  // The popup paints its lines from four pixels inside its box, a line
  // height apart; the text under the box sits on rows six pixels off
  // theirs (the box keeps two pixels from the line it hangs at), so a
  // glyph on the popup's rows inside the box is the popup's.
  return joined(drawnRows(e, drawn, r), " ");
}

std::string editor_signature_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn) {
  const std::string text = editor_popup_drawn(e, drawn, "signature");
  if (text == "closed") return text;
  lsp::Popup_Anchors a = anchors(e);
  lsp::Popup_Layout l = lsp::editor_popup_layout(e.lsp, metrics(e), a.caret_x, a.caret_y, a.anchor_x);
  const lsp::Rect& r = l.signature_rect;
  const Color active = e.theme.popup_active_param;
  // A second reading of the same box that keeps just the glyphs in the active parameter's colour.
  // What stands before the parameter turns into blanks, which are then trimmed from the front.
  std::string param =
      joined(drawnRows(e, drawn, r.x, r.x + r.w, r.y + 4, r.x + 4, lsp::Popup_VisibleLines(metrics(e), r.h),
                       [&](const Drawn_Glyph& g) { return g.color == active; }),
             " ");
  param.erase(0, param.find_first_not_of(' '));
  // "I/N  " leads the line when there are several signatures; none drawn
  // means the one.
  std::string which = "1/1";
  // Accepted as a counter if nothing but digits and slashes stands before the first double blank.
  // In "2/3  f(a)" the slash is at 1 and the gap at 3, so the result begins with "2/3"; a slash
  // further on in the signature does not count.
  const size_t slash = text.find('/'), gap = text.find("  ");
  if (slash != std::string::npos && gap != std::string::npos && slash < gap &&
      text.find_first_not_of("0123456789/") == gap)
    which = text.substr(0, gap);
  return which + " " + param;
}

// Sums up the painted peek box, for example "main.c:12 (5 lines from 8)". Line and first number
// are taken from the glyphs, not from the state, and an empty result means the box was laid out
// but its first row was not painted.
std::string editor_peek_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn) {
  lsp::Rect r;
  if (!lsp::editor_peek_layout(e.lsp, metrics(e), anchors(e).caret_y, &r)) return "closed";
  std::vector<std::string> rows = drawnRows(e, drawn, r);
  if (rows.empty() || rows[0].empty()) return "";
  // The first row names the place ("FILE:LINE" and the keys), the others
  // are the numbered lines of code.
  std::string out = rows[0].substr(0, rows[0].find(' '));
  int lines = 0;
  std::string first;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    // Each code row begins with its line number and a blank, so the text up to the first space is
    // the number. Rows that are empty are not counted.
    if (lines++ == 0) first = rows[i].substr(0, rows[i].find(' '));
  }
  return out + " (" + std::to_string(lines) + " lines from " + (first.empty() ? "none" : first) + ")";
}

std::vector<std::string> editor_references_drawn(const Editor& e, const std::vector<Drawn_Glyph>& drawn) {
  if (!e.lsp.nav.refs_open || !(e.line_height > 0)) return {};
  // The panel's header and rows, a line height apart from a pixel under its
  // top, eight pixels in from the left across the whole width.
  const float top = metrics(e).text_bottom;
  // One row for the header, then as many list rows as both the list count and the panel's height
  // allow, matching where paintBottomPanel stops.
  const int rows =
      1 + std::min(lsp::Editor_Lsp_PanelListRows(e.lsp, e.visible_rows), int((panelBottom(e) - top) / e.line_height));
  return drawnRows(e, drawn, 0, std::numeric_limits<float>::max(), top + 1, 8, rows,
                   [](const Drawn_Glyph&) { return true; });
}

// Folds state that affects the painted popups and marks into one number, so that a change can be
// noticed by comparing it with an earlier one. State newly read by painting should be mixed in
// here, or changing it would leave the key the same.
uint64_t editor_language_paint_key(const Editor& e) {
  const lsp::Editor_Lsp& L = e.lsp;
  uint64_t h = 1469598103934665603ull;
  // Depends on the order of the values as well as on the values. The multiplier is odd, so a step
  // loses nothing: if a single mixed value differs, the final key differs too.
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(uint64_t(L.server.client.diagnostics_seq));
  mix(uint64_t(L.overlay.entries.size()));
  // Line in the upper half, column in the lower. The column is cast to 32 bits first, since a
  // negative one would otherwise be extended with ones and wipe out the line.
  for (const lsp::Diag& d : L.overlay.entries) mix(uint64_t(d.start.line) << 32 | uint32_t(d.start.col));
  mix(L.completion.active);
  mix(L.completion.filtered.size());
  mix(uint64_t(L.completion.selected));
  mix(uint64_t(L.completion.top));
  mix(L.signature.active);
  mix(uint64_t(L.server.client.signature_seq));
  mix(uint64_t(L.signature.chosen));
  mix(L.hover.visible);
  mix(uint64_t(L.tip_source));
  mix(uint64_t(L.tip_pos.line) << 32 | uint32_t(L.tip_pos.col));
  mix(L.actions.open);
  mix(L.actions.waiting);
  mix(uint64_t(L.actions.selected));
  mix(L.problems_open);
  mix(L.nav.refs_open);
  mix(uint64_t(L.nav.refs_current));
  mix(uint64_t(lsp::lsp_supervisor_status(L.server)));
  mix(L.nav.peek.open);
  mix(uint64_t(L.nav.peek.scroll));
  mix(uint64_t(L.problems_scroll) << 32 | uint32_t(L.nav.refs_scroll));
  // The shift is done before the xor, so the offset goes into the top bits of the popup's key.
  // Scrolling the same popup thus changes the value as well as switching to another.
  mix(L.doc_scroll.key ^ uint64_t(L.doc_scroll.offset) << 48);
  mix(L.hover_scroll.key ^ uint64_t(L.hover_scroll.offset) << 48);
  mix(L.signature_scroll.key ^ uint64_t(L.signature_scroll.offset) << 48);
  return h;
}

// The very numbers that painting works with at this moment; they become outdated with the next
// scroll, edit or change of size.
Language_Geometry editor_language_geometry(const Editor& e) { return {metrics(e), anchors(e), panelBottom(e)}; }

// The hint about the missing program is added just when the state is Off and none was found. In
// any other state the supervisor's own name for it is given, whatever `server_found` says.
std::string editor_language_status(const Editor& e, bool server_found) {
  lsp::Lsp_Status st = lsp::lsp_supervisor_status(e.lsp.server);
  if (st == lsp::Lsp_Status::Off && !server_found) return "off (no ols)";
  return lsp::Lsp_StatusName(st);
}

}  // namespace code_editor
