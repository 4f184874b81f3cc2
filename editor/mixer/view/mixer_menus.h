// The context menu of the Mixer tab's buses (and of the strip row past them).
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// A bus: its rows when `item` names one, then Add Bus.
void ContextMenu_MixerItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
