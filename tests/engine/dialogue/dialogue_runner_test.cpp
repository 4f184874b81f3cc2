// The dialogue runner: where runs start and end, skipped steps and options,
// jumps, visit counts, assignments (reading the variable they replace),
// substitution into texts, choices, the step limit, and the longest string
// a join makes in a loop.
#include <gtest/gtest.h>

#include "engine/dialogue/dialogue_runner.h"

using namespace ambervane;

namespace {

// Sets no kind, because a new step is already a line.
DialogueStep line(std::string text, std::string cond = {}) {
  DialogueStep s;
  s.text = std::move(text);
  s.condition = std::move(cond);
  return s;
}
DialogueStep jump(std::string to) {
  DialogueStep s;
  s.kind = DialogueStepKind::Jump;
  s.target = std::move(to);
  return s;
}
// The variable is named with its dollar sign, as expressions write it.
DialogueStep set(std::string var, std::string expr) {
  DialogueStep s;
  s.kind = DialogueStepKind::Set;
  s.variable = std::move(var);
  s.expression = std::move(expr);
  return s;
}
DialogueStep options(std::vector<DialogueOption> o) {
  DialogueStep s;
  s.kind = DialogueStepKind::Options;
  s.options = std::move(o);
  return s;
}

// Leaves the start empty, so a run without a given name begins at the first node.
DialogueData dialogue(std::vector<DialogueNode> nodes) {
  DialogueData d;
  d.nodes = std::move(nodes);
  return d;
}

}  // namespace

// The entry node is the name given, else the dialogue's start, else the first node. One runner
// serves for all the runs, so each start also has to clear what the last one left.
TEST(DialogueRunner, StartsAndEnds) {
  DialogueData d = dialogue({{"A", {}, {line("a")}}, {"B", {}, {line("b")}}});
  DialogueRunner r;
  EXPECT_TRUE(Dialogue_Start(&r, &d, ""));
  EXPECT_EQ(r.text, "a") << "no start anywhere: the first node";
  d.start = "B";
  EXPECT_TRUE(Dialogue_Start(&r, &d, ""));
  EXPECT_EQ(r.text, "b") << "the dialogue's start";
  EXPECT_TRUE(Dialogue_Start(&r, &d, "A"));
  EXPECT_EQ(r.text, "a") << "the given name wins";
  // Node B follows in the list, but without a jump the run ends with A's last line.
  EXPECT_FALSE(Dialogue_Continue(&r)) << "a node does not fall through";
  EXPECT_EQ(r.state, DialogueState::Finished);
  // An unknown name ends the run at once; it does not fall back to the start, which is B by now.
  EXPECT_FALSE(Dialogue_Start(&r, &d, "Nope"));
  EXPECT_EQ(r.state, DialogueState::Finished);
  DialogueData empty;
  EXPECT_FALSE(Dialogue_Start(&r, &empty, ""));
  EXPECT_EQ(r.state, DialogueState::Finished);
}

TEST(DialogueRunner, SkipsFalseStepsAndOptions) {
  // A condition that can't be evaluated counts as false, and so does 0. When no option is left to
  // show, the whole step is skipped, since the player would have nothing to choose.
  DialogueData d = dialogue({{"A",
                              {},
                              {line("x", "false"), line("y", "not valid ("),
                               options({{"o1", "A", "false"}, {"o2", "A", "0"}}), line("after")}}});
  DialogueRunner r;
  EXPECT_TRUE(Dialogue_Start(&r, &d, ""));
  EXPECT_EQ(r.text, "after") << "false, invalid and all-false options are passed over";
  DialogueData none = dialogue({{"A", {}, {line("x", "false")}}});
  // Start returns false when the run ends before anything could be shown.
  EXPECT_FALSE(Dialogue_Start(&r, &none, ""));
}

TEST(DialogueRunner, JumpsCountVisitsAndEndOnLoops) {
  // Entering A makes its count 1. The jump enters B with count 1, which is below 2, so "b" shows.
  // The next jump returns to A, whose count is now 2.
  DialogueData d = dialogue({{"A", {}, {line("{visited_count(\"A\")}"), jump("B")}},
                             {"B", {}, {line("b", "visited_count(\"B\") < 2"), jump("A")}}});
  DialogueRunner r;
  Dialogue_Start(&r, &d, "");
  EXPECT_EQ(r.text, "1") << "a visit counts on entry";
  Dialogue_Continue(&r);
  EXPECT_EQ(r.text, "b");
  Dialogue_Continue(&r);
  EXPECT_EQ(r.text, "2") << "coming back counts again";
  // Two nodes that only jump to each other never reach a line, so only the step limit can end this
  // run.
  DialogueData loop = dialogue({{"A", {}, {jump("B")}}, {"B", {}, {jump("A")}}});
  EXPECT_FALSE(Dialogue_Start(&r, &loop, ""));
  EXPECT_EQ(r.state, DialogueState::Finished);
  // A jump to a missing node ends the run and does not carry on with the step after it.
  DialogueData missing = dialogue({{"A", {}, {jump("Nowhere"), line("never")}}});
  EXPECT_FALSE(Dialogue_Start(&r, &missing, ""));
}

