// Navigation settings applied to the primary selected node's nav group,
// whatever its kind: only the section decides which fields a kind shows.
#include <algorithm>
#include <cmath>

#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// max(v, lo); a value that is not a number stores lo, an infinite one
// leaves the field as it was.
void atLeast(float& field, double value, float lo) {
  float v = float(value);
  if (std::isinf(v)) return;
  field = std::isnan(v) ? lo : std::max(v, lo);
}

}  // namespace

void NavEdit_Update(State& s, const NavEditFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const Nav_Setting_Changed& x) {
                    SceneDef* scene = State_CurrentScene(s);
                    if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
                    ambervane::NavSettings& nav = scene->nodes[size_t(s.primaryNode)].navMut();
                    switch (x.field) {
                      case NavField::Cell_Size: atLeast(nav.cellSize, x.value, 1); break;
                      case NavField::Agent_Radius: atLeast(nav.agentRadius, x.value, 0); break;
                      case NavField::Diagonal: nav.diagonal = x.flag; break;
                      case NavField::Speed: atLeast(nav.speed, x.value, 0); break;
                      case NavField::Arrive_Distance: atLeast(nav.arriveDistance, x.value, 0); break;
                      case NavField::Avoid_Radius: atLeast(nav.avoidRadius, x.value, 0); break;
                      case NavField::Auto_Move: nav.autoMove = x.flag; break;
                    }
                  }});
}

ChangeClass NavEdit_Classify(const UndoFrame& f, const NavEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Nav_Setting_Changed& x) {
                      return f.nodeP(labelf("Change %s of %s", enumText(x.field).c_str(), f.n()));
                    }});
}

}  // namespace ambervane_editor
