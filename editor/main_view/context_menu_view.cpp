// The open context menu's items per target (the alignment button's and the
// Console and Output lists' so far) and its popup.
#include "editor/main_view/context_menu_view.h"

#include <variant>
#include <vector>

#include "editor/store/state.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/viewport/viewport_tools.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

namespace {

using Item = orvel::Menu_Item<Msg>;

Item msgItem(std::string_view label, Msg m, bool disabled = false) {
  Item it;
  it.label = label;
  it.msg = std::move(m);
  it.disabled = disabled;
  return it;
}

// An Action's item shows the Action's first keymap chord, or its second
// when the first is empty; the popup only shows it, the keymap fires it.
Item actionItem(const State& s, std::string_view label, Action a, bool disabled = false) {
  Item it = msgItem(label, Msg_Make(Action_Msg{a}), disabled);
  Chord c = Menu_ItemChord(s.settings.keymap, a, false, false);
  it.shortcut = orvel::Shortcut{c.key, c.mods};
  return it;
}

Item separator() {
  Item it;
  it.separator = true;
  return it;
}

void alignItems(const State& s, std::vector<Item>& out) {
  for (const AlignMenuItem& a : ViewportTools_AlignItems(s))
    out.push_back(a.separator ? separator() : msgItem(a.label, Msg_Make(Align_Nodes{a.op}), a.disabled));
}

void logItems(const State& s, const Ctx_Log& t, std::vector<Item>& out) {
  const std::vector<LogLine>& list = t.output ? s.output : s.log;
  int64_t n = int64_t(list.size());
  out.push_back(
      msgItem("Copy Line", Msg_Make(Log_Command{LogCommand::Copy_Line, t.output, t.line}), t.line < 0 || t.line >= n));
  out.push_back(msgItem("Copy All", Msg_Make(Log_Command{LogCommand::Copy_All, t.output, -1}), n == 0));
  out.push_back(separator());
  out.push_back(actionItem(s, "Clear", Action::Clear_Console, n == 0));
}

// No separator first, none after another, none at the end.
std::span<const Item> cleaned(const std::vector<Item>& items) {
  Item* out = orvel::temp_array<Item>(items.size());
  size_t n = 0;
  for (const Item& it : items) {
    if (it.separator && (n == 0 || out[n - 1].separator)) continue;
    out[n++] = it;
  }
  while (n > 0 && out[n - 1].separator) --n;
  return {out, n};
}

}  // namespace

std::span<const Item> ContextMenu_AlignItems(const State& s) {
  std::vector<Item> items;
  alignItems(s, items);
  return cleaned(items);
}

std::span<const Item> ContextMenu_Items(const State& s) {
  std::vector<Item> items;
  const ContextTarget& t = s.contextMenu.target;
  if (std::holds_alternative<Ctx_Align>(t)) alignItems(s, items);
  if (const auto* log = std::get_if<Ctx_Log>(&t)) logItems(s, *log, items);
  // The other targets' menus are not built yet: their right clicks say so on
  // the console and open nothing.
  return cleaned(items);
}

orvel::View contextMenuView(const State& s, orvel::Ctx<Msg>* ctx) {
  if (!s.contextMenu.open) return orvel::View_Spacer{};
  static const orvel::Widget_ID id = orvel::widget_id_from_text(kContextMenuKey);
  return orvel::popup_menu(ctx, ContextMenu_Items(s), orvel::Vec2{s.contextMenu.at.x, s.contextMenu.at.y},
                           Msg_Make(Context_Menu_Closed{}), id);
}

}  // namespace ambervane_editor
