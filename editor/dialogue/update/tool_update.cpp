// The Dialogue tool's bottom tab, the menus of its graph and its steps, and
// the dialogue chosen in the browser opening in its tab.
#include "editor/store/tool_updates.h"

namespace ambervane_editor::dialogue_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Dialogue, GraphKind::Dialogue_Step};

// A dialogue chosen in the browser is the one the tab shows, from its
// first node.
void followBrowser(State& s, const SelectionMoved& m) {
  if (m.browserChosen && m.asset && m.asset->kind == AssetKind::Dialogue && s.dialogue.path != m.asset->path) {
    s.dialogue.path = m.asset->path;
    s.dialogue.node = 0;
    s.dialogue.step = -1;
  }
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Dialogue,
    .menuGraphs = kMenuGraphs,
    .selectionMoved = followBrowser,
};

}  // namespace ambervane_editor::dialogue_tool
