// The context-menu messages: opening and closing the menu. The items and
// what they send are the views' (main_view/context_menu_view.cpp); the
// commands of the targets not built yet say so on the console.
#include "editor/core/context_menu.h"

#include "editor/core/tool_handlers.h"

namespace ambervane_editor {

bool ContextMenu_Built(ContextTarget target) { return target == ContextTarget::Align; }

bool ContextMenu_Update(State& s, const Msg& m, Command&) {
  if (const auto* x = Msg_Get<Context_Menu_Opened>(m)) {
    if (!ContextMenu_Built(x->target)) {
      // A menu that was open stays as it was: the click opened nothing.
      return Tool_NotBuilt(s, m, "Context menus");
    }
    s.contextMenu = ContextMenuState{true, x->at, x->target};
    return true;
  }
  if (Msg_Get<Context_Menu_Closed>(m)) {
    s.contextMenu.open = false;
    return true;
  }
  if (m.tag >= 354 && m.tag <= 365) return Tool_NotBuilt(s, m, "Context menus");
  return false;
}

}  // namespace ambervane_editor
