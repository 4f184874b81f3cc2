// Project sessions: the requests, the unsaved-changes prompt's answer and
// switching projects.
#include "editor/session/session.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "editor/assets/font_msdf.h"
#include "editor/session/archive_update.h"
#include "editor/archive/project_archive.h"
#include "editor/build_run/toolchain.h"
#include "editor/store/open_scripts.h"
#include "editor/store/project_trust.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/export_cancel.h"
#include "editor/session/history.h"
#include "editor/settings/recent_projects.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "editor/project/assets_file.h"
#include "editor/project/ols_config.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/session/save_as.h"
#include "editor/viewport/component_thumbnail.h"
#include "editor/project/script_files.h"
#include "engine/core/join_path.h"
#include "orvel/services/file_commands.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

Msg openProjectChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(Open_Project_Chosen{std::move(r.path), r.cancelled, std::move(r.paths)});
}

Msg locationChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(New_Project_Location_Chosen{std::move(r.path), r.cancelled, std::move(r.paths)});
}

// The folder that holds `folder`, as written ("." when there is none).
std::string holdingFolder(const std::string& folder) {
  std::filesystem::path p = std::filesystem::path(folder).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  std::string up = p.parent_path().string();
  return up.empty() ? "." : up;
}

void openNewProjectDialog(State& s) {
  s.session.newProject = NewProjectDialog{};
  s.session.newProject.open = true;
  s.session.newProject.name = "NewGame";
  s.session.newProject.location = holdingFolder(s.project.folder);
}

// What a reload of the same folder keeps (after a git switch, merge or
// pull changed its files): the code tabs on files that are still there, the
// viewport's zoom and pan, the scene shown when it still exists, and the
// scripts' description until the next build replaces it.
struct KeptSession {
  bool same = false;
  std::string scene;
  ViewportState viewport;
  ScriptCatalog catalog;
};

void switchProject(State& s, Project&& loaded, bool sameFolder = false) {
  KeptSession kept;
  kept.same = sameFolder;
  if (sameFolder) {
    if (s.currentScene >= 0 && s.currentScene < int64_t(s.project.scenes.size()))
      kept.scene = s.project.scenes[size_t(s.currentScene)].name;
    kept.viewport = s.viewport;
    kept.viewport.drag = ViewportDrag{};
    kept.catalog = std::move(s.scriptCatalog);
  }
  // The export of the project being left stops with it; its atlases being
  // packed are written first.
  Export_Cancel(s);
  Tool_FinishWrites(s);
  Recent_Add(s.recentProjects, loaded.folder);
  // The running game (or build) belongs to the old project: it ends first.
  Tool_StopGame(s);
  s.playState = PlayState::Stopped;
  // Scripts whose files a reload of the same folder took away close; the
  // others stay.
  Scripts_ProjectLeft(s, sameFolder);
  Project_Destroy(s.project);
  s.project = std::move(loaded);
  History_Destroy(s);
  s.editVersion = 0;
  s.savedVersion = 0;
  s.changedOutsideHistory = 0;
  s.currentScene = 0;
  for (size_t i = 0; i < s.project.scenes.size(); ++i)
    if (s.project.scenes[i].name == s.project.startScene) s.currentScene = int64_t(i);
  if (kept.same)
    for (size_t i = 0; i < s.project.scenes.size(); ++i)
      if (s.project.scenes[i].name == kept.scene) s.currentScene = int64_t(i);
  s.primaryNode = -1;
  s.selection.clear();
  s.selectionTouched = false;
  s.viewport = kept.same ? kept.viewport : ViewportState{};
  s.rename = RenameState{};
  s.session.recentPending.clear();
  s.session.folderPending.clear();
  s.session.demoInstead = false;
  // The same folder read again keeps its scripts' catalog (a build that
  // failed then is not tried again by itself).
  s.scriptCatalog = kept.same ? std::move(kept.catalog) : ScriptCatalog{};
  // The old project's question and what waited for it go with it.
  s.trust = ProjectTrustAsk{};
  // The thumbnail's game holds what it read of the old project's files: the
  // new project's pictures are drawn by a new one.
  ComponentThumbnail_Release();
  Scripts_List(s);
  Tool_ProjectOpened(s);
}

