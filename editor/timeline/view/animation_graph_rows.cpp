// The Animator and StateMachine sections of the inspector. They only queue
// Timeline_Changed, SM_Changed and Bottom_Tab_Changed; the Timeline and the
// States tab follow the selected node, so these edits reach this node.
#include "editor/timeline/view/animation_graph_rows.h"

#include <string>

#include "editor/inspector_view/number_field.h"
#include "editor/project/node_ops.h"
#include "editor/store/selection.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "engine/gameplay/state_machine.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

Button_Options tabButton(const Theme& th, const std::string& id) {
  return {.id = widget_id_from_text(id), .padding = {th.spacing_sm, 2}, .font_size = th.font_sm};
}

}  // namespace

// The queued messages name no node. The index serves only as a suffix to the widget ids, so the
// fields of two Animators keep separate widget state.
void Inspector_AnimatorRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w,
                            std::vector<View>& rows) {
  const Theme& th = *ctx->theme;
  const ambervane::AnimatorSettings& a = n.animator();
  std::string idx = std::to_string(index);
  // The options are views into the clips' names, with "(None)" in front, so clip k stands at
  // option k + 1. With clips idle and run, run is option 2.
  std::vector<std::string_view> options{"(None)"};
  for (const auto& c : a.clips) options.push_back(c.name);
  std::string_view shown = a.autoplay.empty() ? std::string_view("(None)") : std::string_view(a.autoplay);
  rows.push_back(inspectorRow(
      ctx, "First clip",
      lazySelect(ctx, shown, options, widget_id_from_text("inspector-animator-autoplay-" + idx), w.control, {},
                 [&](size_t i) {
                   // The position decides, not the text: option 0 sends an empty name, which is
                   // how no first clip is stored. The name is copied into the message because the
                   // message is handled after these views are gone.
                   std::string text = i == 0 ? std::string() : std::string(options[i]);
                   return Msg_Make(Timeline_Changed{TimelineOp::Autoplay_Named, std::move(text), "", 0, false});
                 })));
  // TimelineNumber::Speed is what numberMsg in tool_update.cpp turns into TimelineOp::Speed, and
  // numberClass merges successive keystrokes into one undo step by it. The field keeps the speed
  // between 0 and 100.
  rows.push_back(inspectorRow(ctx, "Clip speed",
                              numberField(ctx, s, "inspector-animator-speed-" + idx, TimelineNumber::Speed, a.speed,
                                          {.step = 0.1, .width = w.number, .lo = 0, .hi = 100, .decimals = 2})));
  // Tracks are summed over the node's clips, not just the one the Timeline shows. Two clips with 2
  // and 3 tracks read "2 clips, 5 tracks".
  size_t tracks = 0;
  for (const auto& c : a.clips) tracks += c.tracks.size();
  std::string counts = a.clips.empty()
                           ? std::string("No clips yet")
                           : std::to_string(a.clips.size()) + (a.clips.size() == 1 ? " clip, " : " clips, ") +
                                 std::to_string(tracks) + (tracks == 1 ? " track" : " tracks");
  rows.push_back(Inspector_Text(temp_string(counts), th.fg_muted, th.font_xs, w.control + 82));
  rows.push_back(button(ctx, "\uF008  Edit in the Timeline", Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Timeline)}),
                        tabButton(th, "inspector-animator-timeline-" + idx)));
}

