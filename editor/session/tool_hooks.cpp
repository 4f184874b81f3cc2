// The tools' hooks on the project's life, on a file being imported, on a
// context-menu command, on the game they run, on the viewport preview's
// pose and on the editor's shutdown, on the writes they held, on the
// nodes they animate and on a folder of the project shown, run in tool order.
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

// Hooks are optional: a tool that leaves this one unset is skipped, and the others run in the
// order Tool_Updates() gives. No result is collected, so a tool can't stop the ones after it.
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

void Tool_NodesReplaced(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->nodesReplaced) tool->nodesReplaced(s);
}

// The first tool whose hook returns true takes the file and later tools are not asked, so tool
// order decides when two could take the same path.
bool Tool_OfferImport(State& s, const std::string& path) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->offerImport && tool->offerImport(s, path)) return true;
  // False tells the caller that no tool took the path.
  return false;
}

// `out` is shared by the calls: the tool that returns true ends the search and what it wrote is
// returned, even if that is an empty command.
Command Tool_ContextCommand(State& s, const Msg& m) {
  Command out;
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->contextCommand && tool->contextCommand(s, m, &out)) return out;
  return out;
}

// The first tool that returns true ends the search; when none does, the call has no effect.
void Tool_ShowSettings(State& s, ProjectSettingsTab page) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->showSettings && tool->showSettings(s, page)) return;
}

void Tool_ShowFolder(State& s, ProjectFolder folder) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->folderShown) tool->folderShown(s, folder);
}

bool Tool_SceneActionTarget(const State& s, Action a, SceneOp* op, int64_t* index) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->sceneActionTarget && tool->sceneActionTarget(s, a, op, index)) return true;
  return false;
}

void Tool_ImportFile(State& s, const std::string& path) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->importFile && tool->importFile(s, path)) return;
}

// Only the first tool with a `game` table is used, as in Tool_ExportGame and Tool_Game, so all
// three reach the same tool. Without one the command is empty.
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

// Unlike play and export, this has no early return: the stop reaches each tool that has a game.
void Tool_StopGame(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->game) tool->game->stop(s);
}

// Merges the tools' commands into one. If three tools return none, A and B, `out` goes from none
// to A and then to a batch of A and B.
Command Tool_StartHeld(State& s) {
  Command out;
  for (const ToolUpdate* tool : Tool_Updates()) {
    if (!tool->startHeld) continue;
    Command c = tool->startHeld(s);
    // Skipping empty commands keeps them out of the batch, and a single real command is returned
    // unwrapped.
    if (c.kind == orvel::Command_Kind::None) continue;
    out = out.kind == orvel::Command_Kind::None ? std::move(c) : orvel::cmd_batch(std::move(out), std::move(c));
  }
  return out;
}

// An empty string is a tool's way to decline, so the search goes on until one names a file.
std::string Tool_AnimatableFile(std::string_view folder, const NodeDef& n) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->animatableFile)
      if (std::string file = tool->animatableFile(folder, n); !file.empty()) return file;
  return {};
}

}  // namespace ambervane_editor
