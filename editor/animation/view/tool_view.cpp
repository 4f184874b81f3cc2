// What the Animation tool shows: its bottom tab, the menu of the strip's
// frames, the animation the viewport plays while the tab shows, and the
// browser's parts for animation sets, atlases and Aseprite files (their
// previews, menu rows, double click and New items).
#include <fmt/format.h>

#include "base/case_fold.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/animation/update/anim_edit.h"
#include "editor/animation/view/animation_panel.h"
#include "editor/animation/view/aseprite_preview.h"
#include "editor/main_view/tool_views.h"
#include "editor/project/asset_names.h"
#include "editor/store/state.h"

namespace ambervane_editor::animation_tool {

namespace {

using menu_rows::msgItem;

constexpr GraphKind kMenuGraphs[] = {GraphKind::Animation};

// A frame of the strip: the selected animation starts or ends there.
void frameItems(const State&, const Ctx_Graph& t, std::vector<menu_rows::Item>& out) {
  out.push_back(msgItem(fmt::format("Start at Frame {}", t.item), Msg_Make(Anim_Frame_Clicked{t.item, false})));
  out.push_back(msgItem(fmt::format("End at Frame {}", t.item), Msg_Make(Anim_Frame_Clicked{t.item, true})));
}

Msg newAnimations() { return Msg_Make(Anim_Set_New{}); }
Msg newAtlas() { return Msg_Make(Atlas_Created{}); }
// The New submenu's Animations item comes before UI Theme; its Atlas item
// after the editor's own.
constexpr ToolNewAsset kNewAnimations{.name = "Animations",
                                      .item = "New Animations",
                                      .before = "UI Theme",
                                      .folder = ProjectFolder::Animations,
                                      .make = newAnimations};
constexpr ToolNewAsset kNewAtlas{
    .name = "Atlas", .item = "New Atlas", .folder = ProjectFolder::Atlases, .make = newAtlas};

// An animation set: its preview, Edit Animations (shown in the tab) and Add
// to Scene.
constexpr ToolAsset kAnimationAsset{
    .kind = AssetKind::Animation,
    .preview = [](orvel::Ctx<Msg>* ctx, const State& s,
                  int64_t index) { return AnimationSet_Preview(ctx, s, s.project.assets[size_t(index)].path); },
    .menuItems =
        [](const State& s, int64_t index, std::vector<menu_rows::Item>& out) {
          out.push_back(msgItem("Edit Animations", Msg_Make(Anim_Asset_Shown{s.project.assets[size_t(index)].path})));
          out.push_back(msgItem("Add to Scene", Msg_Make(Asset_Add_To_Scene{index})));
          out.push_back(menu_rows::separator());
        },
    .opened = nullptr,
};

// A file name ending in ".ase" or ".aseprite" (any case) after at least one
// more character.
bool asepriteName(std::string_view path) {
  std::string_view file = Asset_FileName(path);
  return file.size() > 4 && (ambervane::Text_EqualFold(file.substr(file.size() - 4), ".ase") ||
                             (file.size() > 9 && ambervane::Text_EqualFold(file.substr(file.size() - 9), ".aseprite")));
}

// An Aseprite file among the images: its picture and description, Open in
// Aseprite and Show Its Animations; a double click opens it in Aseprite.
constexpr ToolAsset kAsepriteAsset{
    .kind = AssetKind::Image,
    .preview = [](orvel::Ctx<Msg>* ctx, const State& s,
                  int64_t index) { return AsepriteEdit_Preview(ctx, s, s.project.assets[size_t(index)], index); },
    .menuItems =
        [](const State& s, int64_t index, std::vector<menu_rows::Item>& out) {
          out.push_back(msgItem("Open in Aseprite", Msg_Make(Aseprite_Asset_Open_Requested{index})));
          out.push_back(
              msgItem("Show Its Animations", Msg_Make(Anim_Asset_Shown{s.project.assets[size_t(index)].path})));
        },
    .opened =
        [](orvel::Ctx<Msg>* ctx, const State& s, int64_t index) {
          if (asepriteName(s.project.assets[size_t(index)].path))
            orvel::send(ctx, Msg_Make(Aseprite_Asset_Open_Requested{index}));
        },
};

// Atlases keep the editor's own preview; their menu gets New Atlas.
constexpr ToolAssetPart kMoreAssets[] = {
    {.asset = {.kind = AssetKind::Atlas, .preview = nullptr, .menuItems = nullptr, .opened = nullptr},
     .newAsset = &kNewAtlas},
    {.asset = kAsepriteAsset, .takes = [](const AssetDef& a) { return AsepriteEdit_IsFile(a.path); }},
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Animation,
    .tip = "The selected sprite's animations",
    .panel = AnimationPanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = frameItems,
    .asset = &kAnimationAsset,
    .newAsset = &kNewAnimations,
    .viewportAnimation = AnimEdit_ViewportAnimation,
    .moreAssets = kMoreAssets,
};

}  // namespace ambervane_editor::animation_tool
