// Writing the editor's state snapshot (the language features' popups, lists
// and counts among it) and reading one value back by path.
#include "code_editor/state_json.h"

#include <cstdio>

#include "code_editor/config_files.h"
#include "code_editor/editor_language.h"
#include "code_editor/editor_paint.h"
#include "code_editor/find.h"
#include "code_editor/lsp/json.h"
#include "code_editor/lsp/popups.h"
#include "code_editor/tool_windows.h"
#include "engine/json5/json5.h"

namespace code_editor {

namespace {

std::string quote(std::string_view s) {
  std::string out;
  lsp::Json_AppendString(out, s);
  return out;
}

// Nine significant digits are enough to tell any two floats apart, and %g drops trailing zeros, so
// 14.0 is written as 14.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// A JSON object written member by member.
struct Obj {
  std::string out = "{";
  // `value` must already be valid JSON, since it is copied as it stands; str() is the way in for
  // plain text. Keys are not checked for duplicates.
  void raw(std::string_view key, std::string_view value) {
    // `out` starts as the single character "{", so a length above 1 means a member has been
    // written and a comma is due.
    if (out.size() > 1) out += ",";
    out += quote(key) + ":" + std::string(value);
  }
  void str(std::string_view key, std::string_view v) { raw(key, quote(v)); }
  void i(std::string_view key, int64_t v) { raw(key, std::to_string(v)); }
  void f(std::string_view key, double v) { raw(key, num(v)); }
  void b(std::string_view key, bool v) { raw(key, v ? "true" : "false"); }
  // Returns a closed copy and leaves `out` open.
  std::string done() { return out + "}"; }
};

std::string pos(Pos p) { return "[" + std::to_string(p.line) + "," + std::to_string(p.col) + "]"; }
std::string pos(lsp::Byte_Pos p) { return pos(Pos{p.line, p.col}); }
std::string rect(Rect r) { return "[" + num(r.x) + "," + num(r.y) + "," + num(r.w) + "," + num(r.h) + "]"; }
std::string rect(lsp::Rect r) { return rect(Rect{r.x, r.y, r.w, r.h}); }
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  // The line break goes between lines, so the text does not end in one.
  for (size_t k = 0; k < lines.size(); ++k) out += (k ? "\n" : "") + lines[k];
  return out;
}
std::string docText(const std::vector<lsp::Doc_Line>& lines) {
  std::vector<std::string> texts;
  for (const lsp::Doc_Line& l : lines) texts.push_back(l.text);
  return joined(texts);
}
std::string strings(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t k = 0; k < v.size(); ++k) out += (k ? "," : "") + quote(v[k]);
  return out + "]";
}

const char* lspZoneName(lsp::Lsp_Zone z) {
  switch (z) {
    case lsp::Lsp_Zone::Peek: return "Peek";
    case lsp::Lsp_Zone::Code_Actions: return "Code_Actions";
    case lsp::Lsp_Zone::Completion_Docs: return "Completion_Docs";
    case lsp::Lsp_Zone::Completion: return "Completion";
    case lsp::Lsp_Zone::Signature: return "Signature";
    case lsp::Lsp_Zone::Hover: return "Hover";
    case lsp::Lsp_Zone::Diag_Tooltip: return "Diag_Tooltip";
    case lsp::Lsp_Zone::Problems: return "Problems";
    case lsp::Lsp_Zone::References: return "References";
    // A null result must not reach Obj::str. mouseZone rules out Lsp_Zone::None before it calls
    // here.
    default: return nullptr;
  }
}

