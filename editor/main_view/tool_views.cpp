// Lookups in the tools' view records.
#include "editor/main_view/tool_views.h"

#include <algorithm>

namespace ambervane_editor {

const ToolView* Tool_ViewOfTab(BottomTab tab) {
  for (const ToolView* v : Tool_Views())
    if (v->panel && v->tab == tab) return v;
  return nullptr;
}

const ToolView* Tool_ViewOfGraph(GraphKind g) {
  for (const ToolView* v : Tool_Views())
    if (v->menuItems && std::ranges::find(v->menuGraphs, g) != v->menuGraphs.end()) return v;
  return nullptr;
}

const ToolView* Tool_ViewOfAsset(AssetKind k) {
  for (const ToolView* v : Tool_Views())
    if (v->asset && v->asset->kind == k) return v;
  return nullptr;
}

const ToolAsset* Tool_AssetView(AssetKind k) {
  const ToolView* v = Tool_ViewOfAsset(k);
  return v ? v->asset : nullptr;
  return nullptr;
}

}  // namespace ambervane_editor
