// The States tab: the StateMachine as a graph of state boxes and transition
// arrows that can be selected, dragged and linked, the editor of the
// selected state or transition, and the parameters.
#pragma once

#include <string>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/types.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View StatesPanel(orvel::Ctx<Msg>* ctx, const State& s);

// The graph canvas's top-left on screen as laid out last frame; the test
// driver reads it to click and drag states.
extern Vec2 statesGraphOrigin;

// Each transition's arrow in graph pixels, in transition order; `ok` false
// when it has no arrow (a missing state, or two boxes on the same centre).
// States are found by name through one index built per call, so the cost
// grows with states plus transitions, not their product.
struct StatesArrowEnds {
  bool ok = false;
  Vec2 from, to;
};
std::vector<StatesArrowEnds> States_Arrows(const ambervane::StateMachineSettings& sm);

// The painter's record.
struct StatesBox {
  orvel::Rect rect;
  std::string name, animation;
  bool isStart = false, selected = false;
  bool missing = false;  // its sprite has no animation of that name
};
struct StatesArrowRow {
  Vec2 from, to;
  std::string label;
  bool selected = false;
  bool problem = false;  // its condition reads a missing parameter or isn't readable
};
struct StatesGraphData {
  std::vector<StatesBox> boxes;
  std::vector<StatesArrowRow> arrows;
  bool anyState = false;
  orvel::Color fg, muted, primary, surface, border, bg, warning;
  float small = 11;
};
void States_PaintGraph(StatesGraphData* d, const orvel::Canvas_Painter& p);

}  // namespace ambervane_editor
