// Project sessions: quitting, starting a new project, opening a project
// folder, an archive or a recent project, saving a copy (Save As). Each request waits behind the
// unsaved-changes prompt while the project has unsaved changes; a project
// that is opened replaces the current one through one procedure, which
// resets everything that belonged to the old project. The prompt is drawn
// by the main view; its answer arrives as Confirm_Chosen. The handler
// Session_Update is declared with the other tool handlers.
#pragma once

#include <string>
#include <string_view>

#include "editor/store/update.h"

namespace ambervane_editor {

// Runs the request at once when nothing is unsaved and returns its command;
// otherwise opens the prompt with the request pending (a request already
// pending is replaced) and returns no command.
Command Session_Request(State& s, SessionAction a);

// Loads the folder and switches to it, or writes why not (the open project
// stays); true when it switched.
bool Session_OpenProject(State& s, const std::string& folder);

// Reads the open project's folder again after its files changed under it
// (a git switch, merge, pull or resolved conflict), keeping the session:
// code tabs on files still there, the viewport's zoom, the scene shown and
// the scripts' description; false (the project stays as shown) when it no
// longer loads.
bool Session_ReloadProject(State& s);

// Save As: opens the New Project dialog in its Save As mode, without the
// unsaved-changes prompt (the unsaved changes go into the copy): the name is
// the project folder's last element and " Copy", the location the folder
// that holds it.
void Session_OpenSaveAs(State& s);

// Rewrites the generated script files (scripts/assets.odin, scripts/ols.json)
// and lists the project's script files again; problems go to the console.
void Scripts_Refresh(State& s);
// Lists the project's script files again and says what opening needs said
// (its own ols.json, the trust question), writing nothing: opening a
// project leaves its folder as it was.
void Scripts_List(State& s);

// The scripts folder is watched on a worker thread for files added, deleted
// or renamed outside the editor (a file manager, a git checkout): the worker
// looks at the folder's stamp (one stat) ten times a second and ends when it
// changed, after a few seconds, or when the editor quits, asking for a frame
// (Frame_Requested). The update then lists the folder again only when its
// stamp differs from the one the list was taken at, and starts the next
// watch. Nothing is read while nothing changed, and an idle editor draws a
// frame only at the end of each watch.
// Whether no watch runs or the running one ended: the next Frame_Requested
// goes to Scripts_Watched.
bool Scripts_WatchWaiting();
Command Scripts_Watched(State& s);
// Ends the running watch at once (before quitting).
void Scripts_WatchStop();

// A project folder was chosen in the folder dialog, or an archive unpacked
// into it: opens it, asking first when the open project has unsaved changes
// (edits made while the dialog was open or the archive unpacked included).
// `chosenFor` names the request whose dialog chose it (Open_Project or
// Open_Archive; None for none): when the prompt before that request was
// answered "Don't Save" and nothing changed since, it opens without asking
// again.
Command Session_RequestOpenFolder(State& s, const std::string& folder, SessionAction chosenFor = SessionAction::None);

// Saves the project; false (with the reason on the console) when it failed.
bool Session_Save(State& s);
// What follows a save the user asked for: the shaders compiled, and sharp
// fonts' atlases made where missing or older than the font.
Command Session_AfterSave(State& s);

// Play, from the named scene (empty: the project's start scene), or resumes
// a paused game. A game that starts is built from the files on disk: the
// unsaved code tabs are saved first (a tab that can't be saved stops it,
// with the reason on the console), then the shaders and the sharp fonts'
// atlases are made, and the play session saves the project and builds.
Command Session_Play(State& s, std::string_view scene);
// Play pressed again for the scene (empty: plain Play): for a Play that
// waited (for a build, for the user's trust).
Command Session_PlayAgain(const State& s, std::string_view scene);

}  // namespace ambervane_editor
