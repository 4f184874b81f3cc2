// The AnimatedSprite section of the inspector.
#include "editor/animation/view/animated_sprite_rows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editor/inspector/inspector_lookups.h"
#include "editor/project/animation_uses.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// A select over option texts, each option sending Node_Text_Changed with its
// own text for the field.
View textChoice(const KindSection& k, std::string_view shown, const std::vector<std::string_view>& options,
                NodeTextField field, std::string_view id) {
  return KindSection_Choice(k.ctx, id, shown, std::span<const std::string_view>(options), k.control,
                            [field](std::string_view o) { return Inspector_OnText(field, o); });
}

// The animations an animated sprite plays, and a note when its set can't be
// found.
struct AnimationList {
  const std::vector<AnimationDef>* list = nullptr;
  std::string note{};
  std::optional<AnimationSetDef> owned{};  // an Aseprite file's tags
};
void animationList(const State& s, const NodeDef& n, AnimationList& out) {
  out.list = AnimatedSprite_Animations(s.project, n, out.owned);
  if (!out.list) out.note = n.animationSet() + " can't be read.";
}

}  // namespace

void animatedSpriteRows(const KindSection& k) {
  Ctx<Msg>* ctx = k.ctx;
  const State& s = k.s;
  const NodeDef& n = k.n;
  const int64_t index = k.index;
  std::vector<View>& rows = k.rows;
  const Theme& th = k.theme();
  // The inspector's number width: its wide width, at most 120.
  const float number = std::min(k.wide, 120.0f);
  std::string idx = std::to_string(index);
  // Which animations: its own, an animation asset's or an Aseprite file's.
  std::vector<std::string_view> sets{"(its own)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Animation || (a.kind == AssetKind::Image && Path_IsAseprite(a.path)))
      sets.push_back(a.path);
  std::string_view shownSet =
      n.animationSet().empty() ? std::string_view("(its own)") : std::string_view(n.animationSet());
  rows.push_back(
      inspectorRow(ctx, "Animations",
                   textChoice(k, shownSet, sets, NodeTextField::Animation_Set, "inspector-animation-set-" + idx)));
  // The list.
  AnimationList list;
  animationList(s, n, list);
  if (!list.note.empty()) rows.push_back(Inspector_Text(list.note, th.warning, th.font_xs, 82 + k.control));
  bool own = n.animationSet().empty();
  // The sheet of its own animations.
  if (own) {
    rows.push_back(inspectorRow(ctx, "Sheet", textureSelect(ctx, s, index, n.texture, k.control, false)));
    rows.push_back(inspectorRow(
        ctx, "Columns", Inspector_Number(ctx, s, index, NodeField::Columns, double(n.columns()), 1, number, 1, 64, 0)));
    rows.push_back(inspectorRow(
        ctx, "Rows", Inspector_Number(ctx, s, index, NodeField::Rows, double(n.rows()), 1, number, 1, 64, 0)));
    rows.push_back(inspectorRow(ctx, "Margin",
                                Inspector_Number(ctx, s, index, NodeField::Margin, n.margin(), 1, number, 0, 1000, 0)));
    rows.push_back(inspectorRow(
        ctx, "Spacing", Inspector_Number(ctx, s, index, NodeField::Spacing, n.spacing(), 1, number, 0, 1000, 0)));
  }
  // The animation it starts with.
  std::vector<std::string_view> names{"(first)"};
  size_t count = list.list ? list.list->size() : 0;
  for (size_t i = 0; i < count; ++i) names.push_back((*list.list)[i].name);
  std::string_view shownAuto = n.autoplay().empty() ? std::string_view("(first)") : std::string_view(n.autoplay());
  rows.push_back(inspectorRow(ctx, "Starts with",
                              textChoice(k, shownAuto, names, NodeTextField::Autoplay, "inspector-autoplay-" + idx)));
  // A name left behind by a rename or removal elsewhere: the game plays the
  // first animation instead.
  if (Animations_Lack(list.list, n.autoplay()))
    rows.push_back(Inspector_Text(
        temp_string(n.autoplay() + " isn't one of its animations: the game starts the first one instead."), th.warning,
        th.font_xs, 82 + k.control));
  // The count and the Animation tab.
  std::string countLabel = std::to_string(count) + (count == 1 ? " animation" : " animations");
  View edit = button(ctx, "\uF008  Edit Animations", Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Animation)}),
                     Inspector_ButtonLook(th, "inspector-edit-animations-" + idx));
  rows.push_back(inspectorRow(ctx, countLabel, edit));
  // Its own animations can become an animation asset.
  if (own)
    rows.push_back(button(ctx, "\uF008  Save as Animation Asset", Msg_Make(Anim_Set_From_Node{}),
                          Inspector_ButtonLook(th, "inspector-save-animations-" + idx)));
}

}  // namespace ambervane_editor
