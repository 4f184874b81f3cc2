// The play session with real processes: the fake compiler builds a player
// linked with the C++ test scripts, the player describes them, the game runs
// and talks over the live channel, Stop ends every process, a failing or
// cancelled build leaves no player, and hot reload keeps the game's state.
#include "editor/play/update/play_session.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "editor/build_run/export_plan.h"
#include "editor/project/assets_file.h"
#include "editor/project/project_load.h"
#include "editor/project/script_files.h"
#include "editor/session/session.h"
#include "editor/store/project_trust.h"
#include "editor/store/tool_handlers.h"
#include "support/files.h"

namespace {

using namespace ambervane_editor;
namespace fs = std::filesystem;

// A project in a fresh folder, removed with everything in it when the program ends.
fs::path makeProject(const char* name, bool withScript, const std::string& script = "package scripts\n") {
  const fs::path p = test_support::temp_dir_until_exit(std::string("ambervane-play-") + name);
  fs::create_directories(p / "scenes");
  std::ofstream(p / "project.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<project formatVersion=\"13\" name=\"T\" width=\"320\" height=\"180\" "
                                      "startScene=\"Main\">\n"
                                      "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n</project>\n";
  std::ofstream(p / "scenes" / "Main.scene.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"Main\">\n"
         "\t<node kind=\"Node2D\" name=\"Clock\" x=\"10\" y=\"20\">\n\t\t<script name=\"Counter\"/>\n\t</node>\n"
         "</scene>\n";
  if (withScript) {
    fs::create_directories(p / "scripts");
    std::ofstream(p / "scripts" / "counter.odin") << script;
  }
  return p;
}

// The user trusts the project's code and every change to it, as the tests
// below build and play (the last test is the untrusted project's).
State stateFor(const fs::path& project) {
  ProjectTrust_TrustEverything(true);
  State s;
  ProjectLoadResult r = Project_Load(project.string());
  EXPECT_EQ(r.error, "");
  s.project = std::move(r.project);
  s.playSettings.odinPath = test_support::built_program("fake_odin/odin");
  return s;
}

bool has(const std::vector<LogLine>& lines, std::string_view text) {
  for (const LogLine& l : lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// Ticks the session every 20 ms until the condition holds or time runs out.
bool tickUntil(State& s, const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    Play_OnTick(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

bool groupGone(pid_t g) {
  for (int i = 0; i < 100; ++i) {
    if (!Child_GroupAlive(g)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Whatever a test leaves running ends with it, even after a failed ASSERT.
struct StopAtEnd {
  State& s;
  ~StopAtEnd() {
    Play_Stop(s);
    Child_KillAll();
  }
};

// The counts the game logged ("[player] count N": the source stays), in order.
std::vector<int> counts(const State& s) {
  std::vector<int> out;
  for (const LogLine& l : s.log)
    if (size_t at = l.text.find("] count "); at != std::string::npos) out.push_back(std::atoi(l.text.c_str() + at + 8));
  return out;
}

TEST(PlaySession, PlayBuildsDescribesAndRunsTheGameUntilStop) {
  State s = stateFor(makeProject("full", true));
  StopAtEnd stop{s};
  Play_Start(s, "");
  EXPECT_EQ(s.playState, PlayState::Building);
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Playing; }, 60))
      << "never played";
  EXPECT_TRUE(has(s.output, "$ ")) << "the command is echoed";
  EXPECT_TRUE(has(s.output, "Player built"));
  EXPECT_TRUE(has(s.output, "1 script: Counter"));
  EXPECT_EQ(s.scriptCatalog.status, ScriptCatalogStatus::Ready);
  ASSERT_TRUE(tickUntil(
      s, [&] { return !counts(s).empty() && s.live.connected && !s.live.nodes.empty(); }, 30))
      << "the game's log and the live tree arrive";
  EXPECT_EQ(s.live.nodes[0].name, "Clock");

  // Pausing over the live channel stops the counting; stepping moves one frame.
  Play_Pause(s);
  EXPECT_EQ(s.playState, PlayState::Paused);
  Live_Update(s, LiveFamily{Live_Selected{"0"}});
  ASSERT_TRUE(tickUntil(
      s, [&] { return !s.live.properties.empty(); }, 10));
  Live_Update(s, LiveFamily{Live_Property_Edited{"position_x", "123"}});
  ASSERT_TRUE(tickUntil(
      s,
      [&] {
        for (const LiveProperty& p : s.live.properties)
          if (p.name == "position_x" && p.value == "123") return true;
        return false;
      },
      10))
      << "the running game took the typed value";
  // A value the game refuses is the one its warning names, though another
  // was typed before the answer came.
  Live_Update(s, LiveFamily{Live_Property_Edited{"position_x", "abc"}});
  Live_Update(s, LiveFamily{Live_Property_Edited{"position_x", "50"}});
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.live.setsWaiting.empty(); }, 10))
      << "every set is answered";
  EXPECT_TRUE(has(s.log, "Live: abc isn't a value of position_x"));
  EXPECT_FALSE(has(s.log, "Live: 50 isn't a value of position_x"));
  Play_Start(s, "");
  EXPECT_EQ(s.playState, PlayState::Playing);
  EXPECT_TRUE(has(s.log, "Resumed"));

  pid_t group = s.play.process.pid;
  Play_Stop(s);
  EXPECT_EQ(s.playState, PlayState::Stopped);
  EXPECT_TRUE(has(s.log, "Stopped"));
  EXPECT_TRUE(groupGone(group));
}

TEST(PlaySession, AFailingBuildShowsTheCompilersLinesAndLeavesNoPlayer) {
  State s = stateFor(makeProject("fail", true, "package scripts\n\nFAKE_ODIN_ERROR\n"));
  StopAtEnd stop{s};
  Play_Start(s, "");
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Stopped; }, 30));
  EXPECT_TRUE(has(s.output, "scripts/counter.odin(3:1) Error: Syntax error"));
  EXPECT_TRUE(has(s.log, "Building the player failed (exit code 1). See the Output tab"));
  EXPECT_EQ(s.scriptCatalog.status, ScriptCatalogStatus::Failed);
  EXPECT_FALSE(fs::exists(Play_Target(s).binary + ".building"));
}

TEST(PlaySession, StopDuringTheBuildEndsTheCompilerAndItsLinker) {
  State s = stateFor(makeProject("slow", true, "package scripts\n// FAKE_ODIN_SLOW\n"));
  StopAtEnd stop{s};
  PlayerTarget t = Play_Target(s);
  fs::remove(t.binary);
  Play_Start(s, "");
  ASSERT_TRUE(tickUntil(
      s, [&] { return has(s.output, "Linking the player"); }, 20));
  pid_t group = s.play.process.pid;
  Play_Stop(s);
  EXPECT_TRUE(has(s.log, "Build cancelled"));
  EXPECT_EQ(s.scriptCatalog.status, ScriptCatalogStatus::Unknown);
  EXPECT_TRUE(groupGone(group)) << "the linker outlived Stop";
  EXPECT_FALSE(fs::exists(t.binary)) << "a cancelled build left a player behind";
  EXPECT_FALSE(fs::exists(t.binary + ".building"));
}

TEST(PlaySession, AProjectWithoutScriptsPlaysThePrebuiltPlayer) {
  State s = stateFor(makeProject("plain", false));
  StopAtEnd stop{s};
  s.playSettings.odinPath = "/nonexistent/odin";  // never needed
  Play_Start(s, "Main");
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Playing; }, 20));
  EXPECT_TRUE(has(s.log, "from scene Main"));
  EXPECT_TRUE(s.output.empty()) << "nothing is compiled";
  ASSERT_TRUE(tickUntil(
      s, [&] { return has(s.log, "First frame drawn"); }, 20));
  Play_Stop(s);
}

