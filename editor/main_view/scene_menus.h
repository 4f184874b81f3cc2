// The context menus of the scene: a node (in the scene tree or the
// viewport), the empty viewport, the empty scene tree and a guide. Each
// builder appends its rows to the menu being built; the open menu's
// separators are cleaned afterwards.
#pragma once

#include <vector>

#include "editor/store/msg.h"
#include "orvel/widgets/menu.h"

namespace ambervane_editor {

struct State;

// Builders of rows shared by every menu (the browser's, the panels').
namespace menu_rows {
using Item = orvel::Menu_Item<Msg>;
Item msgItem(std::string_view label, Msg m, bool disabled = false);
// An Action's row shows the Action's first keymap chord (its second when the
// first is empty) and sends the Action.
Item actionItem(const State& s, std::string_view label, Action a, bool disabled = false);
Item separator();
Item submenuItem(std::string_view label, std::vector<Item> items);
// The item with a check mark when `checked`.
Item checked(Item it, bool checked);
// The item showing the Action's chord while sending its own message.
Item withShortcut(const State& s, Item it, Action a);
// The three items of a file or folder path (Show in File Manager, Copy Path,
// Copy Relative Path); the path is the project's, relative to its folder
// unless it starts with "/".
void fileItems(std::vector<Item>& out, std::string_view path);
}  // namespace menu_rows

void ContextMenu_NodeItems(const State& s, const Ctx_Node& t, std::vector<menu_rows::Item>& out);
void ContextMenu_ViewportItems(const State& s, const Ctx_Viewport& t, std::vector<menu_rows::Item>& out);
void ContextMenu_TreeItems(const State& s, std::vector<menu_rows::Item>& out);
void ContextMenu_GuideItems(const State& s, const Ctx_Guide& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