void openRecent(State& s) {
  std::string path = std::move(s.session.recentPending);
  s.session.recentPending.clear();
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path) / "project.xml", ec)) {
    Session_OpenProject(s, path);
    return;
  }
  logLine(s, LogLevel::Error, "Open recent: " + path + " has no project any more; it's off the list");
  removeFolder(s.recentProjects, path);
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  if (!ec) removeFolder(s.recentProjects, abs.lexically_normal().string());
  Recent_Save(s.recentProjects);
}

Command runPending(State& s, SessionAction a) {
  switch (a) {
    case SessionAction::None: return {};
    case SessionAction::Quit:
      Scripts_WatchStop();
      Tool_StopGame(s);
      Export_Cancel(s);
      Tool_FinishWrites(s);
      return orvel::cmd_quit<Msg>();
    case SessionAction::New_Project: openNewProjectDialog(s); return {};
    case SessionAction::Open_Project:
      return orvel::cmd_open_folder_dialog<Msg>(openProjectChosen, ProjectArchive_FolderHolding(s.project.folder));
    case SessionAction::Open_Archive: return ProjectArchive_Open(s);
    case SessionAction::Open_Recent: openRecent(s); return {};
    case SessionAction::Open_Folder: {
      std::string folder = std::move(s.session.folderPending);
      s.session.folderPending.clear();
      if (!folder.empty()) Session_OpenProject(s, folder);
      return {};
    }
    case SessionAction::Export: {
      // The export had saved its code tabs, compiled its shaders and begun
      // its atlases before its save stopped: with the save done it goes on.
      ExportTargetSet targets = s.session.exportPending;
      s.session.exportPending = 0;
      if (!s.exporting.jobs.empty()) {
        logLine(s, LogLevel::Warning, "An export is already running");
        return {};
      }
      return Tool_ExportGame(s, targets);
    }
    case SessionAction::Play: {
      std::string scene = std::move(s.session.playPending);
      s.session.playPending.clear();
      return Tool_PlayGame(s, scene);
    }
  }
  return {};
}

Command onConfirm(State& s, ConfirmChoice choice) {
  if (!s.session.confirmOpen) return {};
  SessionAction a = s.session.pending;
  s.session.confirmOpen = false;
  s.session.pending = SessionAction::None;
  switch (choice) {
    case ConfirmChoice::Save:
      if (Session_Save(s)) return runPending(s, a);
      // Files changed on disk: the request waits behind their prompt.
      if (!s.session.diskChanged.empty()) {
        s.session.diskPending = a;
        return {};
      }
      break;
    case ConfirmChoice::Discard:
      // The folder or archive its dialog chooses opens on this answer.
      if (a == SessionAction::Open_Project || a == SessionAction::Open_Archive) {
        s.session.discardedFor = a;
        s.session.discarded = State_ChangeMark(s);
      }
      return runPending(s, a);
    case ConfirmChoice::Cancel: break;
  }
  s.session.recentPending.clear();
  s.session.folderPending.clear();
  return {};
}

// The save stopped for files another program changed on disk: one console
// line names them and their prompt opens, with no request waiting yet.
void askAboutChanged(State& s, std::vector<std::string> changed) {
  logLine(s, LogLevel::Error, "Save failed: " + DiskChanged_Problem(changed));
  s.session.diskChanged = std::move(changed);
  s.session.diskPending = SessionAction::None;
}

// Saves the project and the script tabs. Unless `overwrite`, a file changed
// on disk since the editor last read or wrote it stops the save before
// anything is written (the script tabs included) and is asked about.
bool saveSession(State& s, bool overwrite) {
  if (s.session.demoInstead) {
    logLine(s, LogLevel::Info,
            "The demo project shown in place of one that couldn't be opened isn't saved over: choose where to save a "
            "copy");
    Session_OpenSaveAs(s);
    return false;
  }
  SaveOptions options;
  options.editVersion = s.editVersion;
  if (!overwrite)
    if (std::vector<std::string> changed = Project_ChangedOnDisk(s.project, options); !changed.empty()) {
      askAboutChanged(s, std::move(changed));
      return false;
    }
  // Scripts first: a script that can't be written stops the save.
  if (!Scripts_SaveAll(s)) return false;
  std::vector<std::string> notes;
  options.notes = &notes;
  // The files were looked at just above (or are to be written over).
  options.overwriteChanged = true;
  std::string problem = Project_Save(s.project, options);
  for (const std::string& n : notes) logLine(s, LogLevel::Warning, n);
  if (!problem.empty()) {
    logLine(s, LogLevel::Error, "Save failed: " + problem);
    return false;
  }
  s.savedVersion = s.editVersion;
  s.changedOutsideHistory = 0;
  Tool_ProjectSaved(s);
  logLine(s, LogLevel::Info, "Saved to " + s.project.folder);
  return true;
}

