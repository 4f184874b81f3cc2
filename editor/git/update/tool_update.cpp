// What showing the Git tab starts (a read of the repository), the menu of its
// change rows, and the operations that leave the project as it was typed.
#include "editor/git/update/git_update.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::git_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Git_Change};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Git,
    .tabShown = Git_Refresh,
    .menuGraphs = kMenuGraphs,
    // An operation may check out other files, or reopen the project.
    .leavesProject = [](const Msg& m) { return Msg_Get<Git_Op_Requested>(m) != nullptr; },
    // Another project, or this one saved: its files may have changed.
    .projectOpened = [](State& s) { s.git.refreshWanted = true; },
    .projectSaved = [](State& s) { s.git.refreshWanted = true; },
};

}  // namespace ambervane_editor::git_tool
