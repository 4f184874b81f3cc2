// Supervision of the language server: a killed server is restarted after
// 250, 500 and 1000 ms, the fourth death within a minute gives up, a death
// after the minute starts a new window; finding the server program never
// looks in the working folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "code_editor/lsp/editor_lsp.h"
#include "code_editor/lsp/supervisor.h"
#include "lsp_test_util.h"
#include "support/files.h"

using namespace code_editor::lsp;

namespace {

// Signal 0 delivers nothing and only tests whether the process exists. A killed child that hasn't
// been waited for still exists, so true also shows that it was reaped.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0; }

// Ticks until the server has answered initialize.
bool tickUntilRunning(Lsp_Server& s) {
  // The cast makes the product 64-bit; ten billion nanoseconds don't fit in a 32-bit int.
  int64_t until = Lsp_NowNanos() + int64_t(10) * 1000 * 1000 * 1000;
  while (lsp_supervisor_status(s) != Lsp_Status::Running) {
    if (Lsp_NowNanos() > until) return false;
    Lsp_Tick(s, Lsp_NowNanos());
    usleep(2000);
  }
  return true;
}

// Kills the server and ticks until the death is seen; returns the delay the
// supervisor scheduled (ns), or -1 when it gave up.
int64_t killAndSee(Lsp_Server& s, int64_t now_offset = 0) {
  // Returns -2 when no death is seen in about 5 seconds of polling, which is distinct from giving
  // up and from a real delay.
  pid_t pid = s.client.process;
  ::kill(pid, SIGKILL);
  for (int i = 0; i < 5000; ++i) {
    int64_t now = Lsp_NowNanos() + now_offset;
    Lsp_Tick_Result r = Lsp_Tick(s, now);
    // Checked before `died`, so a tick that reports both counts as giving up.
    if (r.gave_up) return -1;
    // Subtracts the same `now` that was passed to the tick, so callers can compare the delay
    // exactly, without a tolerance.
    if (r.died) return s.supervisor.restart_at - now;
    usleep(1000);
  }
  return -2;
}

// Each round kills the server, checks the delay, restarts it and waits until it runs again. All of
// it takes far less than a minute, so the deaths add up in one window.
TEST(LspSupervisor, BackOffThenFailed) {
  test_support::Temp_Dir tmp("lsp_sup");
  Lsp_Server s;
  std::string log;
  ASSERT_TRUE(Lsp_Attach(s, lsp_test::fake_server(), tmp.str(), &log)) << log;
  EXPECT_EQ(lsp_supervisor_status(s), Lsp_Status::Starting);
  ASSERT_TRUE(tickUntilRunning(s));
  const int64_t ms = 1000 * 1000;
  const int64_t delays[] = {250 * ms, 500 * ms, 1000 * ms};
  for (int64_t want : delays) {
    SCOPED_TRACE(want / ms);
    pid_t old = s.client.process;
    EXPECT_EQ(killAndSee(s), want);
    EXPECT_EQ(lsp_supervisor_status(s), Lsp_Status::Restarting);
    EXPECT_TRUE(processGone(old));
    int64_t due = s.supervisor.restart_at;
    // The tick takes its time as an argument, so the test passes the moment one nanosecond before
    // the restart is due, then the due time itself, instead of sleeping through the delay.
    Lsp_Tick(s, due - 1);
    EXPECT_EQ(lsp_supervisor_status(s), Lsp_Status::Restarting) << "not before the delay";
    Lsp_Tick_Result r = Lsp_Tick(s, due);
    EXPECT_TRUE(r.restarted) << r.log;
    EXPECT_NE(s.client.process, old);
    ASSERT_TRUE(tickUntilRunning(s));
  }
  pid_t last = s.client.process;
  EXPECT_EQ(killAndSee(s), -1) << "the fourth death within the minute gives up";
  EXPECT_EQ(lsp_supervisor_status(s), Lsp_Status::Failed);
  EXPECT_FALSE(s.lsp_enabled);
  EXPECT_TRUE(processGone(last));
  EXPECT_EQ(s.client.process, 0) << "no process is left";
  Lsp_Stop(s);
}

TEST(LspSupervisor, RespawnAndResyncFromTheUtilities) {
  test_support::Temp_Dir tmp("lsp_respawn");
  Editor_Lsp e;
  // Both calls must fail cleanly on a fresh object, so they come before the attach.
  EXPECT_FALSE(Editor_Lsp_Respawn(e)) << "no command configured";
  EXPECT_FALSE(Editor_Lsp_Resync(e)) << "no server";
  std::string log;
  ASSERT_TRUE(Lsp_Attach(e.server, lsp_test::fake_server(), tmp.str(), &log)) << log;
  ASSERT_TRUE(tickUntilRunning(e.server));
  // No editor tick runs in this test; the open document and the popups are set by hand, just to
  // see which of them get reset.
  e.sync.uri = "file:///a.odin";
  e.sync.doc_open = true;
  EXPECT_TRUE(Editor_Lsp_Resync(e));
  EXPECT_FALSE(e.sync.doc_open) << "the next tick opens the document whole";
  e.sync.doc_open = true;
  e.completion.active = true;
  e.completion.filtered = {0};
  // Gives the filtered index 0 an item to refer to.
  e.server.client.completion_items.resize(1);
  e.signature.active = true;
  pid_t old = e.server.client.process;
  EXPECT_TRUE(Editor_Lsp_Respawn(e));
  // Checked without a tick in between: the old process must be gone and the new one started by the
  // time the respawn returns.
  EXPECT_NE(e.server.client.process, old);
  EXPECT_TRUE(processGone(old));
  EXPECT_FALSE(e.sync.doc_open);
  EXPECT_FALSE(e.completion.active);
  EXPECT_FALSE(e.signature.active);
  EXPECT_TRUE(e.server.lsp_enabled);
  EXPECT_TRUE(tickUntilRunning(e.server));
  Lsp_Stop(e.server);
}

// A go-to-definition and a fix asked for just before the server dies are
// forgotten with it: the restarted server's answers count from the start
// again, and must not read as an empty answer ("No definition found") to a
// question it was never asked.
TEST(LspSupervisor, RequestsInFlightAreForgottenWhenTheServerDies) {
  test_support::Temp_Dir tmp("lsp_inflight");
  test_support::write_file(tmp / "a.odin", "package a\n");
  std::vector<std::string> lines = {"package a", ""};
  // The view points at `lines` instead of owning them, so `lines` must stay alive as long as the
  // view is used.
  Lsp_Doc_View v{.lines = &lines, .caret = {0, 1}, .cursors = 1, .version = 0, .changes = {}, .overflowed = false};
  Editor_Lsp e;
  std::string log;
  ASSERT_TRUE(Lsp_Attach(e.server, lsp_test::fake_server(), tmp.str(), &log)) << log;
  Editor_Lsp_Load(e, tmp / "a.odin");
  auto tick = [&] { Editor_Lsp_Tick(e, v, Lsp_NowNanos()); };
  auto until = [&](const std::function<bool()>& f) { return lsp_test::step_until(tick, f, 10000, 2); };
  auto ask = [&] {
    Editor_Lsp_RequestNavigation(e, v, Nav_Kind::Definition);
    Editor_Lsp_RequestCodeActions(e, v, v.caret, v.caret);
  };
  ASSERT_TRUE(until([&] { return e.sync.doc_open; }));
  // A first round is answered (the test server knows no definitions), so
  // the answers' counts are past their start.
  ask();
  ASSERT_TRUE(until([&] { return !e.nav.waiting && !e.actions.waiting; }));
  EXPECT_EQ(e.status, "No definition found");
  // Clears what the first round left, so a message or an open popup seen later can only come from
  // after the death.
  e.status.clear();
  e.actions.open = false;

  ask();
  // No tick runs between asking and this call, so both requests are still waiting when the client
  // is marked dead.
  client_mark_dead(e.server.client, "killed");  // before either answer is read
  ASSERT_TRUE(until([&] { return e.server.supervisor.restart_pending; }));
  EXPECT_FALSE(e.nav.waiting);
  EXPECT_FALSE(e.actions.open) << "the fixes' popup waited for the dead server";
  // This wait runs on the real clock, through the back-off, the new initialize and the reopening
  // of the document.
  ASSERT_TRUE(until([&] { return lsp_supervisor_status(e.server) == Lsp_Status::Running && e.sync.doc_open; }));
  // One more tick, so that an answer wrongly credited to the old questions would have a chance to
  // show.
  tick();
  EXPECT_EQ(e.status, "") << "nothing was answered";
  EXPECT_FALSE(e.actions.open);
  Lsp_Stop(e.server);
}

TEST(LspSupervisor, DeathAfterTheWindowStartsANewOne) {
  test_support::Temp_Dir tmp("lsp_sup2");
  Lsp_Server s;
  ASSERT_TRUE(Lsp_Attach(s, lsp_test::fake_server(), tmp.str(), nullptr));
  ASSERT_TRUE(tickUntilRunning(s));
  s.supervisor.restarts = 3;  // as after three restarts
  // Puts the window's start one nanosecond further back than the window is long. With three
  // restarts still inside the window, this death would give up instead.
  s.supervisor.window_start = Lsp_NowNanos() - kRestartWindowNanos - 1;
  EXPECT_EQ(killAndSee(s), kRestartBaseNanos);
  // The old count is dropped when the death is seen; the new restart is only scheduled and not yet
  // counted.
  EXPECT_EQ(s.supervisor.restarts, 0);
  Lsp_Stop(s);
}

TEST(LspSupervisor, StartFailures) {
  test_support::Temp_Dir tmp("lsp_sup3");
  Lsp_Server s;
  std::string log;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Lsp_Attach(s, tmp / "no-such-server", tmp.str(), &log));
  std::string err = testing::internal::GetCapturedStderr();
  // The exact comparison also shows that nothing else was printed.
  EXPECT_EQ(err, "code editor: couldn't start " + (tmp / "no-such-server") + "\n");
  EXPECT_NE(log.find("couldn't start"), std::string::npos);
  EXPECT_EQ(lsp_supervisor_status(s), Lsp_Status::Off);
  EXPECT_FALSE(s.lsp_enabled);
}

