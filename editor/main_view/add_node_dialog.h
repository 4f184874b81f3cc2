// The Add Node / New Component dialog: a search field, the node kinds and
// the project's node types grouped under headings, a highlight that Up and
// Down move and Enter confirms, and a click on any row. Choosing is the
// message handler's work; the dialog only sends what the user did.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// Fixed widget keys; each row's key is "add-node-" and its type or kind name.
inline constexpr std::string_view kAddNodeDialogKey = "add-node-dialog";
inline constexpr std::string_view kAddNodeSearchKey = "add-node-search";
inline constexpr std::string_view kAddNodeListKey = "add-node-list";
inline constexpr std::string_view kAddNodeCancelKey = "add-node-cancel";

orvel::View AddNode_DialogView(const State& s, orvel::Ctx<Msg>* ctx);

// Row and heading heights for a theme, whole pixels.
struct AddNodeMetrics {
  float row = 0, heading = 0;
};
AddNodeMetrics AddNode_Metrics(const orvel::Theme& th);

// The list's height: its content (at least one row), at most 520 and, when
// the window's height is known (above 0), at most the window less 230 but
// never below three rows.
float AddNode_ListHeight(float contentHeight, float rowHeight, float windowHeight);
// The same rule for any dialog's scrolled list, with `room` kept for the
// rest of the dialog (the Add Node dialog keeps 230).
float DialogList_Height(float contentHeight, float rowHeight, float windowHeight, float room);

// The scroll offset that brings the highlighted row (its top at y, -1 for
// none) into a list `height` tall scrolled by `offset`; false when it is
// already in view.
bool AddNode_RevealOffset(float y, float rowHeight, float height, float offset, bool firstRow, float* out);

}  // namespace ambervane_editor
