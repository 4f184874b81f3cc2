// State: the whole editor state, one value owned by the UI framework's run
// loop. update (update.h) is the only place that changes it; views read it.
// The project comes first; each tool's part sits in its own record, with the
// defaults its tool relies on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/animation/state.h"
#include "editor/browser/state.h"
#include "editor/build_run/export_run.h"
#include "editor/code_tabs/state.h"
#include "editor/dialogue/state.h"
#include "editor/git/state.h"
#include "editor/mixer/state.h"
#include "editor/play/state.h"
#include "editor/plugins/state.h"
#include "editor/project_settings/state.h"
#include "editor/scene_tree/state.h"
#include "editor/settings_dialog/state.h"
#include "editor/shader/state.h"
#include "editor/store/history_records.h"
#include "editor/store/inspector_subject.h"
#include "editor/tiles/state.h"
#include "editor/timeline/state.h"
#include "editor/values/msg_types.h"
#include "editor/values/project_items.h"
#include "editor/project/log_line.h"
#include "editor/project/node_list.h"
#include "editor/project/project.h"
#include "editor/project/script_catalog.h"
#include "editor/settings/recent_projects.h"
#include "editor/settings/settings.h"

namespace ambervane_editor {

struct AddNodeDialog {
  bool open = false;
  std::string search;
  int64_t highlight = 0;
  bool newComponent = false;
  Vec2 point;
  int32_t placement = 0;
};

// The New Project dialog, which also serves Save As: the project folder is
// the location joined with the name.
struct NewProjectDialog {
  bool open = false;
  bool saveAs = false;
  std::string name;
  std::string location;
};

// Closing the tab of a modified component waits for Save, Don't Save or Cancel.
struct ComponentCloseQuestion {
  bool open = false;
  int64_t scene = -1;
};

// The New Script dialog; its kind survives closing and reopening.
struct NewScriptDialog {
  bool open = false;
  std::string name;
  ScriptKind kind = ScriptKind::Node;
};

// The New Data Resource dialog: a name and one of the catalog's data types.
struct NewDataDialog {
  bool open = false;
  std::string name;
  std::string type;
};

// The New Event dialog: the script or global that gets the event.
struct NewEventDialog {
  bool open = false;
  std::string script;
  std::string name;
  std::string description;
  EventDataKind kind = EventDataKind(0);
};

// The Listen dialog: which node's event is being connected.
struct ListenerDialog {
  bool open = false;
  int64_t node = -1;
  std::string event;
};

// The open context menu: where the pointer was when it opened and what was
// clicked. Its items are built from the state on every frame it shows.
struct ContextMenuState {
  bool open = false;
  Vec2 at;
  ContextTarget target;
};

// The viewport's gesture in progress. The node's values are captured at the
// press: every step of the dragged node is computed from them. stamp and
// sceneId name the node list the drag was begun on; any other change of that
// list cancels the drag, so the captured values never land on another node.
struct ViewportDrag {
  DragMode mode = DragMode::None;
  int64_t node = -1;
  Vec2 startMouse;
  Vec2 startPosition;
  float startRotation = 0;
  Vec2 startScale;
  Transform2D startWorld;
  Transform2D parentWorld;
  Vec2 mouse;
  bool additive = false;
  bool localAxes = false;
  bool duplicated = false;
  uint64_t sceneId = 0;
  uint64_t stamp = 0;
  // The dragged node's position, rotation and scale as the drag has worked
  // them out so far, first the node's own. A node under a selected ancestor
  // keeps its own values and follows that ancestor: the drag's steps are
  // worked out on these instead and move the selection roots.
  Vec2 leadPosition;
  float leadRotation = 0;
  Vec2 leadScale;
};

struct ViewportState {
  Tool tool = Tool::Select;
  Vec2 pan;
  float zoom = 0;  // 0 until the view was measured
  Vec2 size;
  bool animate = true;
  ViewportDrag drag;
  bool showGrid = true;
  bool showCollisionShapes = true;
  bool unlit = false;
  bool localAxes = false;
  bool guidesHidden = false;
  bool snap = false;
  int64_t ticks = 0;
  bool tickScheduled = false;
  int64_t tickDeadline = 0;
  bool componentScene = false;
  // Keys and the pointer over the viewport go to the scene's in-game UI
  // (menus, controls, touch controls) instead of the editor's tools.
  bool gameInput = false;
};

// What a rename in place edits.
enum class RenameKind : int64_t { Node, Scene, Component };
// The list that takes the keyboard back after a rename that ended by key.
enum class RefocusTarget : int64_t { None, Browser, Tree };

struct RenameState {
  bool active = false;
  RenameKind kind = RenameKind::Node;
  int64_t index = 0;
  std::string text;
  bool focused = false;
};

struct NumberEdit {
  Widget_ID id = 0;
  std::string text;
  // The node field typed in, the primary node (scene and node index) and
  // its position and scale when the typing began: a linked pair keeps the
  // ratio it had then, whatever the keystrokes between leave (the "0" of
  // "0.5" would zero the other).
  std::optional<NodeField> field;
  int64_t scene = -1;
  int64_t node = -1;
  Vec2 position{};
  Vec2 scale{};
};

// A body renamed in the inspector to a name its joints can't follow (empty,
// or another body's): the joints keep the name they had, and follow the
// next name that is the body's own. Holds while the node (scene and node
// index) is called `name` and joints still use `joints`, so undo and redo
// that bring the name back bring it back too.
struct HeldJointName {
  int64_t scene = -1;
  int64_t node = -1;
  std::string name;
  std::string joints;
};

// Copied nodes: roots with their subtrees, parents relative to the list.
struct Subtree {
  std::vector<NodeDef> nodes;
};

// What the unsaved-changes prompt waits to do. Open_Folder opens the
// folder just chosen in the folder dialog or unpacked from an archive.
// Export (behind the prompt about files changed on disk only) goes on with
// an export whose save that prompt stopped.
enum class SessionAction : int64_t {
  None,
  Quit,
  New_Project,
  Open_Project,
  Open_Archive,
  Open_Recent,
  Open_Folder,
  Export,
  Play
};

// ---- one record per tool: what its views and its update keep ----

// The workspace: panel sizes, the bottom panel and its tab, the About dialog.
struct WorkspaceLayout {
  float leftWidth = 240;
  float rightWidth = 300;
  float bottomHeight = 200;
  float sceneTreeHeight = 280;
  bool previewPanelOpen = true;
  float browserTreeHeight = 220;
  float browserBodyHeight = 0;
  bool bottomPanelOpen = true;
  Vec2 workspaceSize;
  BottomTab bottomTab = BottomTab::Console;
  bool aboutOpen = false;
};

// The inspector's editing: linked pairs, particle links, the colour ramp's
// stop, the number field being typed into and the joints a body's rename
// holds back.
struct InspectorEditState {
  std::array<bool, 2> linked{};
  uint64_t particleLinks = 0;
  int64_t rampStop = 0;
  bool rampDragging = false;
  NumberEdit numberEdit;
  std::vector<HeldJointName> heldJoints;  // newest last
};

// Where the project's unsaved changes stand: the edit counters and the
// text versions of the code tabs. Equal marks mean nothing changed between.
struct ChangeMark {
  int64_t edits = 0;
  int64_t outside = 0;
  int64_t code = 0;
  bool operator==(const ChangeMark&) const = default;
};

// Project sessions: the unsaved-changes prompt and the request waiting
// behind it; the recent project and the unpacked folder waiting to open;
// the New Project (and Save As) dialog.
struct SessionState {
  SessionAction pending = SessionAction::None;
  // The demo project shown from memory in place of a project that failed to
  // open: its folder is the editor's own demo, never saved over, so Save
  // asks where to put a copy instead.
  bool demoInstead = false;
  bool confirmOpen = false;
  // A save stopped by files another program changed on disk since the
  // editor last read or wrote them: the prompt naming them is open while
  // this holds them, with the request that waits for the save.
  std::vector<std::string> diskChanged;
  SessionAction diskPending = SessionAction::None;
  ExportTargetSet exportPending = 0;  // the targets of the export that waits (Export)
  std::string playPending;            // the scene of the Play that waits (Play; empty: the start scene)
  std::string recentPending;
  std::string folderPending;
  // "Don't Save" answered for Open Project or Open Project Archive: the
  // request and the unsaved changes it let go. The project its dialog
  // chooses opens without asking again unless something changed since.
  SessionAction discardedFor = SessionAction::None;
  ChangeMark discarded;
  NewProjectDialog newProject;
};

// The toolchain installers.
struct ToolchainState {
  bool odinInstalling = false;
  bool emscriptenInstalling = false;
  // Why the last install failed, shown under its button; empty after a
  // success and while one runs.
  std::string odinProblem, emscriptenProblem;
  bool exportAfterEmscripten = false;
};

// Project archives: one job (export or unpack) at a time.
struct ArchiveJobState {
  bool busy = false;
  bool withHistory = false;  // the history flag of the last export request
  std::string pending;       // chosen in the open dialog, waiting for the folder dialog
};

// Collision tracing.
struct TraceEditState {
  int64_t sprite = -1;
  int64_t resolution = 128;
  float tolerance = 1.5f;
};

// The resource editors' selections: an index into the project's list, -1
// for none.
struct DataEditState {
  int64_t selection = -1;
};
struct ThemeEditState {
  int64_t selection = -1;
};
struct MaterialEditState {
  int64_t selection = -1;
};
// What waits for the user to trust the project's code: the question is open,
// some of the code waits (the inspector says why script fields are unknown),
// and the action that asked, run once the project is trusted.
enum class TrustPending : int64_t { None, Play, Build_Scripts };
struct ProjectTrustAsk {
  bool open = false;
  bool waiting = false;
  TrustPending pending = TrustPending::None;
  std::string scene;  // Play Scene's scene, for a pending Play
  std::string what;   // what would run, in the question's words
};

// The fonts' MSDF atlases made on worker threads. The fonts (asset paths)
// whose atlas was made since the project opened, and how many atlases were
// made: when the count moves, the viewport's preview drops its copy of each
// font so that it loads the new atlas. The atlases being made now (their
// jobs not yet reported): an export waits for them, since it copies the
// files they write.
struct FontAtlasWork {
  std::vector<std::string> made;
  int64_t madeCount = 0;
  int64_t making = 0;
};

struct State {
  Project project;
  // The node types, scripts and data records the project's scripts declare
  // (empty until the scripts are described).
  ScriptCatalog scriptCatalog;

