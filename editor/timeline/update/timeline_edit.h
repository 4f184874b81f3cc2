// The Timeline's editing of an Animator's clips, tracks and keys, its view
// state (clip, track, key, playhead, playback) and the lookups the Timeline
// tab, the Animator's inspector rows and the test driver share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"
#include "engine/gameplay/animator.h"

namespace ambervane_editor {

// The Animator the Timeline shows (null when none) and its current clip
// (null when none or it has no clips).
const NodeDef* Timeline_AnimatorNode(const State& s);
const ambervane::AnimatorClipData* Timeline_Clip(const State& s);

// A track's node path read from the Animator at `animator`: relative to the
// Animator's parent ("." the parent itself, ".." up), or from the scene
// root with a leading "/". -1 when it names no node.
int64_t Timeline_ResolvePath(const SceneDef& scene, int64_t animator, std::string_view path);

// The node a new track would drive, as the Timeline tab offers it: the
// node last chosen while its path still leads to it, else the node the
// last chosen path names, else the selected node, else the Animator's
// parent (the first other node at the top level). `path` is how the track
// would name it; `problem` is non-empty when no path can name that node
// (a track must not be added then). Node -1 when the scene has none.
struct TimelineTrackChoice {
  int64_t node = -1;
  std::string path;
  std::string problem;
};
TimelineTrackChoice Timeline_TrackChoice(const State& s);

// "" when `name` may name the clip at `clip`; else why not.
std::string Timeline_ClipNameProblem(const NodeDef& animator, int64_t clip, std::string_view name);
// "clip", "clip2", "clip3", ...: the first free name.
std::string Timeline_UniqueClipName(const NodeDef& animator);

// The property keys that can be animated on the target node, in order.
std::vector<std::string> Timeline_Properties(const State& s, const NodeDef& target);
// The target's current value of a property; nothing when the editor has
// none for it.
std::optional<ambervane::AnimatorValue> Timeline_NodeValue(const State& s, const NodeDef& target, std::string_view key);

// Keys `track` at time t with the current value of its node's property (an
// event name on the event track): replaces the value of a key within
// 0.0005 s of t, else adds one. The key's index, -1 when none was made.
int64_t Timeline_AddKey(const State& s, const SceneDef& scene, int64_t animator, ambervane::AnimatorTrackData& track,
                        float t);

// The raw monotonic clock in nanoseconds that playback ticks measure;
// replaceable for tests (nullptr restores it).
int64_t Timeline_NowNs();
void Timeline_SetClockForTesting(int64_t (*now)());
// Whether the window has the keyboard, which playback needs; replaceable
// for tests.
void Timeline_SetFocusForTesting(bool (*focused)());
bool Timeline_Focused();

}  // namespace ambervane_editor