// The generated assets.odin is no script of the user's: once the last
// script is deleted the project plays (and exports) without a compiler
// again; a user's own assets.odin, without the editor's first line, is one.
TEST(PlaySession, TheGeneratedAssetsFileAloneIsNoScript) {
  const std::string generated = std::string(ASSETS_FILE_MARKER) + "\npackage scripts\n";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    bool scripts;
  } cases[] = {
      {"no scripts folder", {}, false},
      {"only the generated file", {{"assets.odin", generated}}, false},
      {"the generated file and a script", {{"assets.odin", generated}, {"ship.odin", "package scripts\n"}}, true},
      {"a user's own assets.odin", {{"assets.odin", "package scripts\n"}}, true},
      {"an empty assets.odin of the user's", {{"assets.odin", ""}}, true},
  };
  for (const Case& c : cases) {
    fs::path p = makeProject("generated", false);
    for (const auto& [name, text] : c.files) {
      fs::create_directories(p / "scripts");
      std::ofstream(p / "scripts" / name) << text;
    }
    State s = stateFor(p);
    EXPECT_EQ(Project_HasScripts(s.project), c.scripts) << c.what;
    EXPECT_EQ(Play_Target(s).project.empty(), !c.scripts) << c.what;
    EXPECT_EQ(Export_Input(s.project, ExportTarget::Linux_x64, "", p.string()).hasScripts, c.scripts) << c.what;
    // Nothing regenerates a lone generated file: it stays as it was.
    EXPECT_EQ(Scripts_WriteAssetsFile(s.project), "") << c.what;
    if (!c.scripts && !c.files.empty())
      EXPECT_EQ(test_support::read_file((p / "scripts/assets.odin").string()), generated) << c.what;
  }
}

