// An animation renamed in the Animation tab takes its uses along: the
// sprites that start with it (in every scene and component, for a set), the
// states that play it, the Animators' keys that name it, one console line
// with the count, one undo step; a
// removed one leaves its uses, which the lookups then mark.
#include <gtest/gtest.h>

#include "editor/animation/update/anim_edit.h"
#include "editor/project/animation_uses.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

constexpr const char* kSet = "animations/coin.anim.xml";

AnimationDef named(const char* name) {
  AnimationDef a = AnimationDef_Default();
  a.name = name;
  return a;
}

int64_t addSprite(SceneDef& sc, const char* name, const char* set, const char* autoplay, int64_t parent = -1) {
  int64_t i = Scene_InsertNode(sc, name, K::AnimatedSprite, parent);
  NodeDef& n = sc.nodes.mut()[size_t(i)];
  n.animationSetMut() = set;
  n.autoplayMut() = autoplay;
  return i;
}

// A machine whose states play these animations, under `parent`.
int64_t addMachine(SceneDef& sc, const char* name, int64_t parent, std::vector<const char*> plays) {
  int64_t i = Scene_InsertNode(sc, name, K::StateMachine, parent);
  auto& states = sc.nodes.mut()[size_t(i)].stateMachineMut().states;
  states.clear();
  for (size_t k = 0; k < plays.size(); ++k)
    states.push_back({"s" + std::to_string(k), plays[k], {40.0f * float(k), 60}});
  return i;
}

const NodeDef& node(const State& s, size_t scene, const char* name) {
  for (const NodeDef& n : s.project.scenes[scene].nodes)
    if (n.name == name) return n;
  static NodeDef none;
  ADD_FAILURE() << "no node " << name;
  return none;
}

std::string plays(const State& s, size_t scene, const char* machine) {
  std::string v;
  for (const auto& st : node(s, scene, machine).stateMachine().states) v += (v.empty() ? "" : ",") + st.animation;
  return v;
}

// Scene A: Coin plays the set and starts with spin, its machine plays spin;
// Own has its own spin (another list: never touched). Scene B: Coin2 plays
// the set. A component holds a third sprite of the set.
State setState() {
  State s = makeState(2);
  AnimationSetDef set;
  set.path = kSet;
  set.columns = 4;
  set.animations = {named("default"), named("spin")};
  s.project.animationSets.push_back(set);
  SceneDef& a = s.project.scenes[0];
  int64_t coin = addSprite(a, "Coin", kSet, "spin");
  addMachine(a, "Brain", coin, {"spin", "default", "spin"});
  int64_t own = addSprite(a, "Own", "", "spin");
  a.nodes.mut()[size_t(own)].animationsMut() = {named("spin")};
  addMachine(a, "OwnBrain", own, {"spin"});
  addSprite(s.project.scenes[1], "Coin2", kSet, "spin");
  addSprite(s.project.scenes[1], "Quiet", kSet, "");
  SceneDef comp;
  comp.name = "Pickup";
  comp.component = "components/pickup.component.xml";
  int64_t root = Scene_InsertNode(comp, "Pickup", K::Node2D, -1);
  addSprite(comp, "CoinC", kSet, "spin", root);
  s.project.scenes.push_back(std::move(comp));
  SceneDef_AssignIds(s.project.scenes);
  s.currentScene = 0;
  s.primaryNode = coin;
  s.selection = {coin};
  s.anim.selected = 1;
  return s;
}

void typeName(State& s, const std::string& name) {
  for (size_t k = 1; k <= name.size(); ++k) send(s, Anim_Name_Typed{7, name.substr(0, k)});
}

