// What each tool folder's update part registers (its update/tool_update.cpp):
// the work its bottom tab starts when the user shows it, the context menu it
// builds, and its messages before which an inline rename is committed. The list is
// generated from the tool folders (editor/CMakeLists.txt), in name order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/store/update.h"

namespace ambervane_editor {

// What a message moved, for the tools that follow the user's choice:
// whether a browser row was chosen (perhaps the one already selected), with
// the asset it names (null: no asset row), and whether the primary node
// changed or was clicked again.
struct SelectionMoved {
  bool browserChosen;
  const AssetDef* asset;
  bool primaryMoved;
};

// A game a tool runs and exports from the project: `play` starts it from the
// scene named (empty: the project's start scene), once the session has
// saved what the game is built from; `stop` ends it, and what builds it,
// before the project is left and when the editor quits; `exportTargets`
// queues the export of the targets once the session has saved the project.
struct ToolGame {
  Command (*play)(State& s, std::string_view scene);
  void (*stop)(State& s);
  Command (*exportTargets)(State& s, ExportTargetSet targets);
  // The question an export may ask before it saves or writes anything (a
  // destination outside the project the user has not confirmed):
  // `exportAsk` opens it for the export of `targets`, true when the export
  // waits for the answer; `exportAnswered` takes the answer and returns the
  // targets to export now (none: cancelled, or no question open). A file
  // step the export ran on a worker thread ended: `exportStepDone` goes on
  // with the export. Null: the tool asks nothing, runs no file steps.
  bool (*exportAsk)(State& s, ExportTargetSet targets) = nullptr;
  ExportTargetSet (*exportAnswered)(State& s, bool exportThere) = nullptr;
  Command (*exportStepDone)(State& s, const Export_File_Step_Done& d) = nullptr;
};

// A pose a tool shows in the viewport's preview: the node `node` (an
// Animator) of scene `scene`, its clip `clip` at `time` seconds.
struct PreviewPose {
  int64_t scene = 0, node = -1, clip = 0;
  float time = 0;
};

// A tab of the Settings dialog a tool fills (its view draws the body): what
// the tool opens when the dialog shows the tab, what the dialog's Apply and
// Save run for it (`closing`: Save, the dialog closes with it) and what the
// dialog's Cancel lets go.
struct ToolSettingsTab {
  SettingsTab tab;
  void (*shown)(State& s);
  Command (*applied)(State& s, bool closing);
  void (*cancelled)(State& s);
};

struct ChangeClass;
struct UndoFrame;

// The inspector's fields whose values the tool keeps: the number targets it
// gives meaning to (its alternatives of NumberTarget) and the script
// property lists it holds. Each hook answers for the tool's own targets
// only, and says so; a null hook answers for none.
struct ToolFields {
  // The message that sets the tool's number target `t` to `value`; none
  // when `t` is none of the tool's.
  std::optional<Msg> (*numberMsg)(const NumberTarget& t, double value) = nullptr;
  // The undo step of text typed into a number field of the tool's target
  // `t`, put in `out` (an empty class: no step); false when `t` is none of
  // the tool's.
  bool (*numberClass)(const UndoFrame& f, const NumberTarget& t, ChangeClass* out) = nullptr;
  // The property list a script field's target `t` names in the tool's
  // state (a global of a dialog's working copy, say), in `out` (null: a
  // record the tool doesn't hold); false when `t` is none of the tool's.
  bool (*props)(State& s, const PropTarget& t, Props** out) = nullptr;
};

struct ToolScripts;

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
  // On the editor's periodic tick (about ten times a second while a code tab
  // is open, after the tab's own tick): the tool looks at what other programs
  // may have changed (shader sources, say). Null: nothing to look at.
  void (*ticked)(State& s) = nullptr;
  // After every message, just before afterMessage: the tool follows what
  // the user chose (the dialogue chosen in the browser opens in its tab; a
  // bus gives the inspector back). Null: it follows nothing.
  void (*selectionMoved)(State& s, const SelectionMoved& m) = nullptr;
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
  // An asset of a kind the editor adds no node for itself (no image,
  // animation or component), named `base`, dropped into the viewport at
  // `world` or added to the scene from its menu: the node the tool adds
  // for it, with what the console says after its name in `said`, or -1
  // when the asset is none of the tool's. Null: the tool takes no assets.
  int64_t (*assetDropped)(const State& s, SceneDef& scene, const AssetDef& asset, std::string_view base, Vec2 world,
                          std::string* said) = nullptr;
  // When the editor shuts down, before the shared GPU renderer, the preview
  // and the audio go: the tool stops what it runs and frees what it keeps
  // outside State (renderers, games, the plugins' builds and libraries).
  // Null: nothing to free.
  void (*shutdown)() = nullptr;
  // Before the project's files are read or copied whole, or the project is
  // left (opened, read again, saved under another name, archived, played,
  // the editor quitting): the tool ends the writes it runs on worker
  // threads, so each file holds what the editor shows. Null: it runs none.
  void (*finishWrites)(State& s) = nullptr;
  // The asset at `path` left the project (its file deleted when `deleted`):
  // the tool lets go of the work it has on it. Null: it keeps none.
  void (*assetRemoved)(State& s, const std::string& path, bool deleted) = nullptr;
  // Runs an editor action (a menu item, a shortcut) the tool answers: true
  // when it took `a`, with what it returns in `out`. Null: it answers none.
  bool (*action)(State& s, Action a, Command* out) = nullptr;
  // The game the tool runs from the project (Play). Null: it runs none.
  const ToolGame* game = nullptr;
  // Around every message update() applies, for a tool whose state names
  // nodes a message may move or remove, or that a change ends: called at
  // each ToolMessageStep. Before, the tool notes in its own state what its
  // afterMessage needs to find again (the identities of the nodes its tabs
  // show, say); a rename of the primary node alone, which takes a way of
  // its own, gets only Changed. Null: nothing.
  void (*aroundMessage)(State& s, const Msg& m, ToolMessageStep step) = nullptr;
  // The writes the tool held back while an export's file step read the
  // project's files (the Animation tool's atlas packings), started when the
  // step is done. Null: it holds none.
  Command (*startHeld)(State& s) = nullptr;
  // The file node `n` shows whose frames the tool makes the node play (the
  // Aseprite file of a Sprite with frames to play, which the Animation tool
  // makes an AnimatedSprite of), or empty text; asked by the scene's menus
  // and node commands. Null: the tool animates no node.
  std::string (*animatableFile)(std::string_view folder, const NodeDef& n) = nullptr;
  // A context-menu message the tool carries out (a centre tab's command,
  // the browser's Add to Scene): true when it took `m`, with what it
  // delivers next in `out`. Null: it takes none.
  bool (*contextCommand)(State& s, const Msg& m, Command* out) = nullptr;
  // The pose the viewport's preview shows for the tool (the Timeline's clip
  // at its playhead while its tab shows it): true with the pose in `out`,
  // false while it shows none. Null: it poses nothing.
  bool (*previewPose)(const State& s, PreviewPose* out) = nullptr;
  // The tab of the Settings dialog the tool fills. Null: none.
  const ToolSettingsTab* settingsTab = nullptr;
  // The inspector's fields whose values the tool keeps. Null: none.
  const ToolFields* fields = nullptr;
  // The scripts the tool holds open in its text editors, which the rest of
  // the editor reads and writes by path (store/open_scripts.h). Null: it
  // holds none.
  const ToolScripts* scripts = nullptr;
  // Opens the project's settings on the page named (the export targets,
  // when an export has none enabled): true when the tool shows them. Null:
  // it keeps no settings.
  bool (*showSettings)(State& s, ProjectSettingsTab page) = nullptr;
  // The nodes of a scene were removed or put back other than by the tool's
  // own messages (nodes deleted or cut, a scene deleted, a step undone or
  // redone): the tool lets go of what it holds by node index (the row being
  // dragged in the scene tree). Null: it holds none.
  void (*nodesReplaced)(State& s) = nullptr;
  // A project item was just chosen for the user to see (a new scene, an
  // asset made or revealed): the tool that lists the project's folders
  // shows `folder` open. Null: it lists none.
  void (*folderShown)(State& s, ProjectFolder folder) = nullptr;
  // Whether `m` chooses a project item the tool lists (a click or a key on
  // one of its rows), even the item chosen already: the editors then follow
  // it as they follow a new choice. Null: none of its messages do.
  bool (*choosesItem)(const State& s, const Msg& m) = nullptr;
  // Whether the node action `a` goes to a scene of the tool's instead (the
  // browser's chosen scene while it has the keyboard; a paste of a copied
  // scene also with no scene chosen, then at index -1): true with the scene
  // action and the scene's index. Null: it takes none.
  bool (*sceneActionTarget)(const State& s, Action a, SceneOp* op, int64_t* index) = nullptr;
  // Imports the file at `path` into the project as the user's choice of it
  // would (a sound converted on its way in): true when the tool did. Null:
  // it imports none.
  bool (*importFile)(State& s, const std::string& path) = nullptr;
};

