// Yarn Spinner's own test cases (../shared/samples/yarn) through
// ambervane-yarn-plan: each case passes, is not supported for the reason
// the converter gives, or differs; the table says which, and a change in
// any row fails. Each difference is held to its first differing line, with
// the reason the dialogue model means to differ there (also in the README).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"
#include "yarn_plan.h"

using namespace ambervane;

namespace {

// Exit codes of the tool: 0 pass, 2 not supported, 1 difference.
const std::map<std::string, int>& expectedOutcomes() {
  static const std::map<std::string, int> table = {
      {"Commands", 0},
      {"DecimalNumbers", 0},
      {"Detours", 2},
      {"Enums", 2},
      {"Enums-FunctionsAcceptingStringMayAcceptAnyStringEnum", 2},
      {"Enums-FunctionsReturningStringMayBeComparedToAnyStringEnum", 2},
      {"Escaping", 1},
      {"Expressions", 1},
      {"FormatFunctions", 2},
      {"Functions", 1},
      {"IfStatements", 0},
      {"Indentation", 0},
      {"Inference-FunctionsAndVarsInheritType", 1},
      {"Inference-FunctionsCalledWithConvertibleParameters", 2},
      {"Jumps", 2},
      {"LineGroups", 2},
      {"Lines", 0},
      {"NodeGroupVisitTracking", 2},
      {"NodeGroups", 2},
      {"NodeGroupsContentQuerying", 2},
      {"NodeGroupsWithImplicitDeclarations", 2},
      {"Once", 2},
      {"ShadowLines", 0},
      {"SmartVariables", 2},
      {"Smileys", 0},
      {"Types", 1},
      {"VariableStorage", 0},
      {"VisitCount", 1},
      {"Visited", 1},
  };
  return table;
}

// The expected differences: the tool's line for each, and why the dialogue
// model differs there from Yarn.
const std::map<std::string, std::string>& expectedDifferences() {
  static const std::map<std::string, std::string> table = {
      // Yarn takes markup out of a line's text; a dialogue has no markup and
      // shows a line as written. Without the markup lines the case passes.
      {"Escaping",
       "plan line 18: expected line `Here's some markup: hello`, got line `Here's some markup: [a]hello[/a]`"},
      // A declaration is an assignment on its node's first visit, so it
      // stores its value over the one the plan set before the run.
      {"Expressions", "before plan line 3: expected assert($externally_set_bool == true) to hold, got false"},
      // add_three_operands is a function of Yarn's test host; expressions
      // call only the dialogue functions, and a brace whose expression does
      // not evaluate stays as written.
      {"Functions", "plan line 1: expected line `7`, got line `{add_three_operands(1, 2, 4*1)}`"},
      // dummy_number() and its kin are the test host's functions too: the
      // assignment does not evaluate and changes nothing.
      {"Inference-FunctionsAndVarsInheritType", "plan line 1: expected line `1`, got line `0`"},
      // A bool's text is "true"; Yarn writes "True".
      {"Types", "plan line 1: expected line `True`, got line `true`"},
      // A visit counts as a node is entered (Yarn counts it as the node is
      // left): inside a node its visited_count is one more, and visited is
      // already true on the first pass.
      {"VisitCount", "plan line 3: expected line `second visited 0 times`, got line `second visited 1 times`"},
      {"Visited", "plan line 2: expected line `we have not visited Start`, got line `we have visited Start before`"},
  };
  return table;
}

// The cases the converter can't play, each with the tool's line: the first
// warning and how many more. A valid script gains no warning: a new one
// would change the count.
const std::map<std::string, std::string>& expectedNotSupported() {
  static const std::map<std::string, std::string> table = {
      {"Detours", "line 4: <<detour>> isn't converted (and 3 more)"},
      {"Enums", "line 6: <<enum>> isn't converted (and 19 more)"},
      {"Enums-FunctionsAcceptingStringMayAcceptAnyStringEnum", "line 5: <<enum>> isn't converted (and 9 more)"},
      {"Enums-FunctionsReturningStringMayBeComparedToAnyStringEnum", "line 4: <<enum>> isn't converted (and 4 more)"},
      {"FormatFunctions",
       "line 11: format functions ([select], [plural], [ordinal]) aren't converted: [select value={$gender} "
       "male=\"male\" female=\"female\" other=\"other\"/] (and 15 more)"},
      {"Inference-FunctionsCalledWithConvertibleParameters", "line 4: <<enum>> isn't converted (and 8 more)"},
      {"Jumps", "line 12: jumps to an expression aren't converted: {\"NodeNameConstantExpression\"} (and 1 more)"},
      {"LineGroups", "line 10: <<once>> isn't converted (and 20 more)"},
      {"NodeGroupVisitTracking", "line 5: <<detour>> isn't converted (and 3 more)"},
      {"NodeGroups", "line 20: <<detour>> isn't converted (and 12 more)"},
      {"NodeGroupsContentQuerying",
       "line 14: node groups (when:) aren't converted: NodeGroupConditional when $a == true (and 1 more)"},
      {"NodeGroupsWithImplicitDeclarations",
       "line 2: node groups (when:) aren't converted: Start when $guard_friendly == true (and 1 more)"},
      {"Once", "line 3: <<once>> isn't converted (and 7 more)"},
      {"SmartVariables",
       "line 9: smart variables aren't converted: $player_can_afford_pie keeps the value of its first visit (and 3 "
       "more)"},
  };
  return table;
}

}  // namespace

