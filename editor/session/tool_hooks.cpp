// The tools' hooks on the project's life, on a file being imported, on the
// code tabs' tick and on the editor's shutdown, run in tool order.
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

void Tool_ProjectOpened(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->projectOpened) tool->projectOpened(s);
}

void Tool_ProjectSaved(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->projectSaved) tool->projectSaved(s);
}

void Tool_MakeDerived(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->makeDerived) tool->makeDerived(s);
}

void Tool_Shutdown() {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->shutdown) tool->shutdown();
}

void Tool_Watch(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->watch) tool->watch(s);
}

bool Tool_OfferImport(State& s, const std::string& path) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->offerImport && tool->offerImport(s, path)) return true;
  return false;
}

}  // namespace ambervane_editor
