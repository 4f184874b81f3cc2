// What each tool folder's update part registers (its update/tool_update.cpp):
// the work its bottom tab starts when the user shows it, the context menu it
// builds, and its messages before which an inline rename is committed. The list is
// generated from the tool folders (editor/CMakeLists.txt), in name order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/store/update.h"

namespace ambervane_editor {

// A game a tool runs and exports from the project: `play` starts it from the
// scene named (empty: the project's start scene), once the session has
// saved what the game is built from; `stop` ends it, and what builds it,
// before the project is left and when the editor quits; `exportTargets`
// queues the export of the targets once the session has saved the project.
struct ToolGame {
  Command (*play)(State& s, std::string_view scene);
  void (*stop)(State& s);
  Command (*exportTargets)(State& s, ExportTargetSet targets);
};

struct ToolUpdate {
  // The tab the tool shows in the bottom panel, and what showing it starts
  // (null: nothing).
  BottomTab tab;
  Command (*tabShown)(State& s);
  // The graph targets whose context menu the tool builds (its view gives
  // the rows); empty: none.
  std::span<const GraphKind> menuGraphs;
  // Whether a message of the tool takes the project away from what the
  // user is typing (an operation that rewrites its files, say): a name
  // still being typed in an inline rename is committed first. Null: none.
  bool (*leavesProject)(const Msg& m);
  // After every message, once the editors follow the selection: keeps the
  // tool's own state pointed at things that exist. Null: nothing to keep.
  void (*afterMessage)(State& s);
  // When a project was opened (or the same one read again), and when it was
  // saved: the tool forgets what belonged to the project before, or notes
  // that its files may have changed. Null: nothing to do.
  void (*projectOpened)(State& s);
  void (*projectSaved)(State& s);
  // An image file `path` (named `base`) dropped into the viewport at
  // `world`: the node the tool adds to the scene for it, with what the
  // console says after its name in `said`, or -1 when the image is none of
  // the tool's. Null: the tool takes no images.
  int64_t (*imageDropped)(const State& s, SceneDef& scene, std::string_view path, std::string_view base, Vec2 world,
                          std::string* said);
  // After the project was saved, and before it is played or exported: the
  // tool makes the files it derives from the project's sources (the
  // shaders' bundles, say). Null: nothing to make.
  void (*makeDerived)(State& s) = nullptr;
  // Offered a file being imported before the editor's own importers: true
  // when the tool took it. Null: it imports nothing.
  bool (*offerImport)(State& s, const std::string& path);
  // The game the tool runs from the project (Play). Null: it runs none.
  const ToolGame* game = nullptr;
};

// Runs every tool's projectOpened, projectSaved, or makeDerived, hook.
void Tool_ProjectOpened(State& s);
void Tool_ProjectSaved(State& s);
void Tool_MakeDerived(State& s);
// Offers a file being imported to each tool in turn, the first taker
// winning: true when one took it.
bool Tool_OfferImport(State& s, const std::string& path);
// Starts (or exports) the game of the first tool that runs one (nothing
// when none does), and stops every tool's game.
Command Tool_PlayGame(State& s, std::string_view scene);
Command Tool_ExportGame(State& s, ExportTargetSet targets);
void Tool_StopGame(State& s);

// Every tool's record, in tool name order.
std::span<const ToolUpdate* const> Tool_Updates();

}  // namespace ambervane_editor
