// The Timeline and States tabs' part of the editor state (State::timeline,
// State::states).
#pragma once

#include <cstdint>
#include <string>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The node a tab shows, named by the identities of its scene and its record
// rather than by their places: nodes and scenes added, removed or moved
// before it, and the undo of that, move the places, not the identities.
// Zero: none.
struct ShownNode {
  uint64_t scene = 0;
  uint32_t node = 0;
};

// The timeline: the Animator it edits, its clip, track, key and time.
struct TimelineState {
  // Where the Animator is: the update moves these with it when scenes or
  // nodes before it come and go, and clears the node when it goes.
  int64_t scene = 0;
  int64_t node = -1;
  int64_t clip = 0;
  float time = 0;
  bool playing = false;
  bool preview = false;
  int64_t track = -1;
  int64_t key = -1;
  bool ticking = false;     // a Timeline_Tick is on its way
  int64_t lastTick = 0;     // raw monotonic clock (ns) of the last tick or start
  std::string nodePath;     // node path last chosen for a new track
  uint32_t nodeChoice = 0;  // id of the node chosen with it (0: none): two nodes may share a path
  std::string property;     // property key last chosen for a new track
  std::string nameEdit;     // a typed clip name not accepted yet
  bool dragging = false;    // a key is being dragged
  bool scrubbing = false;   // the playhead is being dragged
  ShownNode before;         // the Animator before the message being applied
};

// The state-machine editor: the StateMachine it edits and its selection.
struct StatesEditState {
  int64_t scene = 0;
  int64_t node = -1;  // kept on its node as the timeline's is
  int64_t selectedState = -1;
  int64_t transition = -1;
  bool dragging = false;  // a state's box is being dragged
  Vec2 grab;              // where in the dragged box the pointer took hold
  // Id of the node last chosen for "Animates" whose path leads elsewhere
  // (0: none); the inspector says why it wasn't taken.
  uint32_t refusedTarget = 0;
  ShownNode before;  // the StateMachine before the message being applied
};

struct State;

// The Animator node of the current scene the timeline edits, or -1; the
// StateMachine node the state-machine editor edits, or -1. (The undo
// classes of the tabs' number fields read them too.)
int64_t Timeline_Animator(const State& s);
int64_t States_Machine(const State& s);

}  // namespace ambervane_editor
