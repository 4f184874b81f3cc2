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

// Where update() is in a message when it calls a tool's aroundMessage.
enum class ToolMessageStep {
  // The message is not applied yet.
  Before,
  // The message was applied and changed the project or a scene (its undo
  // class is not None; a rename of the primary node alone is one too).
  Changed,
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
  // Around every message update() applies, for a tool whose state names
  // nodes a message may move or remove, or that a change ends: called at
  // each ToolMessageStep. Before, the tool notes in its own state what its
  // afterMessage needs to find again (the identities of the nodes its tabs
  // show, say); a rename of the primary node alone, which takes a way of
  // its own, gets only Changed. Null: nothing.
  void (*aroundMessage)(State& s, const Msg& m, ToolMessageStep step) = nullptr;
};

// Runs every tool's projectOpened, projectSaved, or makeDerived, hook.
void Tool_ProjectOpened(State& s);
void Tool_ProjectSaved(State& s);
void Tool_MakeDerived(State& s);
// Offers a file being imported to each tool in turn, the first taker
// winning: true when one took it.
bool Tool_OfferImport(State& s, const std::string& path);

// Every tool's record, in tool name order.
std::span<const ToolUpdate* const> Tool_Updates();

}  // namespace ambervane_editor
