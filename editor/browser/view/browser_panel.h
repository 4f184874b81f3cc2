// The project browser's body: the search field, the tree of folders with
// their scenes, scripts and assets (selection, keys, double-click opening,
// the context menu, the inline rename of scenes and components) and the
// drag of an asset with its floating label.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "editor/main_view/colored_tree.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

inline constexpr std::string_view kBrowserTreeKey = "browser-tree";
inline constexpr std::string_view kBrowserScrollKey = "browser-scroll";
inline constexpr std::string_view kBrowserSearchKey = "browser-search";
inline constexpr std::string_view kBrowserRenameKey = "browser-rename";

// The tree rows of the browser rows; labels (pointing into the project)
// only for the rows of `labelled`, the ones the tree will show.
void Browser_DisplayRows(const State& s, std::span<const BrowserRow> rows, const orvel::Theme& th,
                         std::vector<ColoredTreeRow>& out, RowWindow labelled);

// Whether an asset of this kind can be dragged out of the browser.
bool Asset_Draggable(AssetKind kind);

// The hint under a dragged asset's name.
std::string_view AssetDrag_Hint(AssetKind kind, bool overCode, bool overViewport);

// The world point under a window point over the viewport's canvas (whose
// rectangle includes the rulers); false when the point is off the scene
// area or the viewport was never measured.
bool Browser_DropPoint(const ViewportState& v, orvel::Rect canvas, orvel::Vec2 p, Vec2* world);

}  // namespace ambervane_editor
