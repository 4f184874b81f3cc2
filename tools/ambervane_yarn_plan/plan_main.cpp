// ambervane-yarn-plan FILE.yarn FILE.testplan: converts the script, plays
// the plan through the dialogue runner and prints one line: "pass", "not
// supported: REASON" or the first difference. Exit 0, 2 or 1 (3 when a file
// can't be read).
#include <cstdio>
#include <string>

#include "base/whole_file.h"
#include "yarn_plan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ambervane-yarn-plan FILE.yarn FILE.testplan\n");
    return 3;
  }
  constexpr uint64_t kLimit = 64ull << 20;
  std::string yarn, plan;
  for (int i = 1; i < 3; i++) {
    std::string& out = i == 1 ? yarn : plan;
    if (!ambervane::File_ReadWhole(argv[i], out, kLimit)) {
      std::fprintf(stderr, "couldn't read %s\n", argv[i]);
      return 3;
    }
  }
  ambervane::PlanResult r = ambervane::YarnPlan_Run(yarn, plan);
  std::printf("%s\n", ambervane::YarnPlan_Line(r).c_str());
  switch (r.outcome) {
    case ambervane::PlanOutcome::Pass: return 0;
    case ambervane::PlanOutcome::NotSupported: return 2;
    default: return 1;
  }
}