TEST(YarnConformance, EverySampleThroughTheTool) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  std::string tool = test_support::built_program("ambervane-yarn-plan");
  ASSERT_TRUE(test_support::is_executable(tool)) << tool;
  int seen = 0;
  std::string table;
  for (const auto& e : std::filesystem::directory_iterator(test_support::samples_path("yarn"))) {
    if (e.path().extension() != ".testplan") continue;
    std::string name = e.path().stem().string();
    std::filesystem::path yarn = e.path();
    yarn.replace_extension(".yarn");
    std::string out;
    int code = test_support::run_program({tool, yarn.string(), e.path().string()}, &out);
    table += name + " | " + std::to_string(code) + " | " + out;
    auto it = expectedOutcomes().find(name);
    ASSERT_NE(it, expectedOutcomes().end()) << "a sample the table doesn't list: " << name;
    EXPECT_EQ(code, it->second) << name << ": " << out;
    // The one line: pass, the converter's reason, or the difference.
    if (code == 0) { EXPECT_EQ(out, "pass\n") << name; }
    if (code == 2) {
      auto n = expectedNotSupported().find(name);
      ASSERT_NE(n, expectedNotSupported().end()) << "a case the table doesn't list as not supported: " << name;
      EXPECT_EQ(out, "not supported: " + n->second + "\n") << name;
    }
    if (code == 1) {
      auto d = expectedDifferences().find(name);
      ASSERT_NE(d, expectedDifferences().end()) << "a difference the table doesn't explain: " << name << ": " << out;
      EXPECT_EQ(out, d->second + "\n") << name;
    }
    seen++;
  }
  EXPECT_EQ(seen, int(expectedOutcomes().size()));
  std::printf("%s", table.c_str());
}

namespace {

std::string withoutLinesHolding(const std::string& text, std::string_view word) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    std::string_view line(text.data() + at, end - at);
    if (line.find(word) == std::string_view::npos) out += line;
    at = end;
  }
  return out;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Each explained difference is the only one in its case: with the script
// or the plan changed by just that rule, the case passes.
TEST(YarnConformance, EachDifferenceIsItsReasonAlone) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  struct Row {
    const char* what;
    const char* name;
    std::string (*script)(const std::string&);
    std::string (*plan)(const std::string&);
  } rows[] = {
      {"Escaping without its markup lines", "Escaping",
       [](const std::string& t) { return withoutLinesHolding(t, "markup"); },
       [](const std::string& t) { return withoutLinesHolding(t, "markup"); }},
      {"Expressions without the declarations of the variables the plan sets", "Expressions",
       [](const std::string& t) { return withoutLinesHolding(t, "<<declare $externally_set"); },
       [](const std::string& t) { return t; }},
      {"Types with bools read as true", "Types", [](const std::string& t) { return t; },
       [](const std::string& t) { return replaced(t, "True", "true"); }},
      {"VisitCount counted on entering", "VisitCount", [](const std::string& t) { return t; },
       [](const std::string&) {
         return std::string(
             "line: `entered start`\nline: `seconds visited count is 0`\nline: `second visited 1 times`\n"
             "line: `second visited 2 times`\nline: `entered third`\nline: `seconds was visited a total of 3 times`\n"
             "stop\n");
       }},
      {"Visited counted on entering", "Visited", [](const std::string& t) { return t; },
       [](const std::string& t) { return replaced(t, "we have not visited Start", "we have visited Start before"); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string base = test_support::samples_path(std::string("yarn/") + r.name);
    const std::string script = test_support::read_file(base + ".yarn");
    const std::string plan = test_support::read_file(base + ".testplan");
    ASSERT_FALSE(script.empty());
    ASSERT_NE(YarnPlan_Line(YarnPlan_Run(script, plan)), "pass") << "the sample as it is differs";
    EXPECT_EQ(YarnPlan_Line(YarnPlan_Run(r.script(script), r.plan(plan))), "pass");
  }
}

TEST(YarnConformance, DisabledOptionsAreTheRunnersHiddenOnes) {
  // The runner leaves out an option whose condition is false; the plan
  // lists it as [disabled] and counts it in its selections.
  const char* yarn = "title: Start\n---\n-> A <<if false>>\n-> B\n    got B\n-> C <<if false>>\n-> D\n===\n";
  EXPECT_EQ(YarnPlan_Line(YarnPlan_Run(yarn,
                                       "option: `A` [disabled]\noption: `B`\noption: `C` [disabled]\n"
                                       "option: `D`\nselect: 2\nline: `got B`\nstop\n")),
            "pass");
  PlanResult shown = YarnPlan_Run(yarn, "option: `A`\noption: `B`\noption: `C` [disabled]\noption: `D`\nselect: 2\n");
  EXPECT_EQ(shown.outcome, PlanOutcome::Difference) << "an option the plan offers is hidden by the runner";
  PlanResult picked = YarnPlan_Run(yarn,
                                   "option: `A` [disabled]\noption: `B`\noption: `C` [disabled]\n"
                                   "option: `D`\nselect: 1\n");
  EXPECT_EQ(picked.outcome, PlanOutcome::Difference) << "a plan never selects a disabled option";
}

TEST(YarnConformance, PlansOverSeveralRunsKeepVariables) {
  const char* yarn = "title: Start\n---\n<<set $n to $n + 1>>\nrun {$n}\n===\n";
  EXPECT_EQ(YarnPlan_Line(YarnPlan_Run(yarn,
                                       "line: `run 1`\nstop\n---\nline: `run 2`\nstop\n---\nset: $n = 10\n"
                                       "line: `run 11`\nstop\n")),
            "pass");
  EXPECT_EQ(YarnPlan_Line(YarnPlan_Run(yarn, "line: `run 2`\n")),
            "plan line 1: expected line `run 2`, got line `run 1`");
  EXPECT_EQ(YarnPlan_Line(YarnPlan_Run("title: Start\n---\n<<call assert(1 == 2)>>\n===\n", "stop\n")),
            "before plan line 1: expected assert(1 == 2) to hold, got false");
}
