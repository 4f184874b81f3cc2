// The tools' hooks on the project's life, on a file being imported, on the
// game they run, on the viewport preview's pose and on the editor's
// shutdown, run in tool order.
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

void Tool_FinishWrites(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->finishWrites) tool->finishWrites(s);
}

void Tool_AssetRemoved(State& s, const std::string& path, bool deleted) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->assetRemoved) tool->assetRemoved(s, path, deleted);
}

bool Tool_OfferImport(State& s, const std::string& path) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->offerImport && tool->offerImport(s, path)) return true;
  return false;
}

Command Tool_PlayGame(State& s, std::string_view scene) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->game) return tool->game->play(s, scene);
  return {};
}

Command Tool_ExportGame(State& s, ExportTargetSet targets) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->game) return tool->game->exportTargets(s, targets);
  return {};
}

bool Tool_PreviewPose(const State& s, PreviewPose* out) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->previewPose && tool->previewPose(s, out)) return true;
  return false;
}

const ToolGame* Tool_Game() {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->game) return tool->game;
  return nullptr;
}

void Tool_StopGame(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->game) tool->game->stop(s);
}

}  // namespace ambervane_editor
