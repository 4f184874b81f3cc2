// The Mixer tab's bus menu: mute, effects, volume and pan resets, removal,
// and a new bus.
#include "editor/mixer/view/mixer_menus.h"

#include "editor/store/state.h"

namespace ambervane_editor {

using namespace menu_rows;

void ContextMenu_MixerItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const int64_t i = t.item;
  if (i >= 0 && i < int64_t(s.project.buses.size())) {
    const BusDef& b = s.project.buses[size_t(i)];
    out.push_back(checked(msgItem("Mute", Msg_Make(Bus_Mute_Toggled{i})), b.mute));
    out.push_back(msgItem("Effects...", Msg_Make(Bus_Effects_Opened{i})));
    out.push_back(separator());
    out.push_back(msgItem("Reset Volume (0 dB)", Msg_Make(Bus_Volume_Changed{i, 1.0f}), b.volume == 1.0f));
    out.push_back(msgItem("Center Pan", Msg_Make(Bus_Pan_Changed{i, 0.0f}), b.pan == 0.0f));
    out.push_back(separator());
    // The Master bus carries every other one.
    out.push_back(msgItem("Remove Bus", Msg_Make(Bus_Removed{i}), i == 0));
    out.push_back(separator());
  }
  out.push_back(msgItem("Add Bus", Msg_Make(Bus_Added{})));
}

}  // namespace ambervane_editor
