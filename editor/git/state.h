// The Git tab's part of the editor state (State::git).
#pragma once

#include <string>

#include "editor/git/model/git_types.h"

namespace ambervane_editor {

// The Git tab: the repository snapshot, the read and operation cycles, the
// inputs, the diff pane, the discard prompt (open while discardPath is not
// empty) and the prompt before leaving a detached HEAD's commits behind
// (open while switchAsk, the branch asked for, is not empty).
struct GitState {
  GitSnapshotRef snapshot;     // null until the first read arrives (Unknown)
  bool busy = false;           // an operation runs
  bool reading = false;        // a snapshot read runs
  bool refreshAgain = false;   // asked for while a read ran
  bool refreshWanted = false;  // files may have changed: read when idle
  bool readFailed = false;     // the last read gave nothing: no automatic re-read
  bool watchArmed = false;     // the next look at git's own files is due
  std::string message, newBranch, remoteURL;
  std::string diffPath, diffText;
  bool diffLoading = false;
  std::string discardPath;
  std::string switchAsk;
  bool mergeCommit = false;  // the running operation is a Commit that ends a merge
  // Why the last operation failed or was refused, shown in the tab until
  // the next one starts ("Pull failed: ...", "Push: not on a branch").
  std::string opProblem;
  // The prompt for the name and e-mail address git records with a commit,
  // open while identityAsk is set (a commit failed without them). global:
  // kept in the user's own git configuration, else in the project
  // repository's.
  bool identityAsk = false;
  std::string identityName, identityEmail;
  bool identityGlobal = false;
};

// The snapshot the Git tab shows (an empty Unknown one before the first).
inline const GitSnapshot& Git_Snapshot(const GitState& g) {
  static const GitSnapshot kNone;
  return g.snapshot ? *g.snapshot : kNone;
}

}  // namespace ambervane_editor
