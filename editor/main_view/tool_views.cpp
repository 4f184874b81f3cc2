// Lookups in the tools' view records.
#include "editor/main_view/tool_views.h"

#include <algorithm>

namespace ambervane_editor {

ToolTab Tool_TabOf(BottomTab tab) {
  for (const ToolView* v : Tool_Views()) {
    if (v->panel && v->tab == tab) return {v->tab, v->tip, v->panel};
    for (const ToolTab& more : v->moreTabs)
      if (more.panel && more.tab == tab) return more;
  }
  return {tab, {}, nullptr};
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
