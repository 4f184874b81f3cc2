// The Git tab's change-row menu and the Plugins tab's plugin menu, built from
// the state (and the plugin list) on every frame the menu shows.
#include "editor/main_view/git_plugin_menus.h"

#include <fmt/format.h>

#include "editor/plugins/plugin_host.h"
#include "editor/project/git_snapshot.h"
#include "editor/session/context_menu.h"
#include "editor/store/state.h"

namespace ambervane_editor {

using namespace menu_rows;

void ContextMenu_GitItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const GitSnapshot& snap = Git_Snapshot(s.git);
  // The target holds an index into the snapshot's changes, and the list can be shorter by the time
  // the menu is rebuilt. An index outside it adds no rows, which leaves the menu empty.
  if (t.item < 0 || size_t(t.item) >= snap.changes.size()) return;
  const GitChange& c = snap.changes[size_t(t.item)];
  const bool conflict = GitChange_Conflicted(c);
  const bool running = s.git.busy;
  // The path is left out for the commands that act on the whole list, Stage All and Unstage All.
  auto op = [&](GitOp o, std::string arg = {}) { return Msg_Make(Git_Op_Requested{o, std::move(arg)}); };
  // Conflicts are tested first because a conflicted file also has a staged letter and would
  // otherwise be offered Stage or Unstage.
  if (conflict) {
    out.push_back(msgItem("Keep Mine", op(GitOp::Resolve_Mine, c.path), running));
    out.push_back(msgItem("Take Theirs", op(GitOp::Resolve_Theirs, c.path), running));
  } else if (c.staged == ' ' || c.staged == '?') {
    // As in git's short status, a space means nothing is staged and '?' an untracked file. Any
    // other letter, such as 'M', gives Unstage, even if the file has further unstaged edits.
    out.push_back(msgItem("Stage", op(GitOp::Stage, c.path), running));
  } else {
    out.push_back(msgItem("Unstage", op(GitOp::Unstage, c.path), running));
  }
  out.push_back(checked(msgItem("Show Changes", Msg_Make(Git_Diff_Requested{c.path})), s.git.diffPath == c.path));
  // This only sends the request to ask, not a GitOp. It is disabled during the whole of a merge,
  // even for files without a conflict.
  out.push_back(
      msgItem("Discard Changes...", Msg_Make(Git_Discard_Asked{c.path}), conflict || running || snap.merging));
  out.push_back(separator());
  out.push_back(msgItem("Stage All", op(GitOp::Stage_All), running));
  out.push_back(msgItem("Unstage All", op(GitOp::Unstage_All), running));
  out.push_back(separator());
  fileItems(out, c.path);
}

void ContextMenu_PluginItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const std::vector<PluginRecord>& plugins = Plugins_Records();
  if (t.item < 0 || size_t(t.item) >= plugins.size()) return;
  const PluginRecord& r = plugins[size_t(t.item)];
  // Commands are offered only by a loaded plugin; with any other status the rows about its folder
  // and code remain.
  if (r.status == PluginStatus::Loaded && !r.commands.empty()) {
    // The message carries two indexes, the plugin's and the command's, so the first command of
    // plugin 2 sends 2 and 0.
    for (size_t j = 0; j < r.commands.size(); ++j)
      out.push_back(msgItem(r.commands[j].name, Msg_Make(Plugin_Command_Run{t.item, int64_t(j)})));
    out.push_back(separator());
  }
  // The plugin's folder is its name under plugins/, its code the file of
  // that name inside.
  std::string folder = fmt::format("{}/{}", "plugins", r.folder);
  // A plugin folder named "foo" gives "plugins/foo" and "plugins/foo/foo.odin". The code file goes
  // through projectFilePath before it is opened, while the two file commands at the end get the
  // folder relative to the project.
  std::string file = fmt::format("{}/{}.odin", folder, r.folder);
  out.push_back(msgItem("Open Its Code", Msg_Make(Script_Open_File{projectFilePath(s, file), 1})));
  out.push_back(msgItem("Rebuild All", Msg_Make(Plugins_Rebuild_Requested{})));
  out.push_back(separator());
  out.push_back(msgItem("Show in File Manager", Msg_Make(File_Command{FileCommand::Show_In_Folder, folder})));
  out.push_back(msgItem("Copy Path", Msg_Make(File_Command{FileCommand::Copy_Path, folder})));
}

}  // namespace ambervane_editor
