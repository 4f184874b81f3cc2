// The Project Settings dialog's tab strip and tab bodies.
#include <string>
#include <vector>

#include "editor/main_view/settings_dialog_view.h"
#include "editor/store/state.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

using namespace orvel;

// Makes one button for each settings tab, from value 0 up to Steam, with the tab stored in the
// state drawn in the primary colour. A click sends the button's tab as a message; nothing is
// changed here.
ProjectSettingsTabs ProjectSettings_TabsView(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  std::vector<View> tabs;
  // Steam is the inclusive end of the loop, so a tab placed after it in the enum would get no
  // button.
  for (int64_t t = 0; t <= int64_t(ProjectSettingsTab::Steam); ++t) {
    ProjectSettingsTab tab = ProjectSettingsTab(t);
    std::string name(ambervane::Enum_Name(tab));
    bool current = s.projectSettingsWork.tab == tab;
    Button_Options o;
    // The enum name serves as both label and id, so renaming a tab changes its widget id too.
    o.id = widget_id_from_text("project-settings-tab-" + name);
    o.bg = current ? th.primary : th.surface;
    o.fg = current ? th.on_primary : th.fg;
    o.font_size = th.font_sm;
    tabs.push_back(button(ctx, temp_string(name), Msg_Make(Project_Settings_Tab_Changed{tab}), o));
  }
  View_Text body;
  body.str = temp_string("Editing the project's settings here is not built yet.");
  body.color = th.fg_muted;
  body.size = th.font_sm;
  return {row(std::span<const View>(tabs), th.spacing_xs), body};
}

}  // namespace ambervane_editor
