// The outside-program runner: a bare name is found on PATH and a path is run
// as it is; a program that isn't there is reported as not started, and a
// program past its time limit is killed.
#include "editor/assets/tool_process.h"

#include <gtest/gtest.h>

using ambervane_editor::ToolProcess_Run;
using ambervane_editor::ToolProcessResult;

namespace {

struct Case {
  const char* what;
  std::vector<std::string> words;
  bool started;
  int code;
  const char* out;
};

TEST(ToolProcess, StartsByNameOrPath) {
  const Case cases[] = {
      {"a bare name is looked up on PATH", {"sh", "-c", "echo named"}, true, 0, "named\n"},
      {"a path runs as it is", {"/bin/sh", "-c", "echo pathed; exit 3"}, true, 3, "pathed\n"},
      {"a bare name PATH lacks does not start", {"ambervane-no-such-program"}, false, 0, ""},
      {"a path that isn't there does not start", {"/nonexistent/ambervane-tool"}, false, 0, ""},
      {"no program", {""}, false, 0, ""},
  };
  for (const Case& c : cases) {
    ToolProcessResult r = ToolProcess_Run(c.words, 10000);
    EXPECT_EQ(r.started, c.started) << c.what;
    if (!c.started) {
      EXPECT_FALSE(r.error.empty()) << c.what;
      continue;
    }
    EXPECT_TRUE(r.exited) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(ToolProcess, KillsAProgramPastItsLimit) {
  ToolProcessResult r = ToolProcess_Run({"sleep", "30"}, 200);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.exited);
}

}  // namespace
