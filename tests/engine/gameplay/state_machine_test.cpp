// State machines: triggers and any-state transitions, waits and animation
// ends, condition texts and the problems the editor shows for them,
// travelling by name, and the events of entering and leaving states.
#include <gtest/gtest.h>

#include "engine/gameplay/sprite_nodes.h"
#include "engine/gameplay/state_machine.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using ambervane_test::LogCapture;
using ambervane_test::TestScene;

namespace {

// The initial value is given as text. The machine keeps the current values as numbers in the order
// of the parameters, which the tests rely on when they use m->values directly.
StateMachineParam Param(std::string name, StateMachineParamKind kind, std::string value = "0") {
  return {std::move(name), kind, std::move(value)};
}
// A transition from "*" starts in any state. With no wait and no animation end asked for, only the
// condition in when decides.
StateMachineTransition Go(std::string from, std::string to, std::string when, float after = 0,
                          bool onFinished = false) {
  return {std::move(from), std::move(to), std::move(when), after, onFinished};
}

// A sprite with a state machine as its child, and a log of the states entered and left. The event
// handlers hold the address of this object, so it must stay where it was constructed: don't copy
// or move it.
struct Machine {
  TestScene s;
  AnimatedSprite* sprite = nullptr;
  StateMachine* m = nullptr;
  std::vector<std::string> log;
  explicit Machine(StateMachineSettings settings) {
    sprite = CreateAnimatedSprite(s.get());
    sprite->node.name = "Hero";
    AnimationPlayer_Init(&sprite->animation, sprite->node.arena);
    // Each animation has two frames at 10 per second and doesn't loop, so it ends 0.2 s after it
    // starts.
    for (const char* a : {"idle", "run", "jump"})
      AnimationPlayer_Add(&sprite->animation, CreateSpriteSheetAnimation(a, nullptr, 2, 1, false, 10, 0, 0, 0, -1,
                                                                         AnimationPlayMode::Forward));
    m = CreateStateMachine(s.get(), settings);
    Node_AddChild(&sprite->node, &m->node);
    Scene_ProcessQueues(s.get());
    // Subscribing before the first frame matters: the start state is entered in the first update,
    // and its "enter" belongs in the log.
    Event_Subscribe(
        &m->onStateEntered,
        [](EventSubject*, void*, const EventData& d, void* u) {
          // The event carries only a view of the name, so the log stores a string of its own.
          static_cast<Machine*>(u)->log.push_back("enter " + std::string(std::get<std::string_view>(d)));
        },
        this);
    Event_Subscribe(
        &m->onStateExited,
        [](EventSubject*, void*, const EventData& d, void* u) {
          static_cast<Machine*>(u)->log.push_back("exit " + std::string(std::get<std::string_view>(d)));
        },
        this);
  }
  void frame(double dt = 1.0 / 60) { ambervane_test::Frame(s.get(), dt); }
  std::string_view state() const { return StateMachine_CurrentName(m); }
  std::string_view playing() const {
    const AnimationPlayer& p = sprite->animation;
    // A negative index means that no animation has been chosen; it must not reach the array.
    return p.current < 0 ? std::string_view{} : std::string_view(p.animations[size_t(p.current)].name);
  }
};

StateMachineSettings Settings(std::vector<StateMachineParam> params, std::vector<StateMachineTransition> transitions,
                              std::string start = "") {
  StateMachineSettings s;
  s.start = std::move(start);
  s.params = std::move(params);
  // Each state plays the animation of its own name. The order counts: tests that name no start
  // expect idle, and one test changes run through states[1].
  s.states = {{"idle", "idle", {}}, {"run", "run", {}}, {"jump", "jump", {}}};
  s.transitions = std::move(transitions);
  return s;
}

}  // namespace

