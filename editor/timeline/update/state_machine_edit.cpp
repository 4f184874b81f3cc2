// State-machine editing: states added, renamed, moved and removed (with the
// transitions that name them), transitions linked and timed, parameters
// renamed with the conditions that read them, and the States tab's
// selection and box drags.
#include "editor/timeline/update/state_machine_edit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "editor/project/animation_uses.h"
#include "editor/project/node_ops.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

using ambervane::StateMachineParam;
using ambervane::StateMachineSettings;
using ambervane::StateMachineState;
using ambervane::StateMachineTransition;
using ambervane::Text_Trim;

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 127 may be. States_RenameWord finds the edges of a word with it.
bool identByte(unsigned char c) { return std::isalnum(c) || c == '_'; }

// Exact, case-sensitive match. Transitions and the start refer to states by name, so adding and
// renaming both ask here first to keep names unique.
bool hasState(const StateMachineSettings& sm, std::string_view name) {
  for (const StateMachineState& st : sm.states)
    if (st.name == name) return true;
  return false;
}
bool hasParam(const StateMachineSettings& sm, std::string_view name) {
  for (const StateMachineParam& p : sm.params)
    if (p.name == name) return true;
  return false;
}

// "base", else "base2", "base3", ... : the first that `taken` refuses not.
template <class Taken>
std::string freeName(const char* base, Taken taken) {
  std::string name = base;
  // Numbering starts at 2 and the first gap wins: with "state" and "state3" present the result is
  // "state2".
  for (int n = 2; taken(name); ++n) name = base + std::to_string(n);
  return name;
}

// NaN is tested by itself because it compares false with everything and would pass through
// std::min. Positive infinity ends up as 1e9.
float atLeastZero(float v) { return std::isnan(v) || v < 0 ? 0.0f : std::min(v, 1e9f); }

// `i` must be a valid index; apply checks the selection before calling.
void removeState(State& s, StateMachineSettings& sm, size_t i) {
  // A copy, since the erase below destroys the state while its name is still needed to find its
  // transitions and the start.
  std::string name = sm.states[i].name;
  sm.states.erase(sm.states.begin() + ptrdiff_t(i));
  // Every transition into or out of the state goes with it, in this same
  // edit, so one undo step brings the state and its links back together.
  std::erase_if(sm.transitions, [&](const StateMachineTransition& t) { return t.from == name || t.to == name; });
  // A removed start passes to the first state left, or becomes empty when none is.
  if (sm.start == name) sm.start = sm.states.empty() ? std::string() : sm.states.front().name;
  s.states.selectedState = -1;
}

// Does nothing when the trimmed text is empty, already names a state, or is "*", which stands for
// any state as a transition's source. The caller learns whether the rename took place by comparing
// the name before and after.
void renameState(StateMachineSettings& sm, StateMachineState& st, std::string_view text) {
  std::string_view name = Text_Trim(text);
  if (name.empty() || name == "*" || name == st.name || hasState(sm, name)) return;
  std::string old = std::move(st.name);
  st.name = std::string(name);
  // Both ends are tested separately, so a transition from a state to itself has both renamed.
  for (StateMachineTransition& t : sm.transitions) {
    if (t.from == old) t.from = st.name;
    if (t.to == old) t.to = st.name;
  }
  if (sm.start == old) sm.start = st.name;
}

// Refuses blanks and the operator characters, which would break the name apart inside a condition,
// and any name already in use, the parameter's own included.
void renameParam(StateMachineSettings& sm, size_t i, std::string_view text) {
  std::string_view name = Text_Trim(text);
  if (name.empty() || name.find_first_of(" <>=!&") != std::string_view::npos || hasParam(sm, name)) return;
  std::string old = std::move(sm.params[i].name);
  sm.params[i].name = std::string(name);
  // The substring search only skips conditions that can't contain the name; States_RenameWord then
  // decides which matches are whole words.
  for (StateMachineTransition& t : sm.transitions)
    if (t.condition.find(old) != std::string::npos) t.condition = States_RenameWord(old, name, t.condition);
}

