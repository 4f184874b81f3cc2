// The Timeline and States tabs' upkeep around every message, the menus of
// the States graph and the Timeline's tracks and keys, the pose the
// viewport previews while the Timeline shows its Animator's clip, and the
// tabs' number fields (a clip's length, speed and key time; a transition's
// wait).
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "editor/timeline/update/timeline_follow.h"

namespace ambervane_editor::timeline_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::States, GraphKind::Timeline_Track, GraphKind::Timeline_Key};

// The clip at the playhead, while the Timeline's tab shows and previews it.
bool previewPose(const State& s, PreviewPose* out) {
  if (!s.layout.bottomPanelOpen || s.layout.bottomTab != BottomTab::Timeline || !s.timeline.preview) return false;
  *out = {s.timeline.scene, s.timeline.node, s.timeline.clip, s.timeline.time};
  return true;
}

std::optional<Msg> numberMsg(const NumberTarget& t, double value) {
  const float f32 = float(value);
  if (const auto* n = std::get_if<TimelineNumber>(&t)) {
    TimelineOp op = *n == TimelineNumber::Length  ? TimelineOp::Clip_Length
                    : *n == TimelineNumber::Speed ? TimelineOp::Speed
                                                  : TimelineOp::Key_Time;
    return Msg_Make(Timeline_Changed{op, "", "", f32, false});
  }
  if (std::holds_alternative<SMAfterTarget>(t))
    return Msg_Make(SM_Changed{SMOp::Transition_After, 0, "", f32, false, Vec2{}});
  return std::nullopt;
}

// A number typed into the Timeline merges with the next keystrokes while it
// stays on the same animator, clip, track and key; a transition's wait while
// it stays on the same machine and transition. No animator or machine shown:
// no step.
bool numberClass(const UndoFrame& f, const NumberTarget& t, ChangeClass* out) {
  const State& s = f.s;
  if (const auto* tn = std::get_if<TimelineNumber>(&t)) {
    int64_t T = Timeline_Animator(s);
    *out = T < 0 ? ChangeClass{}
                 : f.node(T, labelf("Change the %s in the clips of %s", enumText(*tn).c_str(), f.nodeName(T).c_str()),
                          History_Key("timeline-number", *tn, T, s.timeline.clip, s.timeline.track, s.timeline.key));
    return true;
  }
  if (std::holds_alternative<SMAfterTarget>(t)) {
    int64_t R = States_Machine(s);
    *out = R < 0 ? ChangeClass{}
                 : f.node(R, "Change a transition's wait", History_Key("states-after", R, s.states.transition));
    return true;
  }
  return false;
}

constexpr ToolFields kFields{.numberMsg = numberMsg, .numberClass = numberClass};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Timeline,
    .menuGraphs = kMenuGraphs,
    .afterMessage = Timeline_AfterMessage,
    .aroundMessage = Timeline_AroundMessage,
    .previewPose = previewPose,
    .fields = &kFields,
};

}  // namespace ambervane_editor::timeline_tool
