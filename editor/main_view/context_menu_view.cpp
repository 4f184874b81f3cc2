// The open context menu's items and its popup.
#include "editor/main_view/context_menu_view.h"

#include <vector>

#include "editor/core/state.h"
#include "editor/viewport/viewport_tools.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

namespace {

using Item = orvel::Menu_Item<Msg>;

std::span<const Item> toTemp(const std::vector<Item>& items) {
  Item* out = orvel::temp_array<Item>(items.size());
  for (size_t i = 0; i < items.size(); ++i) out[i] = items[i];
  return {out, items.size()};
}

}  // namespace

std::span<const Item> ContextMenu_AlignItems(const State& s) {
  std::vector<Item> items;
  for (const AlignMenuItem& a : ViewportTools_AlignItems(s)) {
    Item it;
    it.separator = a.separator;
    if (!a.separator) {
      it.label = a.label;
      it.disabled = a.disabled;
      it.msg = Msg_Make(Align_Nodes{a.op});
    }
    items.push_back(std::move(it));
  }
  return toTemp(items);
}

std::span<const Item> ContextMenu_Items(const State& s) {
  switch (s.contextMenu.target) {
    case ContextTarget::Align: return ContextMenu_AlignItems(s);
    default: return {};
  }
}

orvel::View contextMenuView(const State& s, orvel::Ctx<Msg>* ctx) {
  if (!s.contextMenu.open) return orvel::View_Spacer{};
  static const orvel::Widget_ID id = orvel::widget_id_from_text(kContextMenuKey);
  return orvel::popup_menu(ctx, ContextMenu_Items(s), orvel::Vec2{s.contextMenu.at.x, s.contextMenu.at.y},
                           Msg_Make(Context_Menu_Closed{}), id);
}

}  // namespace ambervane_editor
