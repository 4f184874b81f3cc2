// Hot reload: while the game plays, changed scripts rebuild the player in a
// second child, the new player describes the scripts, the game saves its
// state to a snapshot, and the new player starts from it. Any failure on the
// way leaves the old game running.
#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <signal.h>

#include <filesystem>
#include <utility>

#include "base/text_lines.h"
#include "editor/build_run/toolchain.h"
#include "editor/play/update/live_edit.h"
#include "editor/play/update/play_session.h"
#include "editor/project/assets_file.h"
#include "editor/project/project_paths.h"
#include "editor/project/script_files.h"
#include "editor/store/console_log.h"
#include "editor/store/project_trust.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

constexpr int64_t kSnapshotWaitNs = 3'000'000'000;

void done(HotReload& r) {
  r.text.clear();
  r.phase = ReloadPhase::Idle;
  r.countdown = 5;
}

bool reloadStart(State& s, const std::vector<std::string>& argv) {
  HotReload& r = s.play.reload;
  ChildStart c = Child_Start(r.process, argv, "", false);
  if (!c.ok) {
    logLine(s, LogLevel::Error, fmt::format("Hot reload: couldn't start {}: {}", argv[0], c.error));
    s.playerBuildFailed = true;
  }
  return c.ok;
}

void reloadLine(State& s, std::string_view line) {
  HotReload& r = s.play.reload;
  if (r.phase == ReloadPhase::Describing) {
    if (r.text.size() + line.size() < (size_t(16) << 20)) {
      r.text.append(line);
      r.text += '\n';
    }
    return;
  }
  ParsedLogLine p = parseLogLine(ambervane::Line_DropCR(line, true));
  Play_OutputLine(s, p.level, Output_ShownText(p.text));
}

void reloadDrain(State& s, bool final) {
  DrainLimits limits;
  limits.maxLine = kMaxChildLine;  // the new player's description is one line, as long as it needs
  if (final) limits.maxBytes = size_t(64) << 20;
  Child_Drain(s.play.reload.process.output, s.play.reload.pending, final, limits,
              [&](std::string_view l) { reloadLine(s, l); });
}

void reloadBuild(State& s, int64_t newest, std::string files) {
  HotReload& r = s.play.reload;
  if (std::string why = Project_ScriptsOutsideReason(s.project.folder); !why.empty()) {
    // As without a compiler: said once for this change, not tried again.
    logLine(s, LogLevel::Error, "Hot reload: the game goes on with the old code: " + why);
    r.builtFrom = newest;
    r.builtFiles = std::move(files);
    return;
  }
  // Changed sources are new code: built only once the user trusts them. The
  // change stays unseen meanwhile, so the reload follows the trust.
  if (!ProjectTrust_Allows(s, TrustFor::Hot_Reload)) return;
  std::string odin = Toolchain_Odin(s.playSettings.odinPath.empty() ? s.settings.odin_path.view()
                                                                    : std::string_view(s.playSettings.odinPath));
  if (odin.empty()) {
    logLine(s, LogLevel::Error, "Hot reload: no Odin compiler (Settings > Toolchain)");
    r.builtFrom = newest;
    r.builtFiles = std::move(files);
    return;
  }
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
  PlayerTarget t = Play_Target(s);
  if (!t.problem.empty()) {
    logLine(s, LogLevel::Error, "Hot reload: can't build the game: " + t.problem);
    r.builtFrom = newest;
    r.builtFiles = std::move(files);
    return;
  }
  std::vector<std::string> argv =
      Player_BuildCommand(odin, Toolchain_EngineDir().path, t, Play_ReloadBinary(s), s.settings.optimized_play);
  std::string line;
  for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
  Play_OutputLine(s, LogLevel::Info, "Hot reload: $ " + line);
  logLine(s, LogLevel::Info, "Hot reload: scripts changed, building the game again...");
  r.builtFrom = r.reloadSource = newest;
  r.builtFiles = r.reloadFiles = std::move(files);
  r.reloadRecord = Player_SourceRecord(t);
  s.playerBuildFailed = false;
  if (reloadStart(s, argv)) r.phase = ReloadPhase::Building;
}

