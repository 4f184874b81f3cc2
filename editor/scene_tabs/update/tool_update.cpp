// The scene tabs' part in the editor's messages: the tabs' context-menu
// commands, which the context menu hands on.
#include "editor/scene_tabs/update/tab_commands.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::scene_tabs_tool {

namespace {

bool contextCommand(State& s, const Msg& m, Command* out) {
  if (const Tab_Command* t = Msg_Get<Tab_Command>(m)) {
    *out = Tab_CommandApply(s, *t);
    return true;
  }
  return false;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .contextCommand = contextCommand,
};

}  // namespace ambervane_editor::scene_tabs_tool