// Needs a current scene, with `index` as this node's place in it: the sprite paths, the target
// lookup and the animation checks are all worked out from that index.
void Inspector_StateMachineRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                                const InspectorWidths& w, std::vector<View>& rows) {
  const Theme& th = *ctx->theme;
  const ambervane::StateMachineSettings& sm = n.stateMachine();
  const SceneDef& scene = *State_CurrentScene(s);
  std::string idx = std::to_string(index);
  // Without states there is nothing to start in, so the row is left out rather than shown with an
  // empty list.
  if (!sm.states.empty()) {
    std::vector<std::string_view> names;
    for (const auto& st : sm.states) names.push_back(st.name);
    rows.push_back(inspectorRow(
        ctx, "Starts in",
        lazySelect(ctx, sm.start, names, widget_id_from_text("inspector-sm-start-" + idx), w.control, {},
                   [&](size_t i) {
                     return Msg_Make(SM_Changed{SMOp::Start_Set, 0, std::string(names[i]), 0, false, Vec2{}});
                   })));
  }
  // Each option carries its node, so a path that leads to another node is
  // refused rather than taken for this one.
  std::vector<std::string_view> targets{"(its parent)"};
  // Runs parallel to `targets`, and -1 stands for the parent. With sprites at nodes 3 and 7 it
  // holds -1, 3, 7, so picking option 2 sends node 7 along with its path. The two lists must grow
  // together.
  std::vector<int64_t> targetNodes{-1};
  for (size_t i = 0; i < scene.nodes.size(); ++i)
    if (scene.nodes[i].kind == ambervane::SceneNodeKind::AnimatedSprite) {
      // The path is a temporary string and `targets` holds only views, so the text is copied to
      // the arena first.
      targets.push_back(temp_string(Scene_NodePath(scene, index, int64_t(i))));
      targetNodes.push_back(int64_t(i));
    }
  // The stored path is shown as it stands, even when it matches none of the options.
  std::string_view shown = sm.target.empty() ? std::string_view("(its parent)") : std::string_view(sm.target);
  rows.push_back(inspectorRow(
      ctx, "Animates",
      lazySelect(ctx, shown, targets, widget_id_from_text("inspector-sm-target-" + idx), w.control, {}, [&](size_t i) {
        return Msg_Make(SM_Changed{SMOp::Target_Set, targetNodes[i], std::string(targets[i]), 0, false, Vec2{}});
      })));
  // The refused target is kept as a node id, with 0 for none, so it still finds its sprite after
  // nodes move. It belongs to the machine the States tab is on, hence the second test. The reason
  // is worked out again on each build, so the line disappears once the path can be used or the
  // sprite is gone.
  if (s.states.refusedTarget != 0 && States_Machine(s) == index)
    for (size_t i = 0; i < scene.nodes.size(); ++i)
      if (scene.nodes[i].id == s.states.refusedTarget) {
        std::string problem = Scene_PathProblem(scene, index, int64_t(i));
        if (!problem.empty())
          rows.push_back(Inspector_Text(temp_string("That sprite can't be chosen: " + problem), th.warning, th.font_xs,
                                        w.control + 82));
        break;
      }
  if (States_Target(scene, index) < 0)
    rows.push_back(
        Inspector_Text("It animates no AnimatedSprite: states' animations do nothing (scripts still read its state).",
                       th.fg_muted, th.font_xs, w.control + 82));
  // A condition that reads a missing parameter shows here too, so the node's
  // problems are seen without opening the tab.
  std::vector<std::string> params;
  // The condition check takes plain names, so they are gathered once here and reused for every
  // transition.
  for (const auto& p : sm.params) params.push_back(p.name);
  for (const auto& t : sm.transitions) {
    std::string problem = ambervane::StateMachine_ConditionProblem(t.condition, params);
    if (problem.empty()) continue;
    std::string from = t.from == "*" ? std::string("any state") : t.from;
    rows.push_back(
        Inspector_Text(temp_string(from + " \u2192 " + t.to + ": " + problem), th.warning, th.font_xs, w.control + 82));
  }
  // So does a state left playing an animation its sprite no longer has.
  for (const auto& st : sm.states) {
    // An empty answer means there is nothing to report for that state, so only the states with a
    // problem add a line.
    std::string missing = States_AnimationProblem(s.project, scene, index, st.animation);
    if (!missing.empty())
      rows.push_back(Inspector_Text(temp_string(st.name + ": " + missing), th.warning, th.font_xs, w.control + 82));
  }
  rows.push_back(Inspector_Text(
      temp_string(std::to_string(sm.states.size()) + " states, " + std::to_string(sm.transitions.size()) +
                  " transitions, " + std::to_string(sm.params.size()) + " parameters"),
      th.fg_muted, th.font_xs));
  rows.push_back(button(ctx, "\uF0E8  Edit in the States tab", Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::States)}),
                        tabButton(th, "inspector-sm-edit-" + idx)));
}

// The else branch takes whatever is not an Animator as a StateMachine. That holds because kKinds
// in tool_inspector.cpp registers just these two kinds; a third one needs its own branch here. All
// three widths are the section's control width.
void animationGraphInspectorRows(const KindSection& k) {
  const InspectorWidths w{k.control, k.control, k.control};
  if (k.n.kind == ambervane::SceneNodeKind::Animator)
    Inspector_AnimatorRows(k.ctx, k.s, k.n, k.index, w, k.rows);
  else
    Inspector_StateMachineRows(k.ctx, k.s, k.n, k.index, w, k.rows);
}

}  // namespace ambervane_editor
