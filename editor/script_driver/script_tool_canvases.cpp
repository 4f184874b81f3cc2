// The UI test driver's gestures on the States graph and the Timeline's
// tracks canvas: click_state, right_click_state,
// right_click_graph, drag_state, click_timeline, right_click_timeline,
// drag_timeline_key, aimed from the state and the canvases as they were
// drawn last frame. All checks come
// before the first event.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/main_view/view_states.h"
#include "editor/main_view/view_timeline.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/timeline/state_machine_edit.h"
#include "editor/timeline/timeline_edit.h"

namespace ambervane_editor {

namespace {

bool ok(const ScriptLine& l) {
  report(true, l.line);
  return false;
}
bool failed(const std::string& message) {
  fail(message);
  return true;
}
float f32(const std::vector<std::string>& a, size_t i) {
  return i < a.size() ? std::strtof(a[i].c_str(), nullptr) : 0.0f;
}

enum class Gesture { Left, Right, Drag };

// right_click_graph X Y: a right click at the graph point (X, Y).
bool graphCommand(const State& s, const ScriptLine& l) {
  if (!States_MachineNode(s)) return failed(l.line + ": the States tab shows no StateMachine");
  Script_RightClick(orvel::Vec2{statesGraphOrigin.x + f32(l.args, 0), statesGraphOrigin.y + f32(l.args, 1)});
  return ok(l);
}

// Clicks the box centred at p with the left or right button, or drags it by
// the line's second and third words.
bool clickOrDrag(const ScriptLine& l, orvel::Vec2 p, Gesture g) {
  if (g == Gesture::Left) {
    Script_LeftClick(p);
  } else if (g == Gesture::Right) {
    Script_RightClick(p);
  } else {
    orvel::Vec2 q{p.x + float(atoi(l.args, 1, 0)), p.y + float(atoi(l.args, 2, 0))};
    drag(p, q, 4, 1, 0);
  }
  return ok(l);
}

bool stateCommand(const State& s, const ScriptLine& l, Gesture g) {
  const NodeDef* n = States_MachineNode(s);
  int64_t i = atoi(l.args, 0, 0);
  if (!n || i < 0 || i >= int64_t(n->stateMachine().states.size()))
    return failed(l.line + ": no state " + std::to_string(i) + " in the States tab");
  Vec2 pos = n->stateMachine().states[size_t(i)].position;
  return clickOrDrag(l, {statesGraphOrigin.x + pos.x + 55, statesGraphOrigin.y + pos.y + 17}, g);
}

// The point of time t on track row `track` (-1: the ruler).
orvel::Vec2 timelinePoint(orvel::Rect r, float length, int64_t track, float t) {
  TimelineGeometry g{r, length};
  float y = track < 0 ? r.y + 10 : r.y + 20 + 22 * float(track) + 11;
  return {length > 0 ? g.xOf(std::min(std::max(t, 0.0f), length)) : g.xOf(0), y};
}

bool timelineCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l, Gesture g) {
  const ambervane::AnimatorClipData* clip = Timeline_Clip(s);
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, kTimelineCanvasKey) : orvel::Rect{};
  if (!clip || r.w <= 0) return failed(l.line + ": the Timeline's tracks weren't drawn last frame");
  if (g != Gesture::Drag) {
    float t = f32(l.args, 0);
    int64_t track = l.args.size() >= 2 ? atoi(l.args, 1, -1) : -1;
    orvel::Vec2 p = timelinePoint(r, clip->length, track, t);
    if (g == Gesture::Right)
      Script_RightClick(p);
    else if (l.args.size() >= 3 && l.args[2] == "double")
      Script_DoubleClick(p);
    else
      Script_LeftClick(p);
    return ok(l);
  }
  int64_t track = atoi(l.args, 0, 0), key = atoi(l.args, 1, 0);
  if (track < 0 || track >= int64_t(clip->tracks.size()) || key < 0 ||
      key >= int64_t(clip->tracks[size_t(track)].keys.size()))
    return failed(l.line + ": no key " + std::to_string(key) + " on track " + std::to_string(track));
  float from = clip->tracks[size_t(track)].keys[size_t(key)].time;
  // A fourth word "shift" holds Shift: the key lands on the exact time.
  uint16_t mods = l.args.size() > 3 && l.args[3] == "shift" ? kModShift : 0;
  drag(timelinePoint(r, clip->length, track, from), timelinePoint(r, clip->length, track, f32(l.args, 2)), 4, 1, mods);
  return ok(l);
}

}  // namespace

bool Script_IsToolCanvasCommand(std::string_view n) {
  return n == "click_state" || n == "right_click_state" || n == "right_click_graph" || n == "drag_state" ||
         n == "click_timeline" || n == "right_click_timeline" || n == "drag_timeline_key";
}

bool Script_RunToolCanvasCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.name == "click_state") return stateCommand(s, l, Gesture::Left);
  if (l.name == "right_click_state") return stateCommand(s, l, Gesture::Right);
  if (l.name == "right_click_graph") return graphCommand(s, l);
  if (l.name == "drag_state") return stateCommand(s, l, Gesture::Drag);
  if (l.name == "right_click_timeline") return timelineCommand(s, ctx, l, Gesture::Right);
  return timelineCommand(s, ctx, l, l.name == "drag_timeline_key" ? Gesture::Drag : Gesture::Left);
}

bool Script_BoxGesture(const ScriptLine& l, orvel::Vec2 p, BoxGesture g) {
  return clickOrDrag(l, p,
                     g == BoxGesture::Left    ? Gesture::Left
                     : g == BoxGesture::Right ? Gesture::Right
                                              : Gesture::Drag);
}

}  // namespace ambervane_editor