// The zone under the mouse, the topmost first: the palette, a tool window,
// the peek, the context menu, the find bar, the language popups, the
// scrollbars, then the text area with the bottom panel under its rows.
const char* mouseZone(Editor& e) {
  float x = e.mouse_pos[0], y = e.mouse_pos[1];
  int rows = 0;
  // The layout rectangles decide on their own here; no open flag is consulted.
  if (editor_palette_layout(e, &rows).contains(x, y)) return "Palette";
  if (e.window != Editor_Window::Text) return "Tool_Window";
  Language_Geometry g = editor_language_geometry(e);
  // One hit test serves three later checks: the peek at once, the popups after the context menu
  // and find bar, and the bottom panel last.
  lsp::Lsp_Zone lz = lsp::Lsp_HitTest(e.lsp, e.buffer.lines, g.metrics, g.anchors, g.panel_bottom, x, y).zone;
  if (lz == lsp::Lsp_Zone::Peek) return "Peek";
  if (editor_context_menu_layout(e).contains(x, y)) return "Context_Menu";
  if (editor_find_layout(e).contains(x, y)) return "Find";
  // A hit on the Problems or References panel is held back, so a scrollbar above it wins and a
  // point beyond the text area still reports "Outside".
  bool panel = lz == lsp::Lsp_Zone::Problems || lz == lsp::Lsp_Zone::References;
  if (lz != lsp::Lsp_Zone::None && !panel) return lspZoneName(lz);
  Scrollbar_Layout bars = editor_scrollbar_layout(e);
  if ((bars.v_shown && bars.v_track.contains(x, y)) || (bars.h_shown && bars.h_track.contains(x, y)))
    return "Scrollbar";
  float left = e.text_origin[0], top = e.text_origin[1];
  float gutter = float(editor_gutter_width(e));
  // The right and bottom edges are exclusive. With left 0, a gutter of 40 and 100 columns of width
  // 8, the area ends at 840, and x = 840 is already outside.
  if (x < left || y < top || x >= left + gutter + e.char_width * float(e.visible_cols) ||
      y >= top + e.line_height * float(e.visible_rows))
    return "Outside";
  if (panel) return lspZoneName(lz);
  return x < left + gutter ? "Gutter" : "Text";
}

// These words are the snapshot's own and differ from the enumerators: Drag_Mode::Text is written
// as "Chars", for example.
const char* dragName(const Editor& e) {
  switch (e.drag_mode) {
    case Drag_Mode::Move: return "Move";
    case Drag_Mode::Text: return "Chars";
    case Drag_Mode::Word: return "Words";
    case Drag_Mode::Line: return "Lines";
    default: return "None";
  }
}

std::string lspStatus(const Editor& e) {
  const lsp::Lsp_Server& sv = e.lsp.server;
  // The order sets the precedence: a failed or restarting supervisor is reported even when the
  // server is switched off, and "starting" means enabled but not yet initialized.
  if (sv.supervisor.failed) return "failed";
  if (sv.supervisor.restart_pending) return "restarting";
  if (!sv.lsp_enabled) return "off";
  return sv.client.initialized ? "running" : "starting";
}

// The language features' members, each as one JSON value. They read the
// popups where painting places them (Language_Geometry).
struct Language_Snapshot {
  // The references point into the editor and the caller's lines, so both must outlive this object.
  // Geometry and popup layout are computed once, in the constructor, and do not follow later
  // changes.
  Editor& e;
  const lsp::Editor_Lsp& L;
  const lsp::Client& client;
  bool enabled;
  const std::vector<std::string>& lines;
  // Must stay declared before `popups`: members are initialized in declaration order, and the
  // popup layout is computed from `g`.
  Language_Geometry g;
  lsp::Popup_Layout popups;

  Language_Snapshot(Editor& ed, const std::vector<std::string>& doc_lines)
      : e(ed),
        L(ed.lsp),
        client(ed.lsp.server.client),
        enabled(ed.lsp.server.lsp_enabled),
        lines(doc_lines),
        g(editor_language_geometry(ed)),
        popups(lsp::editor_popup_layout(ed.lsp, g.metrics, g.anchors.caret_x, g.anchors.caret_y, g.anchors.anchor_x)) {}

  // While the server is disabled, the flags are forced to false and the counts to 0, so leftovers
  // in the client do not show. Status, crashes and restarts are reported regardless.
  std::string server() const {
    Obj o;
    o.b("enabled", enabled);
    o.b("initialized", enabled && client.initialized);
    o.b("doc_open", enabled && L.sync.doc_open);
    o.b("synced", enabled && L.sync.synced_version == uint64_t(e.buffer.version));
    o.i("pending_requests", enabled ? int64_t(client.pending.size()) : 0);
    // Counts what the client holds for this document, which is a separate source from the overlay
    // entries listed by diagnostics(). The lookup uses find, so a document without an entry gives
    // 0 and none is created.
    int64_t held = 0;
    if (enabled && !L.sync.uri.empty()) {
      auto it = client.diagnostics.find(lsp::uri_key(L.sync.uri));
      if (it != client.diagnostics.end()) held = int64_t(it->second.size());
    }
    o.i("diagnostics", held);
    o.str("status", lspStatus(e));
    o.i("crashes", L.server.supervisor.crashes);
    o.i("restarts", L.server.supervisor.restarts);
    return o.done();
  }

