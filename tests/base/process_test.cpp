// The outside-program runner: exit status and signals, both outputs and
// their caps, input, the time limit ending a whole group, the working
// folder, the environment, no descriptor of ours in the child, a missing
// program's error, and signals that interrupt its system calls.
#include "base/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/files.h"

using namespace ambervane;

namespace {

// Runs real child programs and checks what comes back. Most tests fill a ProcessSpec, often
// through this /bin/sh -c helper, pass it to Process_Run and compare the ProcessResult, so the
// child's exit code, its printed text or its listing of /proc shows what the runner did. Three
// tests also call Process_Start themselves, where the caller holds the pid and the pipe ends. Two
// tests change a signal's action for the whole test program and put the old one back afterwards.
ProcessSpec shell(const std::string& script) { return ProcessSpec{.argv = {"/bin/sh", "-c", script}}; }

TEST(Process, ReportsHowTheChildEnded) {
  struct Case {
    const char* what;
    const char* script;
    bool exited;
    // An exit code runs from 0 to 255, so the -1 of a child ended by a signal can't be taken for
    // one.
    int code;
    int signal;
    // Folds both endings into one number as a shell does: the exit code as it is, or 128 plus the
    // signal. SIGKILL, 9, gives 137 and SIGTERM, 15, gives 143.
    int status;
  } cases[] = {
      {"a success", "exit 0", true, 0, 0, 0},
      {"an exit code", "exit 3", true, 3, 0, 3},
      {"the largest exit code", "exit 255", true, 255, 0, 255},
      {"a signal", "kill -KILL $$", false, -1, SIGKILL, 128 + SIGKILL},
      {"a termination", "kill -TERM $$", false, -1, SIGTERM, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    ProcessResult r = Process_Run(shell(c.script));
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_TRUE(r.end.ended) << r.error;
    EXPECT_EQ(r.end.exited, c.exited);
    EXPECT_EQ(r.end.code, c.code);
    EXPECT_EQ(r.end.signal, c.signal);
    EXPECT_EQ(r.end.status(), c.status);
    // Having started isn't enough for ok(): a child that exits 3 or dies by a signal has started
    // and ended, yet isn't ok.
    EXPECT_EQ(r.ok(), c.exited && c.code == 0);
  }
}

TEST(Process, KeepsBothOutputsApartOrMerged) {
  ProcessResult r = Process_Run(shell("echo out; echo err >&2; echo out2"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.out, "out\nout2\n");
  EXPECT_EQ(r.err, "err\n");
  // "out\n" is 4 bytes and "out2\n" is 5, which makes 9. The line written to stderr counts in
  // errBytes alone.
  EXPECT_EQ(r.outBytes, 9u);
  EXPECT_EQ(r.errBytes, 4u);

  ProcessSpec merged = shell("echo out; echo err >&2");
  // Both streams go into the output here, in the order the shell wrote them, and nothing is left
  // for r.err.
  merged.errors = ProcessStream::Merge;
  r = Process_Run(merged);
  EXPECT_EQ(r.out, "out\nerr\n");
  EXPECT_EQ(r.err, "");

  ProcessSpec dropped = shell("echo out; echo err >&2");
  dropped.errors = ProcessStream::Null;
  r = Process_Run(dropped);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "");
}

TEST(Process, DrainsBothOutputsTogetherAndKeepsThemToTheirCaps) {
  // 4 MB on each: far past a pipe's room, so a runner reading one output
  // at a time would never see the end.
  ProcessSpec s = shell("head -c 4194304 /dev/zero; head -c 4194304 /dev/zero >&2; echo tail");
  // The caps bound what is kept, not what is read. A runner that stopped reading at 1000 bytes
  // would leave the child blocked on a full pipe, and it would never reach its last echo.
  s.outputCap = 1000;
  s.errorsCap = 10;
  ProcessResult r = Process_Run(s);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.out.size(), 1000u);
  EXPECT_EQ(r.err.size(), 10u);
  // The 5 bytes are "tail\n", written after both large outputs. Counting them shows that the
  // output was read to its end, though only its first 1000 bytes were kept.
  EXPECT_EQ(r.outBytes, 4194304u + 5);
  EXPECT_EQ(r.errBytes, 4194304u);
}

TEST(Process, FeedsTheInputAndCloses) {
  struct Case {
    const char* what;
    std::string input;
    ProcessStream how;
    std::string out;
  } cases[] = {
      {"a few bytes", "abc\ndef", ProcessStream::Pipe, "abc\ndef"},
      {"more than a pipe holds", std::string(3 << 20, 'x'), ProcessStream::Pipe, std::string(3 << 20, 'x')},
      {"an input pipe with nothing to write ends at once", "", ProcessStream::Pipe, ""},
      {"no input reads /dev/null", "", ProcessStream::Null, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // cat runs until its input ends, so the run finishes only if the write end is closed after the
    // last byte. With 3 MB the runner must also read while it still has bytes to write, because
    // cat stops reading once its own output pipe is full. The limit of 20 s turns a hang into a
    // failure.
    ProcessSpec s{.argv = {"cat"}, .input = c.how, .stdinBytes = c.input, .timeoutMs = 20000};
    ProcessResult r = Process_Run(s);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out.size(), c.out.size());
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 3 MB; the size
    // check above already gives the useful numbers.
    EXPECT_TRUE(r.out == c.out);
  }
}

TEST(Process, AChildThatClosesItsInputEndsTheWritingNotTheCaller) {
  // SIGPIPE at its default would end this test program at the write.
  struct sigaction old {};
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &old);
  // The shell closes its own input and never reads it. The 8 MB below are more than a pipe holds,
  // so the writing can't finish and has to meet the closed end.
  ProcessSpec s = shell("exec 0<&-; echo closed");
  s.input = ProcessStream::Pipe;
  std::string big(8 << 20, 'y');
  s.stdinBytes = big;
  ProcessResult r = Process_Run(s);
  // Put back before the first ASSERT, which returns from the test when it fails and would leave
  // the changed action to the tests after this one.
  sigaction(SIGPIPE, &old, nullptr);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.out, "closed\n");
  sigset_t pending;
  // A SIGPIPE that is blocked during a write stays pending and would strike once it is unblocked,
  // so surviving the run isn't proof enough.
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "the write's SIGPIPE was left pending";
}

