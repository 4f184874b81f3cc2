// State-machine editing: states named and removed (their transitions with
// them, in one undo step), renames that follow into transitions and the
// start, parameter renames that rewrite exactly the conditions naming them,
// clamps, node paths and arrow labels.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include "editor/store/selection.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

namespace {

using namespace core_test;

// Sprite (AnimatedSprite) ─ Brain (StateMachine: one state "idle"), selected.
State rig() {
  // Sprite is node 0 and Brain node 1. The helpers and several tests rely on these fixed indices.
  State s = machineUnderSprite();
  // The view message lets the tab take the selected machine. Index -1 leaves no state picked, so a
  // test must select one before an edit that acts on the selected state.
  send(s, SM_View{SMViewOp::Select_State, -1, {}});
  return s;
}
// Reads node 1 of the first scene afresh on each call, so it fits only scenes built by rig() in
// which Brain keeps that index.
const ambervane::StateMachineSettings& sm(const State& s) { return s.project.scenes[0].nodes[1].stateMachine(); }
// The index names a parameter, or the chosen node for Target_Set. State and transition edits go by
// the tab's selection instead, so the default 0 does not mean the first state there.
void edit(State& s, SMOp op, std::string text = {}, int64_t index = 0, float number = 0, Vec2 at = {}) {
  send(s, SM_Changed{op, index, std::move(text), number, false, at});
}
void select(State& s, int64_t i) { send(s, SM_View{SMViewOp::Select_State, i, {}}); }

TEST(StateMachineEdit, NewStatesTakeFreeNamesAndTheFirstStarts) {
  State s = rig();
  ASSERT_EQ(States_Machine(s), 1);
  EXPECT_EQ(sm(s).start, "idle");
  select(s, 0);
  // Removing the only state also empties the start, which lets the next state added become the
  // start again.
  edit(s, SMOp::State_Removed);
  EXPECT_EQ(sm(s).start, "");
  // Three adds in a row give "state", "state2" and "state3". Only the first finds the start empty
  // and fills it.
  for (int i = 0; i < 3; ++i) edit(s, SMOp::State_Added, {}, 0, 0, Vec2{-20, 35});
  ASSERT_EQ(sm(s).states.size(), 3u);
  EXPECT_EQ(sm(s).states[0].name, "state");
  EXPECT_EQ(sm(s).states[2].name, "state3");
  EXPECT_EQ(sm(s).start, "state");
  EXPECT_EQ(sm(s).states[0].position.x, -20);  // adding does not clamp
  // Removing the middle state frees "state2" while "state3" is still in use. The next add takes
  // that gap rather than counting on to "state4".
  select(s, 1);
  edit(s, SMOp::State_Removed);
  edit(s, SMOp::State_Added);
  EXPECT_EQ(sm(s).states.back().name, "state2");
  // The add before this selected the new state, so the move reaches the last state although the
  // index passed is 0. Of (-20, 35), x is clamped to 0 and y stays 35.
  edit(s, SMOp::State_Moved, {}, 0, 0, Vec2{-20, 35});
  EXPECT_EQ(sm(s).states.back().position.x, 0);
  EXPECT_EQ(sm(s).states.back().position.y, 35);
}

TEST(StateMachineEdit, RemovingAStateTakesItsTransitionsInOneUndoStep) {
  State s = rig();
  edit(s, SMOp::State_Added);  // state
  edit(s, SMOp::State_Added);  // state2
  select(s, 0);
  // The text names the state the arrow goes to, and the selected state is where it starts: this
  // one runs from "idle" to "state".
  edit(s, SMOp::Transition_Added, "state");
  select(s, 1);
  edit(s, SMOp::Transition_Added, "state2");
  // A transition just added becomes the selected one, so the condition lands on "state" to
  // "state2".
  edit(s, SMOp::Transition_Condition, "speed > 1");
  // Adding a transition cleared the state selection, so "state" has to be selected again. With "*"
  // the selected state is the arrow's end, not its start.
  select(s, 1);
  edit(s, SMOp::Transition_Added, "*");  // any -> state
  select(s, 2);
  edit(s, SMOp::Transition_Added, "idle");
  ASSERT_EQ(sm(s).transitions.size(), 4u);
  size_t steps = s.undoStack.size();
  // Three of the four transitions touch "state": one from "idle", one to "state2" and one from any
  // state. Only "state2" to "idle" may survive its removal.
  select(s, 1);  // "state"
  edit(s, SMOp::State_Removed);
  EXPECT_EQ(s.undoStack.size(), steps + 1);
  ASSERT_EQ(sm(s).transitions.size(), 1u);
  EXPECT_EQ(sm(s).transitions[0].from, "state2");
  EXPECT_EQ(sm(s).transitions[0].to, "idle");
  act(s, Action::Undo);
  EXPECT_EQ(sm(s).states.size(), 3u);
  ASSERT_EQ(sm(s).transitions.size(), 4u);
  EXPECT_EQ(sm(s).transitions[1].condition, "speed > 1");
}

TEST(StateMachineEdit, StateRenamesFollowIntoTransitionsAndStart) {
  struct Case {
    const char* what;
    const char* typed;
    const char* want;
  } cases[] = {
      {"trimmed", "  run ", "run"},
      {"any-state mark refused", "*", "idle"},
      {"blank refused", "   ", "idle"},
      {"taken refused", "state", "idle"},
  };
  // Each row starts from a fresh machine whose second state is called "state", which is what makes
  // that name taken. A refused name must leave the state, the start and the transition all at
  // "idle".
  for (const Case& c : cases) {
    State s = rig();
    edit(s, SMOp::State_Added);
    select(s, 0);
    edit(s, SMOp::Transition_Added, "state");
    // Adding the transition moved the selection to it, and without this the rename would have no
    // selected state to work on.
    select(s, 0);
    edit(s, SMOp::State_Renamed, c.typed);
    EXPECT_EQ(sm(s).states[0].name, c.want) << c.what;
    EXPECT_EQ(sm(s).start, c.want) << c.what;
    EXPECT_EQ(sm(s).transitions[0].from, c.want) << c.what;
  }
}

// The Timeline's State keys that drive the machine name its states too: a
// rename carries to them (the game travelled to a name no state had) and
// is undone with them in one step; another machine's keys and other
// properties' keys keep theirs.
TEST(StateMachineEdit, StateRenamesFollowIntoTheTimelinesStateKeys) {
  FakeClock clock;
  State s = rig();
  SceneDef& sc = s.project.scenes[0];
  const int64_t other = Scene_InsertNode(sc, "Other", K::StateMachine, -1);
  // The other machine has a state of the same name on purpose: only the node a track's path leads
  // to can tell whose "idle" a key means.
  sc.nodes.mut()[size_t(other)].stateMachineMut().states = {{"idle", "", {0, 0}}};
  const int64_t anim = Scene_InsertNode(sc, "Anim", K::Animator, 0);  // under Sprite: "Brain" is its child
  ambervane::AnimatorClipData clip;
  clip.name = "clip";
  // Builds a track with one key per value, half a second apart: three values land at 0.5, 1.0 and
  // 1.5.
  auto track = [](const char* node, const char* property, std::vector<const char*> values) {
    ambervane::AnimatorTrackData t;
    t.node = node;
    t.property = property;
    float time = 0;
    for (const char* v : values) t.keys.push_back({time += 0.5f, v, ambervane::EaseType::Linear});
    return t;
  };
  // The first track holds a plain match, a match with a leading blank and a name no state has. The
  // second drives the other machine, and the third has the right node but the wrong property.
  clip.tracks = {track("Brain", "state", {"idle", " idle", "jump"}), track("/Other", "state", {"idle"}),
                 track("Brain", "visible", {"idle"})};
  sc.nodes.mut()[size_t(anim)].animatorMut().clips = {clip};
  SceneDef_AssignIds(s.project.scenes);
  // Joins one track's key values with commas. It looks the track up from the scene on every call,
  // so it also shows the values after an undo.
  auto keys = [&](size_t t) {
    std::string v;
    for (const auto& k : s.project.scenes[0].nodes[size_t(anim)].animator().clips[0].tracks[t].keys)
      v += (v.empty() ? "" : ",") + k.value;
    return v;
  };
  select(s, 0);
  // Each rename looks for the name the one before it left: "idle" to "r", to "ru", to "run". If
  // one step missed the keys, the later ones would no longer find them.
  for (const char* typed : {"r", "ru", "run"}) edit(s, SMOp::State_Renamed, typed);
  EXPECT_EQ(sm(s).states[0].name, "run");
  EXPECT_EQ(keys(0), "run,run,jump") << "the machine's own keys, read trimmed";
  EXPECT_EQ(keys(1), "idle") << "another machine's";
  EXPECT_EQ(keys(2), "idle") << "another property's";
  ASSERT_EQ(s.undoStack.size(), 1u) << "the typing is one step";
  act(s, Action::Undo);
  EXPECT_EQ(sm(s).states[0].name, "idle");
  // The rename replaced " idle" as a whole and so dropped its blank. Undo must bring back the
  // exact text, blank included.
  EXPECT_EQ(keys(0), "idle, idle,jump") << "the keys are part of the step";
}

TEST(StateMachineEdit, ParameterRenamesRewriteExactlyTheConditionsNamingThem) {
  State s = rig();
  edit(s, SMOp::Param_Added);
  edit(s, SMOp::Param_Added);
  edit(s, SMOp::Param_Renamed, "speed", 0);
  edit(s, SMOp::Param_Renamed, "speedy", 1);
  ASSERT_EQ(sm(s).params[1].name, "speedy");
  edit(s, SMOp::State_Added);
  // The near misses surround the word: "speedy" and "speed_max" begin with it and "airspeed" ends
  // with it. The first condition has no blanks, so operators alone must end a word.
  const char* conditions[] = {"speed>1&&!speedy", "speed > 10 and airspeed < 3 and speed_max", "speedy", "grounded"};
  for (const char* c : conditions) {
    // Every pass needs this, since adding a transition takes the selection off the state. The four
    // transitions share both ends and are kept as separate entries.
    select(s, 0);
    edit(s, SMOp::Transition_Added, "state");
    edit(s, SMOp::Transition_Condition, c);
  }
  edit(s, SMOp::Param_Renamed, "pace", 0);
  EXPECT_EQ(sm(s).params[0].name, "pace");
  EXPECT_EQ(sm(s).transitions[0].condition, "pace>1&&!speedy");
  EXPECT_EQ(sm(s).transitions[1].condition, "pace > 10 and airspeed < 3 and speed_max");
  EXPECT_EQ(sm(s).transitions[2].condition, "speedy");
  EXPECT_EQ(sm(s).transitions[3].condition, "grounded");
  // A name holding a blank or an operator character could not be read back as one word in a
  // condition. An empty name and the other parameter's name are refused as well.
  for (const char* refused : {"a b", "x<y", "go!", "a&b", "", "speedy"}) {
    edit(s, SMOp::Param_Renamed, refused, 0);
    EXPECT_EQ(sm(s).params[0].name, "pace") << refused;
  }
}

TEST(StateMachineEdit, RenameWordKeepsLongerIdentifiers) {
  struct Case {
    const char* what;
    const char* condition;
    const char* want;
  } cases[] = {
      {"whole words only", "speed > 10 and airspeed < 3 and speed_max", "pace > 10 and airspeed < 3 and speed_max"},
      {"operators are boundaries", "speed>1&&!speedy", "pace>1&&!speedy"},
      {"digits belong to the word", "speed2 == speed", "speed2 == pace"},
      {"UTF-8 bytes are boundaries", "\u00e9speed", "\u00e9pace"},
  };
  // The arguments are the old word, the new word and the condition. Letters, digits and
  // underscores next to a match make it part of a longer word, while the bytes of an accented
  // letter do not.
  for (const Case& c : cases) EXPECT_EQ(States_RenameWord("speed", "pace", c.condition), c.want) << c.what;
}

TEST(StateMachineEdit, KindsWaitsAndLabels) {
  State s = rig();
  edit(s, SMOp::Param_Added);
  // Changing the kind also resets the value to that kind's zero: "false" for Bool, "0" for Float.
  // A kind text it does not know, such as "Integer", changes nothing.
  edit(s, SMOp::Param_Kind, "Bool", 0);
  EXPECT_EQ(sm(s).params[0].value, "false");
  edit(s, SMOp::Param_Kind, "Float", 0);
  EXPECT_EQ(sm(s).params[0].value, "0");
  edit(s, SMOp::Param_Kind, "Integer", 0);
  EXPECT_EQ(sm(s).params[0].kind, ambervane::StateMachineParamKind::Float);
  select(s, 0);
  edit(s, SMOp::Transition_Added, "*");
  // The new transition is selected and the state is not, which is why the waits set below reach
  // transition 0.
  EXPECT_EQ(s.states.transition, 0);
  EXPECT_EQ(s.states.selectedState, -1);
  EXPECT_EQ(sm(s).transitions[0].from, "*");
  // NaN is tried besides a negative number because it compares false with everything, so a plain
  // test for "less than 0" would let it through.
  for (float bad : {-1.0f, std::nanf("")}) {
    edit(s, SMOp::Transition_After, {}, 0, bad);
    EXPECT_EQ(sm(s).transitions[0].after, 0) << bad;
  }
  // The label joins the condition, the wait and the end mark with commas and leaves out the parts
  // that are not set.
  ambervane::StateMachineTransition t{"a", "b", "speed > 10", 0.5f, true};
  EXPECT_EQ(States_ArrowLabel(t), "speed > 10, after 0.5s, at its end");
  t.condition.clear();
  t.onFinished = false;
  EXPECT_EQ(States_ArrowLabel(t), "after 0.5s");
}

TEST(StateMachineEdit, ScenePathsResolve) {
  SceneDef sc;
  // The tree is A with the children B and Sprite. As a starting point, -1 stands for the scene's
  // top level; as a result, it means the path leads to no node.
  int64_t a = Scene_InsertNode(sc, "A", K::Node2D, -1);
  int64_t b = Scene_InsertNode(sc, "B", K::Node2D, a);
  int64_t sprite = Scene_InsertNode(sc, "Sprite", K::AnimatedSprite, a);
  struct Case {
    const char* what;
    int64_t from;
    const char* path;
    int64_t want;
  } cases[] = {
      {"empty", b, "", -1},
      {"root alone", b, "/", -1},
      {"itself", b, ".", b},
      {"above top level", a, "..", -1},
      {"absolute", sprite, "/A/B", b},
      {"sibling", b, "../Sprite", sprite},
      {"outer blanks", a, " Sprite ", sprite},
      {"inner blank", -1, "A/ B", -1},
  };
  // Blanks around the whole path are trimmed, so " Sprite " finds the child. Blanks after a slash
  // belong to the name, so "A/ B" looks for " B" and finds nothing.
  for (const Case& c : cases) EXPECT_EQ(Scene_ResolvePath(sc, c.from, c.path), c.want) << c.what;
}

// Why a written path leads to another node than the one it was written
// for: each row's node has one fault on the way, and a path that leads back
// has none.
TEST(StateMachineEdit, PathProblemsNameTheFaultOnTheWay) {
  SceneDef sc;
  int64_t a = Scene_InsertNode(sc, "A", K::Node2D, -1);
  int64_t b = Scene_InsertNode(sc, "B", K::Node2D, a);
  // A path takes the first child of a given name, so "../B" written for this node leads to its
  // earlier sibling. Nodes below this one are cut off the same way.
  int64_t b2 = Scene_InsertNode(sc, "B", K::Node2D, a);
  int64_t under = Scene_InsertNode(sc, "C", K::Node2D, b2);
  // A path is split at each slash, so this one name would be read as two steps.
  int64_t slash = Scene_InsertNode(sc, "Main/Menu", K::Node2D, a);
  int64_t dots = Scene_InsertNode(sc, "..", K::Node2D, a);
  int64_t blank = Scene_InsertNode(sc, "Tail ", K::Node2D, a);
  // Both this name and its parent's hold a blank, but in a path to this node the blanks fall
  // inside the text, where trimming the ends does not touch them.
  int64_t inner = Scene_InsertNode(sc, " D", K::Node2D, blank);
  struct Case {
    const char* what;
    int64_t from, to;
    const char* problem;  // a part of it; "" for none
  } cases[] = {
      {"the parent", b, a, ""},
      {"the first of two names", b2, b, ""},
      {"the second of two names", b, b2, "also named \"B\""},
      {"below the second of two names", a, under, "also named \"B\""},
      {"below it from the root", -1, under, "also named \"B\""},
      {"a name with a slash", b, slash, "has a \"/\" in its name"},
      {"a name of two dots", b, dots, "can't name \"..\""},
      {"blanks at the path's end", b, blank, "can't name \"Tail \""},
      {"a blank inside the path", b, inner, ""},
      {"a name at the front of an absolute path", -1, inner, ""},
  };
  for (const Case& c : cases) {
    std::string got = Scene_PathProblem(sc, c.from, c.to);
    // An empty problem must match exactly, since searching for an empty text would succeed in any
    // message.
    if (*c.problem)
      EXPECT_NE(got.find(c.problem), std::string::npos) << c.what << ": " << got;
    else
      EXPECT_EQ(got, "") << c.what;
  }
}

// "Animates" takes a chosen sprite only when its path leads back to it: the
// second of two sprites of one name is refused (the target stays and the
// refusal is kept for the inspector to explain), the first is taken.
TEST(StateMachineEdit, AnimatesRefusesASpriteItsPathCannotName) {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // Clears the nodes the fixture made, so the two sprites called "Enemy" are the only ones and
  // their order is known.
  sc.nodes.mut().clear();
  int64_t root = Scene_InsertNode(sc, "Root", K::Node2D, -1);
  int64_t first = Scene_InsertNode(sc, "Enemy", K::AnimatedSprite, root);
  int64_t second = Scene_InsertNode(sc, "Enemy", K::AnimatedSprite, root);
  int64_t brain = Scene_InsertNode(sc, "Brain", K::StateMachine, root);
  s.primaryNode = brain;
  s.selection = {brain};
  send(s, SM_View{SMViewOp::Select_State, -1, {}});
  // Reads the machine through the index its insertion returned, because sm() is tied to node 1.
  auto target = [&] { return sc.nodes[size_t(brain)].stateMachine().target; };
  // Both sprites have the same written path, so only the index tells which was chosen. "../Enemy"
  // leads to the first, and choosing the second is refused.
  edit(s, SMOp::Target_Set, "../Enemy", second);
  EXPECT_EQ(target(), "");
  // The refusal is kept as the node's id, not its index, and 0 means there is none.
  EXPECT_EQ(s.states.refusedTarget, sc.nodes[size_t(second)].id);
  edit(s, SMOp::Target_Set, "../Enemy", first);
  EXPECT_EQ(target(), "../Enemy");
  EXPECT_EQ(s.states.refusedTarget, 0u);
  edit(s, SMOp::Target_Set, "../Enemy", second);
  EXPECT_EQ(target(), "../Enemy") << "a refusal keeps the target it had";
  EXPECT_EQ(States_Target(sc, brain), first);
  // Index -1 chooses no sprite: the target becomes empty, whatever the text says, and an earlier
  // refusal is cleared.
  edit(s, SMOp::Target_Set, "(its parent)", -1);
  EXPECT_EQ(target(), "");
  EXPECT_EQ(s.states.refusedTarget, 0u);
  // Another machine taken by the tab forgets the refusal.
  edit(s, SMOp::Target_Set, "../Enemy", second);
  int64_t other = Scene_InsertNode(sc, "Other", K::StateMachine, root);
  Selection_Set(s, std::vector<int64_t>{other}, other);
  send(s, SM_View{SMViewOp::Select_State, -1, {}});
  EXPECT_EQ(s.states.refusedTarget, 0u);
}

// A sprite playing an Aseprite file offers the file's tags, in the file's
// order; a set path that names no set and no readable file offers nothing.
TEST(StateMachineEdit, AnAsepriteSpriteOffersItsTags) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Temp_Dir d;
  std::filesystem::create_directories(d.path / "art");
  std::filesystem::copy_file(test_support::samples_path("aseprite/layers_and_tags.aseprite"),
                             d.path / "art/hero.aseprite");
  State s = rig();
  // The set path in each row is relative to the project folder, so "art/hero.aseprite" finds the
  // copy made above.
  s.project.folder = d.str();
  SceneDef& sc = s.project.scenes[0];
  struct Case {
    const char* what;
    const char* set;
    std::vector<std::string> names;
  } cases[] = {
      {"an Aseprite file: its tags", "art/hero.aseprite", {"T1", "T3", "T2"}},
      {"a file that is not there", "art/missing.aseprite", {}},
      {"no set: the sprite's own animations", "", {"walk"}},
  };
  for (const Case& c : cases) {
    AnimationDef walk;
    walk.name = "walk";
    // The sprite has its own "walk" in every row. The missing file must therefore give an empty
    // list, not fall back to "walk".
    sc.nodes.mut()[0].animationsMut() = {walk};
    sc.nodes.mut()[0].animationSetMut() = c.set;
    // The 1 is the machine's index. It has no target set, so the names come from its parent,
    // Sprite at node 0. The expected T1, T3, T2 shows that the tags are not sorted.
    EXPECT_EQ(States_Animations(s.project, sc, 1), c.names) << c.what;
  }
}

}  // namespace