// Play saves first; a scene file another program changed on disk stops the
// save at the prompt naming it, and Play waits for the answer: Cancel keeps
// their file and starts nothing, Overwrite writes the editor's version and
// the game starts from the scene Play was asked for.
TEST(PlaySession, PlayWaitsForTheAnswerAboutFilesChangedOnDisk) {
  const fs::path project = makeProject("disk", false);
  State s = stateFor(project);
  StopAtEnd stop{s};
  s.playSettings.odinPath = "/nonexistent/odin";  // never needed
  const fs::path scene = project / "scenes" / "Main.scene.xml";
  const std::string theirs =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"Main\">\n"
      "\t<node kind=\"Node2D\" name=\"Theirs\"/>\n</scene>\n";
  // Written a moment later than the editor read it, as another program would.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(test_support::write_file(scene.string(), theirs));
  s.project.scenes[0].nodes.mut()[0].name = "Mine";
  s.editVersion++;
  const std::vector<std::string> named = {"scenes/Main.scene.xml"};

  for (ConfirmChoice answer : {ConfirmChoice::Cancel, ConfirmChoice::Save}) {
    const bool overwrite = answer == ConfirmChoice::Save;
    s.log.clear();
    Play_Start(s, "Main");
    EXPECT_EQ(s.playState, PlayState::Stopped) << overwrite;
    ASSERT_EQ(s.session.diskChanged, named) << overwrite;
    EXPECT_EQ(s.session.diskPending, SessionAction::Play) << overwrite;
    EXPECT_TRUE(has(s.log, "Play: waiting for your answer about the files changed on disk")) << overwrite;
    EXPECT_EQ(test_support::read_file(scene.string()), theirs) << overwrite;
    Session_Update(s, SessionFamily{Disk_Changed_Chosen{answer}});
    EXPECT_TRUE(s.session.diskChanged.empty()) << overwrite;
    if (!overwrite) {
      EXPECT_TRUE(has(s.log, "Play cancelled: the project wasn't saved, and the game wasn't started"));
      EXPECT_EQ(s.playState, PlayState::Stopped);
      EXPECT_EQ(test_support::read_file(scene.string()), theirs);
      continue;
    }
    EXPECT_NE(test_support::read_file(scene.string()).find("name=\"Mine\""), std::string::npos);
    ASSERT_TRUE(tickUntil(
        s, [&] { return s.playState == PlayState::Playing; }, 20))
        << "Overwrite starts the game";
    EXPECT_TRUE(has(s.log, "from scene Main"));
  }
  Play_Stop(s);
}

// The frame asks for one build of a project's scripts after it opens; the
// build runs without playing, a second request does nothing, and opening
// another project asks again.
TEST(PlaySession, TheScriptsBuildOnceAfterTheProjectOpens) {
  struct Case {
    const char* what;
    bool scripts;
    bool due;
  } cases[] = {
      {"a project with a script", true, true},
      {"a project without scripts", false, false},
  };
  for (const Case& c : cases) {
    State s = stateFor(makeProject(c.scripts ? "auto" : "auto-plain", c.scripts));
    StopAtEnd stop{s};
    Play_ProjectOpened(s);
    Scripts_Refresh(s);
    EXPECT_EQ(Play_AutoBuildDue(s), c.due) << c.what;
  }

  fs::path project = makeProject("auto", true);
  State s = stateFor(project);
  StopAtEnd stop{s};
  Play_ProjectOpened(s);
  Scripts_Refresh(s);
  ASSERT_TRUE(Play_AutoBuildDue(s));
  update(s, Msg_Make(Scripts_Auto_Build{}));
  EXPECT_EQ(s.playState, PlayState::Building);
  EXPECT_TRUE(Play_ScriptsBuilt(s));
  EXPECT_FALSE(Play_AutoBuildDue(s)) << "a build runs";
  size_t echoes = 0;
  for (const LogLine& l : s.output) echoes += l.text.starts_with("$ ");
  Command again = update(s, Msg_Make(Scripts_Auto_Build{}));
  EXPECT_EQ(again.kind, orvel::Command_Kind::None) << "a second request before the build ends";
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Stopped; }, 60));
  EXPECT_EQ(s.scriptCatalog.status, ScriptCatalogStatus::Ready);
  EXPECT_TRUE(has(s.output, "1 script: Counter"));
  EXPECT_EQ(s.play.output, OutputMode::None) << "the game does not start";
  EXPECT_FALSE(Play_AutoBuildDue(s)) << "once per opened project";
  size_t after = 0;
  for (const LogLine& l : s.output) after += l.text.starts_with("$ ");
  EXPECT_EQ(after, echoes);

  Session_OpenProject(s, makeProject("auto-other", true).string());
  EXPECT_FALSE(Play_ScriptsBuilt(s));
  EXPECT_TRUE(Play_AutoBuildDue(s)) << "another project builds its scripts again";
}

