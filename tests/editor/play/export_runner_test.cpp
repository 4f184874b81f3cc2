// The export inside the editor: steps performed in order, commands polled on
// ticks, failures that end only their own target, output split into lines
// across reads, and cancelling that leaves no process of the command behind.
#include "editor/play/update/export_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "editor/play/update/play_session.h"
#include "editor/store/export_cancel.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"

using namespace ambervane_editor;
using namespace core_test;

namespace {

ExportStep run(std::string label, std::vector<std::string> argv) {
  ExportStep s;
  s.kind = ExportStepKind::Run;
  s.label = std::move(label);
  s.argv = std::move(argv);
  return s;
}

ExportStep writeStep(std::string path, std::string data) {
  ExportStep s;
  s.kind = ExportStepKind::Write_File;
  s.label = "Write " + path;
  s.path = std::move(path);
  s.data = std::move(data);
  return s;
}

// Runs a file step's worker and hands its one message to update.
Command finishFileStep(State& s, Command c) {
  std::vector<Msg> got = test_support::run_thread_job(std::move(c));
  EXPECT_EQ(got.size(), 1u) << "a file step's worker reports once";
  return got.empty() ? Command{} : update(s, got[0]);
}

void queue(State& s, ExportTarget t, std::vector<ExportStep> steps) {
  auto job = std::make_shared<ExportJob>();
  job->plan.target = t;
  job->plan.outputDir = "/out/" + std::string(ExportTarget_Name(t));
  job->plan.steps = std::move(steps);
  s.exporting.jobs.push_back(job);
}

// Ticks (as the delayed Export_Tick messages would) until nothing runs.
void runToEnd(State& s) {
  update(s, Msg_Make(Export_Tick{}));
  for (int i = 0; i < 500 && s.exporting.running; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    update(s, Msg_Make(Export_Tick{}));
  }
}

bool outputHas(const State& s, const std::string& text) {
  for (const LogLine& l : s.output)
    if (l.text == text) return true;
  return false;
}

TEST(ExportRunner, AFailingCommandEndsItsTargetAndTheNextOneRuns) {
  State s = makeState();
  queue(s, ExportTarget::Linux_x64,
        {run("Build the game", {"sh", "-c", "printf 'half'; printf ' line\\nlast without newline'; exit 2"})});
  queue(s, ExportTarget::Windows_x64, {run("Say hi", {"sh", "-c", "echo hi"})});
  // The first job's command starts at once; the ticks carry the rest.
  ASSERT_TRUE(s.exporting.jobs.size() == 2);
  s.exporting.succeeded = s.exporting.failed = 0;
  Command first = ExportRun_Queue(s, 0);  // nothing new planned: advances what is queued
  (void)first;
  runToEnd(s);
  EXPECT_TRUE(outputHas(s, "half line")) << "output split across reads is joined";
  EXPECT_TRUE(outputHas(s, "last without newline")) << "a last line without a newline still shows";
  EXPECT_TRUE(outputHas(s, "$ sh -c echo hi"));
  EXPECT_TRUE(outputHas(s, "hi"));
  bool failedLine = false, exported = false;
  for (const LogLine& l : s.log) {
    failedLine |= l.text == "Export Linux x86_64: Build the game failed (exit code 2). See the Output tab";
    exported |= l.text == "Exported Windows x86_64 to /out/Windows_x64";
  }
  EXPECT_TRUE(failedLine);
  EXPECT_TRUE(exported);
  ASSERT_FALSE(s.output.empty());
  EXPECT_EQ(s.output.back().text, "Export finished: 1 succeeded, 1 failed");
  EXPECT_EQ(s.output.back().level, LogLevel::Warning);
}

TEST(ExportRunner, CancelKillsTheCommandsWholeProcessGroup) {
  State s = makeState();
  // The shell starts a child of its own, as a compiler starts its linker.
  queue(s, ExportTarget::Linux_x64, {run("Build the game", {"sh", "-c", "sleep 30 & echo started; wait"})});
  ExportRun_Queue(s, 0);
  ASSERT_TRUE(s.exporting.running);
  pid_t group = s.exporting.pid;
  for (int i = 0; i < 200 && !outputHas(s, "started"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    update(s, Msg_Make(Export_Tick{}));
  }
  Export_Cancel(s);
  EXPECT_EQ(lastLog(s), "Export cancelled");
  EXPECT_FALSE(s.exporting.running);
  EXPECT_TRUE(s.exporting.jobs.empty());
  // The group's last member (the sleep) goes with it.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = ::kill(-group, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "no process of the export's group survives";
  Command after = update(s, Msg_Make(Export_Tick{}));
  EXPECT_EQ(after.kind, orvel::Command_Kind::None) << "ticks stop";
}

// A command's lines take the level their log header or an "Error" in them
// gives, as the game's own output does.
// A file step (a copy, the pack, an archive of a large game takes seconds)
// runs on a worker thread: the update returns at once with the step under
// way, and the step's result carries the job on or fails its target.
TEST(ExportRunner, FileStepsRunOnAWorkerAndCarryTheJobOn) {
  Temp_Dir tmp{"export_file_step"};
  const std::string out = tmp / "out";
  State s = makeState();
  queue(s, ExportTarget::Linux_x64, {writeStep(out + "/game.txt", "packed"), run("Say", {"sh", "-c", "echo after"})});
  s.exporting.succeeded = s.exporting.failed = 0;
  Command c = ExportRun_Queue(s, 0);
  ASSERT_EQ(c.kind, orvel::Command_Kind::Thread) << "the write is the worker's";
  EXPECT_TRUE(s.exporting.fileStep);
  EXPECT_FALSE(std::filesystem::exists(out + "/game.txt")) << "nothing written on the UI thread";
  finishFileStep(s, std::move(c));
  EXPECT_EQ(readFile(out + "/game.txt"), "packed");
  EXPECT_TRUE(s.exporting.running) << "the next step, a command, started";
  runToEnd(s);
  EXPECT_TRUE(outputHas(s, "after"));
  EXPECT_TRUE(s.exporting.jobs.empty());
  EXPECT_EQ(s.exporting.succeeded, 1);

  // A step whose folder can't be made fails its target, with the step's
  // reason; the steps after it don't run.
  writeFile(tmp / "blocked", "a file where a folder should be");
  queue(s, ExportTarget::Windows_x64,
        {writeStep(tmp / "blocked/game.txt", "x"), run("Never", {"sh", "-c", "echo no"})});
  finishFileStep(s, ExportRun_Queue(s, 0));
  EXPECT_TRUE(s.exporting.jobs.empty());
  EXPECT_FALSE(s.exporting.running);
  EXPECT_FALSE(outputHas(s, "$ sh -c echo no"));
  EXPECT_EQ(s.exporting.failed, 1);
  EXPECT_EQ(lastLog(s).rfind("Export Windows x86_64: ", 0), 0u) << lastLog(s);
  ASSERT_FALSE(s.output.empty());
  EXPECT_EQ(s.output.back().text, "Export finished: 0 succeeded, 1 failed");
}

// A file step's thread can't be stopped: after a cancel its result is
// dropped, and an export started meanwhile waits for it, since it may
// still be writing into the same folder.
TEST(ExportRunner, AfterACancelTheNextExportWaitsForTheFileStepStillWriting) {
  Temp_Dir tmp{"export_file_cancel"};
  State s = makeState();
  queue(s, ExportTarget::Linux_x64, {writeStep(tmp / "out/a.txt", "a"), run("Say", {"sh", "-c", "echo first"})});
  Command first = ExportRun_Queue(s, 0);
  ASSERT_EQ(first.kind, orvel::Command_Kind::Thread);
  Export_Cancel(s);
  EXPECT_EQ(lastLog(s), "Export cancelled");

  queue(s, ExportTarget::Linux_x64, {run("Say", {"sh", "-c", "echo second"})});
  s.exporting.succeeded = s.exporting.failed = 0;
  ExportRun_Queue(s, 0);
  EXPECT_TRUE(s.exporting.waitingForFiles);
  EXPECT_TRUE(outputHas(s, "Export: waiting for the cancelled export to finish writing its files"));
  EXPECT_FALSE(s.exporting.running);
  update(s, Msg_Make(Export_Tick{}));
  EXPECT_FALSE(s.exporting.running) << "still waiting while the cancelled step writes";

  finishFileStep(s, std::move(first));
  EXPECT_FALSE(outputHas(s, "$ sh -c echo first")) << "the cancelled job doesn't go on";
  runToEnd(s);
  EXPECT_TRUE(outputHas(s, "second"));
  EXPECT_TRUE(s.exporting.jobs.empty());
  EXPECT_EQ(s.exporting.succeeded, 1);
}

TEST(ExportRunner, OutputLinesTakeTheirLevelFromTheLine) {
  struct Case {
    const char* what;
    const char* printed;
    const char* shown;
    LogLevel level;
  } cases[] = {
      {"a plain line", "packing 3 files", "packing 3 files", LogLevel::Info},
      {"a compiler error", "scripts/x.odin(3:1) Error: Syntax error", "scripts/x.odin(3:1) Error: Syntax error",
       LogLevel::Error},
      {"a warning header", "[WARN ] --- [2026-12-18 04:00:00] [pack.cpp:3:run()] two names clash",
       "[pack.cpp:3:run()] two names clash", LogLevel::Warning},
      {"an error header", "[ERROR] --- [2026-12-18 04:00:00] [x] lost", "[x] lost", LogLevel::Error},
      {"an info header", "[INFO ] --- [2026-12-18 04:00:00] [x] done", "[x] done", LogLevel::Info},
      {"a carriage return", "line\r", "line", LogLevel::Info},
  };
  for (const Case& c : cases) {
    State s = makeState();
    queue(s, ExportTarget::Linux_x64, {run("Say", {"printf", "%s\\n", c.printed})});
    ExportRun_Queue(s, 0);
    runToEnd(s);
    const LogLine* found = nullptr;
    for (const LogLine& l : s.output)
      if (l.text == c.shown) found = &l;
    ASSERT_NE(found, nullptr) << c.what;
    EXPECT_EQ(found->level, c.level) << c.what;
  }
}

// The Project Settings dialog's Cancel Export stops the running export.
TEST(ExportRunner, CancelFromTheProjectSettingsStopsTheExport) {
  State s = makeState();
  queue(s, ExportTarget::Linux_x64, {run("Wait", {"sleep", "30"})});
  ExportRun_Queue(s, 0);
  ASSERT_TRUE(s.exporting.running);
  pid_t group = s.exporting.pid;
  update(s, Msg_Make(Export_Cancel_Requested{}));
  EXPECT_EQ(lastLog(s), "Export cancelled");
  EXPECT_TRUE(s.exporting.jobs.empty());
  EXPECT_NE(::kill(-group, 0), 0) << "the command is gone";
  update(s, Msg_Make(Export_Cancel_Requested{}));
  EXPECT_EQ(lastLog(s), "Export cancelled") << "nothing runs: nothing more is said";
}

bool logHas(const State& s, const std::string& text) {
  for (const LogLine& l : s.log)
    if (l.text == text) return true;
  return false;
}

// An export asked for while the player is being built (as a project's
// scripts are once it opens) waits for that build: the build's lines stay
// until it ends, each result is told on its own, and the Output tab then
// holds the export's lines alone. A build that fails, Play's or a hot
// reload's while the game plays, ends the export unstarted: its errors stay
// in the Output tab, where its message points.
TEST(ExportRunner, AnExportWaitsForThePlayerBuild) {
  struct Case {
    const char* what;
    OutputMode child;  // Game: the build is a hot reload's while the game plays
    const char* script;
    bool stopped;  // Stop ends the build while the export waits
    ScriptCatalogStatus status;
    const char* told;
    bool exported;
  } cases[] = {
      {"a build that fails", OutputMode::Build, "sleep 0.3; echo 'x.odin(1:1) Error: late line'; exit 1", false,
       ScriptCatalogStatus::Failed, "Building the player failed (exit code 1). See the Output tab", false},
      {"a description read", OutputMode::Describe, "sleep 0.3; echo '{\"scripts\": [{\"name\": \"Counter\"}]}'", false,
       ScriptCatalogStatus::Ready, "", true},
      {"a build cut short", OutputMode::Build, "echo 'early line'; sleep 30", true, ScriptCatalogStatus::Unknown,
       "Build cancelled", true},
      {"a hot reload's build that fails", OutputMode::Game, "sleep 0.3; echo 'x.odin(1:1) Error: late line'; exit 1",
       false, ScriptCatalogStatus::Ready,
       "Hot reload: the scripts don't build (see the Output tab); the game goes on with the old code", false},
  };
  for (const Case& c : cases) {
    State s = makeState();
    bool reload = c.child == OutputMode::Game;
    if (reload) {
      ASSERT_TRUE(Child_Start(s.play.process, {"sh", "-c", "sleep 30"}, "", false).ok) << c.what;
      ASSERT_TRUE(Child_Start(s.play.reload.process, {"sh", "-c", c.script}, "", false).ok) << c.what;
      s.play.reload.phase = ReloadPhase::Building;
      s.playState = PlayState::Playing;
      s.scriptCatalog.status = ScriptCatalogStatus::Ready;
    } else {
      ASSERT_TRUE(Child_Start(s.play.process, {"sh", "-c", c.script}, "", false).ok) << c.what;
      s.playState = PlayState::Building;
      s.scriptCatalog.status = ScriptCatalogStatus::Building;
    }
    s.play.output = c.child;
    Play_OutputLine(s, LogLevel::Info, "$ odin build players");
    queue(s, ExportTarget::Linux_x64, {run("Say", {"sh", "-c", "echo exporting"})});
    Command first = ExportRun_Queue(s, 0);
    EXPECT_NE(first.kind, orvel::Command_Kind::None) << c.what << ": the wait goes on ticks";
    EXPECT_TRUE(s.exporting.waiting) << c.what;
    EXPECT_FALSE(s.exporting.running) << c.what << ": no command of the export runs yet";
    EXPECT_TRUE(outputHas(s, "$ odin build players")) << c.what << ": the build's lines stay";
    EXPECT_TRUE(logHas(s, "Export: waiting for the player build to finish")) << c.what;
    if (c.stopped) Play_Stop(s);
    for (int i = 0; i < 500 && (!s.exporting.jobs.empty() || Play_BuildingPlayer(s.play)); ++i) {
      if (s.play.output != OutputMode::None) Play_OnTick(s);
      update(s, Msg_Make(Export_Tick{}));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(s.exporting.jobs.empty()) << c.what << ": the export ended";
    std::vector<std::string> shown;
    for (const LogLine& l : s.output) shown.push_back(l.text);
    if (c.exported) {
      EXPECT_EQ(shown, (std::vector<std::string>{"[Linux x86_64] Say", "$ sh -c echo exporting", "exporting",
                                                 "Export finished: 1 succeeded, 0 failed"}))
          << c.what << ": only the export's lines";
      EXPECT_TRUE(logHas(s, "Exported Linux x86_64 to /out/Linux_x64")) << c.what;
    } else {
      EXPECT_EQ(shown, (std::vector<std::string>{"$ odin build players", "x.odin(1:1) Error: late line"}))
          << c.what << ": only the build's lines";
      EXPECT_TRUE(logHas(s,
                         "Export Linux x86_64: not started: the player build it waited for failed, and its "
                         "lines stay in the Output tab"))
          << c.what;
      EXPECT_EQ(s.exporting.failed, 1) << c.what;
      EXPECT_EQ(s.layout.bottomTab, BottomTab::Output) << c.what;
    }
    if (*c.told) { EXPECT_TRUE(logHas(s, c.told)) << c.what; }
    EXPECT_FALSE(logHas(s, "Player built")) << c.what;
    EXPECT_EQ(s.scriptCatalog.status, c.status) << c.what;
    EXPECT_FALSE(s.exporting.waiting) << c.what;
    if (reload) {
      EXPECT_EQ(s.play.output, OutputMode::Game) << c.what << ": the game goes on";
      Play_Stop(s);
    }
  }
}

// An export whose every target fails before its first step has nothing for
// the Output tab: the bottom panel stays as the user had it (the Console
// says why); an export that runs steps shows the Output tab.
TEST(ExportRunner, OnlyAnExportThatRunsShowsTheOutputTab) {
  struct Case {
    const char* what;
    bool queued;  // a job with a step, or Steam alone, which fails in planning
    bool open;
    BottomTab tab;
  } cases[] = {
      {"Steam alone, the Console shown", false, true, BottomTab::Console},
      {"Steam alone, the Mixer shown", false, true, BottomTab::Mixer},
      {"Steam alone, the panel closed", false, false, BottomTab::Console},
      {"a target with a step", true, true, BottomTab::Console},
  };
  for (const Case& c : cases) {
    Temp_Dir d;
    State s = makeState(1);
    s.project.folder = d.str();
    s.layout.bottomPanelOpen = c.open;
    s.layout.bottomTab = c.tab;
    if (c.queued) queue(s, ExportTarget::Linux_x64, {run("Say", {"sh", "-c", "echo exporting"})});
    Command cmd = ExportRun_Queue(s, c.queued ? 0 : ExportTargetSet(1) << size_t(ExportTarget::Steam));
    if (c.queued) {
      EXPECT_NE(cmd.kind, orvel::Command_Kind::None) << c.what;
      EXPECT_TRUE(s.layout.bottomPanelOpen) << c.what;
      EXPECT_EQ(s.layout.bottomTab, BottomTab::Output) << c.what;
      Export_Cancel(s);
      continue;
    }
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what;
    EXPECT_EQ(lastLog(s), "Export Steam: Steam export isn't implemented yet") << c.what;
    EXPECT_EQ(s.exporting.failed, 1) << c.what;
    EXPECT_EQ(s.layout.bottomPanelOpen, c.open) << c.what;
    EXPECT_EQ(s.layout.bottomTab, c.tab) << c.what;
  }
}

// Cancelling an export that waits for the player build drops it, and the
// build goes on.
TEST(ExportRunner, CancelWhileWaitingDropsTheExport) {
  State s = makeState();
  ASSERT_TRUE(Child_Start(s.play.process, {"sh", "-c", "sleep 30"}, "", false).ok);
  s.play.output = OutputMode::Build;
  s.playState = PlayState::Building;
  queue(s, ExportTarget::Linux_x64, {run("Say", {"sh", "-c", "echo exporting"})});
  ExportRun_Queue(s, 0);
  ASSERT_TRUE(s.exporting.waiting);
  Export_Cancel(s);
  EXPECT_EQ(lastLog(s), "Export cancelled");
  EXPECT_FALSE(s.exporting.waiting);
  EXPECT_TRUE(s.exporting.jobs.empty());
  Command after = update(s, Msg_Make(Export_Tick{}));
  EXPECT_EQ(after.kind, orvel::Command_Kind::None) << "ticks stop";
  EXPECT_EQ(s.playState, PlayState::Building) << "the build goes on";
  Play_Stop(s);
}

TEST(ExportRunner, StartingWhileOneRunsWarnsAndNoTargetsOpensTheSettings) {
  State s = makeState();
  queue(s, ExportTarget::Linux_x64, {run("Wait", {"sleep", "5"})});
  update(s, Msg_Make(Export_Requested{1}));
  EXPECT_EQ(lastLog(s), "An export is already running");
  Export_Cancel(s);
  size_t before = s.log.size();
  act(s, Action::Export);
  ASSERT_EQ(s.log.size(), before + 1);
  EXPECT_EQ(s.log[before].text, "No export targets are enabled: choose some in Project Settings > Export");
  EXPECT_TRUE(s.projectSettingsWork.open) << "the Project Settings dialog opens";
  EXPECT_EQ(s.projectSettingsWork.tab, ProjectSettingsTab::Export);
}

}  // namespace
