// Writing the editor's state snapshot and reading one value back by path.
#include "code_editor/state_json.h"

#include <cstdio>

#include "code_editor/config_files.h"
#include "code_editor/editor_paint.h"
#include "code_editor/find.h"
#include "code_editor/lsp/json.h"
#include "code_editor/tool_windows.h"
#include "engine/json5/json5.h"

namespace code_editor {

namespace {

std::string quote(std::string_view s) {
  std::string out;
  lsp::Json_AppendString(out, s);
  return out;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// A JSON object written member by member.
struct Obj {
  std::string out = "{";
  void raw(std::string_view key, std::string_view value) {
    if (out.size() > 1) out += ",";
    out += quote(key) + ":" + std::string(value);
  }
  void str(std::string_view key, std::string_view v) { raw(key, quote(v)); }
  void i(std::string_view key, int64_t v) { raw(key, std::to_string(v)); }
  void f(std::string_view key, double v) { raw(key, num(v)); }
  void b(std::string_view key, bool v) { raw(key, v ? "true" : "false"); }
  std::string done() { return out + "}"; }
};

std::string pos(Pos p) { return "[" + std::to_string(p.line) + "," + std::to_string(p.col) + "]"; }
std::string rect(Rect r) { return "[" + num(r.x) + "," + num(r.y) + "," + num(r.w) + "," + num(r.h) + "]"; }
std::string strings(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t k = 0; k < v.size(); ++k) out += (k ? "," : "") + quote(v[k]);
  return out + "]";
}

const char* mouseZone(const Editor& e) {
  float x = e.mouse_pos[0], y = e.mouse_pos[1];
  if (e.window != Editor_Window::Text) return "Tool_Window";
  int rows = 0;
  if (editor_palette_layout(e, &rows).contains(x, y)) return "Palette";
  if (editor_context_menu_layout(e).contains(x, y)) return "Context_Menu";
  if (editor_find_layout(e).contains(x, y)) return "Find";
  float gutter = float(editor_gutter_width(e));
  float right = gutter + e.char_width * float(e.visible_cols);
  float bottom = e.text_origin[1] + e.line_height * float(editor_text_rows(e));
  if (y < e.text_origin[1] || x < 0) return "Outside";
  if (x >= right || y >= bottom) return x < right + 12 || y < bottom + 12 ? "Scrollbar" : "Outside";
  return x < gutter ? "Gutter" : "Text";
}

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
  if (sv.supervisor.failed) return "failed";
  if (sv.supervisor.restart_pending) return "restarting";
  if (!sv.lsp_enabled) return "off";
  return sv.client.initialized ? "running" : "starting";
}

void render(const ambervane::Json5Doc& d, uint32_t i, bool quoted, std::string* out) {
  const ambervane::Json5Node& n = d.nodes[i];
  switch (n.kind) {
    case ambervane::Json5Kind::Null: *out += "null"; break;
    case ambervane::Json5Kind::Bool: *out += n.boolean ? "true" : "false"; break;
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
        render(d, c, true, out);
      }
      *out += obj ? "}" : "]";
      break;
    }
  }
}

}  // namespace

