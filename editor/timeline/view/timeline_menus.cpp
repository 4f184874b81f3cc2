// The context menus of the States graph (a state, a transition, the empty
// graph) and of the Timeline's tracks canvas (a track, a key, the empty
// track area), built from the state on every frame the menu shows. The items
// act on what the right press selected.
#include "editor/timeline/view/timeline_menus.h"

#include <fmt/format.h>

#include "editor/store/state.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "editor/timeline/update/timeline_edit.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

using namespace menu_rows;
using ambervane::AnimatorClipData;
using ambervane::AnimatorTrackData;
using ambervane::EaseType;

// The size is converted to signed rather than the index to unsigned, so the -1 that means "nothing
// hit" fails the test instead of turning into a huge index.
bool within(int64_t i, size_t n) { return i >= 0 && i < int64_t(n); }

// The index is always 0: these messages don't say which state or transition they mean. They rely
// on the selection that graphPointer in view_states.cpp queued just before it opened the menu.
Msg sm(SMOp op, std::string text = {}, bool flag = false, Vec2 position = {}) {
  return Msg_Make(SM_Changed{op, 0, std::move(text), 0, flag, position});
}
Msg timeline(TimelineOp op, std::string text = {}, float number = 0, bool flag = false) {
  return Msg_Make(Timeline_Changed{op, std::move(text), {}, number, flag});
}
Msg timelineView(TimelineViewOp op) { return Msg_Make(Timeline_View{op, {}, 0, 0, 0}); }

// `st` must be a valid index into `m.states`, which statesItems checks first, and there must be a
// current scene. `node` is the machine's index in that scene, needed to list the animations it can
// play.
void stateItems(const State& s, const ambervane::StateMachineSettings& m, int64_t node, int64_t st,
                std::vector<Item>& out) {
  const std::string& name = m.states[size_t(st)].name;
  const std::string& animation = m.states[size_t(st)].animation;
  out.push_back(checked(msgItem("Start Here", sm(SMOp::Start_Set, name)), name == m.start));
  // States are skipped by name, so a transition from the state to itself is not offered. On run,
  // among idle, run and jump, the submenu holds idle and jump.
  std::vector<Item> to;
  for (const auto& other : m.states)
    if (other.name != name) to.push_back(msgItem(other.name, sm(SMOp::Transition_Added, other.name)));
  out.push_back(submenuItem("Add Transition To", std::move(to)));
  // The same operation runs the other way for "*": a state's name adds a transition from the
  // selected state to that one, while "*" adds one from any state into the selected one.
  out.push_back(msgItem("Add Transition From Any State", sm(SMOp::Transition_Added, "*")));
  // "None" sends an empty name and is ticked only when the state has no animation. If the state
  // names an animation that the list lacks, no row is ticked.
  std::vector<Item> anims{checked(msgItem("None", sm(SMOp::State_Animation)), animation.empty())};
  for (const std::string& a : States_Animations(s.project, *State_CurrentScene(s), node))
    anims.push_back(checked(msgItem(a, sm(SMOp::State_Animation, a)), a == animation));
  out.push_back(submenuItem("Animation", std::move(anims)));
  out.push_back(separator());
  out.push_back(msgItem("Delete State", sm(SMOp::State_Removed)));
}

// `item` is a state and `sub` a transition. The state is tested first, as graphPointer looks for
// an arrow only where it found no state. An index that no longer fits falls through to the items
// of the empty graph. There, 55 and 17 are half of the 110 by 34 box, so a pointer at (200, 100)
// gives a corner of (145, 83).
void statesItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const NodeDef* n = States_MachineNode(s);
  if (!n) return;
  const ambervane::StateMachineSettings& m = n->stateMachine();
  if (within(t.item, m.states.size())) {
    stateItems(s, m, s.states.node, t.item, out);
  } else if (within(t.sub, m.transitions.size())) {
    // The message carries the value wanted, not a toggle, so the current one is negated here.
    bool finished = m.transitions[size_t(t.sub)].onFinished;
    out.push_back(
        checked(msgItem("At Its Animation's End", sm(SMOp::Transition_On_Finished, {}, !finished)), finished));
    out.push_back(separator());
    out.push_back(msgItem("Delete Transition", sm(SMOp::Transition_Removed)));
  } else {
    // The new box is centred on the pointer.
    out.push_back(msgItem("Add State Here", sm(SMOp::State_Added, {}, false, Vec2{t.local.x - 55, t.local.y - 17})));
    out.push_back(msgItem("Add Parameter", sm(SMOp::Param_Added)));
  }
}

