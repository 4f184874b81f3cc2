// The play session: its actions, the tick that polls the play child, how the
// end of each child (compiler, describe run, game) is handled, and where the
// child's output lines go.
#include "editor/play/update/play_session.h"

#include <fmt/format.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/text_lines.h"
#include "editor/build_run/toolchain.h"
#include "editor/play/update/live_edit.h"
#include "editor/project/assets_file.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "editor/project/script_files.h"
#include "editor/session/session.h"
#include "editor/store/console_log.h"
#include "editor/store/project_trust.h"

namespace ambervane_editor {

namespace {

constexpr float kTick = 0.1f;
// What one final drain may read after the child ended.
constexpr size_t kFinalDrainBytes = size_t(64) << 20;

// The clock tests put in place of the monotonic one (null: none).
int64_t (*g_clock)() = nullptr;

Command tick() { return orvel::cmd_delay(Msg_Make(Play_Tick{}), kTick); }

std::string joined(const std::vector<std::string>& argv) {
  std::string o;
  for (const std::string& a : argv) o += (o.empty() ? "" : " ") + a;
  return o;
}

std::string absoluteProject(const State& s) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(s.project.folder, ec);
  return ec ? s.project.folder : p.lexically_normal().string();
}

// The generated assets.odin alone is no script: the prebuilt player runs.
bool hasScripts(const State& s) { return Project_HasScripts(s.project); }

// An export shows its own steps and its commands' lines in the Output tab, so
// no build of the player starts while one runs.
bool exporting(const State& s) { return !s.exporting.jobs.empty(); }

constexpr const char* kExportRunning = "An export is running: play or build the scripts when it has finished";

bool startChild(State& s, const std::vector<std::string>& argv, const std::string& dir, bool withInput) {
  ChildStart r = Child_Start(s.play.process, argv, dir, withInput);
  if (!r.ok) logLine(s, LogLevel::Error, fmt::format("Play: couldn't start {}: {}", argv[0], r.error));
  return r.ok;
}

std::string scriptNames(const std::vector<ScriptDesc>& list) {
  std::string o;
  for (const ScriptDesc& d : list) o += (o.empty() ? "" : ", ") + d.name;
  return o.empty() ? "none" : o;
}

// A build of the player, or the new player's description of the scripts,
// failed.
void buildFailed(State& s) {
  s.scriptCatalog.status = ScriptCatalogStatus::Failed;
  s.playerBuildFailed = true;
  // Play was pressed: the reason comes to the front, in the Output tab,
  // where the user looks for the game (an automatic build leaves the panel).
  if (s.play.playAfter) {
    s.layout.bottomPanelOpen = true;
    s.layout.bottomTab = BottomTab::Output;
  }
}

Command afterBuild(State& s, const PlayerTarget& t);

// Builds the player unless it is prebuilt or up to date. The compiler
// writes a temporary file that becomes the player only when the build ends
// well, so a cancelled build never leaves a broken player behind.
Command buildPlayer(State& s, bool playAfter) {
  s.play.playAfter = playAfter;
  s.playerBuildFailed = false;
  if (std::string why = hasScripts(s) ? Project_ScriptsOutsideReason(s.project.folder) : std::string(); !why.empty()) {
    logLine(s, LogLevel::Error, "Can't build the game: " + why);
    buildFailed(s);
    return {};
  }
  bool scripts = hasScripts(s);
  // The project's scripts are neither built nor run before the user trusts
  // them: the question opens, and Play or Build Scripts goes on once the
  // answer is yes.
  if (scripts && !ProjectTrust_Allows(s, playAfter ? TrustFor::Play : TrustFor::Build_Scripts,
                                      playAfter ? s.playMemory.scene : ""))
    return {};
  // The build after opening writes nothing into the project folder (a
  // clone stays as git has it); the user's own builds write the file.
  if (!s.playMemory.openingBuild) {
    std::string problem = Scripts_WriteAssetsFile(s.project);
    if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
  }
  PlayerTarget t = Play_Target(s);
  // Any build of the scripts (Play's among them) is the project's first
  // one: the automatic build then has nothing left to do.
  if (scripts) s.playMemory.scriptsBuilt = true;
  if (scripts) s.scriptCatalog.status = ScriptCatalogStatus::Building;
  if (t.prebuilt || Player_UpToDate(t)) return afterBuild(s, t);
  if (!t.problem.empty()) {
    // No compiler is started on a package folder that isn't there.
    const std::string text = "Can't build the game: " + t.problem;
    logLine(s, LogLevel::Error, text);
    Play_OutputLine(s, LogLevel::Error, text);
    buildFailed(s);
    return {};
  }
  std::string odin = Toolchain_Odin(s.playSettings.odinPath.empty() ? s.settings.odin_path.view()
                                                                    : std::string_view(s.playSettings.odinPath));
  if (odin.empty()) {
    // Also in the Output tab, where a failed build sends the user to look.
    constexpr std::string_view kNoCompiler =
        "No Odin compiler to build the game with: install one in Settings > Toolchain";
    logLine(s, LogLevel::Error, std::string(kNoCompiler));
    Play_OutputLine(s, LogLevel::Error, std::string(kNoCompiler));
    buildFailed(s);
    return {};
  }
  std::string out = Player_BuildOutput(t);
  std::remove(out.c_str());
  std::vector<std::string> argv =
      Player_BuildCommand(odin, Toolchain_EngineDir().path, t, out, s.settings.optimized_play);
  Play_OutputLine(s, LogLevel::Info, "$ " + joined(argv));
  std::string record = Player_SourceRecord(t);
  if (!startChild(s, argv, "", false)) {
    buildFailed(s);
    return {};
  }
  s.play.output = OutputMode::Build;
  s.play.building = out;
  s.play.binary = t.binary;
  s.play.record = std::move(record);
  s.playState = PlayState::Building;
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Output;
  return tick();
}

Command afterBuild(State& s, const PlayerTarget& t) {
  if (hasScripts(s)) {
    if (!startChild(s, {t.binary, "--describe-scripts"}, "", false)) {
      buildFailed(s);
      return {};
    }
    s.play.output = OutputMode::Describe;
    s.playState = PlayState::Building;
    return tick();
  }
  if (s.play.playAfter) return Play_StartGame(s, "");
  return {};
}

// A Play pressed during a scripts build: the build it waited for ended
// well, so Play runs now, as if pressed again (saving and building first
// what changed meanwhile).
struct PlayWaiting {
  bool on = false;
  std::string scene;
};

Command playNow(const State& s, const PlayWaiting& waiting) { return Session_PlayAgain(s, waiting.scene); }

// The child's end, by what it was.
Command childEnded(State& s, OutputMode mode, bool playAfter, const PlayWaiting& waiting,
                   const std::string& description, const std::string& building, const std::string& binary,
                   const std::string& record, const ChildWait& w) {
  if (w.failed) {
    logLine(s, LogLevel::Error, "Play: lost track of the process: " + w.error);
    return {};
  }
  switch (mode) {
    case OutputMode::Game:
      logLine(s, w.code == 0 ? LogLevel::Info : LogLevel::Error, fmt::format("Game exited (exit code {})", w.code));
      return {};
    case OutputMode::Describe:
      if (!Play_TakeDescription(s, description, w.code)) return {};
      if (playAfter) return Play_StartGame(s, "");
      if (waiting.on) return playNow(s, waiting);
      return {};
    case OutputMode::Build: {
      std::error_code ec;
      // The old player's record goes first: it must never vouch for the new one.
      if (w.code == 0) {
        Player_ForgetRecord(binary);
        std::filesystem::rename(building, binary, ec);
      }
      if (w.code != 0 || ec) {
        std::remove(building.c_str());
        buildFailed(s);
        if (ec)
          logLine(s, LogLevel::Error, fmt::format("Couldn't put the new player in place: {}", ec.message()));
        else
          logLine(s, LogLevel::Error,
                  fmt::format("Building the player failed (exit code {}). See the Output tab", w.code));
        return {};
      }
      Play_OutputLine(s, LogLevel::Info, "Player built");
      // Without its record the player is built again next time: no harm.
      Player_WriteRecord(binary, record);
      s.play.playAfter = playAfter;
      Command next = afterBuild(s, Play_Target(s));
      // The description run that follows carries the waiting Play on.
      if (s.play.output != OutputMode::None) {
        s.play.playWhenBuilt = waiting.on;
        s.play.playWhenBuiltScene = waiting.scene;
      }
      return next;
    }
    case OutputMode::None: return {};
  }
  return {};
}

}  // namespace

