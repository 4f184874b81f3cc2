// The editor's outside programs: their own process group, close-on-exec
// pipes, bounded and non-blocking reading, lines split at '\n', writes to a
// child that closed its input.
#include "editor/build_run/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

namespace {

using namespace ambervane_editor;

struct ChildRun {
  ChildProcess c;
  LineBuffer buf;
  std::vector<std::string> lines;
  std::vector<bool> cuts;  // for each line, whether the buffer said it was cut
  ChildWait end;
};

// Runs a shell command to its end, draining every 10 ms; the lines each
// drain handed out are kept in order.
ChildRun runToEnd(const std::string& command, DrainLimits limits = {}) {
  ChildRun r;
  ChildStart s = Child_Start(r.c, {"/bin/sh", "-c", command}, "", false);
  EXPECT_TRUE(s.ok) << s.error;
  auto take = [&](std::string_view l) {
    r.lines.emplace_back(l);
    r.cuts.push_back(r.buf.cut);
  };
  for (int i = 0; i < 500; ++i) {
    Child_Drain(r.c.output, r.buf, false, limits, take);
    r.end = Child_Wait(r.c, false);
    if (r.end.exited || r.end.failed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  DrainLimits all = limits;
  all.maxBytes = size_t(1) << 30;
  all.maxLines = SIZE_MAX;
  Child_Drain(r.c.output, r.buf, true, all, take);
  Child_Close(r.c);
  return r;
}

TEST(ChildProcess, LinesArriveWholeAndTheTailOnlyAtTheEnd) {
  struct Case {
    const char* what;
    const char* command;
    std::vector<std::string> lines;
    int code;
  } cases[] = {
      {"a line, then a tail without '\\n' given by the final drain", "printf 'a\\nb'", {"a", "b"}, 0},
      {"standard error shares the pipe", "echo out; echo err 1>&2; exit 3", {"out", "err"}, 3},
      {"carriage returns stay for the caller", "printf 'x\\r\\r\\n'", {"x\r\r"}, 0},
      {"an empty line is a line", "printf '\\n\\n'", {"", ""}, 0},
  };
  for (const Case& c : cases) {
    ChildRun r = runToEnd(c.command);
    EXPECT_EQ(r.lines, c.lines) << c.what;
    EXPECT_TRUE(r.end.exited) << c.what;
    EXPECT_EQ(r.end.code, c.code) << c.what;
  }
}

TEST(ChildProcess, ALongLineIsReadInPiecesAndHandedOutOnce) {
  ChildRun r = runToEnd("head -c 10000 /dev/zero | tr '\\0' x; echo");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], std::string(10000, 'x'));
}

TEST(ChildProcess, LimitsBoundOneDrain) {
  struct Case {
    const char* what;
    DrainLimits limits;
    size_t firstDrainMax;  // lines the first drain may hand out
  } cases[] = {
      {"ten lines a drain", {.maxBytes = 1 << 20, .maxLine = 1024, .maxLines = 10}, 10 + 4096 / 2},
      {"8 KiB a drain", {.maxBytes = 8192, .maxLine = 1024, .maxLines = 100000}, 8192 / 2 + 4096 / 2},
  };
  for (const Case& c : cases) {
    ChildProcess p;
    ASSERT_TRUE(Child_Start(p, {"/bin/sh", "-c", "seq 100000 | sed 's/.*/y/'"}, "", false).ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the pipe fills
    LineBuffer buf;
    size_t n = 0;
    bool more = Child_Drain(p.output, buf, false, c.limits, [&](std::string_view) { ++n; });
    EXPECT_TRUE(more) << c.what;
    EXPECT_LE(n, c.firstDrainMax) << c.what;
    EXPECT_GT(n, 0u) << c.what;
    Child_Kill(p);
    Child_Close(p);
  }
}

// Reads are large, so one read brings more lines than a drain may hand
// out: those wait in the buffer, and the next drains hand them out first,
// in order, none lost.
TEST(ChildProcess, LinesPastTheBoundWaitForTheNextDrain) {
  ChildProcess p;
  ASSERT_TRUE(Child_Start(p, {"/bin/sh", "-c", "seq 20000"}, "", false).ok);
  const DrainLimits limits{.maxBytes = 1 << 20, .maxLine = 1024, .maxLines = 7};
  LineBuffer buf;
  std::vector<std::string> seen;
  size_t most = 0;
  for (int round = 0; round < 200000; ++round) {
    size_t n = 0;
    bool more = Child_Drain(p.output, buf, false, limits, [&](std::string_view l) {
      seen.emplace_back(l);
      ++n;
    });
    most = std::max(most, n);
    if (!more && Child_Wait(p, false).exited) break;
  }
  while (Child_Drain(p.output, buf, true, limits, [&](std::string_view l) { seen.emplace_back(l); })) {}
  Child_Close(p);
  EXPECT_LE(most, 7u);
  ASSERT_EQ(seen.size(), 20000u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], std::to_string(i + 1)) << i;
}

TEST(ChildProcess, AnOverlongLineIsCutAtTheLimitAndItsRestDropped) {
  DrainLimits l{.maxBytes = 1 << 20, .maxLine = 100, .maxLines = 100};
  ChildRun r = runToEnd("head -c 1000 /dev/zero | tr '\\0' z; echo; echo next", l);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], std::string(100, 'z'));
  EXPECT_EQ(r.lines[1], "next");
  EXPECT_EQ(r.cuts, (std::vector<bool>{true, false})) << "the callback learns which line was cut";
}

