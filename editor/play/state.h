// The Play tool's part of the editor state: the play session with the child
// it runs (compiler, describe run or game) and its pipes, the hot-reload
// record with its second child, what Play keeps between its sessions, and
// what the running game reported over the live channel (State::play,
// State::playMemory, State::live, State::playSettings).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "editor/build_run/child_process.h"

namespace ambervane_editor {

// Play's own override of the compiler (tests set it); hot reload and
// optimised builds come from the editor settings (editor.ini's [toolchain]).
struct PlaySettings {
  std::string odinPath;  // empty: the odin_path setting, "odin" on PATH, then an installed one
};

enum class OutputMode : int64_t { None = 0, Build = 1, Describe = 2, Game = 3 };
enum class ReloadPhase : int64_t { Idle = 0, Building = 1, Describing = 2, Snapshot = 3 };

struct HotReload {
  ReloadPhase phase = ReloadPhase::Idle;
  ChildProcess process;
  LineBuffer pending;
  std::string text;             // the new player's description output
  int64_t builtFrom = 0;        // newest script time the running player was built from
  int64_t reloadSource = 0;     // the same, when the current reload build began
  std::string builtFiles;       // the script files (names, sizes, times) the running player was built from
  std::string reloadFiles;      // the same, when the current reload build began
  std::string reloadRecord;     // the player's record of the current reload build
  int64_t countdown = 0;        // ticks until the next look at the scripts
  int64_t snapshotAskedAt = 0;  // raw monotonic ns
  bool snapshotAnswered = false;
  bool snapshotOk = false;
  // The editor window (its SDL id) that had the keyboard when the game
  // restarted: the new game's window takes it, and the editor takes it back
  // once that window is up. 0: none to take back.
  uint32_t keyboardWindow = 0;
};

struct PlaySession {
  OutputMode output = OutputMode::None;
  bool playAfter = false;
  // Play was pressed during a build it did not start (the scripts build at
  // project open, or Build Scripts): Play runs again once that build ended
  // well, with this scene (empty: a plain Play).
  bool playWhenBuilt = false;
  std::string playWhenBuiltScene;
  std::string description;  // the describe child's lines, each followed by '\n'
  ChildProcess process;
  LineBuffer pending;
  std::string building;  // the temporary file a running build writes
  std::string binary;    // the player the running build makes
  std::string record;    // what the running build began from, written beside the player when it ends well
  HotReload reload;
};

// Whether the player is being built or describes its scripts, for Play, a
// scripts build or a hot reload: those write to the Output tab.
inline bool Play_BuildingPlayer(const PlaySession& p) {
  return p.output == OutputMode::Build || p.output == OutputMode::Describe || p.reload.phase == ReloadPhase::Building ||
         p.reload.phase == ReloadPhase::Describing;
}

// What Play keeps between its sessions (a session ends with its build):
// the scene named by the last Play that started a build (empty for a plain
// Play), whether the open project's scripts were built since it opened (the
// automatic build then has nothing left to do; opening another project
// clears it), and whether the automatic build after opening is starting (it
// writes nothing into the project folder).
struct PlayMemory {
  std::string scene;
  bool scriptsBuilt = false;
  bool openingBuild = false;
};

struct LiveNode {
  std::string id, name, type, parent;
  bool visible = false;
  int64_t depth = 0;
};
struct LiveProperty {
  std::string name, value;
};
struct LiveStats {
  float fps = 0, frame = 0, update = 0, physics = 0, draw = 0;
  int64_t nodes = 0, drawn = 0;
};

struct LiveState {
  bool connected = false;
  std::string scene;
  std::vector<LiveNode> nodes;
  std::string selected;
  std::vector<LiveProperty> properties;
  std::map<std::string, std::string> edits;
  // The values sent with "set" and not answered yet, oldest first, with
  // their property: the game answers in order, and a refusal names the value
  // it refused, not what was typed since. At most kLiveSetsWaiting.
  std::deque<std::pair<std::string, std::string>> setsWaiting;
  LiveStats stats;
  std::vector<float> frameTimes;  // oldest first, at most kLiveFrameTimes
  bool paused = false;
  bool pausePending = false;
  int64_t pauseSentAt = 0;
  // A message of the game was larger than a line the editor takes: the tree
  // column says so instead of "No nodes.", and the console once.
  bool tooLarge = false;
};

inline constexpr size_t kLiveFrameTimes = 120;
inline constexpr size_t kLiveSetsWaiting = 256;

}  // namespace ambervane_editor