  std::string completion() const {
    const lsp::Completion_Popup& p = L.completion;
    const auto& items = client.completion_items;
    // `filtered` holds indices into the client's items. An index that no longer fits them gives an
    // empty label instead of reading out of bounds.
    auto labelAt = [&](size_t k) {
      int i = p.filtered[k];
      return i >= 0 && size_t(i) < items.size() ? items[size_t(i)].label : std::string();
    };
    Obj o;
    o.b("active", p.active);
    o.b("waiting", p.waiting);
    o.b("visible", p.shown());
    o.raw("anchor", pos(p.anchor));
    // The prefix is worked out from the text and the first cursor's caret. When completion_prefix
    // reports failure, whatever it may have written is dropped.
    std::string prefix;
    if (p.active &&
        !lsp::completion_prefix(lines, p, bp(e.buffer.cursors.front().caret), int(e.buffer.cursors.size()), &prefix))
      prefix.clear();
    o.str("prefix", prefix);
    o.i("selected", p.selected);
    o.str("selected_label", p.shown() && p.selected >= 0 && size_t(p.selected) < p.filtered.size()
                                ? labelAt(size_t(p.selected))
                                : std::string());
    // The count covers the whole filtered list, while `items` stops at 25 labels. The selected
    // label can therefore be one that `items` does not contain.
    o.i("count", int64_t(p.filtered.size()));
    std::vector<std::string> shown;
    for (size_t k = 0; k < p.filtered.size() && k < 25; ++k) shown.push_back(labelAt(k));
    o.raw("items", strings(shown));
    o.raw("rect", rect(popups.completion_rect));
    lsp::Rect r;
    std::vector<lsp::Doc_Line> doc;
    bool docShown = lsp::editor_completion_doc_layout(L, g.metrics, popups, &r, &doc);
    o.str("doc", docShown ? docText(doc) : std::string());
    o.b("incomplete", enabled && client.completion_incomplete);
    return o.done();
  }

  std::string signature() const {
    const lsp::Signature_Popup& p = L.signature;
    lsp::Signature_Parts parts;
    bool visible = lsp::Editor_Lsp_SignatureParts(L, &parts);
    Obj o;
    o.b("active", p.active);
    o.b("waiting", p.waiting);
    o.b("visible", visible);
    // The parts are cut around the active parameter, so joining them restores the full label:
    // "f(", "int a" and ", int b)" give "f(int a, int b)", with "int a" as active_param.
    o.str("label", visible ? parts.before + parts.active + parts.after : std::string());
    o.str("active_param", visible ? parts.active : std::string());
    o.raw("rect", rect(popups.signature_rect));
    return o.done();
  }

  std::string diagnostics() const {
    std::string out = "[";
    for (const lsp::Diag& d : L.overlay.entries) {
      Obj o;
      // Four numbers: start line, start column, end line, end column, as stored, without the 1
      // that problems() adds for its rows.
      o.raw("range", "[" + std::to_string(d.start.line) + "," + std::to_string(d.start.col) + "," +
                         std::to_string(d.end.line) + "," + std::to_string(d.end.col) + "]");
      o.str("severity", lsp::Diag_SeverityWord(d.severity));
      o.b("unnecessary", d.unnecessary);
      o.b("deprecated", d.deprecated);
      o.str("message", d.message);
      o.str("source", d.source);
      out += (out.size() > 1 ? "," : "") + o.done();
    }
    return out + "]";
  }

  std::string counts() const {
    // Indexed directly by severity, 1 to 4, leaving slot 0 unused. An entry with another severity
    // is left out of the counts but still appears in diagnostics().
    int64_t n[5] = {};
    for (const lsp::Diag& d : L.overlay.entries)
      if (d.severity >= 1 && d.severity <= 4) n[d.severity]++;
    Obj o;
    o.i("errors", n[1]);
    o.i("warnings", n[2]);
    o.i("infos", n[3]);
    o.i("hints", n[4]);
    return o.done();
  }