// Polls up to 400 times, 10 ms apart, so about 4 s, because a killed process takes a moment to
// vanish. An unreadable or empty stat file means that the pid is gone.
bool processGone(pid_t pid) {
  for (int i = 0; i < 400; ++i) {
    std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return true;
    // The program's name stands in parentheses and may hold a ')' itself, so the search runs from
    // the end. In "12 (sleep) Z 1" the state letter is two characters past the last ')'. A zombie,
    // Z, counts as gone: it has ended and only waits to be reaped.
    size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Process, TheTimeLimitKillsTheWholeGroup) {
  // The shell prints the pid of its background sleep, which lets the test look for that grandchild
  // later. The sleep also holds the output pipe open, so killing the shell alone would leave the
  // pipe without an end for 30 s.
  ProcessSpec s = shell("sleep 30 & echo $!; wait");
  s.newGroup = true;
  s.timeoutMs = 300;
  auto t0 = std::chrono::steady_clock::now();
  ProcessResult r = Process_Run(s);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.end.signal, SIGKILL);
  EXPECT_LT(took, std::chrono::seconds(10));
  // atoi stops at the line feed and gives 0 when nothing was printed, which the next line refuses.
  pid_t grandchild = std::atoi(r.out.c_str());
  ASSERT_GT(grandchild, 0) << r.out;
  EXPECT_TRUE(processGone(grandchild)) << "the group's sleep outlived the time limit";
}

TEST(Process, TheTimeLimitAlsoBoundsTheWaitAfterTheOutputsClose) {
  // With both outputs closed the runner sees their end at once while the shell lives on. The limit
  // must therefore hold in the wait for the exit too, not just while reading.
  ProcessSpec s = shell("exec >&- 2>&-; sleep 30");
  s.timeoutMs = 300;
  auto t0 = std::chrono::steady_clock::now();
  ProcessResult r = Process_Run(s);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.end.signal, SIGKILL);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

TEST(Process, ACancelEndsTheChildWithItsSignal) {
  std::atomic<bool> cancel{false};
  // The spec holds a pointer to the flag, so the flag must outlive the run. A cancel ends the
  // child with SIGTERM, where the time limit uses SIGKILL.
  ProcessSpec s{.argv = {"sleep", "30"}, .cancel = &cancel};
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.store(true);
  });
  ProcessResult r = Process_Run(s);
  later.join();
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.end.signal, SIGTERM);
}

