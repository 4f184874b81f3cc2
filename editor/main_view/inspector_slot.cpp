// The right column's inspector: the panel's header and rule above the
// inspector the state chooses, as wide as the right sidebar.
#include "editor/inspector_view/inspector_panel.h"
#include "editor/main_view/panel_chrome.h"

namespace ambervane_editor {

orvel::View inspectorView(const State& s, orvel::Ctx<Msg>* ctx) {
  const orvel::Theme& th = *ctx->theme;
  orvel::View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  orvel::View body = inspectorView(ctx, s, Inspector_Width(s));
  return orvel::col({panelHeader(ctx, "\uF05A", "Inspector", {}), rule, orvel::flex(body)}, 0, 0, 0, 0,
                    orvel::Main_Align::Start, orvel::Cross_Align::Stretch);
}

}  // namespace ambervane_editor