// The build after opening leaves the project folder as it was (a clone
// without scripts/assets.odin stays clean) and says so; the user's Build
// writes the file first.
TEST(PlaySession, TheBuildAfterOpeningWritesNothingTheUsersBuildDoes) {
  fs::path project = makeProject("auto-clean", true);
  fs::remove(project / "scripts/assets.odin");
  State s = stateFor(project);
  StopAtEnd stop{s};
  Session_OpenProject(s, project.string());
  ASSERT_FALSE(fs::exists(project / "scripts/assets.odin"));
  ASSERT_TRUE(Play_AutoBuildDue(s));
  update(s, Msg_Make(Scripts_Auto_Build{}));
  EXPECT_EQ(s.playState, PlayState::Building);
  EXPECT_FALSE(fs::exists(project / "scripts/assets.odin"));
  EXPECT_TRUE(has(s.log, "Scripts: built on opening without writing scripts/assets.odin"));
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Stopped; }, 60));
  EXPECT_FALSE(fs::exists(project / "scripts/assets.odin"));
  Play_BuildScripts(s);
  EXPECT_TRUE(fs::exists(project / "scripts/assets.odin")) << "the user's build writes it";
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Stopped; }, 60));
}

// A build that can't start for want of a compiler says why in the Output
// tab too, where the inspector's "build failed: see Output" sends the user;
// Build Scripts while a build runs says so instead of asking to stop a game.
TEST(PlaySession, TheOutputTabSaysWhyABuildDidNotStartAndBuildScriptsWaitsForARunningBuild) {
  {
    State s = stateFor(makeProject("no-odin", true));
    StopAtEnd stop{s};
    s.playSettings.odinPath = "/nonexistent/odin";
    Play_Start(s, "");
    const std::string why = "No Odin compiler to build the game with: install one in Settings > Toolchain";
    EXPECT_TRUE(has(s.log, why));
    EXPECT_TRUE(has(s.output, why)) << "the Output tab is where the failure sends the user";
    EXPECT_EQ(s.scriptCatalog.status, ScriptCatalogStatus::Failed);
  }
  State s = stateFor(makeProject("build-busy", true, "package scripts\n// FAKE_ODIN_SLOW\n"));
  StopAtEnd stop{s};
  Play_ProjectOpened(s);
  Scripts_Refresh(s);
  update(s, Msg_Make(Scripts_Auto_Build{}));
  ASSERT_EQ(s.play.output, OutputMode::Build);
  size_t logged = s.log.size();
  Play_BuildScripts(s);
  ASSERT_EQ(s.log.size(), logged + 1);
  EXPECT_EQ(s.log.back().text, "The scripts are being built already: wait for this build to finish");
  EXPECT_EQ(s.log.back().level, LogLevel::Warning);
  EXPECT_EQ(s.play.output, OutputMode::Build) << "the running build goes on";
}