// The play children's bound sits far above any real line: a megabyte line
// (a live tree of some 15,000 nodes) arrives whole, not cut at 64 KiB.
TEST(ChildProcess, UnderThePlayBoundAMegabyteLineArrivesWhole) {
  DrainLimits l;
  l.maxLine = kMaxChildLine;
  ChildRun r = runToEnd("head -c 1048576 /dev/zero | tr '\\0' m; echo; echo next", l);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].size(), 1048576u);
  EXPECT_EQ(r.lines[1], "next");
  EXPECT_EQ(r.cuts, (std::vector<bool>{false, false}));
}

TEST(ChildProcess, OnlyTheThreeStandardDescriptorsReachTheChild) {
  // A descriptor the editor holds without close-on-exec would show here.
  // The shell runs no pipeline of its own while ls looks (a pipe it held
  // for one would show as well).
  ChildRun r = runToEnd("ls /proc/$$/fd");
  std::string fds;
  for (const std::string& l : r.lines) fds += l + " ";
  EXPECT_EQ(fds, "0 1 2 ");
}

TEST(ChildProcess, StopEndsTheWholeGroup) {
  ChildProcess c;
  // The shell starts a second process, as a compiler starts its linker.
  ASSERT_TRUE(Child_Start(c, {"/bin/sh", "-c", "sleep 60 & sleep 60"}, "", false).ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Child_GroupAlive(c.pid)) << "the group runs";
  pid_t group = c.pid;
  ChildWait w = Child_Kill(c);
  EXPECT_TRUE(w.exited);
  EXPECT_EQ(w.code, 128 + SIGKILL);
  Child_Close(c);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = !Child_GroupAlive(group);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "a process of the group outlived Stop";
}

TEST(ChildProcess, WritingToAChildThatClosedItsInputFailsQuietly) {
  Child_IgnoreSigpipe();
  ChildProcess c;
  ASSERT_TRUE(Child_Start(c, {"/bin/sh", "-c", "exec 0<&-; sleep 5"}, "", true).ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(Child_Write(c, "watch\n"));
  ChildProcess none;
  EXPECT_FALSE(Child_Write(none, "watch\n")) << "no input pipe: nothing is sent";
  Child_Kill(c);
  Child_Close(c);
}

TEST(ChildProcess, AProgramThatIsNotThereFailsToStart) {
  ChildProcess c;
  ChildStart s = Child_Start(c, {"/nonexistent/odin", "build"}, "", false);
  EXPECT_FALSE(s.ok);
  EXPECT_FALSE(s.error.empty());
  EXPECT_FALSE(c.valid());
}

}  // namespace
