// What the Animation tool shows: its bottom tab and the menu of the strip's
// frames.
#include <fmt/format.h>

#include "editor/animation/view/animation_panel.h"
#include "editor/main_view/tool_views.h"

namespace ambervane_editor::animation_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Animation};

// A frame of the strip: the selected animation starts or ends there.
void frameItems(const State&, const Ctx_Graph& t, std::vector<menu_rows::Item>& out) {
  using menu_rows::msgItem;
  out.push_back(msgItem(fmt::format("Start at Frame {}", t.item), Msg_Make(Anim_Frame_Clicked{t.item, false})));
  out.push_back(msgItem(fmt::format("End at Frame {}", t.item), Msg_Make(Anim_Frame_Clicked{t.item, true})));
}

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Animation,
    .tip = "The selected sprite's animations",
    .panel = AnimationPanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = frameItems,
};

}  // namespace ambervane_editor::animation_tool
