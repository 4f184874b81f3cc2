// The Live tab of the bottom panel.
#pragma once

#include <span>
#include <string_view>

#include "editor/main_view/scene_menus.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The widget keys of the live body's scroll area and of its statistics
// text.
inline constexpr std::string_view kLiveScrollKey = "live-scroll";
inline constexpr std::string_view kLiveStatsKey = "live-stats";

orvel::View LivePanel(orvel::Ctx<Msg>* ctx, const State& s);

// The menu of a node of the running game's tree: show its values (checked
// while shown), copy its name, pause or resume the game. Nothing for an
// index the game's tree does not hold.
void Live_MenuItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
