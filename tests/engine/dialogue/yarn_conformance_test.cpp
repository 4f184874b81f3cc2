// Yarn Spinner's own test cases (../shared/samples/yarn) through
// ambervane-yarn-plan: each case passes, is not supported for the reason
// the converter gives, or differs; the table says which, and a change in
// any row fails. The reasons for the differences are in the README's
// dialogue section.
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
      {"Escaping", 1},     // escaped braces: a dialogue text has no literal brace
      {"Expressions", 1},  // a declaration stores its value on the first visit, over the host's value
      {"FormatFunctions", 2},
      {"Functions", 1},  // add_three_operands is the Yarn test host's own function
      {"IfStatements", 0},
      {"Indentation", 1},                            // a blank line between options does not split the group
      {"Inference-FunctionsAndVarsInheritType", 1},  // dummy_number() etc. are the host's functions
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
      {"Types", 1},  // a bool's text is "true", Yarn's "True"
      {"VariableStorage", 0},
      {"VisitCount", 1},  // a visit counts on entering a node, in Yarn on leaving it
      {"Visited", 1},     // the same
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
    if (code == 0) EXPECT_EQ(out, "pass\n") << name;
    if (code == 2) EXPECT_EQ(out.rfind("not supported: ", 0), 0u) << name;
    if (code == 1) EXPECT_NE(out.find("expected"), std::string::npos) << name;
    seen++;
  }
  EXPECT_EQ(seen, int(expectedOutcomes().size()));
  std::printf("%s", table.c_str());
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
