// The project browser's messages: search, focus, and the rows' clicks,
// toggles and right clicks. Dragging and importing assets are not built.
// The undo label of an asset dropped into the scene.
#include "editor/session/scene_tabs.h"
#include "editor/store/browser_rows.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Rebuilds the whole row list on each call, so a row number counts only against the state of that
// moment. The row is copied out, which lets callers change the state afterwards; on false, out is
// left untouched.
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
  // Kept as a selection made from the row, not as a row number, since numbers hold only for the
  // list just built.
  s.browser.selected = BrowserRow_Selection(r);
  switch (r.kind) {
    // r.folder is the folder's place in expanded, while r.index below is the scene's or asset's
    // own index; neither is the row number.
    case BrowserRowKind::Folder: s.browser.expanded[size_t(r.folder)] = !s.browser.expanded[size_t(r.folder)]; break;
    case BrowserRowKind::Scene: openScene(s, r.index); break;
    case BrowserRowKind::Asset: selectAsset(s, r.index); break;
    default: break;
  }
}

// Unlike a click, a toggle leaves the selection alone, and rows other than folders ignore it.
void Browser_ToggleRow(State& s, int64_t row) {
  BrowserRow r;
  if (rowAt(s, row, &r) && r.kind == BrowserRowKind::Folder)
    s.browser.expanded[size_t(r.folder)] = !s.browser.expanded[size_t(r.folder)];
}

// Selects without opening or folding anything. A right click outside the rows clears the
// selection, where a left click there keeps it.
void Browser_RightClickRow(State& s, int64_t row) {
  BrowserRow r;
  s.browser.selected = rowAt(s, row, &r) ? BrowserRow_Selection(r) : BrowserSelection{};
}

void Browser_Update(State& s, const BrowserFamily& m) {
  // Generic, so one lambda takes every message type the browser doesn't carry out and passes it to
  // Tool_NotBuilt under the browser's name.
  auto notBuilt = [&](const auto& x) { Tool_NotBuilt(s, x, kBrowserWhat); };
  Msg_Visit<void>(m, overloaded{
                         [&](const Browser_Focus_Changed& x) { s.browser.focused = x.value; },
                         [&](const Browser_Search_Changed& x) { s.browser.search = x.value; },
                         [&](const Browser_Selected& x) { Browser_SelectRow(s, x.value); },
                         [&](const Browser_Toggled& x) { Browser_ToggleRow(s, x.value); },
                         [&](const Browser_Right_Clicked& x) { Browser_RightClickRow(s, x.value); },
                         [&](const Asset_Import_Result& x) { notBuilt(x); },
                         [&](const Asset_Remove_Confirmed& x) { notBuilt(x); },
                         [&](const Asset_Remove_Cancelled& x) { notBuilt(x); },
                         [&](const Asset_Dropped_On_Code& x) { notBuilt(x); },
                         [&](const Asset_Drag_Pressed& x) { notBuilt(x); },
                         [&](const Asset_Drag_Started& x) { notBuilt(x); },
                         [&](const Asset_Dropped& x) { notBuilt(x); },
                         [&](const Asset_Drag_Cancelled& x) { notBuilt(x); },
                         [&](const Asset_Kind_Changed& x) { notBuilt(x); },
                     });
}

// Asset_Dropped is the only browser message given an undo label here; selecting, folding and
// searching name none.
ChangeClass Browser_Classify(const UndoFrame& f, const BrowserFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Asset_Dropped&) { return f.sceneKind("Add sprite"); }});
}

}  // namespace ambervane_editor