TEST(DialogueRunner, AssignmentsReadTheVariableTheyReplace) {
  // $a goes from unset, read as 0, to 1 and then 2. $s reads itself while being replaced, and the
  // added text is long enough for its characters to live on the heap, where reading after the old
  // value was released would show.
  DialogueData d = dialogue({{"A",
                              {},
                              {set("$a", "$a + 1"), set("$a", "$a + 1"), set("$s", "\"ab\""),
                               set("$s", "$s + $s + \"long enough to leave the small buffer\""), set("$s", "$s"),
                               set("$bad", "1 +"), line("{$a} {$s} {$bad}")}}});
  DialogueRunner r;
  ASSERT_TRUE(Dialogue_Start(&r, &d, ""));
  EXPECT_EQ(r.text, "2 abablong enough to leave the small buffer 0");
  // Printing gives 0 for an unset variable as well, so the map itself is checked.
  EXPECT_EQ(r.own.values.count("$bad"), 0u) << "an invalid assignment changes nothing";
}

// A variable joined to itself on every pass through a node doubles: the
// join that would pass the longest string fails and changes nothing, so a
// hostile loop ends with a bounded value instead of exhausting memory.
TEST(DialogueRunner, JoinsStopAtTheLongestString) {
  // Visits count on entry, so pass n sees the count n. Passes 1 to 21 each try to double the 2
  // bytes, which would reach 4194304 with no limit. On pass 22 the condition is false for both the
  // join and the jump, and the run arrives at "done".
  const std::string more = "visited_count(\"Grow\") <= 21";
  DialogueStep grow = set("$s", "$s + $s");
  grow.condition = more;
  DialogueStep again = jump("Grow");
  again.condition = more;
  DialogueData d =
      dialogue({{"Start", {}, {set("$s", "\"ab\""), jump("Grow")}}, {"Grow", {}, {grow, again, line("done")}}});
  DialogueRunner r;
  ASSERT_TRUE(Dialogue_Start(&r, &d, ""));
  EXPECT_EQ(r.text, "done");
  ASSERT_TRUE(r.own.values.at("$s").isString());
  // Doubling from 2 bytes passes through powers of two only, so this exact match also relies on
  // the limit being one of them.
  EXPECT_EQ(r.own.values.at("$s").string().size(), kExprMaxStringBytes) << "the last join that fitted stays";
}

TEST(DialogueRunner, SubstitutesBraces) {
  // Never started: substitution needs only the runner's variables.
  DialogueRunner r;
  DialogueVariables_Set(&r.own, "$gold", DialogueValue(12.0));
  // Text that can't be substituted stays as it is, braces included. For "{{1}}" a nested reading
  // would have given "{1}".
  struct Case {
    const char* what;
    const char* in;
    const char* out;
  } cases[] = {
      {"a variable", "{$gold} coins", "12 coins"}, {"two expressions", "{1+1} and {2*2}", "2 and 4"},
      {"no closing brace", "a {b", "a {b"},        {"an invalid expression", "a {nope} b", "a {nope} b"},
      {"braces do not nest", "{{1}}", "{{1}}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dialogue_Interpolate(&r, c.in), c.out) << c.what;
}

// Each option leads to a node of its own, so the node reached tells which
// option was taken: a choice counts the options shown, not the hidden one
// before them.
TEST(DialogueRunner, ChoosesOptions) {
  DialogueData d =
      dialogue({{"A", {}, {options({{"hidden", "H", "false"}, {"go {1+1}", "B", ""}, {"stay", "C", ""}}), line("x")}},
                {"B", {}, {line("in B")}},
                {"C", {}, {line("in C")}},
                {"H", {}, {line("in H")}}});
  DialogueRunner r;
  ASSERT_TRUE(Dialogue_Start(&r, &d, ""));
  ASSERT_EQ(r.state, DialogueState::Options);
  ASSERT_EQ(r.options.size(), 2u);
  EXPECT_EQ(r.options[0].text, "go 2");
  // index is the position in the step's own list, where the hidden option holds 0. It is not the
  // number to choose by: passing this 1 to Dialogue_Choose would take "stay".
  EXPECT_EQ(r.options[0].index, 1);
  EXPECT_EQ(r.options[1].text, "stay");
  EXPECT_EQ(r.options[1].index, 2);
  Dialogue_Choose(&r, 5);
  EXPECT_EQ(r.state, DialogueState::Options) << "an index outside the options changes nothing";
  Dialogue_Choose(&r, 0);
  EXPECT_EQ(r.text, "in B") << "the first option shown";
  // The choice above moved the run on to a line, so a late second choice must not skip it.
  Dialogue_Choose(&r, 1);
  EXPECT_EQ(r.text, "in B") << "not in Options state: nothing happens";

  // A fresh runner on the same data, since the first one has already left the options.
  DialogueRunner second;
  ASSERT_TRUE(Dialogue_Start(&second, &d, ""));
  Dialogue_Choose(&second, 1);
  EXPECT_EQ(second.text, "in C") << "the second option shown";
}

TEST(DialogueRunner, SharedVariablesOutliveRuns) {
  DialogueVariables shared;
  DialogueData d = dialogue({{"A", {}, {set("$n", "$n + 1"), line("{$n}")}}});
  // Each pass makes a new runner, so only the shared variables can carry $n from 1 to 3. They are
  // set before the start, because the start already counts a visit and runs the assignment.
  for (int i = 1; i <= 3; i++) {
    DialogueRunner r;
    r.shared = &shared;
    Dialogue_Start(&r, &d, "");
    EXPECT_EQ(r.text, std::to_string(i));
  }
  EXPECT_EQ(shared.visits["A"], 3);
  DialogueVariables_Destroy(&shared);
  EXPECT_TRUE(shared.values.empty());
}
