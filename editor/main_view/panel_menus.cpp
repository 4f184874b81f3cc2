// The panels' context menus: the Live tab's nodes and the animation strip's frames, and the tools' own menus
// through their records, built from the state on every frame the menu shows.
#include "editor/main_view/panel_menus.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/main_view/tool_views.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"

namespace ambervane_editor {

namespace {
using namespace menu_rows;
}  // namespace

void ContextMenu_PanelItems(const State& s, std::vector<Item>& out, const Ctx_Graph& t) {
  if (const ToolView* tool = Tool_ViewOfGraph(t.graph)) return tool->menuItems(s, t, out);
  switch (t.graph) {
    default: break;
  }
}

}  // namespace ambervane_editor
