// The play session: Play saves the project, builds the player (or takes the
// prebuilt one), lets a player of a project with scripts describe them, and
// runs the game as a child that talks over the live channel; Pause, Resume,
// Stop, the tick that drives it all every 0.1 s, and hot reload inside it.
#pragma once

#include <string>
#include <string_view>

#include "editor/build_run/output_level.h"
#include "editor/build_run/player_build.h"
#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// Play (empty scene) and Play Scene (the scene's name). Resumes a paused
// game; does nothing while playing or while Play's own build runs, and
// refuses to build while an export runs. During a scripts build it did not
// start, Play waits: the tick sends it again once that build ended well.
Command Play_Start(State& s, std::string_view scene);
// Pauses a playing game (over the live channel, else SIGSTOP).
void Play_Pause(State& s);
// Ends the play child and, with it, every process of its group and the
// hot-reload child. Nothing happens without a child.
void Play_Stop(State& s);
Command Play_OnTick(State& s);
// Starts the game with the player built last; with a restore path it starts
// from that snapshot instead of a scene.
Command Play_StartGame(State& s, const std::string& restore);
// Closes the session's pipes and forgets it; the state becomes Stopped.
void Play_EndSession(State& s);
// The Build Scripts action: builds the player of a project with scripts and
// reads its description, without playing. Like Play, it is refused while an
// export runs.
Command Play_BuildScripts(State& s);
// The first build of a project's scripts, asked for by the frame while the
// project has scripts, no build has been asked for since it opened, no game
// is built or running and no export runs; a second request does nothing.
bool Play_AutoBuildDue(const State& s);
Command Play_AutoBuild(State& s);
// Another project opened: its scripts are built once more.
void Play_ProjectOpened(State& s);
// Whether a build of the open project's scripts was asked for.
bool Play_ScriptsBuilt(const State& s);

// The bounded drain of the play child's output, `final` after it ended.
void Play_DrainOutput(State& s, bool final);
// Dispatches one line of the play child by what the child is; `cut` tells
// that the line was longer than the drain takes and holds only its start.
void Play_EmitLine(State& s, std::string_view line, bool cut = false);
// Appends to the Output list.
void Play_OutputLine(State& s, LogLevel level, std::string text);
void Play_ClearOutput(State& s);

// Reads the player's description into the script catalog; false (with the
// console's Error) when it is missing, unreadable or the exit code is not 0.
bool Play_TakeDescription(State& s, std::string_view text, int exitCode);

// The raw monotonic clock in nanoseconds (a seam for tests).
int64_t Play_Now();
void Play_SetClockForTesting(int64_t (*now)());

// Hot reload, run by the tick while the game plays (play_reload.cpp).
Command Play_ReloadTick(State& s);
void Play_ReloadAbort(State& s);
std::string Play_ReloadBinary(const State& s);
std::string Play_ReloadSnapshotPath(const State& s);
// Gives the keyboard back to the editor window that had it when a hot
// reload restarted the game (a new window takes it on a display that gives
// each shown window the focus); nothing when there is none to give back.
void Play_KeyboardBack(State& s);
// The project's script files with their sizes and times.
std::vector<SourceFile> Play_ScanScripts(const State& s);

// The player target of the open project (folders made, main.odin written).
PlayerTarget Play_Target(State& s);

}  // namespace ambervane_editor