// The reload child ended: the next phase, or back to Idle.
void childEnded(State& s, const ChildWait& w) {
  HotReload& r = s.play.reload;
  reloadDrain(s, true);
  Child_Close(r.process);
  if (w.failed || w.code != 0) {
    // An export that waited for this build leaves its lines in the Output
    // tab, where the message below sends the user.
    s.playerBuildFailed = true;
    if (r.phase == ReloadPhase::Building)
      logLine(s, LogLevel::Error,
              "Hot reload: the scripts don't build (see the Output tab); the game goes on with the old code");
    else
      logLine(s, LogLevel::Error,
              fmt::format("Hot reload: the new player couldn't describe its scripts (exit code {}); the game goes on",
                          w.code));
    done(r);
    return;
  }
  if (r.phase == ReloadPhase::Building) {
    Play_OutputLine(s, LogLevel::Info, "Hot reload: built");
    if (reloadStart(s, {Play_ReloadBinary(s), "--describe-scripts"}))
      r.phase = ReloadPhase::Describing;
    else
      done(r);
    return;
  }
  std::string text = std::move(r.text);
  r.text.clear();
  if (!Play_TakeDescription(s, text, 0)) {
    done(r);
    return;
  }
  r.snapshotAnswered = r.snapshotOk = false;
  r.snapshotAskedAt = Play_Now();
  r.phase = ReloadPhase::Snapshot;
  if (!Live_Send(s, "snapshot " + Play_ReloadSnapshotPath(s))) r.snapshotAnswered = true;
}

Command restart(State& s) {
  HotReload& r = s.play.reload;
  int64_t source = r.reloadSource;
  std::string files = std::move(r.reloadFiles), record = std::move(r.reloadRecord);
  std::string restore, message = "Hot reload: restarting the game";
  if (r.snapshotOk) {
    restore = Play_ReloadSnapshotPath(s);  // read before the session (and its binary path) ends
    if (!restore.empty()) message = "Hot reload: restarting the game where it was";
  } else {
    logLine(s, LogLevel::Warning, "Hot reload: the game didn't save its state; it starts over");
  }
  std::string binary = s.play.binary, reloadBinary = Play_ReloadBinary(s);
  // The user was most likely writing the change in the editor: the
  // keyboard stays there, though the new game's window takes it on showing.
  SDL_Window* keyboard = SDL_GetKeyboardFocus();
  const uint32_t keyboardWindow = keyboard ? SDL_GetWindowID(keyboard) : 0;
  Child_Kill(s.play.process);
  Play_DrainOutput(s, true);
  Play_EndSession(s);
  std::error_code ec;
  Player_ForgetRecord(binary);
  std::filesystem::rename(reloadBinary, binary, ec);
  if (ec) {
    logLine(s, LogLevel::Error, "Hot reload: couldn't replace the player: " + ec.message());
    return {};
  }
  Player_WriteRecord(binary, record);
  logLine(s, LogLevel::Info, message);
  Command c = Play_StartGame(s, restore);
  if (s.play.output == OutputMode::Game) {
    s.play.reload.keyboardWindow = keyboardWindow;
    s.play.reload.builtFrom = source;
    s.play.reload.builtFiles = std::move(files);
  }
  return c;
}

}  // namespace

void Play_KeyboardBack(State& s) {
  uint32_t id = std::exchange(s.play.reload.keyboardWindow, 0);
  if (SDL_Window* w = id ? SDL_GetWindowFromID(id) : nullptr) SDL_SetWindowInputFocus(w);
}

std::string Play_ReloadBinary(const State& s) { return s.play.binary + "-reload"; }

std::string Play_ReloadSnapshotPath(const State& s) {
  std::string dir = std::filesystem::path(s.play.binary).parent_path().string();
  return ambervane::JoinPath(dir.empty() ? "." : dir, "snapshot.json");
}

std::vector<SourceFile> Play_ScanScripts(const State& s) {
  return Player_ScanSources(ambervane::JoinPath(s.project.folder, "scripts"));
}

Command Play_ReloadTick(State& s) {
  HotReload& r = s.play.reload;
  switch (r.phase) {
    case ReloadPhase::Idle: {
      // The rebuild's lines would land among an export's: it waits for it.
      if (!s.settings.hot_reload || !s.exporting.jobs.empty()) return {};
      if (--r.countdown > 0) return {};
      r.countdown = 5;
      if (!Project_HasScripts(s.project)) return {};
      // A deleted script, or one put there with an older date, makes
      // nothing newer: the list of files tells.
      std::vector<SourceFile> files = Play_ScanScripts(s);
      int64_t newest = Player_Newest(files);
      std::string lines = Player_SourceLines(files);
      if (newest > r.builtFrom || lines != r.builtFiles) reloadBuild(s, newest, std::move(lines));
      return {};
    }
    case ReloadPhase::Building:
    case ReloadPhase::Describing: {
      reloadDrain(s, false);
      ChildWait w = Child_Wait(r.process, false);
      if (w.exited || w.failed) childEnded(s, w);
      return {};
    }
    case ReloadPhase::Snapshot:
      if (!r.snapshotAnswered && Play_Now() - r.snapshotAskedAt < kSnapshotWaitNs) return {};
      return restart(s);
  }
  return {};
}

void Play_ReloadAbort(State& s) {
  HotReload& r = s.play.reload;
  if ((r.phase == ReloadPhase::Building || r.phase == ReloadPhase::Describing) && r.process.valid())
    Child_Kill(r.process);
  Child_Close(r.process);
  r = HotReload{};
}

}  // namespace ambervane_editor
