// Placeholders for the panels whose bodies are not built yet. A panel that
// gets built takes its function out of this file into its own.
#include "editor/main_view/panel_chrome.h"

namespace ambervane_editor {

orvel::View browserView(const State&, orvel::Ctx<Msg>* ctx) {
  return panelPlaceholder(ctx, "\uf07c", "Assets", "The asset browser is not built yet.");
}

}  // namespace ambervane_editor