// A chosen node (`index`) is taken only when the path leads back to it;
// otherwise the target stays and the inspector says why the node can't be
// named. Index -1: the text alone says ("(its parent)" for none).
void setTarget(State& s, int64_t machine, StateMachineSettings& sm, const SM_Changed& m) {
  const SceneDef& scene = *State_CurrentScene(s);
  // Cleared before the test, so a refusal from an earlier choice doesn't outlast a new one.
  s.states.refusedTarget = 0;
  if (m.index >= 0 && m.index < int64_t(scene.nodes.size()) && Scene_ResolvePath(scene, machine, m.text) != m.index) {
    s.states.refusedTarget = scene.nodes[size_t(m.index)].id;
    return;
  }
  sm.target = m.text == "(its parent)" ? std::string() : m.text;
}

// Carries out one edit on the shown StateMachine, or nothing when there is none. `st` and `tr`
// point into the machine's own vectors, so a case that adds or erases elements must not use them
// afterwards.
void apply(State& s, const SM_Changed& m) {
  int64_t R = States_Machine(s);
  if (R < 0) return;
  StateMachineSettings& sm = State_CurrentScene(s)->nodes[size_t(R)].stateMachineMut();
  // A selection of -1 or one past the end gives a null pointer here and for the transition below,
  // so the cases need only test the pointer. Parameters go by the message's index instead.
  StateMachineState* st = s.states.selectedState >= 0 && s.states.selectedState < int64_t(sm.states.size())
                              ? &sm.states[size_t(s.states.selectedState)]
                              : nullptr;
  StateMachineTransition* tr = s.states.transition >= 0 && s.states.transition < int64_t(sm.transitions.size())
                                   ? &sm.transitions[size_t(s.states.transition)]
                                   : nullptr;
  bool paramOk = m.index >= 0 && m.index < int64_t(sm.params.size());
  using Op = SMOp;
  switch (m.op) {
    case Op::State_Added: {
      std::string name = freeName("state", [&](const std::string& n) { return hasState(sm, n); });
      sm.states.push_back(StateMachineState{name, {}, m.position});
      s.states.selectedState = int64_t(sm.states.size()) - 1;
      s.states.transition = -1;
      // The first state becomes the start, so a machine that has just gained a state has somewhere
      // to begin.
      if (sm.states.size() == 1) sm.start = name;
      return;
    }
    case Op::State_Removed:
      if (st) removeState(s, sm, size_t(s.states.selectedState));
      return;
    case Op::State_Renamed: {
      if (!st) return;
      // Must be a copy: renameState changes the name in place, and the comparison below tells an
      // accepted rename from a refused one.
      const std::string old = st->name;
      renameState(sm, *st, m.text);
      // The Timeline's State keys that drive this machine name it too; the
      // game travels to the key's name, which would now be no state.
      if (st->name != old)
        Scene_RenameTrackKeys(
            *State_CurrentScene(s), "state", [&](int64_t target) { return target == R; }, old, st->name);
      return;
    }
    case Op::State_Animation:
      if (st) st->animation = m.text == "(none)" ? std::string() : m.text;
      return;
    case Op::State_Moved:
      // Each axis is clamped alone: a drag to (-12, 40) leaves the box at (0, 40).
      if (st) st->position = Vec2{atLeastZero(m.position.x), atLeastZero(m.position.y)};
      return;
    case Op::Start_Set: sm.start = m.text; return;
    case Op::Target_Set: setTarget(s, R, sm, m); return;
    case Op::Transition_Added: {
      if (!st) return;
      StateMachineTransition t;
      // With "run" selected, the text "idle" makes run -> idle, while "*" makes * -> run, a
      // transition into the selected state from any other.
      t.from = m.text == "*" ? std::string("*") : st->name;
      t.to = m.text == "*" ? st->name : m.text;
      sm.transitions.push_back(std::move(t));
      s.states.transition = int64_t(sm.transitions.size()) - 1;
      // A state and a transition are not selected together; the new transition takes over the
      // selection, as Select_Transition does.
      s.states.selectedState = -1;
      return;
    }
    case Op::Transition_Removed:
      if (!tr) return;
      sm.transitions.erase(sm.transitions.begin() + s.states.transition);
      s.states.transition = -1;
      return;
    case Op::Transition_Condition:
      if (tr) tr->condition = m.text;
      return;
    case Op::Transition_After:
      if (tr) tr->after = atLeastZero(m.number);
      return;
    case Op::Transition_On_Finished:
      if (tr) tr->onFinished = m.flag;
      return;
    case Op::Param_Added: {
      std::string name = freeName("param", [&](const std::string& n) { return hasParam(sm, n); });
      sm.params.push_back(StateMachineParam{name, ambervane::StateMachineParamKind::Float, "0"});
      return;
    }
    case Op::Param_Removed:
      if (paramOk) sm.params.erase(sm.params.begin() + m.index);
      return;
    case Op::Param_Renamed:
      if (paramOk) renameParam(sm, size_t(m.index), m.text);
      return;
    case Op::Param_Kind: {
      ambervane::StateMachineParamKind kind;
      // A kind name that isn't recognised leaves the parameter as it was.
      if (!paramOk || !ambervane::Enum_FromName(m.text, kind)) return;
      sm.params[size_t(m.index)].kind = kind;
      // Values are kept as text, and one written for the old kind may make no sense for the new,
      // so it starts over at "0" or "false".
      sm.params[size_t(m.index)].value = kind == ambervane::StateMachineParamKind::Float ? "0" : "false";
      return;
    }
    case Op::Param_Value:
      if (paramOk) sm.params[size_t(m.index)].value = std::string(Text_Trim(m.text));
      return;
  }
}

