// Lookups in the tools' view records.
#include "editor/main_view/tool_views.h"

#include <algorithm>

#include "editor/project/project.h"

namespace ambervane_editor {

// Each lookup walks Tool_Views() in order and, apart from Tool_NewAssets, which collects from
// every record, stops at the first one that fits, so tool order settles a tie. The pointers handed
// back refer to the tools' own records and parts, not to copies. Asset lookups by kind try a
// tool's `asset` before its `moreAssets` and pass over parts with a `takes` filter, which only
// Tool_AssetViewOf consults.
ToolTab Tool_TabOf(BottomTab tab) {
  for (const ToolView* v : Tool_Views()) {
    // `tab` holds some value even in a record with no bottom tab, so a null panel has to rule the
    // record out first.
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
  for (const ToolView* v : Tool_Views()) {
    if (v->asset && v->asset->kind == k) return v;
    for (const ToolAssetPart& p : v->moreAssets)
      if (!p.takes && p.asset.kind == k) return v;
  }
  return nullptr;
}

const ToolNewAsset* Tool_NewAssetOf(AssetKind k) {
  for (const ToolView* v : Tool_Views()) {
    // The first tool of this kind ends the search even if its `newAsset` is null.
    if (v->asset && v->asset->kind == k) return v->newAsset;
    for (const ToolAssetPart& p : v->moreAssets)
      if (!p.takes && p.asset.kind == k) return p.newAsset;
  }
  return nullptr;
}

std::vector<const ToolNewAsset*> Tool_NewAssets() {
  std::vector<const ToolNewAsset*> out;
  for (const ToolView* v : Tool_Views()) {
    if (v->newAsset) out.push_back(v->newAsset);
    for (const ToolAssetPart& p : v->moreAssets)
      if (p.newAsset) out.push_back(p.newAsset);
  }
  return out;
}

const ToolAsset* Tool_AssetViewOf(const AssetDef& a) {
  // An unfiltered match on the kind wins; `takes` is asked only when there is none.
  if (const ToolAsset* kind = Tool_AssetView(a.kind)) return kind;
  for (const ToolView* v : Tool_Views())
    for (const ToolAssetPart& p : v->moreAssets)
      if (p.takes && p.asset.kind == a.kind && p.takes(a)) return &p.asset;
  return nullptr;
}

std::string Tool_ViewportAnimation(const State& s) {
  for (const ToolView* v : Tool_Views())
    if (v->viewportAnimation)
      if (std::string name = v->viewportAnimation(s); !name.empty()) return name;
  return {};
}

const ToolMenuBarItem* Tool_MenuBarItem(std::string_view label) {
  for (const ToolView* tool : Tool_Views())
    for (const ToolMenuBarItem& item : tool->menuBarItems)
      if (item.label == label) return &item;
  return nullptr;
}

bool Tool_ImageTilemaps(const State& s, std::string_view path) {
  return std::ranges::any_of(Tool_Views(),
                             [&](const ToolView* v) { return v->imageTilemaps && v->imageTilemaps(s, path); });
}

const ToolAsset* Tool_AssetView(AssetKind k) {
  for (const ToolView* v : Tool_Views()) {
    if (v->asset && v->asset->kind == k) return v->asset;
    for (const ToolAssetPart& p : v->moreAssets)
      if (!p.takes && p.asset.kind == k) return &p.asset;
  }
  return nullptr;
}

}  // namespace ambervane_editor