TEST(LspFindServer, NeverTheWorkingFolder) {
  test_support::Temp_Dir tmp("lsp_find");
  auto program = [&](const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test_support::write_file(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
  };
  program(tmp / "bin/ols");
  program(tmp / "project/ols");
  program(tmp / "exe/ols");
  program(tmp / "configured/my-ols");
  // PATH and the working folder belong to the whole process, so both are saved here and put back
  // at the end. The loop uses EXPECT, which doesn't return, so a failing case can't skip that.
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  auto cwd = std::filesystem::current_path();
  // This folder holds an `ols` of its own, so a lookup that fell back to the working folder would
  // find it and fail the case.
  std::filesystem::current_path(tmp / "project");
  struct Case {
    const char* what;
    std::string path_env, configured, exe;
    std::string want;
  };
  // A configured path settles the result, found or not; with none, PATH is searched and then the
  // executable's folder. The cases with `/nonexistent` close that last way, so an empty result
  // shows that the PATH entries were skipped.
  const Case cases[] = {
      {"configured path that exists", "/usr/bin", tmp / "configured/my-ols", "", tmp / "configured/my-ols"},
      {"configured path that does not exist disables, even with ols on PATH", tmp / "bin", tmp / "nope", "", ""},
      {"configured relative path is never taken from the working folder", "/usr/bin", "./ols", "", ""},
      {"ols on PATH", "/usr/bin:" + (tmp / "bin"), "", "", tmp / "bin/ols"},
      {"a relative PATH entry is the working folder: skipped", ".:project", "", "/nonexistent", ""},
      {"an empty PATH entry is the working folder: skipped", ":", "", "/nonexistent", ""},
      {"beside the editor's executable", "/usr/bin", "", tmp / "exe", tmp / "exe/ols"},
  };
  for (const Case& k : cases) {
    setenv("PATH", k.path_env.c_str(), 1);
    EXPECT_EQ(Code_FindOLS(k.configured, k.exe), k.want) << k.what;
  }
  setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(Lsp_ExecutableFolder().empty());
}

}  // namespace