  std::string tooltip() const {
    static const char* const kSources[] = {"none", "mouse", "keyboard"};
    lsp::Rect r;
    std::vector<lsp::Tip_Line> tip;
    bool visible = lsp::editor_diag_tooltip_layout(L, lines, g.metrics, g.anchors.tip_x, g.anchors.tip_y, &r, &tip);
    std::vector<std::string> texts;
    for (const lsp::Tip_Line& t : tip) texts.push_back(t.text);
    Obj o;
    o.b("hover_armed", L.mouse.armed);
    o.raw("hover_cell", pos(L.mouse.cell));
    // Nanoseconds to milliseconds: 350,000,000 becomes 350. The value comes from the clock, so two
    // snapshots of an otherwise unchanged editor can differ here.
    o.f("hover_ms", L.mouse.armed ? double(lsp::Lsp_NowNanos() - L.mouse.since) / 1e6 : 0.0);
    o.b("visible", visible);
    // The index is capped at 2, so a source value past the table reads as "keyboard" rather than
    // beyond the array.
    o.str("source", visible ? kSources[std::min<size_t>(size_t(L.tip_source), 2)] : "");
    o.str("text", visible ? joined(texts) : std::string());
    o.raw("rect", rect(visible ? r : lsp::Rect{}));
    return o.done();
  }

  // The list is built whether or not the panel is open; `open` alone tells if it is showing.
  std::string problems() const {
    std::vector<lsp::Problem> list = lsp::Problems_Build(L.overlay, client, enabled, L.sync.doc_key);
    std::vector<std::string> rows;
    for (const lsp::Problem& p : list) {
      size_t slash = p.key.rfind('/');
      std::string file = slash == std::string::npos ? p.key : p.key.substr(slash + 1);
      if (file.empty()) file = ".";
      rows.push_back(file + ":" + std::to_string(p.line + 1) + ":" + std::to_string(p.column + 1) + " " +
                     lsp::Diag_SeverityWord(p.severity) + ": " + p.message);
    }
    Obj o;
    o.b("open", L.problems_open);
    o.i("count", int64_t(list.size()));
    o.raw("rows", strings(rows));
    return o.done();
  }

  std::string codeActions() const {
    std::vector<std::string> titles;
    // Titles come from the client's last list and not from the popup, so they can be present while
    // `active` is false.
    if (enabled)
      for (const lsp::Code_Action& a : client.code_actions) titles.push_back(a.title);
    Obj o;
    o.b("active", L.actions.open);
    // The popup counts as visible once it is open and no longer waiting.
    o.b("visible", L.actions.open && !L.actions.waiting);
    o.i("selected", L.actions.selected);
    o.raw("titles", strings(titles));
    o.i("last_applied", L.actions.last_applied);
    o.i("last_skipped", L.actions.last_skipped);
    return o.done();
  }

  std::string snippet() const {
    const lsp::Snippet_Run& run = L.snippet;
    // The position is checked against the stops before it is used, since `active` alone does not
    // prove it valid.
    bool on = run.active && run.stop_index >= 0 && size_t(run.stop_index) < run.stops.size();
    Obj o;
    o.b("active", run.active);
    // Reports the stop's own number, not its place in the list: with stops numbered 1, 2, 0, place
    // 1 reports 2. Without a valid stop it is 0.
    o.i("stop_index", on ? run.stops[size_t(run.stop_index)].index : 0);
    o.i("stops", run.active ? int64_t(run.stops.size()) : 0);
    return o.done();
  }

  std::string hover() const {
    lsp::Rect r;
    std::vector<lsp::Doc_Line> doc;
    bool visible = lsp::editor_hover_layout(L, g.metrics, g.anchors.hover_x, g.anchors.hover_y, &r, &doc);
    Obj o;
    o.b("visible", visible);
    o.str("text", visible ? docText(doc) : std::string());
    o.raw("rect", rect(visible ? r : lsp::Rect{}));
    return o.done();
  }

  // Narrows line and column to the int pair that the language code works with.
  static lsp::Byte_Pos bp(Pos p) { return {int(p.line), int(p.col)}; }
};

