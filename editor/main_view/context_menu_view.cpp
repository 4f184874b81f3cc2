// The open context menu's items per target (the scene's and the panels'
// come from their own files) and its popup.
#include "editor/main_view/context_menu_view.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "editor/project/project_save.h"
#include "editor/store/state.h"
#include "engine/core/join_path.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_menus.h"
#include "editor/main_view/scene_menus.h"
#include "editor/main_view/tool_views.h"
#include "editor/viewport/viewport_tools.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

namespace {

using namespace menu_rows;

// The rows the tools give for the menu's target (the browser, a centre
// tab).
void toolTargetItems(const State& s, std::vector<Item>& out) {
  // Tools without a targetMenuItems hook are passed over. Each of the others is handed the target
  // and may add rows of its own, so the rows follow the order of Tool_Views().
  for (const ToolView* tool : Tool_Views())
    if (tool->targetMenuItems) tool->targetMenuItems(s, s.contextMenu.target, out);
}

// Serves both the submenu list of ContextMenu_AlignItems and the menu opened on a Ctx_Align
// target, so the two offer the same commands.
void alignItems(const State& s, std::vector<Item>& out) {
  for (const AlignMenuItem& a : ViewportTools_AlignItems(s))
    out.push_back(a.separator ? separator() : msgItem(a.label, Msg_Make(Align_Nodes{a.op}), a.disabled));
}

void logItems(const State& s, const Ctx_Log& t, std::vector<Item>& out) {
  // t.line is an index into whichever list t.output picks, so the bounds check below has to use
  // that same list. With 5 lines, 4 can be copied, while 5 and -1 leave Copy Line disabled.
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
  // The builders fill a local vector that dies with its function, so the rows are copied to the
  // frame's temporary memory. Cleaning only drops rows, so the input's size is always enough.
  Item* out = orvel::temp_array<Item>(items.size());
  size_t n = 0;
  for (const Item& it : items) {
    // The n == 0 test comes first so that out[n - 1] is never read before the first row.
    // Separator, Copy, separator, separator, Paste, separator leaves Copy, separator, Paste,
    // separator here, and the loop below trims the last one.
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
  // One builder per target; no target opens nothing.
  std::visit(overloaded{
                 [&](const Ctx_Node& t) { ContextMenu_NodeItems(s, t, items); },
                 [&](const Ctx_Viewport& t) { ContextMenu_ViewportItems(s, t, items); },
                 [&](const Ctx_Tree&) { ContextMenu_TreeItems(s, items); },
                 [&](const Ctx_Browser&) { toolTargetItems(s, items); },
                 [&](const Ctx_Scene_Tab&) { toolTargetItems(s, items); },
                 [&](const Ctx_Code_Tab&) { toolTargetItems(s, items); },
                 [&](const Ctx_Graph& t) { ContextMenu_PanelItems(s, items, t); },
                 [&](const Ctx_Log& t) { logItems(s, t, items); },
                 [&](const Ctx_Align&) { alignItems(s, items); },
                 [&](const Ctx_Guide& t) { ContextMenu_GuideItems(s, t, items); },
                 [](std::monostate) {},
             },
             s.contextMenu.target);
  // A builder that added nothing gives an empty span here, as does the monostate target.
  return cleaned(items);
}

orvel::View ContextMenu_View(const State& s, orvel::Ctx<Msg>* ctx) {
  static const orvel::Widget_ID id = orvel::widget_id_from_text(kContextMenuKey);
  if (!s.contextMenu.open) {
    // The framework is told under the same id the open popup uses, in every frame the menu is
    // closed.
    orvel::popup_menu_closed(ctx, id);
    return orvel::View_Spacer{};
  }
  return orvel::popup_menu(ctx, ContextMenu_Items(s), orvel::Vec2{s.contextMenu.at.x, s.contextMenu.at.y},
                           Msg_Make(Context_Menu_Closed{}), id);
}

}  // namespace ambervane_editor