TEST(Process, RunsInTheWorkingFolder) {
  test_support::Temp_Dir dir{"process_dir"};
  // pwd -P prints the path with its symbolic links resolved, so the expected path is resolved the
  // same way; a temporary folder reached through a link would differ otherwise.
  std::string real = std::filesystem::canonical(dir.path).string();
  ProcessResult r = Process_Run(ProcessSpec{.argv = {"/bin/pwd", "-P"}, .dir = dir.str()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.out, real + "\n");

  // A folder that isn't there fails the start, before any program runs.
  r = Process_Run(ProcessSpec{.argv = {"/bin/pwd"}, .dir = dir.str() + "/missing"});
  // The missing folder comes back as an errno in sysError, as a missing program does, and not as
  // an exit code of the child.
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.sysError, ENOENT);
}

TEST(Process, GivesTheChildTheEnvironmentAsked) {
  std::vector<std::string> env = {"AMBERVANE_ONE=1", "AMBERVANE_TWO=two words"};
  ProcessResult r = Process_Run(ProcessSpec{.argv = {"/usr/bin/env"}, .env = &env});
  ASSERT_TRUE(r.ok()) << r.error;
  // An exact match: the given list replaces the caller's environment rather than adding to it, and
  // its order is kept.
  EXPECT_EQ(r.out, "AMBERVANE_ONE=1\nAMBERVANE_TWO=two words\n");

  // Without one, the caller's own.
  ::setenv("AMBERVANE_PROCESS_TEST", "inherited", 1);
  r = Process_Run(ProcessSpec{.argv = {"/usr/bin/env"}});
  ::unsetenv("AMBERVANE_PROCESS_TEST");
  EXPECT_NE(r.out.find("AMBERVANE_PROCESS_TEST=inherited\n"), std::string::npos);
}

std::set<std::string> childDescriptors(const std::string& listing) {
  std::set<std::string> fds;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) fds.insert(line);
  return fds;
}

TEST(Process, NoDescriptorOfOursReachesTheChild) {
  // One opened without close-on-exec, high up, and the pipes of a child
  // still running: none may show in the next child's /proc/self/fd.
  int plain = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(plain, 0);
  // F_DUPFD takes the lowest free number from 50 up and leaves close-on-exec off, so a plain exec
  // would pass this descriptor on.
  int high = ::fcntl(plain, F_DUPFD, 50);
  ::close(plain);
  ASSERT_GE(high, 50);
  Process running;
  // This cat waits for input until its pipe is closed, so our ends of its pipes stay open while
  // the children below start.
  ASSERT_EQ(Process_Start(running, ProcessSpec{.argv = {"cat"}, .input = ProcessStream::Pipe}), 0);
  struct Case {
    const char* what;
    ProcessStream input, output, errors;
  } cases[] = {
      {"all piped", ProcessStream::Pipe, ProcessStream::Pipe, ProcessStream::Pipe},
      {"merged errors", ProcessStream::Null, ProcessStream::Pipe, ProcessStream::Merge},
      {"errors to /dev/null", ProcessStream::Inherit, ProcessStream::Pipe, ProcessStream::Null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult r = Process_Run(ProcessSpec{
        .argv = {"/bin/ls", "-1", "/proc/self/fd"}, .input = c.input, .output = c.output, .errors = c.errors});
    ASSERT_TRUE(r.ok()) << r.error << r.err;
    // 0-2 are its streams, 3 the folder ls reads.
    std::set<std::string> fds = childDescriptors(r.out);
    for (const std::string& fd : fds) EXPECT_LE(std::atoi(fd.c_str()), 3) << "descriptor " << fd << " leaked";
  }
  // Copied first, because the Process is no longer valid once closed. Closing it ends cat's input,
  // so cat exits with 0 and the blocking wait can reap it.
  pid_t cat = running.pid;
  Process_Close(running);
  EXPECT_EQ(Process_Wait(cat, true).code, 0);
  ::close(high);
}

TEST(Process, AMissingProgramSaysWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    // Whether a bare name is searched for on PATH. Without the search "sh" is just a file name in
    // the current folder, hence ENOENT.
    bool lookUp;
    int sysError;
  } cases[] = {
      {"a path that isn't there", {"/nonexistent/ambervane-no-program"}, true, ENOENT},
      {"a name not on PATH", {"ambervane-no-such-program"}, true, ENOENT},
      {"a bare name not looked up", {"sh"}, false, ENOENT},
      {"a folder", {"/tmp"}, true, EACCES},
      {"no program", {}, true, EINVAL},
      {"an empty name", {""}, true, ENOENT},
      {"a NUL inside a word", {"/bin/echo", std::string("a\0b", 3)}, true, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessSpec s{.argv = c.argv, .lookUp = c.lookUp};
    ProcessResult r = Process_Run(s);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.sysError, c.sysError);
    EXPECT_EQ(r.error, std::strerror(c.sysError));
    Process p;
    // Process_Start returns the errno itself and leaves the Process without a child or an output
    // pipe, so the caller has nothing to close.
    EXPECT_EQ(Process_Start(p, s), c.sysError);
    EXPECT_FALSE(p.valid());
    EXPECT_EQ(p.output, -1);
  }
}

