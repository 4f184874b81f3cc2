// The text area's context menu: its items and when they are enabled,
// keyboard movement and running an item.
#include "code_editor/editor.h"

namespace code_editor {

// Builds the menu afresh from the first cursor's selection whenever it is needed, while the Editor
// keeps just the open flag, anchor, scroll and selected index. That index counts positions in this
// list, separators included; a selection changes what is enabled, not the order. Keys move the
// index between enabled items, and activation checks the item again before running its action.
std::vector<Menu_Item> editor_context_menu_items(const Editor& e) {
  // The language-server items stay disabled: no server is attached here.
  bool selection = cursor_has_range(e.buffer.cursors.front());
  return {{"Go to Definition", Action::GotoDefinition, false},
          {"Peek Definition", Action::PeekDefinition, false},
          {"Find All References", Action::FindReferences, false},
          {"", Action::None, false},
          {"Cut", Action::Cut, selection},
          {"Copy", Action::Copy, selection},
          {"Paste", Action::Paste, true},
          {"", Action::None, false},
          {"Select All", Action::SelectAll, true},
          {"Select All Occurrences", Action::SelectAllOccurrences, true},
          {"", Action::None, false},
          {"Quick Fix...", Action::QuickFix, false},
          {"Find", Action::Find, true},
          {"Go to Next Problem", Action::NextDiagnostic, false}};
}

void editor_context_menu_open(Editor& e, float x, float y) {
  e.menu_open = true;
  e.menu_anchor[0] = x;
  e.menu_anchor[1] = y;
  // -1 means nothing is selected; the first Down then starts at the top and the first Up at the
  // bottom.
  e.menu_selected = -1;
  e.menu_scroll = 0;
}

void editor_context_menu_activate(Editor& e, int64_t index) {
  e.menu_open = false;
  std::vector<Menu_Item> items = editor_context_menu_items(e);
  if (index < 0 || index >= int64_t(items.size()) || !items[size_t(index)].enabled) return;
  editor_run_action(e, items[size_t(index)].action);
}

void editor_context_menu_move(Editor& e, int delta) {
  std::vector<Menu_Item> items = editor_context_menu_items(e);
  int64_t n = int64_t(items.size());
  if (n == 0) return;
  int64_t i = e.menu_selected;
  for (int64_t k = 0; k < n; ++k) {
    // Adding n keeps the remainder from going negative. With 14 items and no selection, Down from
    // Find (12) passes 13 and 0 to 5 and stops at Paste (6).
    i = i < 0 ? (delta <= 0 ? n - 1 : 0) : (i + delta + n) % n;
    if (items[size_t(i)].enabled) {
      e.menu_selected = i;
      return;
    }
  }
}

bool editor_context_menu_key(Editor& e, Key key) {
  if (key == Key::Enter) {
    int64_t i = e.menu_selected;
    e.menu_open = false;
    if (i >= 0) editor_context_menu_activate(e, i);
  } else if (key == Key::Down) {
    editor_context_menu_move(e, +1);
  } else if (key == Key::Up) {
    editor_context_menu_move(e, -1);
  } else {
    e.menu_open = false;
  }
  // True for every key, including one that merely closes the menu.
  return true;
}

}  // namespace code_editor
