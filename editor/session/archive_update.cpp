// The archive messages: dialogs lead to one worker-thread job at a time,
// whose result comes back as a message and is reported on the console.
#include "editor/session/archive_update.h"

#include <array>

#include "editor/store/tool_updates.h"
#include "editor/archive/archive_paths.h"
#include "editor/archive/project_archive.h"
#include "editor/store/console_log.h"
#include "editor/session/session.h"
#include "editor/store/tool_handlers.h"
#include "engine/core/join_path.h"
#include "orvel/services/file_commands.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

constexpr const char* kBusy = "An archive is being written or unpacked already";

// Errors and warnings keep their level on the console; any other archive line is logged as Info.
void logLines(State& s, const std::vector<ArchiveLine>& lines) {
  for (const ArchiveLine& l : lines) {
    LogLevel level = l.level == ArchiveLine::Error     ? LogLevel::Error
                     : l.level == ArchiveLine::Warning ? LogLevel::Warning
                                                       : LogLevel::Info;
    logLine(s, level, l.text);
  }
}

// The dialog callbacks have no access to the state, so a cancelled dialog is passed on as a flag
// and the message's handler decides what to do.
Msg pathChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(Project_Archive_Path_Chosen{std::move(r.path), r.cancelled, std::move(r.paths)});
}
Msg openChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(Project_Archive_Open_Chosen{std::move(r.path), r.cancelled, std::move(r.paths)});
}
Msg destinationChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(Project_Archive_Destination_Chosen{std::move(r.path), r.cancelled, std::move(r.paths)});
}

// The job bodies: they see only their payload, never the state.
Msg writeJob(ProjectArchive_Job job) {
  ArchiveWritten w = ProjectArchive_CreateJob(std::move(job));
  return Msg_Make(Project_Archive_Written{std::move(w.archive), std::move(w.result)});
}
Msg extractJob(ExtractJob job) {
  ArchiveExtracted x = ProjectArchive_ExtractJob(std::move(job));
  // The result is flattened into message fields here, and onExtracted puts it together again for
  // its report.
  return Msg_Make(Project_Archive_Extracted{std::move(x.archive), std::move(x.result.root), std::move(x.result.problem),
                                            x.result.files});
}

Command onPathChosen(State& s, const Project_Archive_Path_Chosen& m) {
  if (m.cancelled || m.path.empty()) return {};
  // Checked when the dialog answers, not when it opens, because another job may have started while
  // the dialog was up.
  if (s.archive.busy) {
    logLine(s, LogLevel::Warning, kBusy);
    return {};
  }
  const std::string archive = ProjectArchive_TargetPath(m.path);
  // The archive holds what the editor shows: its atlases packed and the
  // project saved first, or not written.
  Tool_FinishWrites(s);
  // A failed save returns before busy is set; otherwise no job would run to send the message that
  // clears it, and later archive jobs would be refused.
  if (!Session_Save(s)) return {};
  // Set before the command is handed back, so a second dialog answered meanwhile is refused.
  // Project_Archive_Written clears it.
  s.archive.busy = true;
  logLine(s, LogLevel::Info, "Writing the project archive " + archive + "...");
  // The job's input is gathered here from the state, since the job body runs on another thread and
  // must not read the project while the editor changes it.
  return orvel::cmd_thread<Msg, ProjectArchive_Job>(ProjectArchive_Input(s.project, archive, s.archive.withHistory),
                                                    writeJob);
}

// Second half of opening an archive: the archive was kept in pending by the first dialog, and this
// message brings only the folder. Without a pending archive there is nothing to unpack.
Command onDestinationChosen(State& s, const Project_Archive_Destination_Chosen& m) {
  if (m.cancelled || m.path.empty() || s.archive.pending.empty()) return {};
  if (s.archive.busy) {
    logLine(s, LogLevel::Warning, kBusy);
    return {};
  }
  s.archive.busy = true;
  logLine(s, LogLevel::Info, "Unpacking " + s.archive.pending + " into " + m.path + "...");
  return orvel::cmd_thread<Msg, ExtractJob>(ExtractJob{s.archive.pending, m.path}, extractJob);
}

Command onExtracted(State& s, const Project_Archive_Extracted& m) {
  // Cleared ahead of the early return below, so a failed unpacking doesn't block the next job.
  s.archive.busy = false;
  ExtractResult r;
  r.root = m.root;
  r.files = m.files;
  r.problem = m.problem;
  logLines(s, ProjectArchive_ExtractedLines(m.archive, r));
  // A problem has just been reported with the other lines; the current project then stays open.
  if (!m.problem.empty()) return {};
  // Asks first when the project changed, edits made while unpacking included.
  return Session_RequestOpenFolder(s, m.root, SessionAction::Open_Archive);
}

}  // namespace

// The flag waits in the state because the dialog answers with a later message, which carries only
// paths. A cancelled dialog leaves it set, and the next export overwrites it.
Command ProjectArchive_Export(State& s, bool withHistory) {
  s.archive.withHistory = withHistory;
  static constexpr std::array<orvel::File_Filter, 1> kFilters{{{"Project archive", "zentari"}}};
  std::string suggested =
      ProjectArchive_DefaultPath(s.project.folder, archiveFolderName(s.project.folder, s.project.name));
  return orvel::cmd_save_file_dialog<Msg>(kFilters, pathChosen, suggested);
}

// Starts a chain of two dialogs: the chosen archive arrives as Project_Archive_Open_Chosen, which
// asks for a folder, and that answer starts the job. The state changes only from the first answer
// on.
Command ProjectArchive_Open(const State& s) {
  static constexpr std::array<orvel::File_Filter, 2> kFilters{{{"Project archive", "zentari"}, {"Zip", "zip"}}};
  return orvel::cmd_open_file_dialog<Msg>(kFilters, openChosen, ProjectArchive_FolderHolding(s.project.folder));
}

Command ProjectArchive_Update(State& s, const ProjectArchiveFamily& m) {
  return Msg_Visit<Command>(
      m, overloaded{
             [&](const Project_Archive_Path_Chosen& x) { return onPathChosen(s, x); },
             [&](const Project_Archive_Open_Chosen& x) -> Command {
               if (x.cancelled || x.path.empty()) return {};
               s.archive.pending = x.path;
               // The folder dialog starts beside the archive: "/work/old/game.zip" gives
               // "/work/old". A path with no slash, or with its only slash in front, gives an
               // empty string.
               std::string folder = x.path.substr(0, x.path.rfind('/') == std::string::npos ? 0 : x.path.rfind('/'));
               return orvel::cmd_open_folder_dialog<Msg>(destinationChosen, folder);
             },
             [&](const Project_Archive_Destination_Chosen& x) { return onDestinationChosen(s, x); },
             [&](const Project_Archive_Written& x) -> Command {
               // Success and failure come back in the same message, so busy is cleared for both
               // and the result's lines tell which it was.
               s.archive.busy = false;
               logLines(s, ProjectArchive_WrittenLines(x.archive, x.result));
               return {};
             },
             [&](const Project_Archive_Extracted& x) { return onExtracted(s, x); },
         });
}

}  // namespace ambervane_editor