TEST(StateMachine, TriggersAndAnyStateTransitions) {
  // The bare name "jump" holds while the parameter isn't 0, so setting the trigger to 1 is enough.
  Machine mc(Settings({Param("speed", StateMachineParamKind::Float), Param("jump", StateMachineParamKind::Trigger)},
                      {Go("idle", "run", "speed > 0.1"), Go("*", "jump", "jump")}));
  mc.frame();
  EXPECT_EQ(mc.state(), "idle") << "the first update enters the start state";
  EXPECT_EQ(mc.playing(), "idle");
  StateMachine_SetParam(mc.m, "speed", 1);
  mc.frame();
  EXPECT_EQ(mc.state(), "run");
  StateMachine_SetParam(mc.m, "jump", 1);
  mc.frame();
  EXPECT_EQ(mc.state(), "jump");
  EXPECT_EQ(mc.m->values[1], 0) << "a trigger goes back to 0 when its transition fires";
  // The trigger is set again while the machine is already in jump; the log must still end with the
  // first "enter jump".
  StateMachine_SetParam(mc.m, "jump", 1);
  mc.frame();
  EXPECT_EQ(mc.log, (std::vector<std::string>{"enter idle", "exit idle", "enter run", "exit run", "enter jump"}))
      << "an any-state transition never re-enters its own target";
}

TEST(StateMachine, WaitsForTimeAndForTheAnimationsEnd) {
  Machine mc(Settings({}, {Go("idle", "run", "", 0.5f), Go("run", "idle", "", 0, true)}));
  mc.frame();
  // 0.125 is exact in binary, so four frames add up to exactly 0.5 and rounding can't delay the
  // change.
  for (int i = 0; i < 3; ++i) mc.frame(0.125);
  EXPECT_EQ(mc.state(), "idle");
  mc.frame(0.125);  // 0.5 s in the state
  EXPECT_EQ(mc.state(), "run");
  // Still being in run shows that the update which entered it didn't advance its animation: 0.125
  // + 0.1 would have passed the end at 0.2 s.
  mc.frame(0.1);
  EXPECT_EQ(mc.state(), "run") << "run's animation (two frames of 0.1 s) has not ended";
  mc.frame(0.1);
  EXPECT_EQ(mc.state(), "idle") << "back in the update in which the animation ended";
  EXPECT_EQ(mc.playing(), "idle");
}

TEST(StateMachine, ConditionTexts) {
  struct Case {
    const char* what;
    const char* condition;
    float grounded, speed;
    bool holds;
  } cases[] = {
      {"and", "speed > 10 and grounded", 1, 11, true},
      {"and, too slow", "speed > 10 and grounded", 1, 10, false},
      {"&&", "speed<=0 && grounded", 1, 0, true},
      {"not", "!grounded", 0, 0, true},
      {"not, on the ground", "!grounded", 1, 0, false},
      {"doubled separator", "grounded and  and speed >= 2", 1, 2, true},
      {"empty holds", "", 0, 0, true},
  };
  for (const Case& c : cases) {
    Machine mc(Settings({Param("grounded", StateMachineParamKind::Bool), Param("speed", StateMachineParamKind::Float)},
                        {Go("idle", "run", c.condition)}));
    // This update only enters idle. "not, on the ground" needs that: its condition holds for the
    // initial 0, and would lead to run before the case's values are set.
    mc.frame();
    // The values are written directly, in the order of the parameters above: grounded, then speed.
    mc.m->values = {c.grounded, c.speed};
    mc.frame();
    EXPECT_EQ(mc.state() == "run", c.holds) << c.what;
  }
  std::vector<std::string> storage;
  auto a = conditionClauses("a && b", &storage);
  // Both calls are given the same storage, so the first result is copied before the second call
  // can change it.
  std::vector<std::string> ca(a.begin(), a.end());
  auto b = conditionClauses("a and b", &storage);
  EXPECT_EQ(ca, std::vector<std::string>(b.begin(), b.end()));
}

TEST(StateMachine, BuildWarningsAndUnknownStates) {
  // The capture must exist before the machine, because the warnings come while it is built.
  LogCapture log;
  // A single "=" is no comparison, so the whole text "x = 3" is taken for a parameter's name.
  Machine mc(Settings({Param("x", StateMachineParamKind::Float)},
                      {Go("idle", "fly", ""), Go("idle", "run", "x = 3"), Go("nowhere", "jump", "")}));
  EXPECT_EQ(log.count("StateMachine: a transition goes to 'fly', which isn't one of its states"), 1);
  EXPECT_EQ(log.count("StateMachine: a condition names 'x = 3', which isn't one of its parameters"), 1);
  // The first update enters idle and the second takes the transition to jump.
  mc.frame();
  mc.frame();
  EXPECT_EQ(mc.state(), "jump") << "a transition from a state that doesn't exist is one from any state";
}