// Changes only the tab's selection and drag state, never the scene. Indices are stored unchecked;
// apply checks their range when it uses them.
void view(State& s, const SM_View& m) {
  switch (m.op) {
    case SMViewOp::Select_State:
      s.states.selectedState = m.index;
      s.states.transition = -1;
      return;
    case SMViewOp::Select_Transition:
      s.states.transition = m.index;
      s.states.selectedState = -1;
      return;
    case SMViewOp::Drag_Begin:
      s.states.dragging = true;
      s.states.grab = m.grab;
      // States_Classify builds the undo key of a box move from this number, so the moves of one
      // drag share a key and the next drag gets another.
      s.dragSerial += 1;
      return;
    case SMViewOp::Drag_End: s.states.dragging = false; return;
  }
}

// The shortest decimal text of a wait ("0.5", "2").
std::string shortest(float v) {
  char buf[32];
  // %g keeps six significant digits, which hides float noise: 0.1f prints as "0.1", not
  // "0.100000001".
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

}  // namespace

// Null when no machine is shown. The pointer leads into the scene's node list, so don't keep it
// across edits that add or remove nodes.
const NodeDef* States_MachineNode(const State& s) {
  int64_t i = States_Machine(s);
  return i < 0 ? nullptr : &State_CurrentScene(s)->nodes[size_t(i)];
}

// Empty when the path works or an index is out of range; a negative `from` means a path from the
// root. Otherwise the text tells the user which name to change.
std::string Scene_PathProblem(const SceneDef& scene, int64_t from, int64_t to) {
  const int64_t n = int64_t(scene.nodes.size());
  if (to < 0 || to >= n || from >= n) return {};
  if (Scene_ResolvePath(scene, from, Scene_NodePath(scene, from, to)) == to) return {};
  // The nodes the path names: those above `to` up to the nearest one that
  // is `from` or one of its ancestors (every one for a path from the root).
  std::vector<int64_t> above;
  // The size limit ends the walk even if parent links form a loop.
  for (int64_t f = from; f >= 0 && f < n && int64_t(above.size()) <= n; f = scene.nodes[size_t(f)].parent)
    above.push_back(f);
  std::vector<int64_t> named;
  // For `from` A/B and `to` A/C/D this collects D, then C, and stops at A, which is an ancestor of
  // both.
  for (int64_t p = to; p >= 0 && p < n && int64_t(named.size()) <= n; p = scene.nodes[size_t(p)].parent) {
    if (std::find(above.begin(), above.end(), p) != above.end()) break;
    named.push_back(p);
  }
  // From the top down: the first name that goes astray is the one to fix.
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    const NodeDef& node = scene.nodes[size_t(*it)];
    const std::string& name = node.name;
    if (name.find('/') != std::string::npos)
      return "\"" + name +
             "\" has a \"/\" in its name, which a path reads as a step to a child: rename it to choose "
             "it here.";
    // The whole path is trimmed, so blanks count only at its two ends.
    bool first = it == named.rbegin() && from >= 0 && node.parent == from;
    bool blankEnd = !name.empty() && ((first && std::isspace(static_cast<unsigned char>(name.front()))) ||
                                      (*it == to && std::isspace(static_cast<unsigned char>(name.back()))));
    if (name.empty() || name == "." || name == ".." || blankEnd)
      return "A path can't name \"" + name +
             "\" (an empty name, \".\", \"..\" or blanks at the path's ends): rename it to choose it here.";
    // Only earlier nodes are searched, since a path finds the first match: of two siblings "Door"
    // at 3 and 5, just 5 is reported.
    for (int64_t i = 0; i < *it; ++i)
      if (scene.nodes[size_t(i)].parent == node.parent && scene.nodes[size_t(i)].name == name)
        return "Another node under the same parent is also named \"" + name +
               "\", and a path finds the first of them: give this one a name of its own to choose it here.";
  }
  // Also reached when `named` is empty, because `to` is `from` itself or one of its ancestors.
  return "No path from here leads to it: rename it to choose it here.";
}

