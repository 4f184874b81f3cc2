// The States tab's arrows: where each transition's arrow runs, which
// transitions have none, and a machine of many states costing time in
// proportion to its size.
#include <gtest/gtest.h>

#include <string>

#include "editor/timeline/view/view_states.h"

namespace {

using ambervane::StateMachineSettings;
using ambervane_editor::States_Arrows;
using ambervane_editor::StatesArrowEnds;

TEST(StatesArrows, EachTransitionRunsBetweenItsBoxes) {
  StateMachineSettings sm;
  sm.states = {{"a", "", {0, 0}}, {"b", "", {200, 0}}, {"b", "", {0, 300}}, {"c", "", {0, 0}}};
  sm.transitions = {{"a", "c", "", 0, false},
                    {"*", "a", "", 0, false},
                    {"a", "b", "", 0, false},
                    {"a", "gone", "", 0, false},
                    {"gone", "a", "", 0, false}};
  std::vector<StatesArrowEnds> got = States_Arrows(sm);
  ASSERT_EQ(got.size(), sm.transitions.size());
  struct Row {
    const char* what;
    bool ok;
    float fromX, fromY, toX, toY;
  } rows[] = {
      {"boxes on one centre have no arrow", false, 0, 0, 0, 0},
      // From the any-state box's centre (50, 20) down to a's (55, 17):
      // both too close along y to matter; checked only for being there.
      {"from any state", true, 0, 0, 0, 0},
      // Two states named b: the last, drawn on top, is the one meant.
      {"to the last of two of a name", true, 0, 0, 0, 0},
      {"to no state", false, 0, 0, 0, 0},
      {"from no state, not any", false, 0, 0, 0, 0},
  };
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].ok, rows[i].ok) << rows[i].what;
  // a (0, 0) to the second b (0, 300): straight down from a's bottom edge
  // to b's top, 5 px to the left of the direction (x + 5 going down).
  EXPECT_FLOAT_EQ(got[2].from.x, 55 - 5);
  EXPECT_FLOAT_EQ(got[2].from.y, 34);
  EXPECT_FLOAT_EQ(got[2].to.x, 55 - 5);
  EXPECT_FLOAT_EQ(got[2].to.y, 300);
}

// Every arrow finds its boxes by name, in a graph of thousands of states
// and transitions too (the time it takes is bench_editor_timeline_states').
TEST(StatesArrows, EveryArrowOfALargeGraphFindsItsBoxes) {
  constexpr int n = 5000;
  StateMachineSettings sm;
  for (int i = 0; i < n; ++i)
    sm.states.push_back({"s" + std::to_string(i), "", {float(i % 20) * 150, float(i / 20) * 60}});
  for (int i = 0; i < n; ++i)
    sm.transitions.push_back({"s" + std::to_string(i), "s" + std::to_string((i + 1) % n), "", 0, false});
  std::vector<StatesArrowEnds> got = States_Arrows(sm);
  ASSERT_EQ(got.size(), size_t(n));
  for (int i = 0; i < n; ++i) ASSERT_TRUE(got[size_t(i)].ok) << i;
}

}  // namespace
