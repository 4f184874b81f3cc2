// The States tab: toolbar, the graph canvas (boxes, arrows, the any-state
// box) with its pointer handling, the selection editor and the parameters.
// It only reads the state and queues SM_Changed and SM_View.
#include "editor/timeline/view/view_states.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/main_view/canvas_paint.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/store/selection.h"
#include "editor/store/undo_class.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "engine/gameplay/state_machine.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

// The top-left corner of the graph canvas, written by graphPointer on each frame in which the
// canvas has a rectangle. Adding it to a graph position gives the place on screen: with the origin
// at (300, 500), a box at (40, 60) is at (340, 560).
Vec2 statesGraphOrigin;

namespace {

using namespace orvel;
using ambervane::StateMachineSettings;
using ambervane::StateMachineTransition;

// The size of a state's box, shared by the hit test, the arrows' ends, the drawing and the canvas
// height. The menu in timeline_menus.cpp centres a new box with the halves of these, 55 and 17,
// written out, so they must change together.
constexpr float kBoxW = 110, kBoxH = 34;
// The canvas, its pointer handling and the cursor lookup must all use this key, or they would not
// find the same rectangle.
constexpr std::string_view kGraphKey = "states-graph";

// The text comes before the index here, the reverse of their order in SM_Changed, since most
// callers leave the index at 0 and let the selection say what is meant.
Msg changed(SMOp op, std::string text = {}, int64_t index = 0, float number = 0, bool flag = false, Vec2 at = {}) {
  return Msg_Make(SM_Changed{op, index, std::move(text), number, flag, at});
}
Msg viewMsg(SMViewOp op, int64_t index = 0, Vec2 grab = {}) { return Msg_Make(SM_View{op, index, grab}); }

// Copies the text to the arena, so callers may pass a local buffer or a string built on the spot.
View small(const Theme& th, std::string_view t, orvel::Color c) {
  return Inspector_Text(temp_string(t), c, th.font_xs);
}
View labeled(const Theme& th, std::string_view label, const View& control) {
  return row({small(th, label, th.fg_muted), control}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}
Button_Options flat(const Theme& th, std::string_view id) { return Panel_CompactButton(th, id); }

using canvas_paint::fill;
using canvas_paint::meets;
using canvas_paint::textAt;

// The left and top edges count as inside, the right and bottom ones don't, so two boxes that touch
// never both claim a point.
bool inBox(Vec2 p, Vec2 pos) { return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + kBoxW && p.y < pos.y + kBoxH; }

// The search runs on after a hit so that the last one wins. Boxes are drawn in the same order, so
// where they overlap this is the one on top. -1 means no box.
int64_t stateAt(const StateMachineSettings& sm, Vec2 p) {
  int64_t hit = -1;
  for (size_t i = 0; i < sm.states.size(); ++i)
    if (inBox(p, sm.states[i].position)) hit = int64_t(i);
  return hit;
}

// Finds the arrow whose nearest point lies within 6 units of `p`; 36 is that distance squared. The
// result is a transition's index, as `arrows` has one entry per transition and those without an
// arrow are skipped, not removed. For an arrow from (0, 0) to (100, 0), the point (50, 5) gives 25
// and hits, while (50, 7) gives 49 and misses.
int64_t arrowAt(const std::vector<StatesArrowEnds>& arrows, Vec2 p) {
  int64_t hit = -1;
  for (size_t i = 0; i < arrows.size(); ++i) {
    if (!arrows[i].ok) continue;
    Vec2 a = arrows[i].from, b = arrows[i].to;
    float dx = b.x - a.x, dy = b.y - a.y;
    // `u` is how far along the arrow the nearest point lies, from 0 at its start to 1 at its head.
    // The lower bound of 1 on the squared length keeps a very short arrow from dividing by zero.
    float u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / std::max(dx * dx + dy * dy, 1.0f);
    // Without the clamp the arrow would be hit anywhere on its endless line. The point (110, 0)
    // past a head at (100, 0) gives 1.1, is held to 1, and misses at a distance of 10.
    u = std::clamp(u, 0.0f, 1.0f);
    float ex = a.x + u * dx - p.x, ey = a.y + u * dy - p.y;
    if (ex * ex + ey * ey <= 36) hit = int64_t(i);
  }
  return hit;
}

// Turns the frame's mouse input into messages. They are queued, so `s` and `sm` stay as they were
// throughout and the order of sending is the order in which they take effect. A press is tested
// before a drag, and nothing happens until the canvas has a rectangle.
void graphPointer(Ctx<Msg>* ctx, const State& s, const StateMachineSettings& sm,
                  const std::vector<StatesArrowEnds>& arrows) {
  CanvasPointer cp;
  if (!Canvas_Pointer(ctx, kGraphKey, cp)) return;
  Rect r = cp.rect;
  statesGraphOrigin = {r.x, r.y};
  Input& in = *ctx->input;
  const bool inside = cp.inside;
  Vec2 p{cp.x, cp.y};
  if (in.mouse_pressed[2] && inside) {
    // The right press selects what it is on; the menu then acts on that.
    Ctx_Graph target{GraphKind::States, stateAt(sm, p), -1, p};
    // States go before arrows because boxes are drawn over them. The else branch stores the
    // arrow's index in the target as it tests it, so the target ends with a state, an arrow, or -1
    // for both on empty graph. The selection is sent before the menu opens, since the menu's items
    // act on it. On empty graph the selection is left alone.
    if (target.item >= 0)
      send(ctx, viewMsg(SMViewOp::Select_State, target.item));
    else if ((target.sub = arrowAt(arrows, p)) >= 0)
      send(ctx, viewMsg(SMViewOp::Select_Transition, target.sub));
    send(ctx, Msg_Make(Context_Menu_Opened{Vec2{in.mouse_pos[0], in.mouse_pos[1]}, target}));
    // Uses up the press, so that code later in the frame does not answer it as well.
    in.mouse_pressed[2] = false;
  } else if (in.mouse_pressed[0] && inside) {
    int64_t st = stateAt(sm, p);
    if (st >= 0) {
      Vec2 pos = sm.states[size_t(st)].position;
      send(ctx, viewMsg(SMViewOp::Select_State, st));
      // Notes where in the box it was gripped, so the box does not jump to the pointer. Gripping a
      // box at (100, 60) from (130, 70) stores (30, 10), and with the pointer at (150, 90) the box
      // goes to (120, 80). The selection comes first because State_Moved names no state of its
      // own.
      send(ctx, viewMsg(SMViewOp::Drag_Begin, 0, Vec2{p.x - pos.x, p.y - pos.y}));
    } else if (int64_t a = arrowAt(arrows, p); a >= 0) {
      send(ctx, viewMsg(SMViewOp::Select_Transition, a));
    } else if (in.mouse_click_count[0] < 2) {
      // A single click on empty graph clears the selection; the second click of a double-click
      // adds a state instead.
      send(ctx, viewMsg(SMViewOp::Select_State, -1));
    } else {
      send(ctx, changed(SMOp::State_Added, {}, 0, 0, false, Vec2{p.x - kBoxW / 2, p.y - kBoxH / 2}));
    }
  } else if (s.states.dragging && in.mouse_buttons[0]) {
    // A pointer held still sends nothing, so a drag adds no needless edits. This branch does not
    // ask for `inside`, so a box can be dragged on after the pointer leaves the canvas.
    if ((in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0) && s.states.selectedState >= 0)
      send(ctx, changed(SMOp::State_Moved, {}, 0, 0, false, Vec2{p.x - s.states.grab.x, p.y - s.states.grab.y}));
  }
  // Kept apart from the chain above and free of the `inside` test, so that letting go outside the
  // canvas still ends the drag.
  if (in.mouse_released[0] && s.states.dragging) send(ctx, viewMsg(SMViewOp::Drag_End));
}

View toolbar(Ctx<Msg>* ctx, const NodeDef& n, float w) {
  const Theme& th = *ctx->theme;
  const StateMachineSettings& sm = n.stateMachine();
  // The button puts a new state below all the others: 54 is the box height of 34 and a gap of 20.
  // With the lowest box at y = 100 the new one goes to 154, and a machine without states starts at
  // 60.
  float y = 60;
  for (const auto& st : sm.states) y = std::max(y, st.position.y + 54);
  char buf[256];
  // A very long node name is cut off at the buffer's size, along with the counts after it.
  std::snprintf(buf, sizeof buf, "%s: %zu states, %zu transitions", n.name.c_str(), sm.states.size(),
                sm.transitions.size());
  return wrap_row(
      {button(ctx, "\uF067  State", changed(SMOp::State_Added, {}, 0, 0, false, Vec2{40, y}), flat(th, "states-add")),
       button(ctx, "\uF067  Parameter", changed(SMOp::Param_Added), flat(th, "states-add-param")),
       small(th, buf, th.fg_muted),
       button(ctx, "\uF05A  Manual", Msg_Make(Manual_Opened{"state_machines"}), flat(th, "states-manual"))},
      th.spacing_md, th.spacing_xs, th.spacing_sm, w, th.surface);
}

// Shows the selected state, else the selected transition, else a hint. Both indices are checked
// against the lists, so one that fits nothing leads to the hint. The messages mostly carry no
// index and rely on the same selection. Needs a current scene, in which `node` is the machine's
// index.
View selectionEditor(Ctx<Msg>* ctx, const State& s, int64_t node, const NodeDef& n, float w) {
  const Theme& th = *ctx->theme;
  const StateMachineSettings& sm = n.stateMachine();
  const SceneDef& scene = *State_CurrentScene(s);
  std::vector<View> items;
  if (s.states.selectedState >= 0 && s.states.selectedState < int64_t(sm.states.size())) {
    const auto& st = sm.states[size_t(s.states.selectedState)];
    items.push_back(Inspector_Text(temp_string("State " + st.name), th.fg, th.font_sm));
    Text_Input_Result name = _text_input_impl(ctx, st.name, widget_id_from_text("states-name"), {.width = 110});
    if (name.edited) send(ctx, changed(SMOp::State_Renamed, std::string(name.new_value)));
    items.push_back(labeled(th, "Name", name.view));
    std::vector<std::string> anims = States_Animations(s.project, scene, node);
    std::vector<std::string_view> opts{"(none)"};
    // The options outlive `anims`, which is local, so each name is copied to the arena.
    for (const std::string& a : anims) opts.push_back(temp_string(a));
    items.push_back(labeled(th, "Plays",
                            lazySelect(ctx, st.animation.empty() ? std::string_view("(none)") : st.animation, opts,
                                       widget_id_from_text("states-animation"), 120, {}, [&](size_t i) {
                                         return changed(SMOp::State_Animation, std::string(opts[i]));
                                       })));
    // A name a rename or removal elsewhere left behind.
    std::string missing = States_AnimationProblem(s.project, scene, node, st.animation);
    if (!missing.empty()) items.push_back(small(th, missing + ": this state changes no animation", th.warning));
    if (sm.start != st.name)
      items.push_back(button(ctx, "Starts Here", changed(SMOp::Start_Set, st.name), flat(th, "states-start")));
    // Leaves out the selected state by its index, so another state with the same name is still
    // offered. As positions here no longer match `sm.states`, the message sends the name: with run
    // selected among idle, run and jump, the list is idle, jump and "*".
    std::vector<std::string_view> others;
    for (size_t i = 0; i < sm.states.size(); ++i)
      if (int64_t(i) != s.states.selectedState) others.push_back(sm.states[i].name);
    others.push_back("*");
    // The current value is empty because this control adds a transition each time rather than
    // showing one that exists.
    items.push_back(
        labeled(th, "+ Transition to",
                lazySelect(ctx, {}, others, widget_id_from_text("states-connect"), 110, "a state",
                           [&](size_t i) { return changed(SMOp::Transition_Added, std::string(others[i])); })));
    items.push_back(small(th, "(* : from any state to this one)", th.fg_muted));
    items.push_back(button(ctx, "\uF1F8  Remove State", changed(SMOp::State_Removed),
                           {.id = widget_id_from_text("states-remove")}));
  } else if (s.states.transition >= 0 && s.states.transition < int64_t(sm.transitions.size())) {
    const StateMachineTransition& t = sm.transitions[size_t(s.states.transition)];
    std::string from = t.from == "*" ? std::string("any state") : t.from;
    items.push_back(Inspector_Text(temp_string("Transition " + from + " \u2192 " + t.to), th.fg, th.font_sm));
    Text_Input_Result cond = _text_input_impl(ctx, t.condition, widget_id_from_text("states-condition"),
                                              {.placeholder = "always", .width = 180});
    if (cond.edited) send(ctx, changed(SMOp::Transition_Condition, std::string(cond.new_value)));
    items.push_back(labeled(th, "When", cond.view));
    std::vector<std::string> params;
    for (const auto& p : sm.params) params.push_back(p.name);
    // Checks the stored condition, not the text just typed, so the warning catches up once the
    // queued edit has been applied.
    std::string problem = ambervane::StateMachine_ConditionProblem(t.condition, params);
    if (!problem.empty()) items.push_back(small(th, problem, th.warning));
    // SMAfterTarget says nothing of which transition it means. The change goes to the selected
    // one, and numberClass in tool_update.cpp puts that index in the undo key, so typing into two
    // transitions makes two steps.
    items.push_back(labeled(th, "After (s)",
                            numberField(ctx, s, "states-after", SMAfterTarget{}, t.after,
                                        {.step = 0.1, .width = 100, .lo = 0, .hi = 3600, .decimals = 2})));
    Checkbox_Result fin =
        _checkbox_impl(ctx, t.onFinished, "When its animation ends", widget_id_from_text("states-on-finished"));
    if (fin.changed) send(ctx, changed(SMOp::Transition_On_Finished, {}, 0, 0, fin.new_value));
    items.push_back(fin.view);
    items.push_back(button(ctx, "\uF1F8  Remove Transition", changed(SMOp::Transition_Removed),
                           {.id = widget_id_from_text("states-remove-transition")}));
  } else {
    items.push_back(small(th,
                          "Click a state or an arrow to edit it; double-click empty space for a new state; drag "
                          "states to arrange them.",
                          th.fg_muted));
  }
  return wrap_row(items, th.spacing_md, th.spacing_xs, th.spacing_sm, w);
}

// Parameters have no selection, so unlike the editor above each message carries the parameter's
// index. The widget ids end in the same index to keep the rows' fields apart.
View paramsBlock(Ctx<Msg>* ctx, const NodeDef& n, float w) {
  const Theme& th = *ctx->theme;
  const StateMachineSettings& sm = n.stateMachine();
  std::vector<View> items{Inspector_Text("Parameters", th.fg, th.font_sm)};
  // These are both the labels and the text Param_Kind sends. The current kind is shown by its enum
  // name, so the spelling here has to match the enum's.
  static constexpr std::string_view kKinds[] = {"Float", "Bool", "Trigger"};
  for (size_t i = 0; i < sm.params.size(); ++i) {
    const auto& p = sm.params[i];
    int64_t idx = int64_t(i);
    std::string n1 = "states-param-name-" + std::to_string(i);
    Text_Input_Result name = _text_input_impl(ctx, p.name, widget_id_from_text(n1), {.width = 100});
    if (name.edited) send(ctx, changed(SMOp::Param_Renamed, std::string(name.new_value), idx));
    std::vector<View> rowItems{name.view};
    rowItems.push_back(lazySelect(ctx, ambervane::Enum_Name(p.kind), std::span<const std::string_view>(kKinds),
                                  widget_id_from_text("states-param-kind-" + std::to_string(i)), 80, {},
                                  [&](size_t k) { return changed(SMOp::Param_Kind, std::string(kKinds[k]), idx); }));
    // A trigger gets no value field, since only scripts set it.
    if (p.kind == ambervane::StateMachineParamKind::Trigger) {
      rowItems.push_back(small(th, "(set by code)", th.fg_muted));
    } else {
      Text_Input_Result v =
          _text_input_impl(ctx, p.value, widget_id_from_text("states-param-value-" + std::to_string(i)), {.width = 60});
      if (v.edited) send(ctx, changed(SMOp::Param_Value, std::string(v.new_value), idx));
      rowItems.push_back(v.view);
    }
    rowItems.push_back(button(ctx, "\uF1F8", changed(SMOp::Param_Removed, {}, idx),
                              {.id = widget_id_from_text("states-param-remove-" + std::to_string(i))}));
    items.push_back(row(rowItems, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  }
  if (sm.params.empty())
    items.push_back(small(th,
                          "None yet: + Parameter. Scripts set them (e.StateMachine_SetFloat, SetBool, SetTrigger); "
                          "conditions read them: speed > 10 and grounded.",
                          th.fg_muted));
  return wrap_row(items, th.spacing_md, th.spacing_xs, th.spacing_sm, w);
}

}  // namespace

namespace {

// The arrow from box a (null: the any-state box) to box b.
StatesArrowEnds arrowBetween(const ambervane::StateMachineState* a, const ambervane::StateMachineState& b) {
  // The any-state box's corner and half size. They must match the rectangle States_PaintGraph
  // draws at (8, 8), 84 by 24, or its arrows would not start at its edge.
  const Vec2 anyPos{8, 8}, anyHalf{42, 12}, half{kBoxW / 2, kBoxH / 2};
  Vec2 ha = a ? half : anyHalf;
  Vec2 c1 = a ? Vec2{a->position.x + half.x, a->position.y + half.y} : Vec2{anyPos.x + anyHalf.x, anyPos.y + anyHalf.y};
  Vec2 c2{b.position.x + half.x, b.position.y + half.y};
  float dx = c2.x - c1.x, dy = c2.y - c1.y, len = std::sqrt(dx * dx + dy * dy);
  // Box centres less than 1 apart give no direction, so there is no arrow. That covers a
  // transition from a state to itself, and written this way the test also turns away a length that
  // is not a number.
  if (!(len >= 1)) return {};
  // `side` moves the arrow 5 units across its direction. The way back has the opposite direction
  // and so the opposite shift, which keeps the two arrows of a pair 10 units apart instead of on
  // top of each other.
  Vec2 n{dx / len, dy / len}, side{-5 * n.y, 5 * n.x};
  // The distance from a box's centre to its edge along the arrow, whichever side is met first. A
  // direction almost level or upright would divide by nearly zero, so that axis counts as
  // infinitely far and the other decides: 55 for a level arrow, 17 for an upright one.
  auto reach = [&](Vec2 h) {
    float tx = std::fabs(n.x) > 1e-4f ? h.x / std::fabs(n.x) : INFINITY;
    float ty = std::fabs(n.y) > 1e-4f ? h.y / std::fabs(n.y) : INFINITY;
    return std::min(tx, ty);
  };
  // For boxes at (0, 0) and (200, 0) the centres are (55, 17) and (255, 17) and both reaches are
  // 55. With the shift of 5, the arrow runs from (110, 22) to (200, 22).
  float t1 = reach(ha), t2 = reach(half);
  return {
      true, {c1.x + t1 * n.x + side.x, c1.y + t1 * n.y + side.y}, {c2.x - t2 * n.x + side.x, c2.y - t2 * n.y + side.y}};
}

}  // namespace

// Gives one entry per transition, in the same order, so an index into the result is a transition's
// index; arrowAt and StatesPanel depend on that. The map's keys are views into `sm`'s names and
// live only during this call.
std::vector<StatesArrowEnds> States_Arrows(const StateMachineSettings& sm) {
  // A name shared by several states stands for the last of them, the box
  // drawn on top.
  std::unordered_map<std::string_view, size_t> byName;
  byName.reserve(sm.states.size());
  for (size_t i = 0; i < sm.states.size(); ++i) byName[sm.states[i].name] = i;
  auto find = [&](const std::string& name) -> const ambervane::StateMachineState* {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &sm.states[it->second];
  };
  std::vector<StatesArrowEnds> out(sm.transitions.size());
  for (size_t i = 0; i < sm.transitions.size(); ++i) {
    const StateMachineTransition& t = sm.transitions[i];
    const ambervane::StateMachineState *a = find(t.from), *b = find(t.to);
    // An entry whose end names no state stays at its default and is neither drawn nor hit. A null
    // `a` reaches arrowBetween only for "*", where it means the any-state box.
    if (b && (a || t.from == "*")) out[i] = arrowBetween(a, *b);
  }
  return out;
}

// Draws from the record StatesPanel filled and never looks at the state itself. Positions in the
// record are relative to the canvas, hence R.x and R.y added throughout. The order makes the
// layers: background, any-state box, arrows, then the boxes on top.
void States_PaintGraph(StatesGraphData* d, const Canvas_Painter& p) {
  Renderer* r = p.r;
  const Rect R = p.bounds;
  fill(r, R, d->bg);
  if (d->anyState) {
    fill(r, {R.x + 8, R.y + 8, 84, 24}, d->surface, 10);
    textAt(r, "Any state", R.x + 18, R.y + 13, d->muted, d->small);
  }
  const Rect V = Canvas_VisiblePart(r, R);
  for (const StatesArrowRow& a : d->arrows) {
    // The label reaches up and right of the middle.
    if (!meets(V, R.x + a.from.x, R.y + a.from.y - 16, R.x + a.to.x + 120, R.y + a.to.y)) continue;
    // Being selected outranks having a problem, so a faulty condition's colour shows only while
    // its arrow is not selected.
    orvel::Color c = a.selected ? d->primary : a.problem ? d->warning : d->muted;
    const float col[4] = {c.r, c.g, c.b, c.a};
    Stroke_Point pts[2] = {{R.x + a.from.x, R.y + a.from.y, 1}, {R.x + a.to.x, R.y + a.to.y, 1}};
    draw_stroke(r, pts, true, a.selected ? 2.0f : 1.2f, col);
    float dx = a.to.x - a.from.x, dy = a.to.y - a.from.y, len = std::sqrt(dx * dx + dy * dy);
    // The arrowhead is a triangle 9 long and 8 wide with its tip on the arrow's end. An arrow
    // pointing right to (200, 22) gets its base corners at (191, 26) and (191, 18). Without a
    // length there is no direction to divide out, so no head is drawn.
    if (len > 0) {
      float ux = dx / len, uy = dy / len;
      float bx = R.x + a.to.x - 9 * ux, by = R.y + a.to.y - 9 * uy;
      float tri[3][2] = {{R.x + a.to.x, R.y + a.to.y}, {bx - 4 * uy, by + 4 * ux}, {bx + 4 * uy, by - 4 * ux}};
      draw_polygon(r, tri, true, col);
    }
    if (!a.label.empty())
      textAt(r, a.label, R.x + (a.from.x + a.to.x) / 2 + 4, R.y + (a.from.y + a.to.y) / 2 - 14, c, d->small);
  }
  for (const StatesBox& b : d->boxes) {
    Rect box{R.x + b.rect.x, R.y + b.rect.y, b.rect.w, b.rect.h};
    // Boxes wholly outside the canvas cost nothing.
    if (!meets(V, box.x, box.y, box.x + box.w, box.y + box.h)) continue;
    fill(r, box, d->surface, 6);
    // Selected outranks start for the outline's colour, and both have the thicker line. The star
    // after the name still marks the start state while it is selected.
    orvel::Color oc = b.selected ? d->primary : b.isStart ? d->warning : d->border;
    const float ocol[4] = {oc.r, oc.g, oc.b, oc.a};
    draw_rect_outline(r, box, b.selected || b.isStart ? 2.0f : 1.0f, ocol, 6);
    textAt(r, b.isStart ? b.name + " \u2605" : b.name, box.x + 8, box.y + 3, d->fg, d->small);
    if (!b.animation.empty())
      textAt(r, "plays " + b.animation + (b.missing ? " (missing)" : ""), box.x + 8, box.y + 20,
             b.missing ? d->warning : d->muted, d->small);
  }
}

// Handles the pointer, fills the record the canvas draws from, then stacks the toolbar, graph,
// selection editor and parameters. Edits queued here show once they have been applied, not in the
// record being built.
View StatesPanel(Ctx<Msg>* ctx, const State& s) {
  const Theme& th = *ctx->theme;
  const NodeDef* n = States_MachineNode(s);
  if (!n)
    return col({Inspector_Text("Select a StateMachine node to edit its states: what a character is doing (idle, run, "
                               "jump, attack), the conditions that move it from one to another, and the animation "
                               "each plays. Add Node > StateMachine makes one (inside the AnimatedSprite it "
                               "animates).",
                               th.fg_muted, th.font_sm, 600)},
               0, th.spacing_md);
  const StateMachineSettings& sm = n->stateMachine();
  WorkspaceColumns cols = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  float W = std::max(cols.centre - 2 * th.spacing_sm - 14, 200.0f);
  // Worked out once for both the hit test and the drawing, so a click lands on the arrow that is
  // seen.
  const std::vector<StatesArrowEnds> arrows = States_Arrows(sm);
  graphPointer(ctx, s, sm, arrows);
  // One record kept and refilled: its lists keep their storage from frame to
  // frame (the frame's arena runs no destructors).
  static thread_local StatesGraphData record;
  StatesGraphData* data = &record;
  // What the last frame left must be cleared by hand, or old boxes and arrows would pile up. The
  // canvas gets a pointer to this one record, so a second graph built on the same thread in the
  // same frame would overwrite the first.
  data->boxes.clear();
  data->arrows.clear();
  data->anyState = false;
  float lowest = 0;
  const int64_t machine = States_Machine(s);
  const SceneDef& scene = *State_CurrentScene(s);
  for (size_t i = 0; i < sm.states.size(); ++i) {
    const auto& st = sm.states[i];
    data->boxes.push_back({{st.position.x, st.position.y, kBoxW, kBoxH},
                           st.name,
                           st.animation,
                           st.name == sm.start,
                           int64_t(i) == s.states.selectedState,
                           !States_AnimationProblem(s.project, scene, machine, st.animation).empty()});
    lowest = std::max(lowest, st.position.y);
  }
  std::vector<std::string> params;
  for (const auto& p : sm.params) params.push_back(p.name);
  for (size_t i = 0; i < sm.transitions.size(); ++i) {
    const StateMachineTransition& t = sm.transitions[i];
    // Set for any transition from "*", even one whose arrow can't be drawn because its target is
    // missing.
    data->anyState = data->anyState || t.from == "*";
    // Transitions without an arrow are dropped, so positions in `data->arrows` no longer match the
    // transitions. Whether an arrow is selected is therefore settled here, while the index is
    // still known.
    if (arrows[i].ok)
      data->arrows.push_back({arrows[i].from, arrows[i].to, States_ArrowLabel(t), int64_t(i) == s.states.transition,
                              !ambervane::StateMachine_ConditionProblem(t.condition, params).empty()});
  }
  data->fg = th.fg, data->muted = th.fg_muted, data->primary = th.primary, data->surface = th.surface;
  data->border = th.border, data->bg = th.bg, data->warning = th.warning, data->small = th.font_xs;
  float cw = std::max(200.0f, W - 2 * th.spacing_sm);
  // The canvas grows with the lowest box, leaving 30 below it: a box at y = 300 makes it 364 high.
  // It is never under 200, which boxes down to y = 136 fit into.
  float ch = sm.states.empty() ? 200.0f : std::max(200.0f, lowest + kBoxH + 30);
  View graph =
      canvas(ctx, data, &States_PaintGraph, widget_id_from_text(kGraphKey), cw, ch, 0, 0, Cursor_Shape::Pointer);
  // Asks for the pointer cursor while the mouse is over the rectangle the widget store last
  // recorded for the canvas. If the store has no entry for it yet, nothing is asked for.
  if (ctx->widgets) {
    auto it = ctx->widgets->states.find(widget_id_from_text(kGraphKey));
    if (it != ctx->widgets->states.end() && ctx->input) {
      Rect r = it->second.last_rect;
      float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
      if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) ctx->widgets->wants_cursor = Cursor_Shape::Pointer;
    }
  }
  int64_t node = States_Machine(s);
  View body = col({toolbar(ctx, *n, W), graph, selectionEditor(ctx, s, node, *n, W), paramsBlock(ctx, *n, W)},
                  th.spacing_xs, th.spacing_sm, W);
  return scroll(ctx, {0, 0}, body, widget_id_from_text("states-scroll"), 40);
}

}  // namespace ambervane_editor