// The clip the Timeline shows, when its Animator has one.
const AnimatorClipData* timelineClip(const State& s) {
  const NodeDef* a = Timeline_AnimatorNode(s);
  return a ? Timeline_Clip(s) : nullptr;
}

// `item` is the track. When it fits no track, the rows for the empty area are given. `local.x` is
// already a time in seconds, so it goes into the label and the message unconverted.
void timelineTrackItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const AnimatorClipData* clip = timelineClip(s);
  if (!clip) return;
  const float playhead = s.timeline.time;
  if (within(t.item, clip->tracks.size())) {
    const AnimatorTrackData& track = clip->tracks[size_t(t.item)];
    out.push_back(msgItem(fmt::format("Key at the Playhead ({:.2f}s)", playhead), timeline(TimelineOp::Key_Added)));
    // Only the label is rounded: at 1.2345 s it reads 1.23s, while the message keeps the full
    // value.
    out.push_back(msgItem(fmt::format("Key Here ({:.2f}s)", t.local.x), Msg_Make(Timeline_Key_Here{t.local.x})));
    out.push_back(
        checked(msgItem("Step (no blending)", timeline(TimelineOp::Track_Step, {}, 0, !track.step)), track.step));
    out.push_back(separator());
    out.push_back(msgItem("Remove Track", timeline(TimelineOp::Track_Removed)));
    return;
  }
  out.push_back(msgItem("Key Every Track", timeline(TimelineOp::Keys_Recorded), clip->tracks.empty()));
  out.push_back(msgItem(s.timeline.playing ? "Pause" : "Play", timelineView(TimelineViewOp::Play_Toggled)));
  out.push_back(msgItem("Back to the Start", timelineView(TimelineViewOp::Rewound)));
}

// `item` is the track and `sub` the key in it. The track is checked first because the range of
// `sub` depends on that track's keys. If either no longer fits, the menu gets no rows.
void timelineKeyItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const AnimatorClipData* clip = timelineClip(s);
  if (!clip || !within(t.item, clip->tracks.size())) return;
  const AnimatorTrackData& track = clip->tracks[size_t(t.item)];
  if (!within(t.sub, track.keys.size())) return;
  const float playhead = s.timeline.time;
  out.push_back(
      msgItem(fmt::format("Move to the Playhead ({:.2f}s)", playhead), timeline(TimelineOp::Key_Time, {}, playhead)));
  std::vector<Item> eases;
  const EaseType current = track.keys[size_t(t.sub)].ease;
  // The rows come from the enum's own table, so an ease added there appears here too. Its name is
  // both the label and the text the message carries, and the tick compares values rather than
  // names.
  for (const auto& e : ambervane::EnumTraits<EaseType>::entries) {
    std::string name(e.name);
    eases.push_back(checked(msgItem(name, timeline(TimelineOp::Key_Ease, name)), e.value == current));
  }
  out.push_back(submenuItem("Ease", std::move(eases)));
  out.push_back(separator());
  out.push_back(msgItem("Delete Key", timeline(TimelineOp::Key_Removed)));
}

}  // namespace

// Handles the three kinds that kMenuGraphs in tool_view.cpp registers; other kinds add no rows. A
// new kind has to be added in both places.
void ContextMenu_TimelineItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  switch (t.graph) {
    case GraphKind::States: statesItems(s, t, out); break;
    case GraphKind::Timeline_Track: timelineTrackItems(s, t, out); break;
    case GraphKind::Timeline_Key: timelineKeyItems(s, t, out); break;
    default: break;
  }
}

}  // namespace ambervane_editor