// The answer to the prompt about files changed on disk: Save writes the
// editor's version over them and goes on with the request that waited (an
// export or Play too); Cancel saves nothing and keeps the edits.
Command onDiskChosen(State& s, ConfirmChoice choice) {
  if (s.session.diskChanged.empty()) return {};
  SessionAction a = s.session.diskPending;
  s.session.diskChanged.clear();
  s.session.diskPending = SessionAction::None;
  const bool overwrite = choice == ConfirmChoice::Save;
  if (overwrite && saveSession(s, true)) {
    if (a != SessionAction::None) return runPending(s, a);
    return Session_AfterSave(s);
  }
  if (a == SessionAction::Export)
    logLine(s, overwrite ? LogLevel::Error : LogLevel::Info,
            overwrite ? "Export: couldn't save the project"
                      : "Export cancelled: the project wasn't saved, and nothing was exported");
  if (a == SessionAction::Play)
    logLine(s, overwrite ? LogLevel::Error : LogLevel::Info,
            overwrite ? "Play: couldn't save the project"
                      : "Play cancelled: the project wasn't saved, and the game wasn't started");
  s.session.exportPending = 0;
  s.session.playPending.clear();
  s.session.recentPending.clear();
  s.session.folderPending.clear();
  return {};
}

void flush(State& s, std::vector<LogLine>& lines) {
  for (LogLine& l : lines) logLine(s, l.level, std::move(l.text));
  lines.clear();
}

// The dialog's confirm button: New Project makes, saves and opens the new
// folder; Save As copies the project there with what is open now and opens
// the copy. A problem keeps the dialog open with its texts.
void onCreated(State& s) {
  NewProjectDialog& d = s.session.newProject;
  if (!d.open) return;
  std::vector<LogLine> lines;
  if (!d.saveAs) {
    std::string target = Project_CreateNew(d.name, d.location, lines);
    if (target.empty()) return flush(s, lines);
    ProjectLoadResult r = Project_Load(target);
    if (!r.error.empty()) {
      lines.push_back({LogLevel::Error, "New project: couldn't open it: " + r.error});
      return flush(s, lines);
    }
    d.open = false;
    switchProject(s, std::move(r.project));
    flush(s, lines);
    for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, w);
    return;
  }
  // Unsaved script text goes into the copy, which opens next (closing the
  // tabs): the copy is the project "with what's open now".
  std::vector<OpenTabText> tabs;
  for (const std::string& path : Scripts_OpenPaths(s))
    if (Scripts_Modified(path))
      if (std::optional<std::string> text = Scripts_Text(path)) tabs.push_back({path, std::move(*text), true});
  // The copy takes the atlases as their packings leave them.
  Tool_FinishWrites(s);
  bool trusted = ProjectTrust_TrustedNow(s);
  std::string target = Project_SaveAs(s.project, d.name, d.location, tabs, lines);
  flush(s, lines);
  if (target.empty()) return;
  // The copy holds the code the user trusted here (and the open tabs' text).
  ProjectTrust_KeepAfterEdit(s, trusted, target);
  d.open = false;
  Session_OpenProject(s, target);
}

}  // namespace

void Session_OpenSaveAs(State& s) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(s.project.folder, ec);
  if (ec) abs = s.project.folder;
  abs = abs.lexically_normal();
  if (!abs.has_filename()) abs = abs.parent_path();
  s.session.newProject = NewProjectDialog{};
  s.session.newProject.open = true;
  s.session.newProject.saveAs = true;
  s.session.newProject.name = abs.filename().string() + " Copy";
  std::string up = abs.parent_path().string();
  s.session.newProject.location = up.empty() ? "." : up;
}

namespace {

std::atomic<bool> g_watchStop{false};
// The running watch told its end (set by its thread, taken by the update).
std::atomic<bool> g_watchEnded{false};
// One watch at a time, whichever project is open: each one's end starts the
// next, for the folder of the project open then.
bool g_watchRunning = false;
// The scripts folder as it was when the list was last taken by the watch.
std::string g_seenFolder;
std::optional<DiskStamp> g_seenStamp;

struct FolderWatch {
  std::string folder;
  std::optional<DiskStamp> seen;
};

Msg watchFolder(FolderWatch w) {
  using namespace std::chrono;
  // Long enough that an idle editor draws a frame for it only now and then,
  // short enough that a quit which bypassed Scripts_WatchStop waits little.
  const auto end = steady_clock::now() + seconds(4);
  while (!g_watchStop.load() && steady_clock::now() < end) {
    if (DiskStamp_Take(w.folder) != w.seen) break;
    std::this_thread::sleep_for(milliseconds(100));
  }
  g_watchEnded.store(true);
  // The frame it asks for shows the list as the update finds it.
  return Msg_Make(Frame_Requested{});
}

}  // namespace

