// The viewport tools' messages: aligning the selected nodes and the
// scene's guides (added, moved, removed, cleared).
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/viewport/viewport_tools.h"

namespace ambervane_editor {

bool ViewportTools_Update(State& s, const Msg& m, Command&) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return true;
  if (const auto* x = Msg_Get<Align_Nodes>(m)) {
    Viewport_AlignNodes(s, x->op);
    return true;
  }
  auto& guides = scene->guides;
  if (const auto* x = Msg_Get<Guide_Added>(m)) {
    guides.push_back(Guide{x->vertical, Viewport_Round2(x->at)});
    s.viewport.guidesHidden = false;
  } else if (const auto* x = Msg_Get<Guide_Moved>(m)) {
    if (x->index < 0 || x->index >= int64_t(guides.size()) || guides[size_t(x->index)].at == Viewport_Round2(x->at)) return true;
    guides[size_t(x->index)].at = Viewport_Round2(x->at);
  } else if (const auto* x = Msg_Get<Guide_Removed>(m)) {
    if (x->value < 0 || x->value >= int64_t(guides.size())) return true;
    guides.erase(guides.begin() + x->value);
  } else if (Msg_Get<Guides_Cleared>(m)) {
    if (guides.empty()) return true;
    guides.clear();
  } else {
    return false;
  }
  // Guides are saved with the project but kept out of the undo history: the
  // change must still count as unsaved.
  s.changedOutsideHistory = true;
  return true;
}

}  // namespace ambervane_editor