  // The scene being edited and its selection.
  int64_t currentScene = 0;
  int64_t primaryNode = -1;
  std::vector<int64_t> selection;
  bool selectionTouched = false;
  // The project item chosen last: in the browser, or revealed by a command
  // (a new asset, Show in Browser, an import).
  ProjectItem chosenItem;
  // What the inspector shows: the last thing chosen (Inspector_Show), at
  // first the node.
  InspectorSubject inspectorSubject;

  Settings settings;
  std::string settingsPath;
  SettingsDialogState settingsDialog;
  RecentProjects recentProjects;

  // The undo history, oldest first (history_records.h).
  UndoList undoStack;
  UndoList redoStack;
  int64_t dragSerial = 0;
  int64_t editVersion = 0;
  int64_t savedVersion = 0;
  // Changes the history does not keep (imports, resource edits) since the
  // last load or save: a count, so that one made after a moment can be told
  // from those before it (0: none).
  int64_t changedOutsideHistory = 0;

  // "scripts/NAME.odin" of the project's script files (Scripts_Refresh).
  std::vector<std::string> scriptFiles;

  // Copied nodes and scenes, renaming in place and the field that takes
  // the keyboard back afterwards.
  Subtree clipboard;
  RenameState rename;
  RefocusTarget refocus = RefocusTarget::None;
  bool sceneCopied = false;
  SceneDef sceneClipboard;  // the copied scene while sceneCopied
  // When the scene in the clipboard was cut while it was the start scene:
  // the identity of the scene the start went to (0 otherwise). Pasting the
  // cut scene while that scene is still the start makes it the start again.
  uint64_t cutStartHandedTo = 0;

