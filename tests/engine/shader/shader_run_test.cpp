// Running an outside tool: its output, and whether it counts as ok.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/shader/shader_tools.h"

namespace ambervane {
namespace {

TEST(ShaderRun, OkOnlyWhenTheProgramExitedWithZeroAndWasWaitedFor) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    bool reapedElsewhere;
    bool ok;
    std::string output;
  };
  const Case cases[] = {
      {"exit 0 with output on both streams", {"/bin/sh", "-c", "echo out; echo err >&2"}, false, true, "out\n\nerr"},
      {"a non-zero exit", {"/bin/sh", "-c", "echo nope; exit 3"}, false, false, "nope"},
      {"a program that isn't there",
       {"/no/such/tool"},
       false,
       false,
       "couldn't run /no/such/tool: No such file or directory"},
      // With SIGCHLD ignored the system reaps the child itself and the wait
      // fails: how the program ended is unknown, so it is not ok.
      {"a failed wait", {"/bin/true"}, true, false, "couldn't wait for /bin/true: No child processes"},
  };
  for (const Case& c : cases) {
    struct sigaction old {};
    if (c.reapedElsewhere) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGCHLD, &ignore, &old);
    }
    ToolRun r = Shader_Run(c.words);
    if (c.reapedElsewhere) sigaction(SIGCHLD, &old, nullptr);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
  }
}

}  // namespace
}  // namespace ambervane