int64_t Play_Now() {
  if (g_clock) return g_clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Play_SetClockForTesting(int64_t (*now)()) { g_clock = now; }

PlayerTarget Play_Target(State& s) {
  PlayerTargetInput in;
  in.projectFolder = s.project.folder;
  in.hasScripts = hasScripts(s);
  in.engineDir = Toolchain_EngineDir().path;
  in.prebuilt = Toolchain_PrebuiltPlayer();
  in.library = Toolchain_EngineLibrary();
  // A problem making the package folder is said by the build that needs it.
  return Player_Target(in, nullptr);
}

void Play_OutputLine(State& s, LogLevel level, std::string text) {
  Output_AppendBounded(s.output, level, std::move(text));
}

void Play_ClearOutput(State& s) { s.output.clear(); }

void Play_EmitLine(State& s, std::string_view line, bool cut) {
  if (s.play.output == OutputMode::Describe) {
    if (s.play.description.size() + line.size() < (size_t(16) << 20)) {
      s.play.description.append(line);
      s.play.description += '\n';
    }
    return;
  }
  if (s.play.output == OutputMode::Game && line.size() >= 7 && line.substr(0, 7) == "@@live ") {
    // The game speaks the live channel once its window is up.
    Play_KeyboardBack(s);
    if (cut)
      Live_TooLarge(s);
    else
      Live_Ingest(s, line.substr(7));
    return;
  }
  ParsedLogLine p = parseLogLine(ambervane::Line_DropCR(line, true));
  Output_AppendBounded(s.play.output == OutputMode::Build ? s.output : s.log, p.level, Output_ShownText(p.text));
}

void Play_DrainOutput(State& s, bool final) {
  DrainLimits limits;
  // Lines arrive whole however long: a live tree message grows with the
  // scene (some 70 bytes a node). Only a line past the bound is cut.
  limits.maxLine = kMaxChildLine;
  auto emit = [&](std::string_view l) { Play_EmitLine(s, l, s.play.pending.cut); };
  if (!final) {
    Child_Drain(s.play.process.output, s.play.pending, false, limits, emit);
    return;
  }
  // After the end everything left is read, still in bounded portions.
  limits.maxBytes = kFinalDrainBytes;
  limits.maxLines = SIZE_MAX;
  Child_Drain(s.play.process.output, s.play.pending, true, limits, emit);
}

Command Play_Start(State& s, std::string_view scene) {
  switch (s.playState) {
    case PlayState::Building:
      // A build Play started takes no second Play. One it didn't start (the
      // scripts build at project open, Build Scripts) would drop the press
      // without a word: Play waits for it instead.
      if (!s.play.playAfter && s.play.reload.phase == ReloadPhase::Idle &&
          (s.play.output == OutputMode::Build || s.play.output == OutputMode::Describe)) {
        if (!s.play.playWhenBuilt)
          logLine(s, LogLevel::Info, "The scripts are being built: the game starts when they're done");
        s.play.playWhenBuilt = true;
        s.play.playWhenBuiltScene = std::string(scene);
      }
      return {};
    case PlayState::Playing: return {};
    case PlayState::Paused: {
      if (s.live.connected && Live_Send(s, "resume")) {
        s.live.paused = false;
        s.live.pausePending = true;
        s.live.pauseSentAt = Play_Now();
      } else if (s.play.output != OutputMode::Game || !Child_Signal(s.play.process, SIGCONT)) {
        return {};
      }
      s.playState = PlayState::Playing;
      logLine(s, LogLevel::Info, "Resumed");
      return {};
    }
    case PlayState::Stopped: break;
  }
  if (exporting(s)) {
    logLine(s, LogLevel::Warning, kExportRunning);
    return {};
  }
  if (!s.session.demoInstead) {
    std::vector<std::string> changed;
    std::string problem = Project_Save(s.project, SaveOptions{.editVersion = s.editVersion, .changedOnDisk = &changed});
    if (!problem.empty()) {
      logLine(s, LogLevel::Error, "Play: couldn't save the project: " + problem);
      // Files another program changed on disk: their prompt asks whether
      // to write the editor's version over them, and Play waits for the
      // answer (Overwrite starts the game).
      s.session.diskChanged = std::move(changed);
      s.session.diskPending = SessionAction::None;
      if (!s.session.diskChanged.empty()) {
        s.session.diskPending = SessionAction::Play;
        s.session.playPending = std::string(scene);
        logLine(s, LogLevel::Info, "Play: waiting for your answer about the files changed on disk");
      }
      return {};
    }
    s.savedVersion = s.editVersion;
    s.changedOutsideHistory = 0;
  }
  Play_ClearOutput(s);
  s.playMemory.scene = std::string(scene);
  return buildPlayer(s, true);
}

void Play_Pause(State& s) {
  if (s.playState != PlayState::Playing) return;
  if (s.live.connected && Live_Send(s, "pause")) {
    s.live.paused = true;
    s.live.pausePending = true;
    s.live.pauseSentAt = Play_Now();
  } else if (s.play.output != OutputMode::Game || !Child_Signal(s.play.process, SIGSTOP)) {
    return;
  }
  s.playState = PlayState::Paused;
  logLine(s, LogLevel::Info, "Paused");
}

void Play_Stop(State& s) {
  if (!s.play.process.valid()) return;
  OutputMode mode = s.play.output;
  Child_Kill(s.play.process);
  Play_DrainOutput(s, true);
  std::string building = s.play.building;
  Play_EndSession(s);
  if (!building.empty()) std::remove(building.c_str());
  if (mode == OutputMode::Game) {
    logLine(s, LogLevel::Info, "Stopped");
  } else {
    logLine(s, LogLevel::Info, "Build cancelled");
    if (s.scriptCatalog.status == ScriptCatalogStatus::Building) s.scriptCatalog.status = ScriptCatalogStatus::Unknown;
  }
}

void Play_EndSession(State& s) {
  Play_ReloadAbort(s);
  Child_Close(s.play.process);
  s.live.connected = false;
  s.play = PlaySession{};
  s.playState = PlayState::Stopped;
}

Command Play_StartGame(State& s, const std::string& restore) {
  std::string project = absoluteProject(s);
  PlayerTarget t = Play_Target(s);
  std::vector<std::string> argv = {t.binary, project, "--dev", "--live"};
  std::string_view device = s.settings.audio_device.view();
  if (!device.empty()) {
    argv.push_back("--audio-device");
    argv.emplace_back(device);
  }
  const std::string& scene = s.playMemory.scene;
  if (!restore.empty()) {
    argv.push_back("--restore");
    argv.push_back(restore);
  } else if (!scene.empty()) {
    argv.push_back("--scene");
    argv.push_back(scene);
  }
  if (restore.empty())
    logLine(
        s, LogLevel::Info,
        scene.empty() ? fmt::format("Playing {}", project) : fmt::format("Playing {} from scene {}", project, scene));
  Live_Reset(s.live);
  if (!startChild(s, argv, project, true)) return {};
  s.play.output = OutputMode::Game;
  s.play.binary = t.binary;
  Live_Send(s, "watch");
  s.play.reload.countdown = 5;
  if (hasScripts(s)) {
    std::vector<SourceFile> files = Play_ScanScripts(s);
    s.play.reload.builtFrom = Player_Newest(files);
    s.play.reload.builtFiles = Player_SourceLines(files);
  }
  s.playState = PlayState::Playing;
  s.layout.bottomTab = BottomTab::Console;
  return tick();
}

Command Play_OnTick(State& s) {
  if (s.play.output == OutputMode::None) return {};
  Play_DrainOutput(s, false);
  if (s.play.output == OutputMode::Game)
    if (Command c = Play_ReloadTick(s); c.kind != orvel::Command_Kind::None) return c;
  ChildWait w = Child_Wait(s.play.process, false);
  if (!w.exited && !w.failed) return tick();
  Play_DrainOutput(s, true);
  OutputMode mode = s.play.output;
  bool playAfter = s.play.playAfter;
  PlayWaiting waiting{s.play.playWhenBuilt, std::move(s.play.playWhenBuiltScene)};
  std::string description = std::move(s.play.description);
  std::string building = s.play.building, binary = s.play.binary, record = std::move(s.play.record);
  Play_EndSession(s);
  return childEnded(s, mode, playAfter, waiting, description, building, binary, record, w);
}

Command Play_BuildScripts(State& s) {
  if (s.play.output == OutputMode::Build || s.play.output == OutputMode::Describe) {
    // The build that runs (Play's, or the one after a script was made) is
    // this one: there is no game to stop.
    logLine(s, LogLevel::Warning, "The scripts are being built already: wait for this build to finish");
    return {};
  }
  if (s.play.output != OutputMode::None) {
    logLine(s, LogLevel::Warning, "Stop the game first: it's using the player");
    return {};
  }
  if (exporting(s)) {
    logLine(s, LogLevel::Warning, kExportRunning);
    return {};
  }
  // A build the trust holds back leaves the one after opening to do, once
  // the project is trusted.
  if (hasScripts(s)) {
    Play_ClearOutput(s);
    return buildPlayer(s, false);
  }
  s.playMemory.scriptsBuilt = true;
  logLine(s, LogLevel::Info, "This project has no scripts yet (no .odin files in scripts/)");
  s.scriptCatalog.status = ScriptCatalogStatus::Unknown;
  return {};
}

void Play_ProjectOpened(State& s) { s.playMemory.scriptsBuilt = false; }

bool Play_ScriptsBuilt(const State& s) { return s.playMemory.scriptsBuilt; }

bool Play_AutoBuildDue(const State& s) {
  return !s.playMemory.scriptsBuilt && !s.scriptFiles.empty() && s.playState == PlayState::Stopped &&
         s.play.output == OutputMode::None && !exporting(s) && !s.trust.waiting;
}

Command Play_AutoBuild(State& s) {
  // During an export the request waits: the frame asks again once it ended.
  if (s.playMemory.scriptsBuilt || exporting(s)) return {};
  // An untrusted project's scripts wait, the question open, until it is
  // answered with trust (the frame asks again then).
  TrustCheck check;
  if (!ProjectTrust_Allows(s, TrustFor::Open, {}, &check) && check.verdict == TrustVerdict::Untrusted) return {};
  s.playMemory.scriptsBuilt = true;
  if (check.verdict == TrustVerdict::Refused) {
    s.scriptCatalog.status = ScriptCatalogStatus::Failed;
    return {};
  }
  // Scripts a link takes outside the project are never built; opening the
  // project has said so, and Play says it again when asked.
  if (!Project_ScriptsOutsideReason(s.project.folder).empty()) return {};
  // The build after opening writes nothing into the project folder: a
  // generated scripts/assets.odin that is missing or out of date (a clone
  // that leaves it out) stays so, and the build takes the scripts as they
  // are; the user's Build or Play writes it first.
  if (!Scripts_AssetsFileCurrent(s.project))
    logLine(s, LogLevel::Info,
            "Scripts: built on opening without writing scripts/assets.odin (missing or out of date); Build Scripts "
            "or Play writes it first");
  s.playMemory.openingBuild = true;
  Command c = Play_BuildScripts(s);
  s.playMemory.openingBuild = false;
  return c;
}

bool Play_TakeDescription(State& s, std::string_view text, int exitCode) {
  ScriptCatalogParse parsed = ScriptCatalog_ParseAll(text);
  if (!parsed.found || exitCode != 0) {
    buildFailed(s);
    logLine(s, LogLevel::Error, fmt::format("Couldn't read the project's scripts (exit code {})", exitCode));
    return false;
  }
  auto count = [&](const char* what, const std::vector<ScriptDesc>& list, bool always) {
    if (!always && list.empty()) return;
    Play_OutputLine(s, LogLevel::Info,
                    fmt::format("{} {}{}: {}", list.size(), what, list.size() == 1 ? "" : "s", scriptNames(list)));
  };
  count("script", parsed.scripts, true);
  count("data type", parsed.data, false);
  count("node type", parsed.nodeTypes, false);
  ScriptCatalog_Store(s.scriptCatalog, std::move(parsed));
  return true;
}

}  // namespace ambervane_editor