std::string editor_state_json(Editor& e) {
  const Buffer& b = e.buffer;
  const Cursor& c0 = b.cursors.front();
  Obj o;
  o.i("frame", 0);
  o.str("file", b.path);
  o.i("line_count", buffer_line_count(b));
  o.raw("cursor", pos(c0.caret));
  o.i("cursors", int64_t(b.cursors.size()));
  o.b("selection", c0.has_selection && !(c0.anchor == c0.caret));
  std::string sels = "[";
  for (size_t k = 0; k < b.cursors.size(); ++k) {
    const Cursor& c = b.cursors[k];
    Pos from = c.has_selection ? c.anchor : c.caret;
    sels += (k ? ",[" : "[") + std::to_string(from.line) + "," + std::to_string(from.col) + "," +
            std::to_string(c.caret.line) + "," + std::to_string(c.caret.col) + "]";
  }
  o.raw("selections", sels + "]");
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
  mouse.str("cursor", e.drag_mode != Drag_Mode::None || std::string_view(zone) == "Text" ? "text" : "default");
  mouse.str("drag", dragName(e));
  o.raw("mouse", mouse.done());
  o.str("current_line", c0.caret.line < buffer_line_count(b) ? std::string(buffer_line(b, c0.caret.line)) : "");
  o.raw("scroll", "[" + std::to_string(e.scroll_line) + "," + std::to_string(e.scroll_col) + "]");
  const lsp::Lsp_Server& sv = e.lsp.server;
  Obj lspObj;
  lspObj.b("enabled", sv.lsp_enabled);
  lspObj.b("initialized", sv.lsp_enabled && sv.client.initialized);
  lspObj.b("doc_open", sv.lsp_enabled && e.lsp.sync.doc_open);
  lspObj.b("synced", sv.lsp_enabled && e.lsp.sync.synced_version == uint64_t(b.version));
  lspObj.str("status", lspStatus(e));
  lspObj.i("crashes", sv.supervisor.crashes);
  lspObj.i("restarts", sv.supervisor.restarts);
  o.raw("lsp", lspObj.done());
  int counts[5] = {};
  for (const lsp::Diag& d : e.lsp.overlay.entries) counts[std::clamp(d.severity, 0, 4)]++;
  Obj dc;
  dc.i("errors", counts[1]);
  dc.i("warnings", counts[2]);
  dc.i("infos", counts[3]);
  dc.i("hints", counts[4]);
  o.raw("diagnostic_counts", dc.done());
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
  find.str("status", f.find_open ? editor_find_status(e) : std::string());
  find.raw("rect", rect(editor_find_layout(e)));
  o.raw("find", find.done());
  Obj menu;
  Rect mr = editor_context_menu_layout(e);
  menu.b("open", mr.w > 0);
  menu.i("selected", mr.w > 0 ? e.menu_selected : 0);
  std::vector<std::string> items;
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
  if (e.palette.palette_open) {
    std::vector<Palette_Entry> entries = editor_palette_entries(e);
    std::vector<Palette_Match> m = editor_palette_matches(e, entries);
    for (size_t k = 0; k < m.size() && k < 12; ++k)
      palItems.push_back(entries[size_t(m[k].entry)].label + "  [" + entries[size_t(m[k].entry)].detail + "]");
    if (e.palette.palette_selected >= 0 && e.palette.palette_selected < int64_t(m.size()))
      selectedLabel = entries[size_t(m[size_t(e.palette.palette_selected)].entry)].label;
  }
  pal.str("query", e.palette.palette_open ? e.palette.palette_query : std::string());
  pal.i("selected", e.palette.palette_open ? e.palette.palette_selected : 0);
  pal.str("selected_label", selectedLabel);
  pal.raw("items", strings(palItems));
  o.raw("palette", pal.done());
  o.str("window", editor_window_name(e.window));
  Obj km;
  if (e.window == Editor_Window::Keymap) {
    std::vector<Keymap_Row> rows = editor_keymap_rows(e);
    km.str("filter", e.keymap_filter);
    km.i("selected", e.keymap_selected);
    km.str("selected_title", e.keymap_selected >= 0 && e.keymap_selected < int64_t(rows.size())
                                 ? rows[size_t(e.keymap_selected)].title
                                 : std::string());
    km.b("capturing", e.keymap_capturing);
    km.i("rows", int64_t(rows.size()));
    Tool_Geometry g = tool_window_geometry(e);
    int64_t v = std::max<int64_t>(g.lh > 0 ? int64_t((g.h - 6 * g.lh - 8) / g.lh) : 1, 1);
    std::vector<std::string> shown;
    for (int64_t k = e.keymap_scroll; k < int64_t(rows.size()) && k < e.keymap_scroll + v; ++k) {
      std::string chords;
      for (const Chord& ch : rows[size_t(k)].chords) chords += (chords.empty() ? "" : ", ") + chord_format(ch);
      shown.push_back(rows[size_t(k)].title + " = " + chords);
    }
    km.raw("items", strings(shown));
  }
  o.raw("keymap_editor", km.done());
  Obj te;
  te.str("base", preset_name(e.theme_base));
  int field = std::clamp(e.theme_selected, 0, kThemeFieldCount - 1);
  te.str("selected", theme_field_name(field));
  Theme copy = e.theme;
  te.str("color", color_hex(*theme_field(copy, field)));
  te.i("channel", e.theme_channel);
  te.b("editing", e.theme_editing);
  te.str("hex", e.theme_hex);
  o.raw("theme_editor", te.done());
  Obj ut;
  if (e.window == Editor_Window::Utilities) {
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

bool state_json_value(const std::string& json, std::string_view path, std::string* out) {
  ambervane::Json5Doc d;
  if (!ambervane::Json5_Parse(json, d) || d.nodes.empty()) return false;
  uint32_t at = 0;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    const ambervane::Json5Node& n = d.nodes[at];
    if (n.kind != ambervane::Json5Kind::Object && n.kind != ambervane::Json5Kind::Array) return false;
    uint32_t c = d.firstChild(at);
    bool found = false;
    for (uint32_t k = 0; k < n.count; ++k, c = d.next(c)) {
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
  render(d, at, false, out);
  return true;
}

}  // namespace code_editor