// Ticks until the session hands back a message to send (or time runs out).
Command tickUntilMessage(State& s, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Command c = Play_OnTick(s);
    if (c.kind == orvel::Command_Kind::Msg) return c;
    if (s.play.output == OutputMode::None) return c;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

// Play pressed while the scripts build that opening the project started is
// running: the press is not lost. The console says the game starts when the
// build is done, and once the build ended well Play runs as if pressed again.
// Stop in between drops it; Play during Play's own build still does nothing.
TEST(PlaySession, PlayDuringABuildItDidNotStartPlaysOnceThatBuildEnds) {
  const std::string waits = "The scripts are being built: the game starts when they're done";
  {
    State s = stateFor(makeProject("play-waits", true));
    StopAtEnd stop{s};
    Play_ProjectOpened(s);
    Scripts_Refresh(s);
    update(s, Msg_Make(Scripts_Auto_Build{}));
    ASSERT_EQ(s.playState, PlayState::Building);
    const size_t logged = s.log.size();
    update(s, Msg_Make(Action_Msg{Action::Play}));
    ASSERT_EQ(s.log.size(), logged + 1);
    EXPECT_EQ(s.log.back().text, waits);
    update(s, Msg_Make(Action_Msg{Action::Play}));
    EXPECT_EQ(s.log.size(), logged + 1) << "said once";
    Command next = tickUntilMessage(s, 60);
    ASSERT_EQ(next.kind, orvel::Command_Kind::Msg) << "the build ended and nothing plays";
    EXPECT_EQ(s.scriptCatalog.status, ScriptCatalogStatus::Ready);
    const Action_Msg* again = Msg_Get<Action_Msg>(next.msg);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value, Action::Play);
    update(s, next.msg);
    ASSERT_TRUE(tickUntil(
        s, [&] { return s.playState == PlayState::Playing; }, 30));
    EXPECT_TRUE(has(s.log, "Playing "));
  }
  {
    // Play Scene waits with its scene.
    State s = stateFor(makeProject("play-scene-waits", true));
    StopAtEnd stop{s};
    Play_BuildScripts(s);
    ASSERT_EQ(s.playState, PlayState::Building);
    Play_Start(s, "Main");
    Command next = tickUntilMessage(s, 60);
    ASSERT_EQ(next.kind, orvel::Command_Kind::Msg);
    const Scene_Action* play = Msg_Get<Scene_Action>(next.msg);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->op, SceneOp::Play);
    EXPECT_EQ(play->scene, 0);
  }
  {
    // Stop drops the waiting Play.
    State s = stateFor(makeProject("play-waits-stop", true, "package scripts\n// FAKE_ODIN_SLOW\n"));
    StopAtEnd stop{s};
    fs::remove(Play_Target(s).binary);
    Play_BuildScripts(s);
    ASSERT_EQ(s.play.output, OutputMode::Build);
    Play_Start(s, "");
    Play_Stop(s);
    EXPECT_TRUE(has(s.log, "Build cancelled"));
    EXPECT_FALSE(s.play.playWhenBuilt);
  }
  {
    // Play's own build takes no second Play, and says nothing.
    State s = stateFor(makeProject("play-own", true, "package scripts\n// FAKE_ODIN_SLOW\n"));
    StopAtEnd stop{s};
    fs::remove(Play_Target(s).binary);
    Play_Start(s, "");
    ASSERT_EQ(s.playState, PlayState::Building);
    const size_t logged = s.log.size();
    Play_Start(s, "");
    EXPECT_EQ(s.log.size(), logged);
    EXPECT_FALSE(s.play.playWhenBuilt);
  }
}