// Writes node `i` and, by recursion, its children. The result is text to compare against, not
// JSON: keys go without quotes, as in {x: 1, s: "a"}.
void render(const ambervane::Json5Doc& d, uint32_t i, bool quoted, std::string* out) {
  const ambervane::Json5Node& n = d.nodes[i];
  switch (n.kind) {
    case ambervane::Json5Kind::Null: *out += "null"; break;
    case ambervane::Json5Kind::Bool: *out += n.boolean ? "true" : "false"; break;
    // Integral numbers go through int64_t so that large ones keep all their digits, where num()
    // would round to nine.
    case ambervane::Json5Kind::Number: *out += n.integral ? std::to_string(int64_t(n.number)) : num(n.number); break;
    case ambervane::Json5Kind::String: *out += quoted ? quote(d.str(n)) : std::string(d.str(n)); break;
    case ambervane::Json5Kind::Array:
    case ambervane::Json5Kind::Object: {
      bool obj = n.kind == ambervane::Json5Kind::Object;
      *out += obj ? "{" : "[";
      uint32_t c = d.firstChild(i);
      for (uint32_t k = 0; k < n.count; ++k, c = d.next(c)) {
        if (k) *out += ", ";
        if (obj) *out += std::string(d.key(d.nodes[c])) + ": ";
        // Nested strings are always quoted, so `quoted` matters just for the value the caller
        // asked for.
        render(d, c, true, out);
      }
      *out += obj ? "}" : "]";
      break;
    }
  }
}

}  // namespace

