// The Plugins tab's plugin menu, built from the state and the plugin list on
// every frame the menu shows.
#include "editor/plugins/view/plugin_menus.h"

#include <fmt/format.h>

#include "editor/plugins/update/plugin_host.h"
#include "editor/session/context_menu.h"
#include "editor/store/state.h"

namespace ambervane_editor {

using namespace menu_rows;

void ContextMenu_PluginItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const std::vector<PluginRecord>& plugins = Plugins_Records(s);
  if (t.item < 0 || size_t(t.item) >= plugins.size()) return;
  const PluginRecord& r = plugins[size_t(t.item)];
  if (r.status == PluginStatus::Loaded && !r.commands.empty()) {
    for (size_t j = 0; j < r.commands.size(); ++j)
      out.push_back(msgItem(r.commands[j].name, Msg_Make(Plugin_Command_Run{t.item, int64_t(j)})));
    out.push_back(separator());
  }
  // The plugin's folder is its name under plugins/, its code the file of
  // that name inside.
  std::string folder = fmt::format("{}/{}", "plugins", r.folder);
  std::string file = fmt::format("{}/{}.odin", folder, r.folder);
  out.push_back(msgItem("Open Its Code", Msg_Make(Script_Open_File{projectFilePath(s, file), 1})));
  out.push_back(msgItem("Rebuild All", Msg_Make(Plugins_Rebuild_Requested{})));
  out.push_back(separator());
  out.push_back(msgItem("Show in File Manager", Msg_Make(File_Command{FileCommand::Show_In_Folder, folder})));
  out.push_back(msgItem("Copy Path", Msg_Make(File_Command{FileCommand::Copy_Path, folder})));
}

}  // namespace ambervane_editor