// An export shows its own steps and its commands' lines in the Output tab:
// while one runs, Play and Build Scripts are refused with a warning, a
// changed script waits to be reloaded, and the automatic build waits to be
// asked for until the export has ended.
TEST(PlaySession, NoBuildOfThePlayerStartsWhileAnExportRuns) {
  struct Case {
    const char* what;
    std::function<void(State&)> ask;
    const char* warning;
  } cases[] = {
      {"Play", [](State& s) { Play_Start(s, ""); },
       "An export is running: play or build the scripts when it has finished"},
      {"Build Scripts", [](State& s) { Play_BuildScripts(s); },
       "An export is running: play or build the scripts when it has finished"},
      {"the automatic build", [](State& s) { update(s, Msg_Make(Scripts_Auto_Build{})); }, nullptr},
      {"a hot reload",
       [](State& s) {
         s.settings.hot_reload = true;
         s.play.reload.countdown = 1;
         Play_ReloadTick(s);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    State s = stateFor(makeProject("export-busy", true));
    StopAtEnd stop{s};
    Play_ProjectOpened(s);
    Scripts_Refresh(s);
    s.exporting.jobs.push_back(std::make_shared<ExportJob>());
    s.output.push_back({LogLevel::Info, "[Linux x86_64] Build the game"});
    EXPECT_FALSE(Play_AutoBuildDue(s)) << c.what;
    size_t logged = s.log.size();
    c.ask(s);
    EXPECT_EQ(s.playState, PlayState::Stopped) << c.what;
    EXPECT_EQ(s.play.output, OutputMode::None) << c.what;
    EXPECT_EQ(s.play.reload.phase, ReloadPhase::Idle) << c.what;
    ASSERT_EQ(s.output.size(), 1u) << c.what << ": the export's lines alone";
    EXPECT_EQ(s.output[0].text, "[Linux x86_64] Build the game") << c.what;
    if (c.warning) {
      ASSERT_EQ(s.log.size(), logged + 1) << c.what;
      EXPECT_EQ(s.log.back().text, c.warning) << c.what;
      EXPECT_EQ(s.log.back().level, LogLevel::Warning) << c.what;
    } else {
      EXPECT_EQ(s.log.size(), logged) << c.what << ": it waits without a word";
    }
    EXPECT_FALSE(Play_ScriptsBuilt(s)) << c.what;
    s.exporting.jobs.clear();
    EXPECT_TRUE(Play_AutoBuildDue(s)) << c.what << ": the scripts are built once the export ended";
    Play_ReloadAbort(s);
  }
}

TEST(PlaySession, HotReloadRestartsTheGameWhereItWas) {
  fs::path project = makeProject("reload", true);
  State s = stateFor(project);
  StopAtEnd stop{s};
  Play_Start(s, "");
  ASSERT_TRUE(tickUntil(
      s, [&] { return counts(s).size() >= 2; }, 60))
      << "the counter never counted";
  // A saved script: newer than the running player.
  std::ofstream(project / "scripts" / "counter.odin") << "package scripts\n// changed\n";
  fs::last_write_time(project / "scripts" / "counter.odin", fs::file_time_type::clock::now() + std::chrono::seconds(2));
  ASSERT_TRUE(tickUntil(
      s, [&] { return has(s.log, "Hot reload: restarting the game where it was"); }, 60));
  int before = counts(s).back();
  size_t seen = counts(s).size();
  ASSERT_TRUE(tickUntil(
      s, [&] { return counts(s).size() > seen; }, 30));
  EXPECT_GT(counts(s).back(), before) << "the counter started over";
  EXPECT_TRUE(has(s.output, "Hot reload: built"));
  EXPECT_EQ(s.playState, PlayState::Playing);
  Play_Stop(s);
}

// Scripts changed while a trusted project's game plays are new code: the
// question opens and the game goes on with the old code until the user
// trusts the change, which then reloads it.
TEST(PlaySession, HotReloadWaitsForTheTrustOfChangedScripts) {
  fs::path project = makeProject("reload-trust", true);
  State s = stateFor(project);
  ProjectTrust_TrustEverything(false);
  ProjectTrust_SetFile((project.parent_path() / (project.filename().string() + "-trust.txt")).string());
  ASSERT_TRUE(ProjectTrust_Grant(s));
  StopAtEnd stop{s};
  Play_Start(s, "");
  ASSERT_TRUE(tickUntil(
      s, [&] { return counts(s).size() >= 2; }, 60))
      << "the trusted project never played";
  std::ofstream(project / "scripts" / "counter.odin") << "package scripts\n// changed by a pull\n";
  fs::last_write_time(project / "scripts" / "counter.odin", fs::file_time_type::clock::now() + std::chrono::seconds(2));
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.trust.open; }, 10))
      << "the change is asked about";
  tickUntil(
      s, [] { return false; }, 1.5);
  EXPECT_FALSE(has(s.output, "Hot reload: $")) << "nothing built before the trust";
  EXPECT_EQ(s.play.reload.phase, ReloadPhase::Idle);
  EXPECT_EQ(s.playState, PlayState::Playing) << "the game goes on";
  ASSERT_TRUE(ProjectTrust_Grant(s));
  EXPECT_TRUE(tickUntil(
      s, [&] { return has(s.log, "Hot reload: restarting the game"); }, 60));
  Play_Stop(s);
  ProjectTrust_TrustEverything(true);
}

