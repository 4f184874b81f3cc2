// What the Shader tool shows outside the inspector: its assets' preview and
// menu items, and New Shader in the browser's menus.
#include "editor/main_view/tool_views.h"
#include "editor/shader/view/shader_preview.h"
#include "editor/store/state.h"
#include "engine/core/join_path.h"

namespace ambervane_editor::shader_tool {

namespace {

constexpr AssetKind kAssetKinds[] = {AssetKind::Shader};
Msg newShader() { return Msg_Make(Shader_New_Requested{false}); }
// The New submenu's Shader item sits before its Atlas item.
constexpr ToolNewAsset kNewAsset{
    .name = "Shader", .item = "New Shader", .before = "Atlas", .folder = BrowserFolder::Shaders, .make = newShader};

// A shader's Open opens its source in a code tab.
void assetMenuItems(const State& s, const AssetDef& a, std::vector<menu_rows::Item>& out) {
  out.push_back(
      menu_rows::msgItem("Open", Msg_Make(Script_Open_File{ambervane::JoinPath(s.project.folder, a.path), 1})));
}

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .assetKinds = kAssetKinds,
    .preview = ShaderPreview,
    .assetMenuItems = assetMenuItems,
    .newAsset = &kNewAsset,
};

}  // namespace ambervane_editor::shader_tool