// Runs every tool's projectOpened, projectSaved, makeDerived, or shutdown,
// hook.
void Tool_ProjectOpened(State& s);
void Tool_ProjectSaved(State& s);
void Tool_MakeDerived(State& s);
void Tool_Shutdown();
// Runs every tool's finishWrites, or assetRemoved, hook.
void Tool_FinishWrites(State& s);
void Tool_AssetRemoved(State& s, const std::string& path, bool deleted);
// Runs every tool's nodesReplaced hook.
void Tool_NodesReplaced(State& s);
// Offers a file being imported to each tool in turn, the first taker
// winning: true when one took it.
bool Tool_OfferImport(State& s, const std::string& path);
// Starts (or exports) the game of the first tool that runs one (nothing
// when none does), and stops every tool's game.
Command Tool_PlayGame(State& s, std::string_view scene);
Command Tool_ExportGame(State& s, ExportTargetSet targets);
void Tool_StopGame(State& s);
// Every tool's startHeld, batched in tool order (no command when none holds
// anything).
Command Tool_StartHeld(State& s);
// The first tool's animatableFile that names a file for node `n`, or empty
// text.
std::string Tool_AnimatableFile(std::string_view folder, const NodeDef& n);

// Hands a context-menu message to the tools in turn, the first taker
// winning: what it delivers next (nothing when none took it).
Command Tool_ContextCommand(State& s, const Msg& m);
// Opens the project's settings on `page` through the first tool that keeps
// them.
void Tool_ShowSettings(State& s, ProjectSettingsTab page);

// Every tool's folderShown: the project's folder `folder` is shown open.
void Tool_ShowFolder(State& s, ProjectFolder folder);
// The first tool's sceneActionTarget that takes the node action `a`:
// false when it stays a node action.
bool Tool_SceneActionTarget(const State& s, Action a, SceneOp* op, int64_t* index);
// Imports a file through the first tool that imports files.
void Tool_ImportFile(State& s, const std::string& path);

// The pose of the first tool that shows one in the viewport's preview now:
// true with it in `out`.
bool Tool_PreviewPose(const State& s, PreviewPose* out);
// The game of the first tool that runs one, null when none does.
const ToolGame* Tool_Game();

// Every tool's record, in tool name order.
std::span<const ToolUpdate* const> Tool_Updates();

}  // namespace ambervane_editor