// Play builds the player again when the set of scripts changed, though no
// file got newer: a script deleted, or one put there with an older date (as
// unzip and cp -p leave it). Without a change, Play runs the player it has.
TEST(PlaySession, PlayBuildsAgainWhenAScriptWasDeletedOrAddedWithAnOlderDate) {
  fs::path project = makeProject("set-changed", true);
  std::ofstream(project / "scripts" / "enemy.odin") << "package scripts\n// enemy\n";
  State s = stateFor(project);
  StopAtEnd stop{s};
  auto play = [&] {
    Play_Start(s, "");
    bool playing = tickUntil(
        s, [&] { return s.playState == PlayState::Playing; }, 60);
    bool built = has(s.output, "$ ");
    Play_Stop(s);
    return playing ? (built ? "built" : "not built") : "never played";
  };
  ASSERT_STREQ(play(), "built") << "the first Play";
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* then;
  } cases[] = {
      {"nothing changed", [] {}, "not built"},
      {"a script deleted", [&] { fs::remove(project / "scripts" / "enemy.odin"); }, "built"},
      {"a script added with an older date",
       [&] {
         std::ofstream(project / "scripts" / "boss.odin") << "package scripts\n// boss\n";
         fs::last_write_time(project / "scripts" / "boss.odin",
                             fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
       },
       "built"},
      {"nothing changed since", [] {}, "not built"},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_STREQ(play(), c.then) << c.what;
  }
}

// Hot reload looks at the same: a script deleted while the game plays, or
// one added with an older date, builds the game again.
TEST(PlaySession, HotReloadSeesADeletedScriptAndAnOlderDatedOne) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
  } cases[] = {
      {"a script deleted", [](const fs::path& p) { fs::remove(p / "scripts" / "enemy.odin"); }},
      {"a script added with an older date",
       [](const fs::path& p) {
         std::ofstream(p / "scripts" / "boss.odin") << "package scripts\n// boss\n";
         fs::last_write_time(p / "scripts" / "boss.odin",
                             fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
       }},
  };
  for (const Case& c : cases) {
    fs::path project = makeProject("reload-set", true);
    std::ofstream(project / "scripts" / "enemy.odin") << "package scripts\n// enemy\n";
    State s = stateFor(project);
    s.settings.hot_reload = true;
    StopAtEnd stop{s};
    Play_Start(s, "");
    ASSERT_TRUE(tickUntil(
        s, [&] { return s.playState == PlayState::Playing; }, 60))
        << c.what;
    // Two looks at the scripts with nothing changed: no reload.
    tickUntil(
        s, [] { return false; }, 1.5);
    EXPECT_FALSE(has(s.log, "Hot reload: scripts changed")) << c.what << ": nothing changed yet";
    c.change(project);
    EXPECT_TRUE(tickUntil(
        s, [&] { return has(s.log, "Hot reload: scripts changed, building the game again..."); }, 10))
        << c.what;
    Play_Stop(s);
  }
}

// A scripts folder that a link takes outside the project: the game is
// never built from it. Play and Build Scripts refuse and say why, without
// a compiler run or a file written there; the build after opening stays
// quiet (opening has said it); hot reload refuses the same way.
TEST(PlaySession, NoGameIsBuiltFromScriptsALinkTakesOutsideTheProject) {
  fs::path project = makeProject("scripts-link", false);
  fs::path outside = project.parent_path() / (project.filename().string() + "-outside");
  fs::create_directories(outside);
  std::ofstream(outside / "counter.odin") << "package scripts\n";
  fs::create_directory_symlink(outside, project / "scripts");
  struct Case {
    const char* what;
    std::function<void(State&)> ask;
    bool said;
  } cases[] = {
      {"Play", [](State& s) { Play_Start(s, ""); }, true},
      {"Build Scripts", [](State& s) { Play_BuildScripts(s); }, true},
      {"the build after opening", [](State& s) { update(s, Msg_Make(Scripts_Auto_Build{})); }, false},
  };
  for (const Case& c : cases) {
    State s = stateFor(project);
    StopAtEnd stop{s};
    Play_ProjectOpened(s);
    Scripts_Refresh(s);
    size_t logged = s.log.size();
    c.ask(s);
    EXPECT_EQ(s.play.output, OutputMode::None) << c.what << ": no compiler runs";
    EXPECT_EQ(s.playState, PlayState::Stopped) << c.what;
    EXPECT_FALSE(has(s.output, "$ ")) << c.what;
    if (c.said) {
      ASSERT_EQ(s.log.size(), logged + 1) << c.what;
      EXPECT_EQ(s.log.back().level, LogLevel::Error) << c.what;
      EXPECT_EQ(s.log.back().text, "Can't build the game: scripts is a link to " + fs::canonical(outside).string() +
                                       ", outside the project folder, and the game is built only from files inside "
                                       "it. Put the folder itself in the project in place of the link")
          << c.what;
    } else {
      EXPECT_EQ(s.log.size(), logged) << c.what;
    }
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(outside)) there.push_back(e.path().filename().string());
    EXPECT_EQ(there, std::vector<std::string>{"counter.odin"}) << c.what << ": nothing written through the link";
  }

  // While a game plays, its scripts folder swapped for a link outside.
  fs::path good = makeProject("scripts-swapped", true);
  State s = stateFor(good);
  s.settings.hot_reload = true;
  StopAtEnd stop{s};
  Play_Start(s, "");
  ASSERT_TRUE(tickUntil(
      s, [&] { return s.playState == PlayState::Playing; }, 60));
  fs::path moved = good.parent_path() / (good.filename().string() + "-moved");
  fs::rename(good / "scripts", moved);
  std::ofstream(moved / "more.odin") << "package scripts\n// more\n";
  fs::create_directory_symlink(moved, good / "scripts");
  EXPECT_TRUE(tickUntil(
      s, [&] { return has(s.log, "Hot reload: the game goes on with the old code: scripts is a link to"); }, 10));
  EXPECT_EQ(s.play.reload.phase, ReloadPhase::Idle);
  EXPECT_FALSE(has(s.output, "Hot reload: $ "));
  EXPECT_EQ(s.playState, PlayState::Playing);
  Play_Stop(s);
}

}  // namespace