// Not a pure read: it takes a mutable editor because it refreshes the diagnostics overlay and the
// find results on the way. The buffer must have at least one cursor, since front() is used
// unchecked.
std::string editor_state_json(Editor& e) {
  const Buffer& b = e.buffer;
  const Cursor& c0 = b.cursors.front();
  Obj o;
  o.i("frame", 0);
  o.str("file", b.path);
  o.i("line_count", buffer_line_count(b));
  o.raw("cursor", pos(c0.caret));
  o.i("cursors", int64_t(b.cursors.size()));
  // A selection whose anchor equals its caret covers nothing and is reported as none.
  o.b("selection", c0.has_selection && !(c0.anchor == c0.caret));
  std::string sels = "[";
  for (size_t k = 0; k < b.cursors.size(); ++k) {
    const Cursor& c = b.cursors[k];
    // The anchor comes first and the caret second, so a backward selection keeps its direction, as
    // in [2,8,2,3]. A cursor without a selection gives an empty range: a caret at 3,5 is written
    // [3,5,3,5].
    Pos from = c.has_selection ? c.anchor : c.caret;
    sels += (k ? ",[" : "[") + std::to_string(from.line) + "," + std::to_string(from.col) + "," +
            std::to_string(c.caret.line) + "," + std::to_string(c.caret.col) + "]";
  }
  o.raw("selections", sels + "]");
  // The ends are put in order here because the caret may lie before the anchor.
  o.str("selected_text", cursor_has_range(c0)
                             ? buffer_text_range(b, std::min(c0.anchor, c0.caret), std::max(c0.anchor, c0.caret))
                             : std::string());
  o.i("tab_width", e.tab_width);
  o.f("font_size", e.font_size);
  o.raw("char_size", "[" + num(e.char_width) + "," + num(e.line_height) + "]");
  Obj mouse;
  mouse.f("x", e.mouse_pos[0]);
  mouse.f("y", e.mouse_pos[1]);
  const char* zone = mouseZone(e);
  mouse.str("zone", zone);
  // During a drag the pointer stays "text" even when it has left the text zone.
  mouse.str("cursor", e.drag_mode != Drag_Mode::None || std::string_view(zone) == "Text" ? "text" : "default");
  mouse.str("drag", dragName(e));
  o.raw("mouse", mouse.done());
  // A caret line at or past the line count gives an empty string instead of an invalid line
  // lookup.
  o.str("current_line", c0.caret.line < buffer_line_count(b) ? std::string(buffer_line(b, c0.caret.line)) : "");
  o.raw("scroll", "[" + std::to_string(e.scroll_line) + "," + std::to_string(e.scroll_col) + "]");
  // The diagnostics overlay is brought up to date first, as a frame would.
  lsp::Lsp_Doc_View view = editor_language_view(e);
  lsp::Diag_Overlay_Refresh(e.lsp.overlay, e.lsp.server.client, e.lsp.server.lsp_enabled, e.lsp.sync.doc_key,
                            e.lsp.server.supervisor.crashes, *view.lines, lsp::Doc_Sync_TextVersion(e.lsp.sync));
  // Built after the overlay refresh, because its members read the overlay's entries. `view` has to
  // stay alive as long as `lang`, which keeps a reference to its lines.
  Language_Snapshot lang(e, *view.lines);
  o.raw("lsp", lang.server());
  o.raw("completion", lang.completion());
  o.raw("signature", lang.signature());
  o.raw("diagnostics", lang.diagnostics());
  o.raw("diagnostic_counts", lang.counts());
  o.raw("tooltip", lang.tooltip());
  o.raw("problems", lang.problems());
  o.raw("code_actions", lang.codeActions());
  editor_find_refresh(e);  // the results follow the query and the text, as a frame's would
  const Find_State& f = e.find;
  Obj find;
  find.b("open", f.find_open);
  find.b("focused", f.find_focused);
  find.b("replace_mode", f.find_replace_shown);
  find.str("field", f.find_field == 1 ? "replace" : "query");
  find.str("query", f.find_query);
  find.str("replacement", f.find_replacement);
  find.b("case_sensitive", f.find_case);
  find.b("whole_word", f.find_word);
  find.b("regex", f.find_regex);
  find.i("matches", int64_t(f.find_results.size()));
  find.i("current", f.find_current);
  // The status is blanked while the bar is closed; the query, options and match count keep their
  // values.
  find.str("status", f.find_open ? editor_find_status(e) : std::string());
  find.raw("rect", rect(editor_find_layout(e)));
  o.raw("find", find.done());
  o.raw("snippet", lang.snippet());
  o.raw("hover", lang.hover());
  Obj menu;
  Rect mr = editor_context_menu_layout(e);
  // Whether the menu is open is judged by the width of its layout rectangle, not by e.menu_open,
  // so items and selection agree with what is laid out.
  menu.b("open", mr.w > 0);
  menu.i("selected", mr.w > 0 ? e.menu_selected : 0);
  std::vector<std::string> items;
  // A disabled item is put in parentheses, "(Paste)" for instance. Items without a label stay
  // empty strings, so the positions in this list still line up with the menu's own.
  if (mr.w > 0)
    for (const Menu_Item& it : editor_context_menu_items(e))
      items.push_back(!it.enabled && !it.label.empty() ? "(" + it.label + ")" : it.label);
  menu.raw("items", strings(items));
  menu.raw("rect", rect(mr));
  o.raw("menu", menu.done());
  Obj pal;
  pal.b("open", e.palette.palette_open);
  std::vector<std::string> palItems;
  std::string selectedLabel;
  // Ranks the entries with the same calls as editor_palette_run, so selected_label names the entry
  // Enter would run. It can lie beyond the 12 rows listed.
  if (e.palette.palette_open) {
    std::vector<Palette_Entry> entries = editor_palette_entries(e);
    std::vector<Palette_Match> m = editor_palette_matches(e, entries);
    for (size_t k = 0; k < m.size() && k < 12; ++k)
      palItems.push_back(entries[size_t(m[k].entry)].label + "  [" + entries[size_t(m[k].entry)].detail + "]");
    if (e.palette.palette_selected >= 0 && e.palette.palette_selected < int64_t(m.size()))
      selectedLabel = entries[size_t(m[size_t(e.palette.palette_selected)].entry)].label;
  }
  // Closing the palette leaves its query and selection in the state, so both are masked here.
  pal.str("query", e.palette.palette_open ? e.palette.palette_query : std::string());
  pal.i("selected", e.palette.palette_open ? e.palette.palette_selected : 0);
  pal.str("selected_label", selectedLabel);
  pal.raw("items", strings(palItems));
  o.raw("palette", pal.done());
  o.str("window", editor_window_name(e.window));
  Obj km;
  // Both branches write the same members, so a path such as "keymap_editor.rows" resolves
  // whichever window is open. The rows are built just when the window shows them.
  if (e.window != Editor_Window::Keymap) {
    km.str("filter", "");
    km.i("selected", 0);
    km.str("selected_title", "");
    km.b("capturing", false);
    km.i("rows", 0);
    km.raw("items", "[]");
  } else {
    std::vector<Keymap_Row> rows = editor_keymap_rows(e);
    km.str("filter", e.keymap_filter);
    km.i("selected", e.keymap_selected);
    km.str("selected_title", e.keymap_selected >= 0 && e.keymap_selected < int64_t(rows.size())
                                 ? rows[size_t(e.keymap_selected)].title
                                 : std::string());
    km.b("capturing", e.keymap_capturing);
    km.i("rows", int64_t(rows.size()));
    Tool_Geometry g = tool_window_geometry(e);
    // Rows that fit after taking off six line heights and 8 units: a height of 400 with lines of
    // 20 gives (400 - 120 - 8) / 20 = 13.6, cut to 13. At least one row is listed, and a line
    // height of 0 is kept out of the division.
    int64_t v = std::max<int64_t>(g.lh > 0 ? int64_t((g.h - 6 * g.lh - 8) / g.lh) : 1, 1);
    std::vector<std::string> shown;
    for (int64_t k = e.keymap_scroll; k < int64_t(rows.size()) && k < e.keymap_scroll + v; ++k) {
      std::string chords;
      // Several chords are separated by ", ". An action without one still gets its row, ending
      // after the equals sign.
      for (const Chord& ch : rows[size_t(k)].chords) chords += (chords.empty() ? "" : ", ") + chord_format(ch);
      shown.push_back(rows[size_t(k)].title + " = " + chords);
    }
    km.raw("items", strings(shown));
  }
  o.raw("keymap_editor", km.done());
  Obj te;
  te.str("base", preset_name(e.theme_base));
  // Clamped so that the name and colour lookups below get a valid field index whatever the stored
  // selection is.
  int field = std::clamp(e.theme_selected, 0, kThemeFieldCount - 1);
  te.str("selected", theme_field_name(field));
  // The colour is read through a pointer into this local copy, so the copy must outlive the
  // color_hex call and the editor's own theme is not touched.
  Theme copy = e.theme;
  te.str("color", color_hex(*theme_field(copy, field)));
  te.i("channel", e.theme_channel);
  te.b("editing", e.theme_editing);
  te.str("hex", e.theme_hex);
  o.raw("theme_editor", te.done());
  Obj ut;
  // As with the keymap editor, the members exist in both branches and are filled just for the open
  // window.
  if (e.window != Editor_Window::Utilities) {
    ut.i("selected", 0);
    ut.raw("actions", "[]");
    ut.raw("info", "[]");
  } else {
    ut.i("selected", e.utilities_selected);
    std::vector<std::string> titles;
    for (int u = 0; u < kUtilityCount; ++u) titles.push_back(utility_title(e, Utility(u)));
    ut.raw("actions", strings(titles));
    ut.raw("info", strings(editor_lsp_info(e)));
  }
  o.raw("utilities", ut.done());
  o.str("text", buffer_to_string(b));
  return o.done();
}

