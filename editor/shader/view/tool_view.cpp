// What the Shader tool shows outside the inspector: its assets' preview and
// menu items, and New Shader in the browser's menus.
#include "editor/main_view/tool_views.h"
#include "editor/shader/view/shader_preview.h"
#include "editor/store/state.h"
#include "engine/core/join_path.h"

namespace ambervane_editor::shader_tool {

namespace {

Msg newShader() { return Msg_Make(Shader_New_Requested{false}); }
// The New submenu's Shader item sits before its Atlas item.
constexpr ToolNewAsset kNewAsset{
    .name = "Shader", .item = "New Shader", .before = "Atlas", .folder = ProjectFolder::Shaders, .make = newShader};

// A shader's preview, and its Open, which opens its source in a code tab.
constexpr ToolAsset kAsset{
    .kind = AssetKind::Shader,
    .preview =
        [](orvel::Ctx<Msg>* ctx, const State& s, int64_t index) {
          const AssetDef& a = s.project.assets[size_t(index)];
          return ShaderPreview(ctx, s, a, ambervane::JoinPath(s.project.folder, a.path));
        },
    .menuItems =
        [](const State& s, int64_t index, std::vector<menu_rows::Item>& out) {
          const AssetDef& a = s.project.assets[size_t(index)];
          out.push_back(
              menu_rows::msgItem("Open", Msg_Make(Script_Open_File{ambervane::JoinPath(s.project.folder, a.path), 1})));
        },
    .opened = nullptr,
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .asset = &kAsset,
    .newAsset = &kNewAsset,
};

}  // namespace ambervane_editor::shader_tool
