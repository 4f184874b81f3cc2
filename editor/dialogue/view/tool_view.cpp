// What the Dialogue tool shows: its bottom tab, the menus of its graph and
// its steps, and its assets' preview and menu items.
#include "editor/dialogue/view/dialogue_menus.h"
#include "editor/dialogue/view/dialogue_panel.h"
#include "editor/dialogue/view/dialogue_preview.h"
#include "editor/main_view/tool_views.h"
#include "editor/store/state.h"
#include "engine/core/join_path.h"

namespace ambervane_editor::dialogue_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Dialogue, GraphKind::Dialogue_Step};
Msg newDialogue() { return Msg_Make(Dialogue_Created{}); }
// The New submenu's Dialogue item comes last.
constexpr ToolNewAsset kNewAsset{
    .name = "Dialogue", .item = "New Dialogue", .folder = ProjectFolder::Dialogues, .make = newDialogue};

// A dialogue's preview, and its Edit, which shows it in the Dialogue tab.
constexpr ToolAsset kAsset{
    .kind = AssetKind::Dialogue,
    .preview =
        [](orvel::Ctx<Msg>* ctx, const State& s, int64_t index) {
          const AssetDef& a = s.project.assets[size_t(index)];
          return DialoguePreview(ctx, s, a, ambervane::JoinPath(s.project.folder, a.path));
        },
    .menuItems =
        [](const State&, int64_t, std::vector<menu_rows::Item>& out) {
          out.push_back(menu_rows::msgItem("Edit", Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Dialogue)})));
        },
    .opened = nullptr,
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Dialogue,
    .tip = "A conversation's nodes and lines",
    .panel = DialoguePanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_DialogueItems,
    .asset = &kAsset,
    .newAsset = &kNewAsset,
};

}  // namespace ambervane_editor::dialogue_tool
