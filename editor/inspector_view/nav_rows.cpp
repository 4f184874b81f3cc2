// The navigation section: a region's area, cell size, agent radius and
// diagonal moves with its cell count; an agent's speed, arrival, avoidance
// and whether it moves its parent.
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;

// Builds one of two sets of rows for the inspected node: a region's when its kind is NavRegion,
// otherwise an agent's. The three helpers turn a field and its current value into a control keyed
// by the field's enum name. Nothing is written to the node here: an edit leaves as a message, so
// the new value shows once the state holds it.
View number(const KindSection& k, NavField f, double value, double step, double lo, double hi) {
  return numberField(k.ctx, k.s, k.key("nav", ambervane::Enum_Name(f)), NumberTarget{NavNumberTarget{f}}, value,
                     {.step = step, .width = k.wide, .lo = lo, .hi = hi, .decimals = 0});
}

View check(const KindSection& k, NavField f, bool value) {
  return KindSection_Check(k.ctx, k.key("nav", ambervane::Enum_Name(f)), value, [f](bool v) {
    return Msg_Make(Nav_Setting_Changed{f, 0, v});
  });
}

// The size is a plain node field, so its target is the NodeField itself rather than a
// NavNumberTarget.
View shape(const KindSection& k, NodeField f, double value) {
  return numberField(k.ctx, k.s, k.key("", ambervane::Enum_Name(f)), NumberTarget{f}, value,
                     {.step = 16, .width = k.wide, .lo = 1, .hi = 100000, .decimals = 0});
}

}  // namespace

void navInspectorRows(const KindSection& k) {
  const ambervane::NavSettings& nav = k.n.nav();
  if (k.n.kind == K::NavRegion) {
    k.row("Area width", shape(k, NodeField::Shape_Width, k.n.shapeSize().x));
    k.row("Area height", shape(k, NodeField::Shape_Height, k.n.shapeSize().y));
    k.row("Cell size", number(k, NavField::Cell_Size, nav.cellSize, 1, 1, 1000));
    k.row("Agent radius", number(k, NavField::Agent_Radius, nav.agentRadius, 1, 0, 100000));
    k.row("Diagonal moves", check(k, NavField::Diagonal, nav.diagonal));
    // Keeps the divisor at 1 or more; a NaN cell size fails the comparison and also becomes 1.
    float c = nav.cellSize >= 1 ? nav.cellSize : 1.0f;
    // Adding 0.999 before the cast cuts the fraction rounds up: 100 / 32 = 3.125 becomes 4.124, so
    // 4 cells, while 96 / 32 = 3 stays 3.
    float cols = k.n.shapeSize().x / c + 0.999f, rows = k.n.shapeSize().y / c + 0.999f;
    char text[400];
    // A count that is not finite or is 1e15 or more prints as 0, because casting a float outside
    // the integer's range is undefined.
    std::snprintf(text, sizeof text,
                  "%lld x %lld cells, from its position (its top-left corner). Static bodies' shapes block cells, "
                  "grown by the agent radius; the shaded cells in the viewport are blocked.",
                  static_cast<long long>(std::isfinite(cols) && cols < 1e15f ? cols : 0),
                  static_cast<long long>(std::isfinite(rows) && rows < 1e15f ? rows : 0));
    k.hint(text, k.control + 82);
    return;
  }
  k.row("Walk speed", number(k, NavField::Speed, nav.speed, 10, 0, 100000));
  k.row("Arrive within", number(k, NavField::Arrive_Distance, nav.arriveDistance, 1, 0, 100000));
  k.row("Keep apart", number(k, NavField::Avoid_Radius, nav.avoidRadius, 1, 0, 100000));
  k.row("Move parent", check(k, NavField::Auto_Move, nav.autoMove));
  const SceneDef* scene = State_CurrentScene(k.s);
  // A node without a parent, an index past the list or no current scene all read as "nothing".
  std::string parent = scene && k.n.parent >= 0 && k.n.parent < int64_t(scene->nodes.size())
                           ? scene->nodes[size_t(k.n.parent)].name
                           : std::string("nothing");
  k.hint("Moves " + parent +
             " along the paths it finds (scripts: e.NavAgent_SetTarget). It needs a NavRegion where it starts.",
         k.control + 82);
}

}  // namespace ambervane_editor