// Renaming "run" to "sprint" turns "run && !running" into "sprint && !running": the second match
// is followed by an identifier byte, so it stays.
std::string States_RenameWord(std::string_view from, std::string_view to, std::string_view c) {
  std::string out;
  out.reserve(c.size());
  size_t i = 0;
  while (i < c.size()) {
    // An empty `from` would match everywhere without advancing `i`, and the loop would never end.
    // Word edges are read from the source text, not from what has been written so far.
    bool whole = !from.empty() && c.substr(i, from.size()) == from && (i == 0 || !identByte(c[i - 1])) &&
                 (i + from.size() >= c.size() || !identByte(c[i + from.size()]));
    if (whole) {
      out += to;
      i += from.size();
    } else {
      out += c[i++];
    }
  }
  return out;
}

// Joins the parts that are set with commas, as in "speed > 0, after 0.5s, at its end"; a
// transition with none gives an empty label.
std::string States_ArrowLabel(const StateMachineTransition& t) {
  std::string label = t.condition;
  if (t.after > 0) label += (label.empty() ? "" : ", ") + std::string("after ") + shortest(t.after) + "s";
  if (t.onFinished) label += (label.empty() ? "" : ", ") + std::string("at its end");
  return label;
}

void States_Update(State& s, const StatesFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const SM_Changed& x) { apply(s, x); },
                         [&](const SM_View& x) { view(s, x); },
                     });
}

ChangeClass States_Classify(const UndoFrame& f, const StatesFamily& m) {
  const State& s = f.s;
  return Undo_Visit(
      m, overloaded{[&](const SM_Changed& x) {
        int64_t R = States_Machine(s);
        // Matches apply, which changes nothing without a machine.
        if (R < 0) return ChangeClass{};
        std::string label = labelf("Change %s in %s", enumText(x.op).c_str(), f.nodeName(R).c_str());
        switch (x.op) {
          case SMOp::State_Renamed:
            // An Animator keying the machine's state follows the rename: the
            // step then holds the scene's nodes.
            if (f.scene && Scene_TrackDrives(*f.scene, "state", R))
              return f.sceneKind(std::move(label), History_Key("states-text", x.op, R, s.states.selectedState,
                                                               s.states.transition, x.index));
            [[fallthrough]];
          case SMOp::Transition_Condition:
          case SMOp::Param_Renamed:
          case SMOp::Param_Value:
            // The key holds the operation, the machine, the selection and the parameter index, so
            // edits to different fields never share one.
            return f.node(R, std::move(label),
                          History_Key("states-text", x.op, R, s.states.selectedState, s.states.transition, x.index));
          case SMOp::State_Moved: return f.node(R, std::move(label), History_Key("states-drag", s.dragSerial), true);
          default: break;
        }
        // The remaining operations are single actions, so they carry no history key.
        return f.node(R, std::move(label));
      }});
}

}  // namespace ambervane_editor
