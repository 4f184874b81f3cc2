// Yarn test plans: what Yarn's own runtime shows for a script (lines,
// options with the disabled ones marked, selections, commands, the end of
// a run), read from a `.testplan` text and played against the dialogue
// runner on the converted script.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

enum class PlanStepKind { Line, Option, Select, Command, Stop, Set, Node, RunBreak };

struct PlanStep {
  PlanStepKind kind;
  std::string text;       // the line, option or command; "$name = expr" for Set; the node for Node
  bool disabled = false;  // an option Yarn shows as unavailable
  int selection = 0;      // 1-based, counting every option listed, disabled ones too
  int lineNumber = 0;
};

// Reads a plan. Unknown directives (saliency strategies) and comments are
// skipped; a line that does not read makes `error` name it.
std::vector<PlanStep> YarnPlan_Parse(std::string_view text, std::string* error);

enum class PlanOutcome { Pass, NotSupported, Difference };

struct PlanResult {
  PlanOutcome outcome = PlanOutcome::Pass;
  std::string message;  // the reason or the first difference
};

// Converts the script and plays the plan. Converter warnings make the case
// "not supported" with the first warning as the reason; otherwise the first
// mismatch between the plan and the runner is the difference.
PlanResult YarnPlan_Run(std::string_view yarnText, std::string_view planText);
// The one line the tool prints.
std::string YarnPlan_Line(const PlanResult& r);

}  // namespace ambervane