bool Scripts_WatchWaiting() { return !g_watchStop.load() && (!g_watchRunning || g_watchEnded.load()); }

Command Scripts_Watched(State& s) {
  // Called only while no quit stopped the watches (Scripts_WatchWaiting),
  // or by hand.
  g_watchStop.store(false);
  g_watchEnded.store(false);
  std::string folder = ambervane::JoinPath(s.project.folder, "scripts");
  std::optional<DiskStamp> now = DiskStamp_Take(folder);
  if (folder != g_seenFolder) {
    // Another project: its opening listed the folder (Scripts_Refresh).
    g_seenFolder = folder;
    g_seenStamp = now;
  } else if (now != g_seenStamp) {
    g_seenStamp = now;
    Browser_SetScriptFiles(s, Project_ScriptFiles(s.project));
  }
  g_watchRunning = !g_watchStop.load();
  if (!g_watchRunning) return {};
  return orvel::cmd_thread<Msg, FolderWatch>(FolderWatch{std::move(folder), std::move(now)}, watchFolder);
}

void Scripts_WatchStop() { g_watchStop.store(true); }

void Scripts_Refresh(State& s) {
  if (std::string p = Scripts_WriteAssetsFile(s.project); !p.empty())
    logLine(s, LogLevel::Warning, "assets.odin: " + p);
  if (std::string p = Scripts_WriteOLSConfig(s.project.folder, Toolchain_OlsPaths()); !p.empty())
    logLine(s, LogLevel::Warning, "ols.json: " + p);
  Scripts_List(s);
}

void Scripts_List(State& s) {
  // The watch compares the folder with how it was when listed here.
  g_seenFolder = ambervane::JoinPath(s.project.folder, "scripts");
  g_seenStamp = DiskStamp_Take(g_seenFolder);
  s.scriptFiles = Project_ScriptFiles(s.project);
  if (OlsConfig_ProjectOwn(s.project.folder))
    logLine(s, LogLevel::Warning,
            "scripts/ols.json was not written by the editor: the language server follows this project's own settings "
            "in it");
  // A project with code of its own asks, once, whether to run it.
  ProjectTrust_Allows(s, TrustFor::Open);
}

Command Session_Request(State& s, SessionAction a) {
  // An answer given for an earlier request covers no later one.
  s.session.discardedFor = SessionAction::None;
  // Unsaved changes: only the prompt opens (a request while it is open
  // replaces the pending one); nothing is thrown away without an answer.
  if (State_Modified(s)) {
    s.session.confirmOpen = true;
    s.session.pending = a;
    return {};
  }
  s.session.confirmOpen = false;
  s.session.pending = SessionAction::None;
  return runPending(s, a);
}

bool Session_ReloadProject(State& s) {
  Tool_FinishWrites(s);
  ProjectLoadResult r = Project_Load(s.project.folder);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Open project: " + r.error);
    return false;
  }
  switchProject(s, std::move(r.project), true);
  logLine(s, LogLevel::Info, "Read '" + s.project.name + "' again from " + s.project.folder);
  for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, w);
  return true;
}

bool Session_OpenProject(State& s, const std::string& folder) {
  // The folder may be this project's own (reopened after a Git operation):
  // its atlases are read once their packings have written them.
  Tool_FinishWrites(s);
  ProjectLoadResult r = Project_Load(folder);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Open project: " + r.error);
    return false;
  }
  switchProject(s, std::move(r.project));
  logLine(s, LogLevel::Info, "Opened '" + s.project.name + "' from " + folder);
  for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, w);
  return true;
}

Command Session_RequestOpenFolder(State& s, const std::string& folder, SessionAction chosenFor) {
  // "Don't Save" was answered for the request that chose the folder, and
  // nothing changed since: that answer holds.
  const bool answered = chosenFor != SessionAction::None && s.session.discardedFor == chosenFor &&
                        s.session.discarded == State_ChangeMark(s);
  s.session.discardedFor = SessionAction::None;
  if (answered) {
    Session_OpenProject(s, folder);
    return {};
  }
  s.session.folderPending = folder;
  return Session_Request(s, SessionAction::Open_Folder);
}

