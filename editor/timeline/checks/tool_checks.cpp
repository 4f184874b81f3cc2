// The Timeline tool's UI-script checks (the Timeline's Animator, its clip,
// playhead and keys, and the StateMachine the States tab shows) and its
// commands: clicks and drags on the States graph and the Timeline's tracks,
// aimed from the state and the canvases as they were drawn last frame. All
// checks come before the first event.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "editor/timeline/update/timeline_edit.h"
#include "editor/timeline/view/view_states.h"
#include "editor/timeline/view/view_timeline.h"

namespace ambervane_editor::timeline_tool {

namespace {

// The Timeline's Animator: its clip, counts, playhead and selected track.
Outcome timelineCheck(const CheckCtx& c) {
  const NodeDef* a = Timeline_AnimatorNode(c.s);
  if (!a) return Check_Fail("the Timeline shows no Animator");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::AnimatorClipData* clip = Timeline_Clip(c.s);
  std::string v;
  if (field == "clip")
    v = clip ? clip->name : "none";
  else if (field == "clips")
    v = std::to_string(a->animator().clips.size());
  else if (field == "tracks")
    v = std::to_string(clip ? clip->tracks.size() : 0);
  else if (field == "playhead")
    v = Check_Fixed(c.s.timeline.time, 2);
  else if (field == "playing")
    v = Check_Bool(c.s.timeline.playing);
  else if (field == "autoplay")
    v = Check_OrNone(a->animator().autoplay);
  else if (field == "keys")
    v = clip && c.s.timeline.track >= 0 && c.s.timeline.track < int64_t(clip->tracks.size())
            ? std::to_string(clip->tracks[size_t(c.s.timeline.track)].keys.size())
            : "no track";
  else
    return Check_Fail("unknown timeline field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// "TRACK KEY TIME [VALUE]": the key's time and, when given, its value.
Outcome timelineKeyCheck(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  const ambervane::AnimatorClipData* clip = Timeline_Clip(c.s);
  if (w.size() < 3 || !clip) return Check_Fail("expected a clip, and a track, key and time");
  // An index that is no number is named as typed.
  int64_t t = -1, k = -1;
  if (!Check_Index(w[0], &t) || !Check_Index(w[1], &k) || t < 0 || t >= int64_t(clip->tracks.size()) || k < 0 ||
      k >= int64_t(clip->tracks[size_t(t)].keys.size()))
    return Check_Fail("no key " + Check_IndexText(w[1]) + " on track " + Check_IndexText(w[0]));
  const ambervane::AnimatorKeyData& key = clip->tracks[size_t(t)].keys[size_t(k)];
  std::string v = Check_Fixed(key.time, 2);
  if (w.size() > 3) v += " " + key.value;
  bool m = v == Check_Join(w, 2);
  return {v, m};
}

Outcome statesCheck(const CheckCtx& c) {
  const NodeDef* n = States_MachineNode(c.s);
  if (!n) return Check_Fail("the States tab shows no StateMachine");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::StateMachineSettings& sm = n->stateMachine();
  int64_t sel = c.s.states.selectedState;
  bool has = sel >= 0 && sel < int64_t(sm.states.size());
  std::string v;
  if (field == "states")
    v = std::to_string(sm.states.size());
  else if (field == "transitions")
    v = std::to_string(sm.transitions.size());
  else if (field == "params")
    v = std::to_string(sm.params.size());
  else if (field == "start")
    v = sm.start;
  else if (field == "selected")
    v = has ? sm.states[size_t(sel)].name : "none";
  else if (field == "position") {
    if (!has) return Check_Fail("no state selected");
    v = Check_Float(sm.states[size_t(sel)].position.x) + ", " + Check_Float(sm.states[size_t(sel)].position.y);
  } else
    return Check_Fail("unknown states field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// A word of the line as a number, 0 when it is missing.
float f32(const std::vector<std::string>& a, size_t i) {
  return i < a.size() ? std::strtof(a[i].c_str(), nullptr) : 0.0f;
}

// right_click_graph X Y: a right click at the graph point (X, Y).
bool graphCommand(const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) {
  if (!States_MachineNode(s)) return Script_LineFailed(l.line + ": the States tab shows no StateMachine");
  Script_RightClick(orvel::Vec2{statesGraphOrigin.x + f32(l.args, 0), statesGraphOrigin.y + f32(l.args, 1)});
  return Script_LineOk(l);
}

// click_state I, right_click_state I, drag_state I DX DY: state I's box in
// the States graph as it was laid out last frame.
bool stateCommand(const State& s, const ScriptLine& l, BoxGesture g) {
  const NodeDef* n = States_MachineNode(s);
  int64_t i = atoi(l.args, 0, 0);
  if (!n || i < 0 || i >= int64_t(n->stateMachine().states.size()))
    return Script_LineFailed(l.line + ": no state " + std::to_string(i) + " in the States tab");
  Vec2 pos = n->stateMachine().states[size_t(i)].position;
  return Script_BoxGesture(l, {statesGraphOrigin.x + pos.x + 55, statesGraphOrigin.y + pos.y + 17}, g);
}

// The point of time t on track row `track` (-1: the ruler).
orvel::Vec2 timelinePoint(orvel::Rect r, float length, int64_t track, float t) {
  TimelineGeometry g{r, length};
  float y = track < 0 ? r.y + 10 : r.y + 20 + 22 * float(track) + 11;
  return {length > 0 ? g.xOf(std::min(std::max(t, 0.0f), length)) : g.xOf(0), y};
}

// click_timeline T [TRACK] [double], right_click_timeline T [TRACK],
// drag_timeline_key TRACK KEY T [shift]: the Timeline's tracks canvas as it
// was drawn last frame.
bool timelineCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l, BoxGesture g) {
  const ambervane::AnimatorClipData* clip = Timeline_Clip(s);
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, kTimelineCanvasKey) : orvel::Rect{};
  if (!clip || r.w <= 0) return Script_LineFailed(l.line + ": the Timeline's tracks weren't drawn last frame");
  if (g != BoxGesture::Drag) {
    float t = f32(l.args, 0);
    int64_t track = l.args.size() >= 2 ? atoi(l.args, 1, -1) : -1;
    orvel::Vec2 p = timelinePoint(r, clip->length, track, t);
    if (g == BoxGesture::Right)
      Script_RightClick(p);
    else if (l.args.size() >= 3 && l.args[2] == "double")
      Script_DoubleClick(p);
    else
      Script_LeftClick(p);
    return Script_LineOk(l);
  }
  int64_t track = atoi(l.args, 0, 0), key = atoi(l.args, 1, 0);
  if (track < 0 || track >= int64_t(clip->tracks.size()) || key < 0 ||
      key >= int64_t(clip->tracks[size_t(track)].keys.size()))
    return Script_LineFailed(l.line + ": no key " + std::to_string(key) + " on track " + std::to_string(track));
  float from = clip->tracks[size_t(track)].keys[size_t(key)].time;
  // A fourth word "shift" holds Shift: the key lands on the exact time.
  uint16_t mods = l.args.size() > 3 && l.args[3] == "shift" ? kModShift : 0;
  drag(timelinePoint(r, clip->length, track, from), timelinePoint(r, clip->length, track, f32(l.args, 2)), 4, 1, mods);
  return Script_LineOk(l);
}

constexpr ToolCommandRow kCommands[] = {
    {"click_state",
     [](const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) { return stateCommand(s, l, BoxGesture::Left); }},
    {"right_click_state",
     [](const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) { return stateCommand(s, l, BoxGesture::Right); }},
    {"right_click_graph", graphCommand},
    {"drag_state",
     [](const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) { return stateCommand(s, l, BoxGesture::Drag); }},
    {"click_timeline", [](const State& s, orvel::Ctx<Msg>* ctx,
                          const ScriptLine& l) { return timelineCommand(s, ctx, l, BoxGesture::Left); }},
    {"right_click_timeline", [](const State& s, orvel::Ctx<Msg>* ctx,
                                const ScriptLine& l) { return timelineCommand(s, ctx, l, BoxGesture::Right); }},
    {"drag_timeline_key", [](const State& s, orvel::Ctx<Msg>* ctx,
                             const ScriptLine& l) { return timelineCommand(s, ctx, l, BoxGesture::Drag); }},
};

constexpr CheckRow kChecks[] = {
    {"timeline", "timeline FIELD VALUE",
     "The Timeline's clip, clips, tracks, playhead (2 decimals), playing, autoplay or keys (on the selected track).",
     timelineCheck},
    {"timeline_key", "timeline_key TRACK KEY TIME [VALUE]", "A key's time (2 decimals) and, when given, its value.",
     timelineKeyCheck},
    {"states", "states FIELD VALUE",
     "The States tab's states, transitions, params, start, selected or position (of the selected state).", statesCheck},
};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "The Timeline and States tabs", .checks = kChecks, .commands = kCommands};

}  // namespace ambervane_editor::timeline_tool
