// The editor's menu bar: the six menus File, Edit, Scripts, View, Scene and
// Help, rebuilt from the state on every frame and handed to the framework's
// menu bar widget under the fixed key "menu-bar".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widgets/menu.h"

namespace ambervane_editor {

struct State;

inline constexpr std::string_view kMenuBarKey = "menu-bar";

// The six menus with their items, in the frame's temporary memory. Items of
// Actions carry their keymap chord: none with blockShortcuts set, and while
// typing none that a text field would take (Menu_ItemChord).
std::span<const orvel::Bar_Menu<Msg>> MenuBar_Menus(const State& s, bool blockShortcuts, bool typing);

// The Open Recent row of a project folder: its name, three blanks and its
// parent, with the home folder shown as "~" when the parent lies inside it.
std::string Recent_Label(std::string_view path, std::string_view home);
// HOME, or USERPROFILE when HOME is missing or empty.
std::string Recent_Home();

orvel::View menuBarView(const State& s, orvel::Ctx<Msg>* ctx, bool blockShortcuts);

}  // namespace ambervane_editor
