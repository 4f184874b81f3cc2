// What the Dialogue tool shows: its bottom tab, the menus of its graph and
// its steps, and its assets' preview.
#include "editor/dialogue/view/dialogue_menus.h"
#include "editor/dialogue/view/dialogue_panel.h"
#include "editor/dialogue/view/dialogue_preview.h"
#include "editor/main_view/tool_views.h"

namespace ambervane_editor::dialogue_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Dialogue, GraphKind::Dialogue_Step};
constexpr AssetKind kPreviewKinds[] = {AssetKind::Dialogue};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Dialogue,
    .tip = "A conversation's nodes and lines",
    .panel = DialoguePanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_DialogueItems,
    .previewKinds = kPreviewKinds,
    .preview = DialoguePreview,
};

}  // namespace ambervane_editor::dialogue_tool