  ComponentCloseQuestion componentClose;
  ContextMenuState contextMenu;
  AddNodeDialog addNode;
  NewScriptDialog newScript;
  NewDataDialog newData;
  NewEventDialog newEvent;
  ListenerDialog listenerDialog;
  // The inspector's Events section is open for every node.
  bool eventsShown = false;
  // The LDtk level node's list of entity instances is open.
  bool ldtkInstancesShown = false;
  ProjectSettingsWork projectSettingsWork;
  PlayState playState = PlayState::Stopped;
  // The play child and its pipes, and what the running game reports.
  PlaySession play;
  PlayMemory playMemory;
  // Whether the last build of the player failed, whichever started it
  // (Play, a scripts build, a hot reload), its description of the scripts
  // included; starting a build clears it. It outlives the session, which
  // ends as the build does, so an export that waited for that build knows
  // how it ended.
  bool playerBuildFailed = false;
  LiveState live;
  PlaySettings playSettings;

  // The tools' records.
  WorkspaceLayout layout;
  BrowserState browser;
  TreeState tree;
  ViewportState viewport;
  InspectorEditState inspector;
  SessionState session;
  CodeTabsState code;
  ToolchainState toolchain;
  ExportRunState exporting;
  ArchiveJobState archive;
  FontAtlasWork fontAtlases;
  GitState git;
  AnimEditState anim;
  TimelineState timeline;
  StatesEditState states;
  DialogueEditState dialogue;
  TraceEditState trace;
  DataEditState dataEdit;
  ThemeEditState theme;
  MaterialEditState material;
  AtlasEditState atlas;
  MixerState mixer;
  ShaderEditState shaders;
  TilePaintState tiles;

  PluginsState plugins;
  // The project trust's question and what waits for it (project_trust.h).
  ProjectTrustAsk trust;

  // The Console and Output logs.
  std::vector<LogLine> log;
  std::vector<LogLine> output;
  // A Console line to scroll into view when the Console shows it (a git
  // failure's): its index + 1, 0 for none; the view scrolls once per line.
  size_t logReveal = 0;
};

// The project counts as modified (Quit, New and Open ask first).
inline bool State_Modified(const State& s) {
  return s.editVersion != s.savedVersion || s.changedOutsideHistory || CodeTabs_Modified(s.code);
}

}  // namespace ambervane_editor
