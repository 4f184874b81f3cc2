// Project sessions: the requests, the unsaved-changes prompt's answer and
// switching projects.
#include "editor/core/session.h"

#include <filesystem>

#include "editor/archive/archive_update.h"
#include "editor/archive/project_archive.h"
#include "editor/core/console_log.h"
#include "editor/core/history.h"
#include "editor/core/recent_projects.h"
#include "editor/core/tool_handlers.h"
#include "editor/project/project_load.h"
#include "orvel/services/file_commands.h"

namespace ambervane_editor {

namespace {

Msg openProjectChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(Open_Project_Chosen{std::move(r.path), r.cancelled, std::move(r.paths)});
}

// Takes over a project that has already loaded and resets what belonged to the old one: code tabs,
// history, versions, selection, viewport and pending paths. New state that refers to the open
// project needs a reset here too.
void switchProject(State& s, Project&& loaded) {
  // The folder is read here, before the project is moved into the state below.
  Recent_Add(s.recentProjects, loaded.folder);
  // A running game and the audio preview are not part of the editor core
  // yet; the play state is reset here.
  s.playState = PlayState::Stopped;
  s.codeTabs.clear();
  s.activeCodeTab = 0;
  Project_Destroy(s.project);
  s.project = std::move(loaded);
  History_Destroy(s);
  // Both versions restart at the same number and the outside-history mark is dropped, so the
  // project just opened begins with no edits counted against it.
  s.editVersion = 0;
  s.savedVersion = 0;
  s.changedOutsideHistory = false;
  // Scene 0 stays current when no scene has the start scene's name; with duplicate names the last
  // match wins.
  s.currentScene = 0;
  for (size_t i = 0; i < s.project.scenes.size(); ++i)
    if (s.project.scenes[i].name == s.project.startScene) s.currentScene = int64_t(i);
  s.primaryNode = -1;
  s.selection.clear();
  s.selectionTouched = false;
  s.viewport = ViewportState{};
  s.rename = RenameState{};
  s.recentPending.clear();
  s.unpackedPending.clear();
}

void openRecent(State& s) {
  // The path is taken into a local because a successful open clears recentPending in
  // switchProject, while Session_OpenProject still uses its folder argument for the console line
  // afterwards.
  std::string path = std::move(s.recentPending);
  s.recentPending.clear();
  std::error_code ec;
  // The error code overload doesn't throw, so a folder that can't be examined counts as having no
  // project. If project.xml exists but fails to load, the entry stays on the list.
  if (!path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path) / "project.xml", ec)) {
    Session_OpenProject(s, path);
    return;
  }
  logLine(s, LogLevel::Error, "Open recent: " + path + " has no project any more; it's off the list");
  // The entry is removed as it was given and again in its absolute, normalised form, so either
  // spelling goes from the list.
  removeFolder(s.recentProjects, path);
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  if (!ec) removeFolder(s.recentProjects, abs.lexically_normal().string());
  Recent_Save(s.recentProjects);
}

// Carries out an action once unsaved changes are no longer in the way. Dialogs only start here;
// the chosen folder comes back later as Open_Project_Chosen and is opened without a second prompt.
Command runPending(State& s, SessionAction a) {
  switch (a) {
    case SessionAction::None: return {};
    case SessionAction::Quit: return orvel::cmd_quit<Msg>();
    case SessionAction::New_Project:
      logLine(s, LogLevel::Warning, "The New Project dialog is not built yet");
      return {};
    case SessionAction::Open_Project:
      return orvel::cmd_open_folder_dialog<Msg>(openProjectChosen, ProjectArchive_FolderHolding(s.project.folder));
    case SessionAction::Open_Archive: return ProjectArchive_Open(s);
    case SessionAction::Open_Recent: openRecent(s); return {};
    case SessionAction::Open_Unpacked: {
      std::string folder = std::move(s.unpackedPending);
      s.unpackedPending.clear();
      if (!folder.empty()) Session_OpenProject(s, folder);
      return {};
    }
  }
  return {};
}

// An answer that arrives with no prompt open is ignored. The pending action is copied out and
// reset before it runs, so the prompt can't run it twice.
Command onConfirm(State& s, ConfirmChoice choice) {
  if (!s.confirmOpen) return {};
  SessionAction a = s.sessionPending;
  s.confirmOpen = false;
  s.sessionPending = SessionAction::None;
  switch (choice) {
    case ConfirmChoice::Save:
      // A failed save ends like Cancel: the action is dropped, the pending paths are cleared and
      // the project stays open.
      if (!Session_Save(s)) break;
      return runPending(s, a);
    case ConfirmChoice::Discard: return runPending(s, a);
    case ConfirmChoice::Cancel: break;
  }
  s.recentPending.clear();
  s.unpackedPending.clear();
  return {};
}

}  // namespace

Command Session_Request(State& s, SessionAction a) {
  // Until the main view draws the prompt, closing the window a second time
  // is the way to leave without saving; the console line says so.
  const bool quitAgain = a == SessionAction::Quit && s.confirmOpen && s.sessionPending == SessionAction::Quit;
  // With unsaved changes, the first Quit opens the prompt and a second one goes through. If
  // Open_Project is requested in between, it replaces the pending Quit, so the next Quit prompts
  // again.
  if (State_Modified(s) && !quitAgain) {
    s.confirmOpen = true;
    s.sessionPending = a;
    if (a == SessionAction::Quit)
      logLine(s, LogLevel::Warning,
              "The project has unsaved changes: save them first, or quit again to leave without saving");
    return {};
  }
  s.confirmOpen = false;
  s.sessionPending = SessionAction::None;
  return runPending(s, a);
}

void Session_OpenProject(State& s, const std::string& folder) {
  ProjectLoadResult r = Project_Load(folder);
  // The current project is untouched until the new one has loaded, so a failure leaves the session
  // as it was.
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Open project: " + r.error);
    return;
  }
  switchProject(s, std::move(r.project));
  logLine(s, LogLevel::Info, "Opened '" + s.project.name + "' from " + folder);
  for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, w);
}

Command Session_OpenUnpacked(State& s, const std::string& folder) {
  // The folder waits in the state because the prompt may delay the opening; runPending collects
  // it, and a cancelled prompt clears it.
  s.unpackedPending = folder;
  return Session_Request(s, SessionAction::Open_Unpacked);
}

bool Session_Update(State& s, const Msg& m, Command& cmd) {
  if (const auto* x = Msg_Get<Confirm_Chosen>(m)) {
    cmd = onConfirm(s, x->value);
  } else if (const auto* x = Msg_Get<Open_Project_Chosen>(m)) {
    if (!x->cancelled && !x->path.empty()) Session_OpenProject(s, x->path);
  } else if (const auto* x = Msg_Get<Recent_Project_Chosen>(m)) {
    // An index outside the list is dropped but still counts as handled, hence true.
    if (x->value < 0 || x->value >= int64_t(s.recentProjects.paths.size())) return true;
    // The path is kept rather than the index, so a change to the list while the prompt is open
    // can't redirect the choice.
    s.recentPending = s.recentProjects.paths[size_t(x->value)];
    cmd = Session_Request(s, SessionAction::Open_Recent);
  } else if (Msg_Get<Recent_Projects_Cleared>(m)) {
    s.recentProjects.paths.clear();
    Recent_Save(s.recentProjects);
  } else {
    return Tool_NotBuilt(s, m, "The New Project dialog");
  }
  return true;
}

}  // namespace ambervane_editor