TEST(AnimationUses, ARenameInASetCarriesToEverySpriteAndStateThatNamesIt) {
  FakeClock clock;
  State s = setState();
  ASSERT_EQ(AnimEdit_Source(s).kind, AnimSourceKind::Set);
  const size_t linesBefore = s.log.size();
  typeName(s, "roll");
  EXPECT_EQ(s.project.animationSets[0].animations[1].name, "roll");
  struct Case {
    const char* what;
    std::string got, want;
  };
  const Case cases[] = {
      {"the selected sprite's start", node(s, 0, "Coin").autoplay(), "roll"},
      {"its machine's states", plays(s, 0, "Brain"), "roll,default,roll"},
      {"a sprite of the set in another scene", node(s, 1, "Coin2").autoplay(), "roll"},
      {"a sprite that starts with the set's own choice", node(s, 1, "Quiet").autoplay(), ""},
      {"a sprite of the set in a component", node(s, 2, "CoinC").autoplay(), "roll"},
      {"a sprite with its own list of the same name", node(s, 0, "Own").autoplay(), "spin"},
      {"the machine of that sprite", plays(s, 0, "OwnBrain"), "spin"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  ASSERT_EQ(s.log.size(), linesBefore + 1) << "one line for the whole typing, not one per letter";
  EXPECT_EQ(lastLog(s), "Renamed animation spin to roll (5 uses updated)");

  // One undo step puts every name back, the component's too; redo again.
  ASSERT_EQ(s.undoStack.size(), 1u);
  EXPECT_EQ(test_support::last_undo_label(s), "Change the animations in coin.anim.xml");
  act(s, Action::Undo);
  EXPECT_EQ(s.project.animationSets[0].animations[1].name, "spin");
  EXPECT_EQ(node(s, 0, "Coin").autoplay(), "spin");
  EXPECT_EQ(plays(s, 0, "Brain"), "spin,default,spin");
  EXPECT_EQ(node(s, 1, "Coin2").autoplay(), "spin");
  EXPECT_EQ(node(s, 2, "CoinC").autoplay(), "spin") << "a component's sprite is undone with the rest";
  act(s, Action::Redo);
  EXPECT_EQ(node(s, 2, "CoinC").autoplay(), "roll");
  EXPECT_EQ(plays(s, 0, "Brain"), "roll,default,roll");
}

TEST(AnimationUses, ANewRenameStartsANewLine) {
  FakeClock clock;
  State s = setState();
  typeName(s, "roll");
  s.anim.selected = 0;
  typeName(s, "base");  // nothing starts with default or plays it but one state
  EXPECT_EQ(lastLog(s), "Renamed animation default to base (1 use updated)");
  s.anim.selected = 1;
  send(s, Anim_Name_Typed{7, "rolling"});
  EXPECT_EQ(lastLog(s), "Renamed animation roll to rolling (5 uses updated)") << "another line after another's";
}

TEST(AnimationUses, ARenameOfASpritesOwnAnimationCarriesToItsMachine) {
  FakeClock clock;
  State s = setState();
  int64_t own = -1;
  for (size_t i = 0; i < s.project.scenes[0].nodes.size(); ++i)
    if (s.project.scenes[0].nodes[i].name == "Own") own = int64_t(i);
  s.primaryNode = own;
  s.selection = {own};
  s.anim.selected = 0;
  ASSERT_EQ(AnimEdit_Source(s).kind, AnimSourceKind::Node);
  typeName(s, "roll");
  EXPECT_EQ(node(s, 0, "Own").autoplay(), "roll");
  EXPECT_EQ(plays(s, 0, "OwnBrain"), "roll") << "the sprite's own machine follows";
  EXPECT_EQ(plays(s, 0, "Brain"), "spin,default,spin") << "another sprite's machine doesn't";
  EXPECT_EQ(node(s, 0, "Coin").autoplay(), "spin");
  EXPECT_EQ(lastLog(s), "Renamed animation spin to roll (1 use updated)");
  ASSERT_EQ(s.undoStack.size(), 1u);
  EXPECT_EQ(test_support::last_undo_label(s), "Rename an animation of Own");
  act(s, Action::Undo);
  EXPECT_EQ(node(s, 0, "Own").animations()[0].name, "spin");
  EXPECT_EQ(plays(s, 0, "OwnBrain"), "spin") << "the machine is part of the step";
}

// An Animator under `parent` with one clip of a track per {path, property,
// key values}.
struct TrackSpec {
  const char* path;
  const char* property;
  std::vector<const char*> keys;
};
void addAnimator(SceneDef& sc, const char* name, int64_t parent, std::vector<TrackSpec> tracks) {
  int64_t i = Scene_InsertNode(sc, name, K::Animator, parent);
  ambervane::AnimatorClipData clip;
  clip.name = "clip";
  for (const TrackSpec& t : tracks) {
    ambervane::AnimatorTrackData track;
    track.node = t.path;
    track.property = t.property;
    float time = 0;
    for (const char* v : t.keys) track.keys.push_back({time += 0.25f, v, ambervane::EaseType::Linear});
    clip.tracks.push_back(std::move(track));
  }
  sc.nodes.mut()[size_t(i)].animatorMut().clips = {std::move(clip)};
}

std::string keys(const State& s, size_t scene, const char* animator, size_t track) {
  std::string v;
  for (const auto& k : node(s, scene, animator).animator().clips[0].tracks[track].keys)
    v += (v.empty() ? "" : ",") + k.value;
  return v;
}

// The Timeline's Animation keys are uses too: a key naming the renamed
// animation on a track that drives a sprite of the list takes the new name
// (before, the game's track kept asking the sprite for an animation it no
// longer had, and played nothing). Other properties' keys and sprites of
// another list keep theirs; the step undoes them with the rest.
TEST(AnimationUses, ARenameCarriesToTheAnimationKeysThatDriveItsSprites) {
  FakeClock clock;
  State s = setState();
  SceneDef& a = s.project.scenes[0];
  int64_t coin = -1;
  for (size_t i = 0; i < a.nodes.size(); ++i)
    if (a.nodes[i].name == "Coin") coin = int64_t(i);
  addAnimator(a, "CoinAnim", coin, {{".", "animation", {"spin", "default", " spin "}}, {".", "visible", {"spin"}}});
  addAnimator(a, "TopAnim", -1, {{"Own", "animation", {"spin"}}, {"/Coin", "animation", {"spin"}}});
  addAnimator(s.project.scenes[1], "Anim2", -1, {{"Coin2", "animation", {"spin"}}, {"Nobody", "animation", {"spin"}}});
  SceneDef_AssignIds(s.project.scenes);
  typeName(s, "roll");
  struct Case {
    const char* what;
    std::string got, want;
  };
  const Case cases[] = {
      {"the sprite's own Animator, spaces around a key", keys(s, 0, "CoinAnim", 0), "roll,default,roll"},
      {"another property's key", keys(s, 0, "CoinAnim", 1), "spin"},
      {"a sprite with its own list", keys(s, 0, "TopAnim", 0), "spin"},
      {"a path from the root", keys(s, 0, "TopAnim", 1), "roll"},
      {"a sprite of the set in another scene", keys(s, 1, "Anim2", 0), "roll"},
      {"a track whose node is gone", keys(s, 1, "Anim2", 1), "spin"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(lastLog(s), "Renamed animation spin to roll (9 uses updated)");
  ASSERT_EQ(s.undoStack.size(), 1u);
  act(s, Action::Undo);
  EXPECT_EQ(keys(s, 0, "CoinAnim", 0), "spin,default, spin ");
  EXPECT_EQ(keys(s, 1, "Anim2", 0), "spin");

  // A sprite's own animation that only an Animator keys: the keys follow,
  // and the step holds the Animator.
  SceneDef& sc = s.project.scenes[0];
  const int64_t solo = addSprite(sc, "Solo", "", "");
  sc.nodes.mut()[size_t(solo)].animationsMut() = {named("spin")};
  addAnimator(sc, "SoloAnim", solo, {{".", "animation", {"spin"}}});
  SceneDef_AssignIds(s.project.scenes);
  s.primaryNode = solo;
  s.selection = {solo};
  s.anim.selected = 0;
  ASSERT_EQ(AnimEdit_Source(s).kind, AnimSourceKind::Node);
  const size_t steps = s.undoStack.size();
  typeName(s, "hop");
  EXPECT_EQ(keys(s, 0, "SoloAnim", 0), "hop");
  EXPECT_EQ(keys(s, 0, "TopAnim", 0), "spin") << "another sprite's keys stay";
  ASSERT_EQ(s.undoStack.size(), steps + 1);
  act(s, Action::Undo);
  EXPECT_EQ(node(s, 0, "Solo").animations()[0].name, "spin");
  EXPECT_EQ(keys(s, 0, "SoloAnim", 0), "spin") << "the Animator is part of the step";
}

TEST(AnimationUses, ARemovalLeavesItsUsesAndTheLookupsMarkThem) {
  State s = setState();
  send(s, Anim_Removed{});
  ASSERT_EQ(s.project.animationSets[0].animations.size(), 1u);
  EXPECT_EQ(node(s, 0, "Coin").autoplay(), "spin") << "left for the user to see and choose";
  EXPECT_EQ(plays(s, 0, "Brain"), "spin,default,spin");
  const SceneDef& a = s.project.scenes[0];
  int64_t brain = -1, ownBrain = -1;
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    if (a.nodes[i].name == "Brain") brain = int64_t(i);
    if (a.nodes[i].name == "OwnBrain") ownBrain = int64_t(i);
  }
  struct Case {
    const char* what;
    int64_t machine;
    const char* animation;
    const char* want;
  };
  const Case cases[] = {
      {"a removed animation", brain, "spin", "Coin has no animation named spin"},
      {"one the set has", brain, "default", ""},
      {"a state that plays none", brain, "", ""},
      {"the sprite's own list has it", ownBrain, "spin", ""},
      {"no such machine", 999, "spin", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(States_AnimationProblem(s.project, a, c.machine, c.animation), c.want) << c.what;

  std::optional<AnimationSetDef> owned;
  const auto* list = AnimatedSprite_Animations(s.project, node(s, 0, "Coin"), owned);
  EXPECT_TRUE(Animations_Lack(list, "spin")) << "the inspector marks the start name";
  EXPECT_FALSE(Animations_Lack(list, "default"));
  EXPECT_FALSE(Animations_Lack(list, "")) << "the first: nothing to mark";
  NodeDef lost = node(s, 0, "Coin");
  lost.animationSetMut() = "animations/gone.anim.xml";
  EXPECT_EQ(AnimatedSprite_Animations(s.project, lost, owned), nullptr) << "an unknown set has no list";
  EXPECT_FALSE(Animations_Lack(nullptr, "spin")) << "nothing known, nothing marked";
}

}  // namespace
