// What the scene tabs show outside the centre: the context menus of a
// scene's tab and of a code tab.
#include <variant>

#include "editor/main_view/tool_views.h"
#include "editor/scene_tabs/view/tab_menus.h"

namespace ambervane_editor::scene_tabs_tool {

namespace {

void targetMenuItems(const State& s, const ContextTarget& t, std::vector<menu_rows::Item>& out) {
  if (const auto* scene = std::get_if<Ctx_Scene_Tab>(&t)) ContextMenu_SceneTabItems(s, *scene, out);
  if (const auto* code = std::get_if<Ctx_Code_Tab>(&t)) ContextMenu_CodeTabItems(s, *code, out);
}

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .targetMenuItems = targetMenuItems,
};

}  // namespace ambervane_editor::scene_tabs_tool
