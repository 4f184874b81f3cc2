// What the Git tool shows: its bottom tab, its status bar button, its change
// rows' menu, its prompts, and the repository read each frame asks for when
// it is due.
#include "editor/git/update/git_update.h"
#include "editor/git/view/git_dialogs.h"
#include "editor/git/view/git_menus.h"
#include "editor/git/view/git_panel.h"
#include "editor/main_view/tool_views.h"

namespace ambervane_editor::git_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Git_Change};

// The repository is read at start-up and whenever its files may have
// changed (a save, another project), on a worker thread.
void frame(orvel::Ctx<Msg>* ctx, const State& s) {
  if (Git_RefreshDue(s)) orvel::send(ctx, Msg_Make(Git_Refresh_Requested{}));
}

constexpr ToolDialog kDialogs[] = {
    {GitDiscard_DialogOpen, GitDiscard_DialogView},
    {GitSwitch_DialogOpen, GitSwitch_DialogView},
    {GitIdentity_DialogOpen, GitIdentity_DialogView},
};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Git,
    .tip = "Version control",
    .panel = GitPanel,
    .statusItem = GitStatusButton,
    .frame = frame,
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_GitItems,
    .dialogs = kDialogs,
};

}  // namespace ambervane_editor::git_tool