namespace {

// The project trust's question answered: with trust, what asked for it
// (Play, Build Scripts) goes on.
Command onTrustChosen(State& s, bool trusted) {
  TrustPending pending = s.trust.pending;
  std::string scene = std::move(s.trust.scene);
  s.trust.pending = TrustPending::None;
  s.trust.scene.clear();
  if (!trusted) {
    ProjectTrust_Decline(s);
    return {};
  }
  if (!ProjectTrust_Grant(s)) return {};
  Scripts_Trusted(s);
  switch (pending) {
    case TrustPending::Play: return Session_PlayAgain(s, scene);
    case TrustPending::Build_Scripts: return orvel::cmd_msg(Msg_Make(Action_Msg{Action::Build_Scripts}));
    case TrustPending::None: break;
  }
  return {};
}

}  // namespace

Command Session_Update(State& s, const SessionFamily& m) {
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Confirm_Chosen& x) { return onConfirm(s, x.value); },
                                   [&](const Disk_Changed_Chosen& x) { return onDiskChosen(s, x.value); },
                                   [&](const Project_Trust_Chosen& x) { return onTrustChosen(s, x.value); },
                                   [&](const Open_Project_Chosen& x) -> Command {
                                     // The dialog leaves the editor running: what
                                     // was edited meanwhile is asked about too.
                                     if (x.cancelled || x.path.empty()) return {};
                                     return Session_RequestOpenFolder(s, x.path, SessionAction::Open_Project);
                                   },
                                   [&](const Recent_Project_Chosen& x) -> Command {
                                     if (x.value < 0 || x.value >= int64_t(s.recentProjects.paths.size())) return {};
                                     s.session.recentPending = s.recentProjects.paths[size_t(x.value)];
                                     return Session_Request(s, SessionAction::Open_Recent);
                                   },
                                   [&](const Recent_Projects_Cleared&) -> Command {
                                     s.recentProjects.paths.clear();
                                     Recent_Save(s.recentProjects);
                                     return {};
                                   },
                                   [&](const New_Project_Name_Changed& x) -> Command {
                                     s.session.newProject.name = x.value;
                                     return {};
                                   },
                                   [&](const New_Project_Location_Changed& x) -> Command {
                                     s.session.newProject.location = x.value;
                                     return {};
                                   },
                                   [&](const New_Project_Browse&) {
                                     return orvel::cmd_open_folder_dialog<Msg>(locationChosen,
                                                                               s.session.newProject.location);
                                   },
                                   [&](const New_Project_Location_Chosen& x) -> Command {
                                     if (!x.cancelled && !x.path.empty()) s.session.newProject.location = x.path;
                                     return {};
                                   },
                                   [&](const New_Project_Created&) -> Command {
                                     onCreated(s);
                                     return {};
                                   },
                                   [&](const New_Project_Cancelled&) -> Command {
                                     s.session.newProject.open = false;
                                     return {};
                                   },
                               });
}

bool Session_Save(State& s) { return saveSession(s, false); }

Command Session_AfterSave(State& s) {
  Tool_MakeDerived(s);
  return FontMSDF_MakeAll(s);
}

Command Session_Play(State& s, std::string_view scene) {
  Command atlases;
  if (s.playState == PlayState::Stopped) {
    if (!Scripts_SaveAll(s)) return {};
    // The game draws its sharp fonts from their atlases and its shaders
    // from their bundles: both made first. It reads the atlases' files once
    // their packings have written them.
    Tool_FinishWrites(s);
    Tool_MakeDerived(s);
    atlases = FontMSDF_MakeAll(s);
  }
  Command play = Tool_PlayGame(s, scene);
  return orvel::cmd_batch(atlases, play);
}

Command Session_PlayAgain(const State& s, std::string_view scene) {
  if (!scene.empty())
    for (size_t i = 0; i < s.project.scenes.size(); ++i)
      if (s.project.scenes[i].component.empty() && s.project.scenes[i].name == scene)
        return orvel::cmd_msg(Msg_Make(Scene_Action{SceneOp::Play, int64_t(i)}));
  return orvel::cmd_msg(Msg_Make(Action_Msg{Action::Play}));
}

}  // namespace ambervane_editor
