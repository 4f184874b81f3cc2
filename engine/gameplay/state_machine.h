// State machines: named states that each play an animation on a target
// sprite, transitions that fire on parameter conditions, time in state and
// the end of the state's animation, and the condition texts they test.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace ambervane {

struct Clause {
  int32_t param = -1;  // -1: an unknown parameter, the transition never fires
  std::string op;      // "", ">=", "<=", "==", "!=", ">" or "<"
  float value = 0;
};
struct RuntimeTransition {
  int32_t from = -1, to = -1;
  std::vector<Clause> clauses;
  float after = 0;
  bool onFinished = false;
};
struct StateMachine {
  Node node;
  std::vector<StateMachineState> states;
  std::vector<std::string> paramNames;
  std::vector<StateMachineParamKind> paramKinds;
  std::vector<float> values;
  std::vector<RuntimeTransition> transitions;
  int32_t current = -1;
  float timeInState = 0;
  bool animationFinished = false;
  int32_t startIndex = 0;
  std::string targetPath;
  NodeHandle target;   // the animated sprite found at targetPath
  Uuid endedListener;  // on the target's onAnimationEnded
  // States whose animation the sprite lacks and that have said so.
  std::vector<bool> missingWarned;
  EventSubject onStateEntered;
  EventSubject onStateExited;
  static const TypeInfo Type;
};

// Builder step: states, parameters, transitions with their parsed clauses.
StateMachine* CreateStateMachine(Scene* scene, const StateMachineSettings& settings);
void stateMachineUpdate(Node* node, FrameEvents events, double deltaTime);
void enterState(StateMachine* machine, int32_t index);
// Enters the first state of that name, even the current one; unknown: nothing.
void StateMachine_Travel(StateMachine* machine, std::string_view state);
// The name of the current state, empty before the first.
std::string_view StateMachine_CurrentName(const StateMachine* machine);
// Sets a parameter's value by name (a trigger: any value but 0 sets it);
// false when the machine has no such parameter.
bool StateMachine_SetParam(StateMachine* machine, std::string_view name, float value);

// Condition texts: clauses joined by " and " or "&&", empty ones dropped.
std::vector<std::string_view> conditionClauses(std::string_view condition, std::vector<std::string>* storage);
// One clause: parameter name and operator; returns the value text.
std::string_view splitClause(std::string_view clause, std::string_view* param, std::string_view* op);
// "", "false" 0; "true" 1; else a decimal number (0 when it isn't one).
float parseParamValue(std::string_view text);
// The first problem of a condition for the editor, empty when none.
std::string StateMachine_ConditionProblem(std::string_view condition, const std::vector<std::string>& params);

}  // namespace ambervane