// Walks from the root, node 0, one path part at a time. An empty path gives the whole document.
// `out` is written only on success, so a failed lookup leaves the caller's string as it was.
bool state_json_value(const std::string& json, std::string_view path, std::string* out) {
  ambervane::Json5Doc d;
  if (!ambervane::Json5_Parse(json, d) || d.nodes.empty()) return false;
  uint32_t at = 0;
  while (!path.empty()) {
    size_t dot = path.find('.');
    // Without a dot, find returns npos and substr takes the whole rest: "find.query" yields
    // "find", then "query". Because the dot always splits, a key containing one cannot be reached.
    std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    const ambervane::Json5Node& n = d.nodes[at];
    // A path that goes on past a string, number, bool or null fails here.
    if (n.kind != ambervane::Json5Kind::Object && n.kind != ambervane::Json5Kind::Array) return false;
    uint32_t c = d.firstChild(at);
    bool found = false;
    for (uint32_t k = 0; k < n.count; ++k, c = d.next(c)) {
      // Array positions are compared as decimal text, so "0" finds the first element while "00"
      // finds nothing. If an object repeats a key, the first one is taken.
      bool hit = n.kind == ambervane::Json5Kind::Object ? d.key(d.nodes[c]) == part : std::to_string(k) == part;
      if (hit) {
        at = c;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  out->clear();
  // Passing false leaves a string result bare, so it can be compared directly; strings inside a
  // list or object still get their quotes.
  render(d, at, false, out);
  return true;
}

}  // namespace code_editor
