// The open context menu: its items, rebuilt from the state on every frame it
// shows for the menu's target (the test driver looks them up by label too),
// and the popup that draws them where the menu was opened, built before the
// rest of the frame so it takes the keys and clicks it uses first. Choosing
// an item sends its message and closes the menu; a press outside it or
// Escape closes it.
#pragma once

#include <span>
#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widgets/menu.h"

namespace ambervane_editor {

struct State;

inline constexpr std::string_view kContextMenuKey = "context-menu";

// The items of the open menu's target, in the frame's temporary memory,
// separators cleaned (none first, none doubled, none last). Empty for no
// target or one whose element is gone (the popup then closes).
std::span<const orvel::Menu_Item<Msg>> ContextMenu_Items(const State& s);
// The alignment commands as menu items (none below two selection roots).
std::span<const orvel::Menu_Item<Msg>> ContextMenu_AlignItems(const State& s);

// The popup of the open menu; an empty spacer while none is open.
orvel::View ContextMenu_View(const State& s, orvel::Ctx<Msg>* ctx);

}  // namespace ambervane_editor
