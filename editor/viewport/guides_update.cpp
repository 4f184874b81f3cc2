// The viewport tools' messages: aligning the selected nodes and the
// scene's guides (added, moved, removed, cleared); and the alignment's undo
// labels (guides are kept out of the undo history).
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/viewport/viewport_tools.h"

namespace ambervane_editor {

void ViewportTools_Update(State& s, const ViewportToolsFamily& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  auto& guides = scene->guides;
  // Guides are saved with the project but kept out of the undo history: a
  // change must still count as unsaved.
  auto changed = [&] { ++s.changedOutsideHistory; };
  Msg_Visit<void>(m, overloaded{
                         [&](const Align_Nodes& x) { Viewport_AlignNodes(s, x.op); },
                         [&](const Guide_Added& x) {
                           guides.push_back(Guide{x.vertical, Viewport_Round2(x.at)});
                           s.viewport.guidesHidden = false;
                           changed();
                         },
                         [&](const Guide_Moved& x) {
                           if (x.index < 0 || x.index >= int64_t(guides.size()) ||
                               guides[size_t(x.index)].at == Viewport_Round2(x.at))
                             return;
                           guides[size_t(x.index)].at = Viewport_Round2(x.at);
                           changed();
                         },
                         [&](const Guide_Removed& x) {
                           if (x.value < 0 || x.value >= int64_t(guides.size())) return;
                           guides.erase(guides.begin() + x.value);
                           changed();
                         },
                         [&](const Guides_Cleared&) {
                           if (guides.empty()) return;
                           guides.clear();
                           changed();
                         },
                     });
}

namespace {

std::string_view alignText(AlignOp op) {
  switch (op) {
    case AlignOp::Left: return "Align left";
    case AlignOp::Center: return "Align centers";
    case AlignOp::Right: return "Align right";
    case AlignOp::Top: return "Align tops";
    case AlignOp::Middle: return "Align middles";
    case AlignOp::Bottom: return "Align bottoms";
    case AlignOp::Distribute_Horizontally: return "Distribute across";
    case AlignOp::Distribute_Vertically: return "Distribute down";
  }
  return {};
}

}  // namespace

ChangeClass ViewportTools_Classify(const UndoFrame& f, const ViewportToolsFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Align_Nodes& x) {
                      if (f.primary < 0) return ChangeClass{};
                      return f.sceneKind(labelf("%s %s", std::string(alignText(x.op)).c_str(), f.M().c_str()));
                    }});
}

}  // namespace ambervane_editor
