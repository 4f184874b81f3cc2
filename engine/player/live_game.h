// The game's side of the live channel: commands read from standard input
// (watch, pause, resume, step, select, set, snapshot), the "@@live " lines
// it answers with (tree, node, stats, set, snapshot), and the snapshot file
// hot reload restarts the game from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ambervane {

struct Scene;

struct LiveFrameStats {
  float fps = 0, frame = 0, update = 0, physics = 0, draw = 0;
  int64_t nodes = 0, drawn = 0;
};

struct LiveGame {
  bool watching = false;
  bool paused = false;
  int64_t steps = 0;      // frames to advance while paused
  std::string selected;   // node id the editor looks at
  std::string pending;    // input bytes not yet ending in '\n'
  bool overlong = false;  // the pending line outgrew the limit: dropped up to its '\n'
  int64_t frame = 0;      // frames since the game started
};

// Longest command line kept; longer ones are dropped whole.
inline constexpr size_t kLiveMaxLine = 64 * 1024;

// Takes bytes read from standard input and runs every complete command;
// answers are appended to `out`, one "@@live " line each.
void LiveGame_Feed(LiveGame& live, Scene* scene, std::string_view bytes, std::string& out);
// One command line (without its '\n').
void LiveGame_Command(LiveGame& live, Scene* scene, std::string_view line, std::string& out);
// The messages a watched game sends after a frame: the tree every second,
// the stats and the selected node's values four times a second.
void LiveGame_AfterFrame(LiveGame& live, Scene* scene, const LiveFrameStats& stats, std::string& out);

// The counts the stats show: the scene's nodes, and the nodes its last
// drawing drew (a hidden subtree and a node that draws nothing count none).
void LiveGame_CountNodes(const Scene* scene, LiveFrameStats& stats);

std::string LiveGame_TreeMessage(Scene* scene);
std::string LiveGame_NodeMessage(Scene* scene, std::string_view id);
std::string LiveGame_StatsMessage(const LiveFrameStats& stats, bool paused);

// Writes the scene's nodes (positions, rotation, visibility, script fields)
// to `path` atomically; reads them back onto a freshly built scene, matching
// nodes by their place in the scene. Errors name the file.
bool LiveGame_WriteSnapshot(Scene* scene, const std::string& path, std::string* error);
bool LiveGame_Restore(Scene* scene, const std::string& path, std::string* error);

// The text of a JSON string (quotes included) for any bytes.
std::string LiveGame_JsonString(std::string_view s);

}  // namespace ambervane