TEST(PlaySession, AnUntrustedProjectBuildsNothingUntilTheUserTrustsIt) {
  fs::path project = makeProject("untrusted", true);
  State s = stateFor(project);
  ProjectTrust_TrustEverything(false);
  ProjectTrust_SetFile((project.parent_path() / (project.filename().string() + "-trust.txt")).string());
  StopAtEnd stop{s};
  Play_ProjectOpened(s);
  Scripts_Refresh(s);
  EXPECT_TRUE(s.trust.open) << "opening asks";
  EXPECT_TRUE(s.trust.waiting);
  EXPECT_NE(s.trust.what.find("Its scripts (1 file in scripts/)"), std::string::npos) << s.trust.what;
  s.trust.open = false;  // "Open without running code"

  struct Case {
    const char* what;
    std::function<void(State&)> ask;
    TrustPending pending;
  } cases[] = {
      {"the build after opening", [](State& s) { update(s, Msg_Make(Scripts_Auto_Build{})); }, TrustPending::None},
      {"Play", [](State& s) { Play_Start(s, "Main"); }, TrustPending::Play},
      {"Build Scripts", [](State& s) { Play_BuildScripts(s); }, TrustPending::Build_Scripts},
  };
  for (const Case& c : cases) {
    c.ask(s);
    EXPECT_EQ(s.play.output, OutputMode::None) << c.what << ": nothing is built or run";
    EXPECT_FALSE(has(s.output, "$ ")) << c.what;
    EXPECT_EQ(s.trust.pending, c.pending) << c.what;
    EXPECT_EQ(s.trust.open, c.pending != TrustPending::None) << c.what << ": Play and Build Scripts ask again";
    EXPECT_FALSE(Play_AutoBuildDue(s)) << c.what << ": the build after opening waits for the trust";
  }
  EXPECT_EQ(s.trust.scene, "");

  // Trusted, the build after opening runs.
  ASSERT_TRUE(ProjectTrust_Grant(s));
  EXPECT_FALSE(s.trust.waiting);
  EXPECT_TRUE(Play_AutoBuildDue(s));
  update(s, Msg_Make(Scripts_Auto_Build{}));
  EXPECT_EQ(s.play.output, OutputMode::Build);
  Play_Stop(s);

  // A changed script is asked about again.
  std::ofstream(project / "scripts" / "counter.odin") << "package scripts\n// changed\n";
  Play_Start(s, "");
  EXPECT_EQ(s.play.output, OutputMode::None);
  EXPECT_TRUE(s.trust.open);

  // A script reading outside the project is refused, trusted or not.
  std::ofstream(project / "scripts" / "counter.odin") << "package scripts\nimport \"../../elsewhere\"\n";
  Play_Start(s, "");
  EXPECT_EQ(s.play.output, OutputMode::None);
  EXPECT_TRUE(has(s.output, "Can't build the game: scripts/counter.odin reads \"../../elsewhere\", outside it"));
  EXPECT_FALSE(ProjectTrust_Grant(s));
  ProjectTrust_TrustEverything(true);
}