// The check needs only the text and the parameter names, not a machine. An empty result means no
// problem; "true" passes as a value where "fast" doesn't.
TEST(StateMachine, ConditionProblems) {
  const std::vector<std::string> params{"speed", "dead"};
  struct Case {
    const char* condition;
    const char* problem;
  } cases[] = {
      {"speed >= 2.5 and !dead", ""}, {"fly", "no parameter 'fly'"}, {"speed > fast", "'fast' isn't a number"},
      {"> 3", "an empty clause"},     {"dead == true", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StateMachine_ConditionProblem(c.condition, params), c.problem) << c.condition;
}

TEST(StateMachine, TravelToTheCurrentStateRestartsIt) {
  Machine mc(Settings({}, {}, "run"));
  mc.frame();
  EXPECT_EQ(mc.state(), "run") << "the start state";
  mc.frame(0.1);
  EXPECT_EQ(mc.sprite->animation.frame, 1);
  mc.log.clear();
  // Travelling takes effect within the call: the events and the restarted animation are checked
  // without another frame.
  StateMachine_Travel(mc.m, "run");
  EXPECT_EQ(mc.log, (std::vector<std::string>{"exit run", "enter run"}));
  EXPECT_EQ(mc.sprite->animation.frame, 0) << "its animation starts over";
  StateMachine_Travel(mc.m, "nowhere");
  // An unknown name changes nothing, so the log still has the two entries from before.
  EXPECT_EQ(mc.log.size(), 2u);
}

TEST(StateMachine, AMachineFreedBeforeItsSpriteLeavesNoListener) {
  Machine mc(Settings({}, {}));
  mc.frame();
  // From here on mc.m must not be used, which rules out state() too; the sprite and the log remain
  // valid.
  Scene_RemoveNode(mc.s.get(), mc.m->node.id);
  mc.frame();
  ASSERT_TRUE(AnimationPlayer_PlayByName(&mc.sprite->animation, "run", true));
  // 30 frames are 0.5 s, well past the 0.2 s that run lasts.
  for (int i = 0; i < 30; ++i) mc.frame();  // the end of run notifies no freed machine (run under ASan)
  EXPECT_TRUE(mc.sprite->animation.finished);
}

// A state whose animation the sprite lacks (renamed or removed in the editor
// since) says so once, naming the machine, the state and the sprite, and
// leaves the sprite's animation as it was.
TEST(StateMachine, AStateWhoseAnimationTheSpriteLacksSaysSoOnce) {
  StateMachineSettings settings = Settings({Param("go", StateMachineParamKind::Bool, "false")},
                                           {Go("idle", "run", "go"), Go("run", "idle", "!go")});
  // This must happen before the machine is built from the settings. The sprite has only idle, run
  // and jump.
  settings.states[1].animation = "sprint";
  LogCapture log;
  Machine mc(settings);
  // The name is set before run is first entered, so that the message can contain it.
  mc.m->node.name = "Brain";
  mc.frame();
  EXPECT_EQ(mc.playing(), "idle");
  // run is entered three times, so a message repeated on each entry would be counted three times.
  for (int i = 0; i < 3; ++i) {
    StateMachine_SetParam(mc.m, "go", 1);
    mc.frame();
    EXPECT_EQ(mc.state(), "run");
    EXPECT_EQ(mc.playing(), "idle") << "no animation of that name: the sprite goes on";
    StateMachine_SetParam(mc.m, "go", 0);
    mc.frame();
    EXPECT_EQ(mc.state(), "idle");
  }
  EXPECT_EQ(log.count("StateMachine Brain: state run plays sprint, which isn't one of the animations of Hero"), 1)
      << "said once, however often the state is entered";
  // The machine finds the missing animation itself; the player must not add a message of its own.
  EXPECT_EQ(log.count("AnimationPlayer has no animation named"), 0);
}