// Does nothing, but has to be a handler: an ignored signal interrupts no call, while a caught one
// makes a blocking call return with EINTR.
void onSignal(int) {}

TEST(Process, SignalsThatInterruptItsCallsNeverEndTheRun) {
  // No SA_RESTART: every poll, read, write and wait the signal lands in
  // fails with EINTR.
  struct sigaction sa {};
  struct sigaction old {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGUSR1, &sa, &old);
  // The signals are aimed at the thread that calls Process_Run. One sent to the whole process
  // could land on the noise thread instead and interrupt nothing of interest.
  pthread_t self = pthread_self();
  std::atomic<bool> done{false};
  std::thread noise([&] {
    while (!done.load()) {
      pthread_kill(self, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  for (int64_t limit : {int64_t{0}, int64_t{20000}}) {
    SCOPED_TRACE(limit ? "with a time limit" : "without a time limit");
    // The script leads the runner through its different waits: a silent child, 300000 bytes of
    // output, a pause, then cat copying 200000 bytes of input. A byte lost or repeated at an
    // interruption would change the total of 500000.
    ProcessSpec s = shell("sleep 0.2; head -c 300000 /dev/zero; echo err >&2; sleep 0.1; cat");
    s.input = ProcessStream::Pipe;
    std::string input(200000, 'i');
    s.stdinBytes = input;
    s.timeoutMs = limit;
    ProcessResult r = Process_Run(s);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out.size(), 300000u + input.size());
    EXPECT_EQ(r.err, "err\n");
  }
  // The noise must stop before the old action returns, since the default action of SIGUSR1 would
  // end the test program.
  done.store(true);
  noise.join();
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(Process, StartHandsOutNonBlockingPipesAndSignalsTheGroup) {
  Process p;
  ProcessSpec s = shell("echo ready; sleep 30 & wait");
  s.input = ProcessStream::Pipe;
  s.errors = ProcessStream::Merge;
  s.newGroup = true;
  s.nonBlocking = true;
  ASSERT_EQ(Process_Start(p, s), 0);
  ASSERT_TRUE(p.valid());
  EXPECT_TRUE(p.group);
  EXPECT_GE(p.input, 0);
  EXPECT_GE(p.output, 0);
  EXPECT_EQ(p.errors, -1);
  EXPECT_TRUE(::fcntl(p.output, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(::fcntl(p.output, F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(::fcntl(p.input, F_GETFD) & FD_CLOEXEC);
  // The child leads its own group, so the group's number is its pid and a signal sent to -pid
  // reaches the shell and its sleep together.
  EXPECT_EQ(::getpgid(p.pid), p.pid);
  std::string got;
  // The pipe doesn't block, so read fails until the shell has written its line. The loop tries 500
  // times, 10 ms apart, about 5 s in all.
  for (int i = 0; i < 500 && got.find('\n') == std::string::npos; ++i) {
    char buf[64];
    ssize_t n = ::read(p.output, buf, sizeof buf);
    if (n > 0)
      got.append(buf, size_t(n));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, "ready\n");
  // With false the wait only asks. The shell still waits for its sleep, so nothing has ended and
  // nothing is reaped.
  EXPECT_FALSE(Process_Wait(p.pid, false).ended);
  EXPECT_TRUE(Process_Signal(p, SIGKILL));
  ProcessEnd e = Process_Wait(p.pid, true);
  EXPECT_TRUE(e.ended);
  EXPECT_EQ(e.signal, SIGKILL);
  EXPECT_EQ(e.status(), 128 + SIGKILL);
  // The group went with it: nothing of it is left to signal.
  for (int i = 0; i < 200 && ::kill(-p.pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Process_Close(p);
  EXPECT_FALSE(p.valid());
  EXPECT_EQ(p.output, -1);
}

}  // namespace
