// The Git tab's messages: reading the snapshot, running operations one at a
// time, reading diffs; every job runs on a worker thread and comes back as a
// message. Everything the user learns goes to the console, "Git: ...".
#include "editor/git/update/git_update.h"

#include <cctype>
#include <filesystem>

#include "editor/git/model/git_ops.h"
#include "editor/git/model/git_run.h"
#include "editor/git/model/git_snapshot.h"
#include "editor/project/project_paths.h"
#include "editor/session/session.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/file_read.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

// The line of git's answer that says why it failed: its first "fatal:",
// "error:" or rejection line (hints and progress stand around it), else
// its last line.
std::string gitReason(std::string_view out) {
  std::string_view last;
  for (std::string_view rest = out; !rest.empty();) {
    size_t nl = rest.find('\n');
    std::string_view l = Git_Trim(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (l.empty()) continue;
    for (std::string_view lead : {"fatal: ", "error: "})
      if (l.starts_with(lead)) return std::string(l.substr(lead.size()));
    if (l.starts_with("! [rejected]") || l.starts_with("! [remote rejected]")) return std::string(l);
    last = l;
  }
  return std::string(last);
}

// An operation's name at the start of the tab's line ("Push: ...").
std::string capitalised(std::string_view label) {
  std::string out(label);
  if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

Msg readJob(std::string folder) {
  // The job's thread is its own: it stays below the UI thread to its end.
  Git_BackgroundPriority();
  GitSnapshot snap;
  try {
    snap = Git_ReadSnapshot(folder);
  } catch (const std::bad_alloc&) {
    // Nothing of a half-read snapshot is kept: an empty folder marks it.
    snap = GitSnapshot{};
    snap.availability = GitAvailability::Missing;
    snap.problem = "out of memory";
  }
  return Msg_Make(Git_Snapshot_Read{std::make_shared<const GitSnapshot>(std::move(snap))});
}

Msg opJob(GitJob job) {
  GitJobResult r = Git_RunJob(job);
  return Msg_Make(Git_Op_Finished{job.op, r.ok, std::move(r.output)});
}

Msg diffJob(GitDiffJob job) {
  std::string text = Git_ReadDiff(job);
  return Msg_Make(Git_Diff_Read{std::move(job.path), std::move(text)});
}

// How often git's own files are looked at: a commit, checkout or stage made
// in a terminal reaches the tab within about this long.
constexpr float kGitWatchSeconds = 1.0f;

// The look runs while the Git tab is shown: an editor whose tab is closed
// stays asleep, and showing the tab reads the repository anyway.
bool tabShown(const State& s) { return s.layout.bottomPanelOpen && s.layout.bottomTab == BottomTab::Git; }

Command armWatch(State& s) {
  s.git.watchArmed = true;
  return orvel::cmd_delay<Msg>(Msg_Make(Git_Refresh_Requested{true}), kGitWatchSeconds);
}

// The look at git's files: a read when any changed since the snapshot's
// read began. It stops while there is nothing to watch or the tab is not
// shown; the next snapshot read while the tab shows starts it again.
Command onWatch(State& s) {
  GitState& g = s.git;
  g.watchArmed = false;
  if (!g.snapshot || g.snapshot->watched.empty() || !tabShown(s)) return {};
  // A read or an operation running brings a new snapshot with new stamps.
  if (!g.reading && !g.busy && Git_WatchChanged(*g.snapshot)) return Git_Refresh(s);
  return armWatch(s);
}

// The Refresh button's read, or the look at git's files.
Command refresh(State& s, const Git_Refresh_Requested& m) { return m.watch ? onWatch(s) : Git_Refresh(s); }

// The diff of the pane's file, read on a worker.
Command readDiff(State& s) {
  GitState& g = s.git;
  const GitSnapshot& snap = Git_Snapshot(g);
  g.diffLoading = true;
  GitDiffJob job;
  job.folder = Git_ProjectFolder(s);
  job.path = g.diffPath;
  job.untracked = Git_ChangeOf(snap, g.diffPath).unstaged == '?';
  job.hasCommits = snap.hasCommits;
  return orvel::cmd_thread<Msg, GitDiffJob>(std::move(job), diffJob);
}

// The diff pane follows the new snapshot: closed when its file has no
// change left (committed, discarded, or made as it was), read again
// otherwise, its old text shown until the new one arrives.
Command followDiff(State& s) {
  GitState& g = s.git;
  if (g.diffPath.empty()) return {};
  if (Git_ChangeOf(Git_Snapshot(g), g.diffPath).path.empty()) {
    g.diffPath.clear();
    g.diffText.clear();
    g.diffLoading = false;
    return {};
  }
  return readDiff(s);
}

Command onSnapshot(State& s, const GitSnapshotRef& snap) {
  GitState& g = s.git;
  g.reading = false;
  if (!snap || snap->folder.empty()) {
    // Kept as it was, said once; the next read waits for the user's Refresh
    // or the next save rather than running again at once.
    g.readFailed = true;
    logLine(s, LogLevel::Warning,
            "Git: couldn't read the repository (" + (snap ? snap->problem : std::string("no result")) +
                "); press Refresh to try again");
    g.refreshAgain = false;
    return {};
  }
  if (snap->folder != Git_ProjectFolder(s)) return Git_Refresh(s);  // another project opened meanwhile
  g.snapshot = snap;
  g.readFailed = false;
  Command diff = followDiff(s);
  Command watch = !g.watchArmed && !snap->watched.empty() && tabShown(s) ? armWatch(s) : Command{};
  Command again;
  if (g.refreshAgain) {
    g.refreshAgain = false;
    again = Git_Refresh(s);
  }
  if (diff.kind == orvel::Command_Kind::None && watch.kind == orvel::Command_Kind::None) return again;
  return orvel::cmd_batch<Msg>(again, diff, watch);
}

// Staging a conflicted file marks it resolved as it is now: refused while
// the file still holds git's conflict markers. A file that can't be read
// (gone, too large) is staged as it is.
std::string resolvedByHandProblem(const State& s, GitOp op, const std::string& path, const GitSnapshot& snap) {
  if (op != GitOp::Stage || !GitChange_Conflicted(Git_ChangeOf(snap, path))) return {};
  std::string file = JoinPath_Inside(Git_ProjectFolder(s), path), text;
  if (file.empty() || !ambervane::File_ReadWhole(file, text, ambervane::kMaxDataFileBytes)) return {};
  if (!Git_HasConflictMarkers(text)) return {};
  return path + " still has conflict markers (<<<<<<< ... >>>>>>>): edit them out, or keep one side, first";
}

// A merge, or a rebase, cherry-pick or revert: git is writing the project's
// files, so the editor saves nothing over them.
bool midMerge(const GitSnapshot& snap) { return snap.merging || snap.sequence != GitSequence::None; }

// Operations that reload the project would drop unsaved work during a
// merge (the project is not saved then: its files are being merged).
bool refusedForUnsavedMerge(State& s, GitOp op, const GitSnapshot& snap) {
  if (!midMerge(snap) || !State_Modified(s)) return false;
  if (!(GitOp_Reloads(op) || op == GitOp::Commit || op == GitOp::Set_Identity)) return false;
  logLine(s, LogLevel::Warning,
          std::string("Git: ") + GitOp_Label(op) +
              " reloads the project from disk while a merge is in progress, which would drop your unsaved "
              "changes: undo them, or save them once the merge is done");
  return true;
}

Command start(State& s, GitOp op, const std::string& arg, const GitSnapshot& snap) {
  GitJob job;
  job.op = op;
  job.folder = Git_ProjectFolder(s);
  job.commands = Git_Commands(op, arg, snap);
  job.keepWarnings = op == GitOp::Switch_Branch || op == GitOp::Switch_Leaving;
  if (op == GitOp::Discard) job.deletePath = Git_DiscardDeletes(arg, snap);
  logLine(s, LogLevel::Info, std::string("Git: ") + GitOp_Label(op) + "...");
  return orvel::cmd_thread<Msg, GitJob>(std::move(job), opJob);
}

Command onOpRequested(State& s, const Git_Op_Requested& m) {
  GitState& g = s.git;
  // The confirmation closes whatever becomes of the request.
  if (m.op == GitOp::Discard) g.discardPath.clear();
  if (m.op == GitOp::Switch_Leaving || m.op == GitOp::Keep_And_Switch) g.switchAsk.clear();
  if (g.busy) {
    logLine(s, LogLevel::Warning, "Git: a command is still running");
    return {};
  }
  const GitSnapshotRef keep = g.snapshot;  // the checks and the job see one snapshot
  const GitSnapshot& snap = Git_Snapshot(g);
  if (snap.availability == GitAvailability::Broken) {
    // git would act on a repository above the project folder, or on none.
    logLine(s, LogLevel::Warning, "Git: the project folder's repository (.git) can't be read: " + snap.problem);
    return {};
  }
  std::string arg = GitOp_Argument(m.op, m.arg);
  if (std::string problem = Git_Validate(m.op, arg, snap); !problem.empty()) {
    logLine(s, LogLevel::Warning, "Git: " + problem);
    g.opProblem = capitalised(GitOp_Label(m.op)) + ": " + problem;
    return {};
  }
  if (std::string problem = resolvedByHandProblem(s, m.op, arg, snap); !problem.empty()) {
    logLine(s, LogLevel::Warning, "Git: " + problem);
    g.opProblem = capitalised(GitOp_Label(m.op)) + ": " + problem;
    return {};
  }
  if (m.op == GitOp::Switch_Branch && Git_LeavesCommits(snap)) {
    g.switchAsk = arg;  // the prompt decides: keep the commits, leave them, or stay
    return {};
  }
  if (refusedForUnsavedMerge(s, m.op, snap)) return {};
  if (m.op != GitOp::Add_Remote && !midMerge(snap) && State_Modified(s) && !Session_Save(s)) return {};
  // The commit that concludes a merge, cherry-pick or revert reloads the
  // files it resolved.
  g.mergeCommit = (m.op == GitOp::Commit || m.op == GitOp::Set_Identity) && midMerge(snap);
  if (m.op == GitOp::Set_Identity) g.identityAsk = false;
  g.opProblem.clear();
  g.busy = true;
  return start(s, m.op, arg, snap);
}

// The project is read again from the files git changed. It was saved
// before git started, so unsaved work is what the user did while git ran:
// that is asked about first, as before any other open of a project (Save,
// Don't Save or Cancel), never dropped by the reload.
void reloadAfter(State& s, const std::string& label) {
  if (State_Modified(s)) {
    logLine(s, LogLevel::Warning,
            "Git: " + label +
                " changed the project's files while you were editing: they are read again once you save or "
                "drop your unsaved changes");
    Session_RequestOpenFolder(s, s.project.folder);
    return;
  }
  if (!Session_ReloadProject(s)) {
    // The files no longer read as a project (a discarded scene that
    // project.xml still names, say): what the editor shows is all that is
    // left of it, so it counts as unsaved, and a quit or an open asks
    // before it is dropped.
    ++s.changedOutsideHistory;
    logLine(s, LogLevel::Warning,
            "Git: the project's files don't open after " + label +
                "; the editor keeps what it showed, unsaved: Save writes it back");
  }
}

Command onOpFinished(State& s, const Git_Op_Finished& m) {
  GitState& g = s.git;
  g.busy = false;
  std::string out(Git_Trim(m.output));
  std::string label = GitOp_Label(m.op);
  if (m.ok) {
    // git's warning of commits left behind is one to see.
    bool warned =
        (m.op == GitOp::Switch_Branch || m.op == GitOp::Switch_Leaving) && out.find("Warning:") != std::string::npos;
    logLine(s, warned ? LogLevel::Warning : LogLevel::Info,
            out.empty() ? "Git: " + label : "Git: " + label + ": " + out);
    if (m.op == GitOp::Commit || m.op == GitOp::Set_Identity) g.message.clear();
    if (m.op == GitOp::Create_Branch || m.op == GitOp::Keep_And_Switch) g.newBranch.clear();
    if (m.op == GitOp::Add_Remote) g.remoteURL.clear();
    if (m.op == GitOp::Discard) g.diffPath.clear();
    if (GitOp_Reloads(m.op) || g.mergeCommit) reloadAfter(s, label);
  } else if (m.op == GitOp::Merge && out.find("CONFLICT") != std::string::npos) {
    logLine(s, LogLevel::Warning, "Git: the merge stopped on conflicts: " + out);
    s.logReveal = s.log.size();
    g.opProblem = "The merge stopped on conflicts: resolve each conflicted file (!), then Commit";
    logLine(s, LogLevel::Info,
            "Git: for each conflicted file (!), keep this branch's version or take the merged one, then Commit; or "
            "Abort the merge");
  } else if ((m.op == GitOp::Commit || m.op == GitOp::Set_Identity) && Git_MissingIdentity(out)) {
    // git's own answer is a lesson in terminal commands: the tab asks for
    // the name and address instead, and commits with them.
    logLine(s, LogLevel::Warning,
            "Git: the commit needs your name and e-mail address, which git records with it: type them in the "
            "prompt");
    s.logReveal = s.log.size();
    g.opProblem = "Commit: git needs your name and e-mail address first";
    g.identityAsk = true;
  } else if (m.op == GitOp::Pull && out.find("Not possible to fast-forward") != std::string::npos) {
    // Both sides have commits of their own: the one way the tab offers is
    // merging the upstream branch, then pushing.
    logLine(s, LogLevel::Error, "Git: " + label + " failed: " + out);
    s.logReveal = s.log.size();
    const std::string& up = Git_Snapshot(g).upstream;
    std::string name = up.empty() ? std::string("the upstream branch") : up;
    g.opProblem = "Pull stopped: this branch and " + name + " have diverged, and Pull only fast-forwards: merge " +
                  name + " (Merge...), then Push";
  } else {
    logLine(s, LogLevel::Error, "Git: " + label + " failed: " + out);
    s.logReveal = s.log.size();
    g.opProblem = capitalised(label) + " failed";
    if (std::string why = gitReason(out); !why.empty()) g.opProblem += ": " + why;
  }
  g.mergeCommit = false;
  return Git_Refresh(s);
}

Command onDiffRequested(State& s, const std::string& path) {
  GitState& g = s.git;
  g.diffPath = path;
  g.diffText.clear();
  if (path.empty()) return {};
  return readDiff(s);
}

}  // namespace

std::string Git_ProjectFolder(const State& s) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(s.project.folder, ec);
  if (ec) return s.project.folder;
  std::string out = abs.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

Command Git_Refresh(State& s) {
  GitState& g = s.git;
  if (g.reading) {
    g.refreshAgain = true;
    return {};
  }
  g.reading = true;
  g.refreshWanted = false;
  return orvel::cmd_thread<Msg, std::string>(Git_ProjectFolder(s), readJob);
}

bool Git_RefreshDue(const State& s) {
  const GitState& g = s.git;
  if (g.reading) return false;
  return g.refreshWanted || (!g.snapshot && !g.readFailed);
}

Command Git_Update(State& s, const GitFamily& m) {
  GitState& g = s.git;
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Git_Refresh_Requested& x) { return refresh(s, x); },
                                   [&](const Git_Snapshot_Read& x) { return onSnapshot(s, x.snapshot); },
                                   [&](const Git_Op_Requested& x) { return onOpRequested(s, x); },
                                   [&](const Git_Op_Finished& x) { return onOpFinished(s, x); },
                                   [&](const Git_Message_Changed& x) -> Command {
                                     g.message = x.value;
                                     return {};
                                   },
                                   [&](const Git_New_Branch_Changed& x) -> Command {
                                     g.newBranch = x.value;
                                     return {};
                                   },
                                   [&](const Git_Remote_URL_Changed& x) -> Command {
                                     g.remoteURL = x.value;
                                     return {};
                                   },
                                   [&](const Git_Discard_Asked& x) -> Command {
                                     g.discardPath = x.value;  // empty: the prompt closes
                                     return {};
                                   },
                                   [&](const Git_Identity_Changed& x) -> Command {
                                     g.identityName = x.name;
                                     g.identityEmail = x.email;
                                     g.identityGlobal = x.global;
                                     g.identityAsk = x.open;
                                     return {};
                                   },
                                   [&](const Git_Switch_Asked& x) -> Command {
                                     g.switchAsk = x.value;  // empty: the prompt closes
                                     return {};
                                   },
                                   [&](const Git_Diff_Requested& x) { return onDiffRequested(s, x.value); },
                                   [&](const Git_Diff_Read& x) -> Command {
                                     g.diffLoading = false;
                                     if (x.path == g.diffPath) g.diffText = x.text;
                                     return {};
                                   },
                               });
}

}  // namespace ambervane_editor
