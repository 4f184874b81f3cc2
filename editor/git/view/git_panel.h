// The Git tab of the bottom panel: the face by the repository's availability,
// and for a repository its changes, history and diff pane; the status bar's
// branch button. Views of the state's git block; every control sends a Git
// message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;
struct GitSnapshot;

orvel::View GitPanel(orvel::Ctx<Msg>* ctx, const State& s);

// The status bar's branch button (an empty view outside a repository).
orvel::View GitStatusButton(orvel::Ctx<Msg>* ctx, const State& s);

// "3 changes, 0 staged (Commit takes them all)" and the like.
std::string GitPanel_Summary(const GitSnapshot& snap);

// "Repository: ROOT (the project is its folder PREFIX)", for a project
// inside a repository whose root is above it.
std::string GitPanel_RootLine(const GitSnapshot& snap);

// The branch as the branch select and the status bar name it: the branch,
// "(rebasing feature)" in the middle of a rebase, "(detached 1a2b3c4)"
// on a detached HEAD, "(no branch)" when nothing more is known.
std::string GitPanel_BranchName(const GitSnapshot& snap);

// The line under the remote row that says why the branch can't simply be
// pulled or pushed: a detached HEAD, an operation in progress, or a branch
// and upstream that have diverged (each side has commits the other lacks);
// empty otherwise.
std::string GitPanel_SyncLine(const GitSnapshot& snap);

// The banner of a rebase, patch series, cherry-pick or revert git is in the
// middle of (a merge has its own); empty otherwise.
std::string GitPanel_SequenceBanner(const GitSnapshot& snap);

// What Merge offers: the local branches but the current one, then the
// remote-tracking branches, the upstream first of them.
std::vector<std::string> GitPanel_MergeOptions(const GitSnapshot& snap);

// The status mark of a change row and its theme colour name.
struct GitMark {
  char letter = 'M';
  enum Tone { Success, Danger, Primary, Warning } tone = Warning;
};
GitMark GitPanel_Mark(char staged, char unstaged);

// A diff line with tabs expanded to the next multiple of 4 columns, a column
// being a byte of UTF-8.
std::string GitPanel_ExpandTabs(std::string_view line);

}  // namespace ambervane_editor
