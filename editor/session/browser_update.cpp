// The project browser's messages: search, focus, and the rows' clicks,
// toggles and right clicks. Dragging and importing assets are not built.
#include "editor/session/scene_tabs.h"
#include "editor/store/browser_rows.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

bool rowAt(const State& s, int64_t row, BrowserRow* out) {
  std::vector<BrowserRow> rows = BrowserRows(s);
  if (row < 0 || row >= int64_t(rows.size())) return false;
  *out = rows[size_t(row)];
  return true;
}

}  // namespace

void Browser_SelectRow(State& s, int64_t row) {
  BrowserRow r;
  if (!rowAt(s, row, &r)) return;
  s.browserSelected = BrowserRow_Selection(r);
  switch (r.kind) {
    case BrowserRowKind::Folder: s.browserExpanded[size_t(r.folder)] = !s.browserExpanded[size_t(r.folder)]; break;
    case BrowserRowKind::Scene: openScene(s, r.index); break;
    case BrowserRowKind::Asset: selectAsset(s, r.index); break;
    default: break;
  }
}

void Browser_ToggleRow(State& s, int64_t row) {
  BrowserRow r;
  if (rowAt(s, row, &r) && r.kind == BrowserRowKind::Folder)
    s.browserExpanded[size_t(r.folder)] = !s.browserExpanded[size_t(r.folder)];
}

void Browser_RightClickRow(State& s, int64_t row) {
  BrowserRow r;
  s.browserSelected = rowAt(s, row, &r) ? BrowserRow_Selection(r) : BrowserSelection{};
}

Command Browser_Update(State& s, const Msg& m) {
  if (const auto* x = Msg_Get<Browser_Focus_Changed>(m)) {
    s.browserFocused = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Search_Changed>(m)) {
    s.browserSearch = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Selected>(m)) {
    Browser_SelectRow(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Toggled>(m)) {
    Browser_ToggleRow(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Right_Clicked>(m)) {
    Browser_RightClickRow(s, x->value);
    return {};
  }
  Tool_NotBuilt(s, m, "The asset browser");
  return {};
}


}  // namespace ambervane_editor
