// The Git tab's change-row menu, built from the state on every frame the
// menu shows.
#include "editor/git/view/git_menus.h"

#include "editor/git/model/git_snapshot.h"
#include "editor/session/context_menu.h"
#include "editor/store/state.h"

namespace ambervane_editor {

using namespace menu_rows;

// The index comes from the right-clicked row and is looked up again in the current snapshot on
// each call, so after a refresh that shortened the list it can point past the end; then, or when
// negative, nothing is added to the menu.
void ContextMenu_GitItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const GitSnapshot& snap = Git_Snapshot(s.git);
  if (t.item < 0 || size_t(t.item) >= snap.changes.size()) return;
  const GitChange& c = snap.changes[size_t(t.item)];
  const bool conflict = GitChange_Conflicted(c);
  const bool running = s.git.busy;
  auto op = [&](GitOp o, std::string arg = {}) { return Msg_Make(Git_Op_Requested{o, std::move(arg)}); };
  // The conflict test comes first because a conflicted file also has a staged letter, which would
  // otherwise pick Stage or Unstage.
  if (conflict) {
    out.push_back(msgItem("Keep Mine", op(GitOp::Resolve_Mine, c.path), running));
    out.push_back(msgItem("Take Theirs", op(GitOp::Resolve_Theirs, c.path), running));
  } else if (c.staged == ' ' || c.staged == '?') {
    out.push_back(msgItem("Stage", op(GitOp::Stage, c.path), running));
  } else {
    out.push_back(msgItem("Unstage", op(GitOp::Unstage, c.path), running));
  }
  // This sends the path even when its diff is open, unlike the row's path button, which then sends
  // an empty path.
  out.push_back(checked(msgItem("Show Changes", Msg_Make(Git_Diff_Requested{c.path})), s.git.diffPath == c.path));
  out.push_back(
      msgItem("Discard Changes...", Msg_Make(Git_Discard_Asked{c.path}), conflict || running || snap.merging));
  out.push_back(separator());
  out.push_back(msgItem("Stage All", op(GitOp::Stage_All), running));
  out.push_back(msgItem("Unstage All", op(GitOp::Unstage_All), running));
  out.push_back(separator());
  fileItems(out, c.path);
}

}  // namespace ambervane_editor
