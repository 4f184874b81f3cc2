// The editor record's lifecycle: set-up, loading, saving, the display name,
// the status line, scrolling the caret into view and visual columns.
#include "code_editor/editor.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "code_editor/editor_language.h"

namespace code_editor {

// Sets up, loads and saves the editor record, and converts between byte columns and visual
// columns. A visual column depends on all the text to its left, so a conversion steps through the
// line from its start or, on an indexed line, from a nearby piece. The single conversions begin
// anew on each call, while a Visual_Col_Walk remembers its place for rising queries on one line.
// Scrolling the caret into view uses these conversions and the cached line widths. The clock here
// is monotonic, so changing the system time doesn't affect how long a status shows.
int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void editor_init(Editor& e) {
  // Drops everything the record held, so it has to come before the other assignments.
  e = Editor{};
  e.buffer = buffer_init();
  e.buffer.track_changes = true;
  e.keymap = keymap_default(Platform::Other);
  e.theme = preset_theme(Theme_Preset::Ayu_Dark);
}

bool editor_load_file(Editor& e, const std::string& path) {
  // A failed load leaves the scroll position as it was.
  if (!buffer_load_file(e.buffer, path)) return false;
  lsp::Editor_Lsp_Load(e.lsp, path);
  e.scroll_line = 0;
  e.scroll_col = 0;
  e.find.find_cached_version = -1;
  e.states_version = -1;
  return true;
}

int editor_save(Editor& e) {
  if (e.buffer.path.empty()) return ENOENT;
  int err = buffer_save_file(e.buffer, e.buffer.path);
  // The language side hears of a save only once the file is written.
  if (err == 0) lsp::Editor_Lsp_Saved(e.lsp, editor_language_view(e));
  return err;
}

std::string editor_display_name(const Editor& e) {
  const std::string& p = e.buffer.path;
  if (p.empty()) return "untitled";
  size_t s = p.find_last_of("/\\");
  return s == std::string::npos ? p : p.substr(s + 1);
}

void editor_set_status(Editor& e, std::string_view text) {
  e.status = std::string(text);
  e.status_time = now_ns();
}

std::string_view editor_status_text(const Editor& e) {
  // Hidden after 2.5 seconds but not erased. The returned view points into e.status, so it holds
  // only until the next status is set.
  if (e.status.empty() || now_ns() - e.status_time > 2500000000) return {};
  return e.status;
}

int64_t editor_gutter_width(const Editor& e) {
  int64_t n = buffer_line_count(e.buffer), d = 1;
  while (n >= 10) n /= 10, ++d;
  // With a char_width of 8, four digits give 4 * 8 + 24 = 56, just the minimum; 10000 lines give
  // 64.
  return std::max<int64_t>(int64_t(float(d) * e.char_width) + 24, 56);
}

int64_t editor_text_rows(const Editor& e) {
  // At least one row, since with 0 the scrolling below would put the first line past the caret.
  return std::max<int64_t>(e.visible_rows - lsp::Editor_Lsp_PanelRows(e.lsp, e.visible_rows), 1);
}

namespace {

int64_t advance(const Editor& e, std::string_view s, size_t i, int64_t v, size_t* len) {
  return column_step(s, i, v, e.tab_width, len);
}

// The index of a long line (nullptr for a short one).
const Line_Columns* indexOf(const Editor& e, int64_t line) {
  return column_cache_line(e.columns, e.buffer, line, e.tab_width);
}

}  // namespace

int64_t editor_visual_col(const Editor& e, int64_t line, int64_t col) {
  std::string_view s = buffer_line(e.buffer, line);
  size_t end = size_t(std::clamp<int64_t>(col, 0, int64_t(s.size())));
  size_t i = 0;
  int64_t v = 0;
  if (const Line_Columns* lc = indexOf(e, line)) {
    Column_Start st = line_columns_before_byte(*lc, int64_t(end));
    i = st.at;
    v = st.col;
  }
  // A column inside a multi-byte character counts that character whole, because the step goes past
  // `end`.
  while (i < end) {
    size_t len = 1;
    v = advance(e, s, i, v, &len);
    i += len;
  }
  return v;
}

Visual_Col_Walk editor_visual_col_walk(const Editor& e, int64_t line) {
  Visual_Col_Walk w;
  // The walk keeps pointers to the editor and the line's index, so it must not outlive them.
  w.editor = &e;
  w.text = buffer_line(e.buffer, line);
  w.index = indexOf(e, line);
  return w;
}

int64_t editor_visual_col_next(Visual_Col_Walk& w, int64_t col) {
  size_t end = size_t(std::clamp<int64_t>(col, 0, int64_t(w.text.size())));
  // Inside or at the end of the last character walked: that character counts whole.
  if (end > w.last && end <= w.at) return w.col;
  // `last` and `at` are the start and end of the last character walked. With 4 and 7, byte 4 is
  // answered here, 5 to 7 above, 8 and up by walking on, and 0 to 3 by starting over.
  if (end == w.last) return w.last_col;
  if (end < w.last) w.at = w.last = 0, w.col = w.last_col = 0;
  // On a long line the walk goes on from the piece holding the column.
  if (w.index) {
    Column_Start st = line_columns_before_byte(*w.index, int64_t(end));
    // Jumps forward only; a walk already past the piece's start keeps its place.
    if (st.at > w.at) w.at = w.last = st.at, w.col = w.last_col = st.col;
  }
  while (w.at < end) {
    size_t len = 1;
    w.last = w.at;
    w.last_col = w.col;
    w.col = advance(*w.editor, w.text, w.at, w.col, &len);
    w.at += len;
    // Counts bytes stepped over one by one, not those skipped through the index.
    w.walked += int64_t(len);
  }
  return w.col;
}

int64_t byte_col_at_visual(const Editor& e, int64_t line, int64_t visual) {
  std::string_view s = buffer_line(e.buffer, line);
  int64_t v = 0;
  size_t i = 0;
  if (const Line_Columns* lc = indexOf(e, line)) {
    Column_Start st = line_columns_before_visual(*lc, visual);
    i = st.at;
    v = st.col;
  }
  while (i < s.size()) {
    size_t len = 1;
    // For a cell from 4 to 6, visual column 4 gives the byte before it and 5 the byte after it.
    // One-column characters give the byte before.
    int64_t next = advance(e, s, i, v, &len);
    // A click past the middle of a wide cell lands after it.
    if (next > visual) return (visual - v) * 2 >= (next - v) && next - v > 1 ? int64_t(i + len) : int64_t(i);
    v = next;
    i += len;
  }
  return int64_t(s.size());
}

int64_t editor_byte_col_next(Visual_Col_Walk& w, int64_t visual) {
  // Every character before `at` ends at or before `col`, so none of them
  // holds a visual column from `col` on.
  if (visual < w.col) w.at = w.last = 0, w.col = w.last_col = 0;
  if (w.index) {
    Column_Start st = line_columns_before_visual(*w.index, visual);
    if (st.at > w.at) w.at = w.last = st.at, w.col = w.last_col = st.col;
  }
  // A hit returns without moving the walk, so the same or a later column can be asked for next.
  while (w.at < w.text.size()) {
    size_t len = 1;
    int64_t next = advance(*w.editor, w.text, w.at, w.col, &len);
    // A column past the middle of a wide cell lands after it.
    if (next > visual)
      return (visual - w.col) * 2 >= (next - w.col) && next - w.col > 1 ? int64_t(w.at + len) : int64_t(w.at);
    w.last = w.at;
    w.last_col = w.col;
    w.col = next;
    w.at += len;
    w.walked += int64_t(len);
  }
  return int64_t(w.text.size());
}

int64_t editor_max_visual_width(Editor& e) {
  Buffer& b = e.buffer;
  std::vector<int32_t>& w = e.line_widths;
  auto width = [&](int64_t l) {
    return int32_t(std::min<int64_t>(editor_visual_col(e, l, int64_t(buffer_line(b, l).size())), INT32_MAX));
  };
  std::span<const Line_Splice> unread;
  bool held = buffer_splices_since(b, e.widths_read, &unread);
  // Every line is measured again when the splices aren't held, the tab width changed or the cached
  // widths don't match the line count.
  if (!held || e.widest_tab != e.tab_width || int64_t(w.size()) != buffer_line_count(b)) {
    w.resize(size_t(buffer_line_count(b)));
    for (int64_t l = 0; l < buffer_line_count(b); ++l) w[size_t(l)] = width(l);
    e.widest_tab = e.tab_width;
    e.widest = w.empty() ? 0 : *std::max_element(w.begin(), w.end());
    return e.widest;
  }
  if (unread.empty()) return e.widest;
  // Replay the splices on the cached widths, marking every changed line
  // (-1); only when a line as wide as the widest one changed or went is
  // the whole list scanned for the new widest.
  bool rescan = false;
  for (const Line_Splice& sp : unread) {
    if (w.empty()) break;
    size_t at = size_t(std::clamp<int64_t>(sp.line, 0, int64_t(w.size()) - 1));
    // Limited to the lines after `at`, so the erase below stays inside the list.
    size_t removed = std::min(size_t(std::max<int64_t>(sp.removed, 0)), w.size() - at - 1);
    for (size_t k = 0; k <= removed; ++k)
      if (w[at + k] >= e.widest) rescan = true;
    w.erase(w.begin() + int64_t(at) + 1, w.begin() + int64_t(at + 1 + removed));
    w.insert(w.begin() + int64_t(at) + 1, size_t(std::max<int64_t>(sp.added, 0)), -1);
    w[at] = -1;
  }
  for (size_t l = 0; l < w.size(); ++l)
    if (w[l] < 0) {
      w[l] = width(int64_t(l));
      if (w[l] > e.widest) e.widest = w[l];
    }
  // The widths no longer fit the buffer; -1 forces the full measuring, which returns by itself, so
  // this recurses once.
  if (int64_t(w.size()) != buffer_line_count(b)) return (e.widest_tab = -1), editor_max_visual_width(e);
  // Runs after the marked lines are measured, as the new widest may be among them.
  if (rescan) e.widest = w.empty() ? 0 : *std::max_element(w.begin(), w.end());
  return e.widest;
}

void editor_ensure_cursor_visible(Editor& e) {
  const Cursor& c = e.buffer.cursors.front();
  int64_t L = c.caret.line;
  if (L < e.scroll_line) e.scroll_line = L;
  int64_t rows = editor_text_rows(e);
  if (L >= e.scroll_line + rows) e.scroll_line = L - rows + 1;
  int64_t v = editor_visual_col(e, L, c.caret.col);
  if (v < e.scroll_col) e.scroll_col = v;
  int64_t cols = std::max<int64_t>(e.visible_cols, 1);
  if (v >= e.scroll_col + cols) e.scroll_col = v - cols + 1;
  e.scroll_line = std::clamp<int64_t>(e.scroll_line, 0, std::max<int64_t>(buffer_line_count(e.buffer) - 1, 0));
  // The widest line is needed only when scrolled sideways, which spares the measuring otherwise.
  if (e.scroll_col > 0)
    e.scroll_col = std::clamp<int64_t>(e.scroll_col, 0, std::max<int64_t>(editor_max_visual_width(e) - cols + 1, 0));
  else
    e.scroll_col = 0;
}

}  // namespace code_editor
