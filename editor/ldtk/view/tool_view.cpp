// What the LDtk tool shows in the browser for an LDtk project: its preview,
// the rows its context menu starts with, and Open in LDtk on a double click.
#include "editor/ldtk/view/preview_ldtk.h"
#include "editor/main_view/tool_views.h"
#include "editor/store/state.h"

namespace ambervane_editor::ldtk_tool {

namespace {

using namespace menu_rows;

constexpr ToolAsset kAsset{
    .kind = AssetKind::LDtk,
    .preview = [](orvel::Ctx<Msg>* ctx, const State& s,
                  int64_t index) { return ldtkPreview(ctx, s, s.project.assets[size_t(index)].path); },
    .menuItems =
        [](const State&, int64_t index, std::vector<Item>& out) {
          out.push_back(msgItem("Add to Scene", Msg_Make(Asset_Add_To_Scene{index})));
          out.push_back(msgItem("Open in LDtk", Msg_Make(LDtk_Asset_Open_Requested{index})));
        },
    .opened = [](orvel::Ctx<Msg>* ctx, const State&,
                 int64_t index) { orvel::send(ctx, Msg_Make(LDtk_Asset_Open_Requested{index})); },
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{.asset = &kAsset};

}  // namespace ambervane_editor::ldtk_tool
