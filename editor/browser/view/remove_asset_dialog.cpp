// The Remove Asset dialog.
#include "editor/browser/view/remove_asset_dialog.h"

#include <string>

#include "editor/assets/asset_remove.h"
#include "editor/project/asset_names.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/store/state.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/tooltip_dialog_split.h"
#include "orvel/widgets/widget_common.h"

namespace ambervane_editor {

using namespace orvel;

namespace {

Msg removeCancelled() { return Msg_Make(Asset_Remove_Cancelled{}); }

}  // namespace

// The Remove Asset dialog's widest card and its body's padding; the card
// itself is padded by the framework's dialog (the theme's large spacing).
constexpr float kRemoveCardWidth = 480;
constexpr float kRemovePadding = 16;

View RemoveAsset_DialogView(const State& s, Ctx<Msg>* ctx, DialogLayer layer) {
  const Theme& th = *ctx->theme;
  const AssetRemoveQuestion& q = s.browser.assetRemove;
  const Widget_ID id = widget_id_from_text("remove-asset-dialog");
  if (!q.open) return dialog<Msg>(ctx, false, View_Spacer{}, nullptr, id, 0, 0, kRemoveCardWidth);
  bool valid = q.index >= 0 && q.index < int64_t(s.project.assets.size());
  std::string path = valid ? s.project.assets[size_t(q.index)].path : std::string();
  std::string name = valid ? std::string(Asset_FileName(path)) : std::string();
  std::string usage = valid ? AssetRemove_UsageText(s.project, path) : std::string("No nodes use it.");
  auto style = [&](std::string_view key, orvel::Color bg, orvel::Color fg) {
    Button_Options o;
    o.id = widget_id_from_text(key);
    o.bg = bg;
    o.fg = fg;
    return o;
  };
  View buttons = row(
      {button(ctx, "Cancel", removeCancelled(), style("remove-asset-cancel", th.surface, th.fg)), flex(View_Spacer{}),
       button(ctx, "Delete File", Msg_Make(Asset_Remove_Confirmed{true}),
              style("remove-asset-delete", th.danger, th.on_primary)),
       button(ctx, "Remove from Project", Msg_Make(Asset_Remove_Confirmed{false}),
              style("remove-asset-remove", th.primary, th.on_primary))},
      th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  // The title and the path as the project names it (so the user sees which
  // file would go) wrap inside the card: a long name would run past its edge.
  const float wrap = Dialog_TextWidth(th, kRemoveCardWidth, kRemovePadding);
  View content = col(
      {Panel_Text("Remove " + name + "?", th.fg, th.font_lg, wrap), Panel_Text(path, th.fg_muted, th.font_sm, wrap),
       Panel_Text(usage, th.fg_muted, th.font_sm, wrap),
       Panel_Text("Deleting the file can't be undone.", th.fg_muted, th.font_sm), View_Spacer{th.spacing_sm}, buttons},
      4, kRemovePadding, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  DialogKeys keys(ctx, s, layer);
  // Enter takes the primary answer, the one that keeps the file.
  default_button(ctx, true, Msg_Make(Asset_Remove_Confirmed{false}));
  return dialog(ctx, true, content, keys.top() ? removeCancelled : nullptr, id, 0, 0, kRemoveCardWidth);
}

}  // namespace ambervane_editor
