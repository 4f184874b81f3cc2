// The right column's inspector: the panel of the primary selected node, as
// wide as the right sidebar.
#include "editor/inspector_view/inspector_panel.h"
#include "editor/main_view/panel_chrome.h"

namespace ambervane_editor {

orvel::View inspectorView(const State& s, orvel::Ctx<Msg>* ctx) { return inspectorView(ctx, s, s.rightWidth); }

}  // namespace ambervane_editor
