// State machines: building states, parameters and transitions from their
// settings, the per-frame update that fires the first transition whose
// conditions hold, entering states on the target sprite, travelling by name,
// and the condition texts with the problems the editor shows.
#include "engine/gameplay/state_machine.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/formats/text_forms.h"
#include "engine/gameplay/sprite_nodes.h"

namespace ambervane {

namespace {

// When two states share a name the first one is found.
int32_t stateIndex(const StateMachine* m, std::string_view name) {
  for (size_t i = 0; i < m->states.size(); ++i)
    if (m->states[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t paramIndex(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

// The flag stays set until a state is entered, so an animation that ends between two updates is
// still seen by the next one.
void animationEnded(EventSubject*, void*, const EventData&, void* user) {
  static_cast<StateMachine*>(user)->animationFinished = true;
}

// The target sprite: the cached one while the scene still has it, else the
// node at the target path (the parent without one), when it is an
// AnimatedSprite. A newly found sprite tells the machine when its animations
// end.
AnimatedSprite* findTarget(StateMachine* m) {
  Scene* scene = m->node.scene;
  if (m->target) {
    if (m->node.inScene && scene)
      if (auto* s = Scene_ResolveAs<AnimatedSprite>(scene, m->target)) return s;
    // A handle that no longer resolves is dropped, and the search below starts afresh; this is how
    // the machine moves on to a replacement sprite.
    m->target = {};
  }
  Node* n = m->targetPath.empty() ? m->node.parent : Node_FindPath(&m->node, m->targetPath);
  if (!n || n->type != &AnimatedSprite::Type) return nullptr;
  auto* s = reinterpret_cast<AnimatedSprite*>(n);
  m->target = Node_GetHandle(n);
  m->endedListener = Event_Subscribe(&s->animation.onAnimationEnded, animationEnded, m);
  return s;
}

// The sprite may outlive the machine: it must not call a freed one.
void stateMachineDestroy(Node* node) {
  auto* m = reinterpret_cast<StateMachine*>(node);
  // The handle is resolved again because the sprite may have gone first; then there is nothing to
  // unsubscribe from.
  if (!m->target || !node->scene) return;
  if (auto* s = Scene_ResolveAs<AnimatedSprite>(node->scene, m->target))
    Event_Unsubscribe(&s->animation.onAnimationEnded, m->endedListener);
}

bool clauseHolds(const StateMachine* m, const Clause& c) {
  // The parameter index must have been checked before; fires does so just ahead of this call.
  float v = m->values[static_cast<size_t>(c.param)];
  // A clause that is only a name holds for any value other than 0.
  if (c.op.empty()) return v != 0;
  if (c.op == "<") return v < c.value;
  if (c.op == ">") return v > c.value;
  if (c.op == "<=") return v <= c.value;
  if (c.op == ">=") return v >= c.value;
  if (c.op == "==") return v == c.value;
  if (c.op == "!=") return v != c.value;
  return false;
}

bool fires(const StateMachine* m, const RuntimeTransition& t) {
  if (t.to < 0) return false;
  // A negative source stands for any state, but not the destination itself: without that check,
  // such a transition to the current state would enter it again on update after update. A
  // transition naming the same state at both ends may do so.
  if (t.from < 0 ? m->current == t.to : t.from != m->current) return false;
  if (t.after > 0 && m->timeInState < t.after) return false;
  if (t.onFinished && !m->animationFinished) return false;
  // The clauses are joined by and, so one failure is enough. A transition without clauses, wait or
  // end condition fires at the first update that reaches it.
  for (const Clause& c : t.clauses)
    if (c.param < 0 || !clauseHolds(m, c)) return false;
  return true;
}

bool isNumber(std::string_view t) {
  float f;
  return Text_ParseF32(t, f);
}

}  // namespace

// Numbers, switches and triggers are all kept as floats: "true" becomes 1, " 2.5 " becomes 2.5,
// and text that does not parse becomes 0.
float parseParamValue(std::string_view text) {
  std::string_view t = Text_Trim(text);
  if (t.empty() || t == "false") return 0;
  if (t == "true") return 1;
  float f = 0;
  if (!Text_ParseF32(t, f)) return 0;
  return f;
}

// "speed > 0 && grounded" gives "speed > 0" and "grounded". The views point into the caller's
// storage, so they last only until it is changed or passed in again.
std::vector<std::string_view> conditionClauses(std::string_view condition, std::vector<std::string>* storage) {
  std::string text(condition);
  for (size_t at; (at = text.find("&&")) != std::string::npos;) text.replace(at, 2, " and ");
  storage->clear();
  std::string_view rest = text;
  while (true) {
    size_t at = rest.find(" and ");
    std::string_view piece = Text_Trim(rest.substr(0, at));
    // Blank pieces are dropped, so an empty condition yields no clauses and a doubled "and" does
    // no harm.
    if (!piece.empty()) storage->emplace_back(piece);
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 5);
  }
  // The views are made only after the last string is added: growing the vector moves its strings,
  // and short ones carry their characters with them.
  return {storage->begin(), storage->end()};
}

std::string_view splitClause(std::string_view clause, std::string_view* param, std::string_view* op) {
  // Two-character operators are tried first; otherwise "hp>=3" would split at ">" and leave "=3"
  // as its value.
  for (std::string_view o : {">=", "<=", "==", "!=", ">", "<"}) {
    size_t at = clause.find(o);
    if (at == std::string_view::npos) continue;
    *param = Text_Trim(clause.substr(0, at));
    *op = o;
    return Text_Trim(clause.substr(at + o.size()));
  }
  std::string_view t = Text_Trim(clause);
  // "!grounded" is turned into grounded == 0, so no separate negation is needed when clauses are
  // tested.
  if (!t.empty() && t[0] == '!') {
    *param = Text_Trim(t.substr(1));
    *op = "==";
    return "0";
  }
  *param = t;
  *op = {};
  return {};
}

std::string StateMachine_ConditionProblem(std::string_view condition, const std::vector<std::string>& params) {
  std::vector<std::string> storage;
  // The first problem found is returned; an empty text means the condition is fine, which includes
  // a condition without clauses.
  for (std::string_view c : conditionClauses(condition, &storage)) {
    std::string_view name, op;
    std::string_view value = splitClause(c, &name, &op);
    if (name.empty()) return "an empty clause";
    if (paramIndex(params, name) < 0) return "no parameter '" + std::string(name) + "'";
    // The words true and false pass because parseParamValue turns them into 1 and 0.
    if (!op.empty() && value != "true" && value != "false" && !isNumber(value))
      return "'" + std::string(value) + "' isn't a number";
  }
  return {};
}

StateMachine* CreateStateMachine(Scene* scene, const StateMachineSettings& s) {
  StateMachine* m = CreateNode<StateMachine>(scene);
  EventSubject_Init(&m->onStateEntered, m->node.arena);
  EventSubject_Init(&m->onStateExited, m->node.arena);
  // Minus one means no state yet, which makes the first update enter the start state.
  m->current = -1;
  // States and parameters are filled in before the transitions, whose names are looked up in them
  // and kept as indices.
  m->states = s.states;
  // The three lists run in parallel: one index gives a parameter's name, kind and value, so they
  // must grow together.
  for (const StateMachineParam& p : s.params) {
    m->paramNames.push_back(p.name);
    m->paramKinds.push_back(p.kind);
    m->values.push_back(parseParamValue(p.value));
  }
  std::vector<std::string> storage;
  for (const StateMachineTransition& t : s.transitions) {
    RuntimeTransition rt;
    rt.from = t.from == "*" ? -1 : stateIndex(m, t.from);
    rt.to = stateIndex(m, t.to);
    if (rt.to < 0) Log_Warn("StateMachine: a transition goes to '{}', which isn't one of its states", t.to);
    for (std::string_view c : conditionClauses(t.condition, &storage)) {
      std::string_view name, op;
      std::string_view value = splitClause(c, &name, &op);
      int32_t param = paramIndex(m->paramNames, name);
      if (param < 0) {
        Log_Warn("StateMachine: a condition names '{}', which isn't one of its parameters", name);
        rt.clauses.push_back({});
      } else {
        rt.clauses.push_back({param, std::string(op), parseParamValue(value)});
      }
    }
    rt.after = t.after;
    rt.onFinished = t.onFinished;
    m->transitions.push_back(std::move(rt));
  }
  int32_t start = s.start.empty() ? -1 : stateIndex(m, s.start);
  // An empty or unknown start name falls back to the first state.
  m->startIndex = start < 0 ? 0 : start;
  m->targetPath = s.target;
  m->node.update = stateMachineUpdate;
  m->node.destroy = stateMachineDestroy;
  return m;
}

void enterState(StateMachine* m, int32_t index) {
  // A bad index leaves the machine as it is, before any listener hears of an exit.
  if (index < 0 || static_cast<size_t>(index) >= m->states.size()) return;
  if (m->current >= 0 && static_cast<size_t>(m->current) < m->states.size()) {
    // Listeners may travel again; the name is copied before they run.
    std::string name = m->states[static_cast<size_t>(m->current)].name;
    Event_Notify(&m->onStateExited, m, EventData{std::string_view(name)});
  }
  // Time and the end flag are cleared before the new animation plays, so the end of the old one
  // cannot fire a transition out of the new state.
  m->current = index;
  m->timeInState = 0;
  m->animationFinished = false;
  const StateMachineState& state = m->states[static_cast<size_t>(index)];
  if (!state.animation.empty())
    if (AnimatedSprite* s = findTarget(m)) {
      if (s->animation.names.count(state.animation)) {
        AnimationPlayer_PlayByName(&s->animation, state.animation, true);
      } else {
        // Said once per state, naming both nodes: a state entered again
        // and again would fill the log.
        if (m->missingWarned.size() < m->states.size()) m->missingWarned.resize(m->states.size(), false);
        if (!m->missingWarned[static_cast<size_t>(index)])
          Log_Warn("StateMachine {}: state {} plays {}, which isn't one of the animations of {}", m->node.name,
                   state.name, state.animation, s->node.name);
        m->missingWarned[static_cast<size_t>(index)] = true;
      }
    }
  std::string name = state.name;
  Event_Notify(&m->onStateEntered, m, EventData{std::string_view(name)});
}

void stateMachineUpdate(Node* node, FrameEvents, double deltaTime) {
  auto* m = reinterpret_cast<StateMachine*>(node);
  if (m->states.empty()) return;
  // The start state is entered on an update of its own: its time begins at the next one, and no
  // transition is tested before that.
  if (m->current < 0) {
    enterState(m, m->startIndex);
    return;
  }
  // Time is added before the tests, so a wait of 0.5 with steps of 0.25 is met at the second
  // update after entering.
  m->timeInState += static_cast<float>(deltaTime);
  for (const RuntimeTransition& t : m->transitions) {
    if (!fires(m, t)) continue;
    // Only the triggers this transition used are reset; others stay set until a transition uses
    // them. Resetting before entering lets a trigger set by a listener survive to the next update.
    // The indices are valid here, since fires refuses negative ones.
    for (const Clause& c : t.clauses)
      if (m->paramKinds[static_cast<size_t>(c.param)] == StateMachineParamKind::Trigger)
        m->values[static_cast<size_t>(c.param)] = 0;
    enterState(m, t.to);
    // At most one transition fires per update, so the order in the settings is the order of
    // priority.
    return;
  }
}

void StateMachine_Travel(StateMachine* m, std::string_view state) {
  int32_t i = stateIndex(m, state);
  // Travel asks no conditions. Going to the current state enters it again, with its exit and enter
  // events and its time back at 0; an unknown name does nothing.
  if (i >= 0) enterState(m, i);
}

std::string_view StateMachine_CurrentName(const StateMachine* m) {
  if (m->current < 0 || static_cast<size_t>(m->current) >= m->states.size()) return {};
  // The view is of the machine's own string; copy it to keep it longer than the machine.
  return m->states[static_cast<size_t>(m->current)].name;
}

bool StateMachine_SetParam(StateMachine* m, std::string_view name, float value) {
  int32_t i = paramIndex(m->paramNames, name);
  if (i < 0) return false;
  // The value is only stored here; transitions see it at the machine's next update.
  m->values[static_cast<size_t>(i)] = value;
  return true;
}

}  // namespace ambervane
