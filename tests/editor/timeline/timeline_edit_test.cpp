// Timeline editing: clips named and removed, tracks and keys recording the
// node's current values, keys moved (sorted, clamped, one undo step per
// drag), playback ticks with loops, node paths, the poses a clip gives at
// the playhead against npm d3-ease samples, and the Timeline and States tabs
// staying on their nodes while others come and go.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "editor/project/animated_property.h"
#include "editor/project/node_ops.h"
#include "editor/store/selection.h"
#include "editor/timeline/update/timeline_edit.h"
#include "engine/gameplay/animator.h"
#include "engine/records/enum_names.h"
#include "support/editor/core_fixture.h"
#include "support/engine/core_test_util.h"

namespace {

using namespace core_test;
using ambervane::AnimatorClipData;

// Root ─┬─ Hero (position 10, 20)
//       └─ Anim (Animator), selected.
State rig() {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  sc.nodes.mut().clear();
  int64_t root = Scene_InsertNode(sc, "Root", K::Node2D, -1);
  int64_t hero = Scene_InsertNode(sc, "Hero", K::Node2D, root);
  sc.nodes.mut()[size_t(hero)].position = {10, 20};
  int64_t anim = Scene_InsertNode(sc, "Anim", K::Animator, root);
  s.primaryNode = anim;
  s.selection = {anim};
  send(s, Timeline_View{TimelineViewOp::Track_Selected, "", 0, -1, 0});  // any message: the Timeline follows
  return s;
}
NodeDef& hero(State& s) { return s.project.scenes[0].nodes.mut()[1]; }
const ambervane::AnimatorSettings& anim(const State& s) { return s.project.scenes[0].nodes[2].animator(); }
void edit(State& s, TimelineOp op, std::string text = {}, std::string path = {}, float number = 0, bool flag = false) {
  send(s, Timeline_Changed{op, std::move(text), std::move(path), number, flag});
}
void view(State& s, TimelineViewOp op, float number = 0, int64_t index = 0, int64_t other = 0, std::string text = {}) {
  send(s, Timeline_View{op, std::move(text), number, index, other});
}

TEST(TimelineEdit, ClipsAreNamedInTurnAndRenamedWithTheirAutoplay) {
  State s = rig();
  ASSERT_EQ(Timeline_Animator(s), 2);
  for (int i = 0; i < 3; ++i) edit(s, TimelineOp::Clip_Added);
  ASSERT_EQ(anim(s).clips.size(), 3u);
  EXPECT_EQ(anim(s).clips[0].name, "clip");
  EXPECT_EQ(anim(s).clips[1].name, "clip2");
  EXPECT_EQ(anim(s).clips[2].name, "clip3");
  EXPECT_EQ(anim(s).clips[2].length, 1.0f);
  EXPECT_EQ(s.timeline.clip, 2);
  edit(s, TimelineOp::Clip_Autoplay, {}, {}, 0, true);
  struct Case {
    const char* what;
    const char* typed;
    const char* name;     // the clip's name afterwards
    const char* pending;  // what stays typed
  } cases[] = {
      {"another clip's name stays pending", "clip", "clip3", "clip"},
      {"blanks only stay pending", "   ", "clip3", "   "},
      {"blanks around are trimmed", "  run ", "run", ""},
  };
  for (const Case& c : cases) {
    view(s, TimelineViewOp::Name_Typed, 0, 0, 0, c.typed);
    EXPECT_EQ(anim(s).clips[2].name, c.name) << c.what;
    EXPECT_EQ(s.timeline.nameEdit, c.pending) << c.what;
  }
  EXPECT_EQ(anim(s).autoplay, "run");
  edit(s, TimelineOp::Clip_Removed);
  EXPECT_EQ(anim(s).autoplay, "");
  EXPECT_EQ(s.timeline.clip, 1);
}

TEST(TimelineEdit, KeysRecordTheNodesCurrentValues) {
  State s = rig();
  edit(s, TimelineOp::Clip_Added);
  edit(s, TimelineOp::Clip_Length, {}, {}, 2);
  edit(s, TimelineOp::Track_Added, "position", "Hero");
  const auto& keys = [&]() -> const std::vector<ambervane::AnimatorKeyData>& {
    return anim(s).clips[0].tracks[0].keys;
  };
  ASSERT_EQ(keys().size(), 1u);
  EXPECT_EQ(keys()[0].value, "10, 20");
  EXPECT_EQ(s.timeline.key, 0);
  hero(s).position = {30.5f, -4};
  view(s, TimelineViewOp::Scrubbed, 1.5f);
  edit(s, TimelineOp::Key_Added);
  ASSERT_EQ(keys().size(), 2u);
  EXPECT_EQ(keys()[1].value, "30.5, -4");
  EXPECT_FLOAT_EQ(keys()[1].time, 1.5f);
  // Keying within half a millisecond replaces that key's value.
  hero(s).position = {1, 2};
  view(s, TimelineViewOp::Scrubbed, 1.5004f);
  edit(s, TimelineOp::Key_Added);
  ASSERT_EQ(keys().size(), 2u);
  EXPECT_EQ(keys()[1].value, "1, 2");
  // A path that names no node adds no track; the event track keys events.
  edit(s, TimelineOp::Track_Added, "rotation", "Nobody");
  EXPECT_EQ(anim(s).clips[0].tracks.size(), 1u);
  edit(s, TimelineOp::Track_Added, "event");
  ASSERT_EQ(anim(s).clips[0].tracks.size(), 2u);
  EXPECT_EQ(anim(s).clips[0].tracks[1].keys[0].value, "event1");
  // An event keyed where one is renames it by the count.
  edit(s, TimelineOp::Key_Added);
  EXPECT_EQ(anim(s).clips[0].tracks[1].keys[0].value, "event2");
  view(s, TimelineViewOp::Scrubbed, 0.5f);
  edit(s, TimelineOp::Key_Added);
  EXPECT_EQ(anim(s).clips[0].tracks[1].keys[0].value, "event2");
  EXPECT_EQ(anim(s).clips[0].tracks[1].keys[1].value, "event2");
  // Keying every track skips the event track.
  hero(s).position = {7, 8};
  view(s, TimelineViewOp::Scrubbed, 0.25f);
  edit(s, TimelineOp::Keys_Recorded);
  EXPECT_EQ(keys().size(), 3u);
  EXPECT_EQ(keys()[1].value, "7, 8");
  EXPECT_EQ(anim(s).clips[0].tracks[1].keys.size(), 2u);
}

TEST(TimelineEdit, MovedKeysSortClampAndStaySelected) {
  struct Case {
    const char* what;
    float to;
    float wantTime;
    int64_t wantIndex;
  } cases[] = {
      {"past its neighbour", 1.8f, 1.8f, 2},
      {"beyond the length stops at it", 50, 2, 2},
      // The track's first key sits at 0 already: a key moved onto its time
      // stays behind it.
      {"below zero stops at zero", -3, 0, 1},
      {"not a number goes to zero", std::nanf(""), 0, 1},
      {"infinity stops at the length", INFINITY, 2, 2},
  };
  for (const Case& c : cases) {
    State s = rig();
    edit(s, TimelineOp::Clip_Added);
    edit(s, TimelineOp::Clip_Length, {}, {}, 2);
    edit(s, TimelineOp::Track_Added, "rotation", "Hero");
    for (float t : {1.0f, 1.5f}) {
      view(s, TimelineViewOp::Scrubbed, t);
      hero(s).rotation = t * 10;
      edit(s, TimelineOp::Key_Added);
    }
    view(s, TimelineViewOp::Key_Selected, 0, 0, 1);  // the key at 1.0
    view(s, TimelineViewOp::Drag_Begin);
    edit(s, TimelineOp::Key_Moved, {}, {}, c.to);
    const auto& keys = anim(s).clips[0].tracks[0].keys;
    ASSERT_EQ(s.timeline.key, c.wantIndex) << c.what;
    EXPECT_EQ(keys[size_t(c.wantIndex)].value, "10") << c.what;
    EXPECT_FLOAT_EQ(keys[size_t(c.wantIndex)].time, c.wantTime) << c.what;
    EXPECT_TRUE(std::isfinite(s.timeline.time)) << c.what;
  }
}

TEST(TimelineEdit, OneKeyDragIsOneUndoStep) {
  State s = rig();
  edit(s, TimelineOp::Clip_Added);
  edit(s, TimelineOp::Track_Added, "rotation", "Hero");
  size_t before = s.undoStack.size();
  view(s, TimelineViewOp::Key_Selected, 0, 0, 0);
  view(s, TimelineViewOp::Drag_Begin);
  for (float t : {0.1f, 0.2f, 0.35f}) edit(s, TimelineOp::Key_Moved, {}, {}, t);
  view(s, TimelineViewOp::Drag_End);
  EXPECT_EQ(s.undoStack.size(), before + 1);
  EXPECT_FLOAT_EQ(anim(s).clips[0].tracks[0].keys[0].time, 0.35f);
  act(s, Action::Undo);
  EXPECT_FLOAT_EQ(anim(s).clips[0].tracks[0].keys[0].time, 0.0f);
}

int64_t g_now = 0;
int64_t now() { return g_now; }
bool focused() { return true; }

TEST(TimelineEdit, TicksMoveThePlayheadAndLoop) {
  Timeline_SetClockForTesting(now);
  Timeline_SetFocusForTesting(focused);
  struct Case {
    const char* what;
    float speed;
    bool loop;
    float start;
    int64_t waitMs;
    float want;
    bool playing;
  } cases[] = {
      {"speed 2 doubles a thirtieth", 2, false, 0, 33, 0.066f, true},
      {"a long stall counts a quarter second", 1, false, 0, 2000, 0.25f, true},
      {"a loop wraps", 1, true, 0.9f, 200, 0.1f, true},
      {"the end stops a one-shot clip", 1, false, 0.9f, 200, 1.0f, false},
      {"speed 0 holds", 0, false, 0.5f, 100, 0.5f, true},
  };
  for (const Case& c : cases) {
    State s = rig();
    s.layout.bottomPanelOpen = true;
    s.layout.bottomTab = BottomTab::Timeline;
    edit(s, TimelineOp::Clip_Added);
    edit(s, TimelineOp::Clip_Loop, {}, {}, 0, c.loop);
    edit(s, TimelineOp::Speed, {}, {}, c.speed);
    view(s, TimelineViewOp::Scrubbed, c.start);
    g_now = 1'000'000'000;
    view(s, TimelineViewOp::Play_Toggled);
    ASSERT_TRUE(s.timeline.ticking) << c.what;
    g_now += c.waitMs * 1'000'000;
    send(s, Timeline_Tick{});
    EXPECT_NEAR(s.timeline.time, c.want, 1e-3) << c.what;
    EXPECT_EQ(s.timeline.playing, c.playing) << c.what;
  }
  Timeline_SetClockForTesting(nullptr);
  Timeline_SetFocusForTesting(nullptr);
}

TEST(TimelineEdit, NodePathsReadFromTheAnimatorsParent) {
  State s = rig();
  const SceneDef& sc = s.project.scenes[0];
  struct Case {
    const char* what;
    int64_t from;
    const char* path;
    int64_t want;
  } cases[] = {
      {"a sibling", 2, "Hero", 1},           {"blanks around", 2, "  Hero ", 1},
      {"the parent itself", 2, ".", 0},      {"an empty path is the parent", 2, "", 0},
      {"from the root", 2, "/Root/Hero", 1}, {"up and down", 2, "../Root/Hero", 1},
      {"past the root", 0, "..", -1},        {"a missing name", 2, "Villain", -1},
      {"the root alone", 2, "/", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Timeline_ResolvePath(sc, c.from, c.path), c.want) << c.what;
}

// Positions the clip gives at several playheads, for keys recorded and
// eased through the Timeline and posed as the viewport's preview poses
// them, against npm d3-ease samples. d3 lifts its elastic curve so that it
// lands exactly on 1 (a change of at most 2^-10); that lift is taken back
// out of its samples for OutElastic.
TEST(TimelineEdit, PosedPositionsEqualD3Ease) {
  std::ifstream in(std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/render/d3_ease_samples.csv");
  ASSERT_TRUE(in.good());
  std::map<std::string, std::vector<std::pair<float, double>>> samples;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string name, t, v;
    std::getline(ss, name, ',');
    std::getline(ss, t, ',');
    std::getline(ss, v, ',');
    samples[name].push_back({std::stof(t), std::stod(v)});
  }
  int compared = 0;
  for (const char* curve : {"Linear", "InOutQuad", "OutBack", "OutElastic", "OutBounce"}) {
    State s = rig();
    edit(s, TimelineOp::Clip_Added);
    edit(s, TimelineOp::Clip_Length, {}, {}, 2);
    hero(s).position = {0, 0};
    edit(s, TimelineOp::Track_Added, "position", "Hero");
    edit(s, TimelineOp::Key_Ease, curve);
    hero(s).position = {100, -50};
    view(s, TimelineViewOp::Scrubbed, 2);
    edit(s, TimelineOp::Key_Added);
    ASSERT_EQ(anim(s).clips[0].tracks[0].keys.size(), 2u) << curve;
    ASSERT_EQ(anim(s).clips[0].tracks[0].keys[0].ease, ambervane::EaseType([&] {
                ambervane::EaseType e{};
                ambervane::Enum_FromName(curve, e);
                return e;
              }()))
        << curve;

    ambervane::Game game;
    ambervane_test::TestScene scene;
    scene->game = &game;
    ambervane::Node* root = ambervane_test::MakeNode(scene.get(), "Root");
    ambervane::Node* target = ambervane_test::MakeNode(scene.get(), "Hero", root);
    ambervane::Animator* a = ambervane::CreateAnimator(scene.get());
    a->node.name = "Anim";
    ambervane::Node_AddChild(root, &a->node);
    ambervane::Animator_SetClips(a, anim(s));
    ambervane::Scene_ProcessQueues(scene.get());
    ASSERT_FALSE(samples[curve].empty()) << curve;
    for (auto [t, want] : samples[curve]) {
      if (std::string(curve) == "OutElastic" && t > 0 && t < 1) {
        const double lift = 1 / (1 - std::pow(2.0, -10));
        double cosine = std::cos(2 * M_PI * t / 0.3);
        want = 1 - ((1 - want) / lift + std::pow(2.0, -10) * cosine);
      }
      ASSERT_TRUE(ambervane::Animator_Pose(a, 0, 2 * t));
      EXPECT_NEAR(target->position.x / 100, want, 1e-4) << curve << " at " << t;
      EXPECT_NEAR(target->position.y / -50, want, 1e-4) << curve << " at " << t;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 5 * 21);
}

// The first key of a new track on `path` for `property`: "(none)" when no
// track or no key was made.
std::string firstKey(State& s, const char* property, const char* path) {
  edit(s, TimelineOp::Track_Added, property, path);
  const auto& tracks = s.project.scenes[0].nodes[size_t(Timeline_Animator(s))].animator().clips[0].tracks;
  if (tracks.empty() || tracks.back().property != property || tracks.back().keys.empty()) return "(none)";
  return tracks.back().keys[0].value;
}

// A component instance shows what its component's root has: a key on the
// instance records the root's text, colour, animation and z index (the
// instance's own z index when it sets one), and the instance's own
// transform. Its record holds none of the root's kind fields, so a key
// A track's property on a node (its path from the Animator's parent) and
// the text its first key records.
struct FirstKeyCase {
  const char* what;
  const char* property;
  const char* path;
  const char* want;
};

// that read them from the instance would blank the title it animates.
TEST(TimelineEdit, KeysOnAComponentInstanceRecordWhatItShows) {
  State s = makeState(3);
  SceneDef& comp = s.project.scenes[1];
  comp.component = "components/Title.component.xml";
  comp.nodes.mut().clear();
  const int64_t labelAt = Scene_InsertNode(comp, "Title", K::Label, -1);
  NodeDef& label = comp.nodes.mut()[size_t(labelAt)];
  label.textMut() = "ASTEROIDS";
  label.color = {235, 240, 255, 255};
  label.zIndex = 4;
  // A component whose root is itself an instance of the first.
  SceneDef& outer = s.project.scenes[2];
  outer.component = "components/Banner.component.xml";
  outer.nodes.mut().clear();
  const int64_t bannerRoot = Scene_InsertNode(outer, "Banner", K::Component, -1);
  outer.nodes.mut()[size_t(bannerRoot)].componentMut() = comp.component;
  SceneDef& sc = s.project.scenes[0];
  sc.nodes.mut().clear();
  int64_t root = Scene_InsertNode(sc, "Root", K::Node2D, -1);
  int64_t title = Scene_InsertNode(sc, "Title", K::Component, root);
  sc.nodes.mut()[size_t(title)].componentMut() = comp.component;
  sc.nodes.mut()[size_t(title)].position = {640, 180};
  int64_t banner = Scene_InsertNode(sc, "Banner", K::Component, root);
  sc.nodes.mut()[size_t(banner)].componentMut() = outer.component;
  sc.nodes.mut()[size_t(banner)].zIndex = 2;
  int64_t anim = Scene_InsertNode(sc, "Anim", K::Animator, root);
  s.primaryNode = anim;
  s.selection = {anim};
  view(s, TimelineViewOp::Track_Selected, 0, -1);
  edit(s, TimelineOp::Clip_Added);
  const FirstKeyCase cases[] = {
      {"the root's text", "text", "Title", "ASTEROIDS"},
      {"the root's colour", "color", "Title", "#ebf0ff"},
      {"the root's z index, the instance setting none", "zIndex", "Title", "4"},
      {"the instance's own place", "position", "Title", "640, 180"},
      {"through an instance nested in a component", "text", "Banner", "ASTEROIDS"},
      {"the outer instance's own z index", "zIndex", "Banner", "2"},
  };
  for (const FirstKeyCase& c : cases) EXPECT_EQ(firstKey(s, c.property, c.path), c.want) << c.what;
  // An instance of a component the project doesn't have shows nothing of a
  // kind: no key rather than an empty one.
  sc.nodes.mut()[size_t(title)].componentMut() = "components/Gone.component.xml";
  EXPECT_EQ(firstKey(s, "text", "Title"), "(none)");
}

// Light and StateMachine tracks key the node's current values like the
// others: the light's energy, radius and colour, and the state the machine
// starts in (its first when the start names none).
TEST(TimelineEdit, LightAndStateTracksKeyTheNodesValues) {
  State s = rig();
  SceneDef& sc = s.project.scenes[0];
  int64_t lamp = Scene_InsertNode(sc, "Lamp", K::Light2D, 0);
  int64_t brain = Scene_InsertNode(sc, "Brain", K::StateMachine, 0);
  auto light = [&]() -> ambervane::LightSettings& { return sc.nodes.mut()[size_t(lamp)].lightMut(); };
  light().energy = 2.5f;
  light().radius = 120;
  light().color = {255, 128, 0, 255};
  ambervane::StateMachineSettings& sm = sc.nodes.mut()[size_t(brain)].stateMachineMut();
  sm.states.push_back({"run", "", {0, 0}});
  sm.start = "run";
  edit(s, TimelineOp::Clip_Added);
  const FirstKeyCase cases[] = {
      {"energy", "energy", "Lamp", "2.5"},
      {"radius", "lightRadius", "Lamp", "120"},
      {"light colour", "lightColor", "Lamp", "#ff8000"},
      {"the start state", "state", "Brain", "run"},
  };
  for (const FirstKeyCase& c : cases) EXPECT_EQ(firstKey(s, c.property, c.path), c.want) << c.what;
  // Key, Key Here and Key All Tracks record the values as they are then.
  const auto& tracks = [&]() -> const std::vector<ambervane::AnimatorTrackData>& { return anim(s).clips[0].tracks; };
  light().energy = 0.75f;
  view(s, TimelineViewOp::Track_Selected, 0, 0);
  view(s, TimelineViewOp::Scrubbed, 0.25f);
  edit(s, TimelineOp::Key_Added);
  ASSERT_EQ(tracks()[0].keys.size(), 2u);
  EXPECT_EQ(tracks()[0].keys[1].value, "0.75");
  sc.nodes.mut()[size_t(brain)].stateMachineMut().start = "nowhere";
  view(s, TimelineViewOp::Track_Selected, 0, 3);
  send(s, Timeline_Key_Here{0.5f});
  ASSERT_EQ(tracks()[3].keys.size(), 2u);
  EXPECT_EQ(tracks()[3].keys[1].value, "idle") << "a start that names no state: the first";
  light().radius = 300;
  view(s, TimelineViewOp::Scrubbed, 0.75f);
  edit(s, TimelineOp::Keys_Recorded);
  for (size_t i = 0; i < tracks().size(); ++i) EXPECT_EQ(tracks()[i].keys.back().time, 0.75f) << i;
  EXPECT_EQ(tracks()[1].keys.back().value, "300");
}

// An Animation track keys the animation the sprite starts with, also when
// the sprite plays an animation set: its own choice, else the set's, else
// the set's first (a set sprite holds no animations of its own, and its
// key used to be an empty name, which plays nothing).
TEST(TimelineEdit, AnimationKeysNameWhatTheSpriteStartsWith) {
  State s = rig();
  AnimationSetDef set;
  set.path = "animations/coin.anim.xml";
  set.columns = 4;
  for (const char* name : {"idle", "run"}) {
    AnimationDef a = AnimationDef_Default();
    a.name = name;
    set.animations.push_back(a);
  }
  s.project.animationSets.push_back(set);
  SceneDef& sc = s.project.scenes[0];
  const int64_t coin = Scene_InsertNode(sc, "Coin", K::AnimatedSprite, 0);
  auto sprite = [&]() -> NodeDef& { return sc.nodes.mut()[size_t(coin)]; };
  edit(s, TimelineOp::Clip_Added);
  struct Case {
    const char* what;
    const char* animationSet;
    const char* own;
    const char* setStarts;
    const char* want;
  } cases[] = {
      {"its own list: the first", "", "", "", "walk"},
      {"its own list: its choice", "", "hop", "", "hop"},
      {"a set: the set's first", "animations/coin.anim.xml", "", "", "idle"},
      {"a set: the set's choice", "animations/coin.anim.xml", "", "run", "run"},
      {"a set: the sprite's own choice first", "animations/coin.anim.xml", "idle", "run", "idle"},
      {"a set whose choice names none of it: the first", "animations/coin.anim.xml", "", "gone", "idle"},
  };
  for (const Case& c : cases) {
    sprite().animationSetMut() = c.animationSet;
    sprite().autoplayMut() = c.own;
    AnimationDef walk = AnimationDef_Default(), hop = AnimationDef_Default();
    walk.name = "walk";
    hop.name = "hop";
    sprite().animationsMut() =
        std::string_view(c.animationSet).empty() ? std::vector<AnimationDef>{walk, hop} : std::vector<AnimationDef>{};
    s.project.animationSets[0].autoplay = c.setStarts;
    EXPECT_EQ(firstKey(s, "animation", "Coin"), c.want) << c.what;
  }
}

// The node a new track drives is the one chosen, never another one a path
// leads to: a name holding "/" or shared with an earlier sibling can't be
// written as a path, so the choice keeps the node and says why.
TEST(TimelineEdit, ATrackChoiceKeepsItsNodeOrSaysWhyNoPathNamesIt) {
  State s = rig();
  SceneDef& sc = s.project.scenes[0];
  int64_t slash = Scene_InsertNode(sc, "Main/Menu", K::Node2D, 0);
  int64_t menu = Scene_InsertNode(sc, "Menu", K::Node2D, 0);
  int64_t twin = Scene_InsertNode(sc, "Menu", K::Node2D, 0);
  sc.nodes.mut()[size_t(twin)].position = {900, 320};
  edit(s, TimelineOp::Clip_Added);
  auto choose = [&](int64_t node) {
    view(s, TimelineViewOp::New_Node_Chosen, 0, node, 0,
         Scene_NodePath(sc, sc.nodes[size_t(Timeline_Animator(s))].parent, node));
  };
  struct Case {
    const char* what;
    int64_t node;
    const char* path;
    const char* problem;  // a part of the problem, "" for none
  } cases[] = {
      {"a plain name", 1, "Hero", ""},
      {"a name with a slash", slash, "Main/Menu", "has a \"/\" in its name"},
      {"the first of two of a name", menu, "Menu", ""},
      {"the second of two of a name", twin, "Menu", "also named \"Menu\""},
  };
  for (const Case& c : cases) {
    choose(c.node);
    TimelineTrackChoice got = Timeline_TrackChoice(s);
    EXPECT_EQ(got.node, c.node) << c.what;
    EXPECT_EQ(got.path, c.path) << c.what;
    if (*c.problem)
      EXPECT_NE(got.problem.find(c.problem), std::string::npos) << c.what << ": " << got.problem;
    else
      EXPECT_EQ(got.problem, "") << c.what;
  }
  // The choice follows its node when a node before it comes (a child of
  // Hero, before the Animator).
  Selection_Set(s, std::vector<int64_t>{1}, 1);
  send(s, Add_Node_Kind_Chosen{K::Node2D});
  ASSERT_EQ(Timeline_Animator(s), 3);
  EXPECT_EQ(Timeline_TrackChoice(s).node, twin + 1);
  EXPECT_NE(Timeline_TrackChoice(s).problem, "");
  // The selected node is offered with its problem too.
  view(s, TimelineViewOp::New_Node_Chosen, 0, -1, 0, "Nobody");
  s.primaryNode = twin + 1;
  EXPECT_EQ(Timeline_TrackChoice(s).node, twin + 1);
  EXPECT_NE(Timeline_TrackChoice(s).problem, "");
  // A path remembered without a choice (the last track's) names its node.
  s.primaryNode = -1;
  edit(s, TimelineOp::Track_Added, "position", "Hero");
  EXPECT_EQ(Timeline_TrackChoice(s).path, "Hero");
  EXPECT_EQ(Timeline_TrackChoice(s).problem, "");
}

// The Timeline tab reads its clip every frame: the read leaves the scene's
// list and records shared with the undo history's copy and the list's
// version as it was, so a clip of a million keys is not copied per frame
// and the preview's cached signature of the scene still holds.
TEST(TimelineEdit, ReadingTheClipChangesNothing) {
  State s = rig();
  edit(s, TimelineOp::Clip_Added);
  edit(s, TimelineOp::Track_Added, "position", "Hero");
  const SceneDef& sc = s.project.scenes[0];
  const NodeList kept = sc.nodes;  // as a snapshot holds it
  const NodeList::Version before = sc.nodes.version();
  ASSERT_NE(Timeline_Clip(s), nullptr);
  EXPECT_EQ(Timeline_Clip(s)->tracks.size(), 1u);
  EXPECT_TRUE(sc.nodes.sharesWith(kept));
  EXPECT_TRUE(sc.nodes.sharesNode(kept, 2));
  EXPECT_EQ(sc.nodes.version(), before);
}

// The exported fields of the node's codes are animatable as "script." keys
// (node type first, then its script, then further scripts; each key once;
// no node references), and a key records the node's own value of the field,
// else the first described default, as text unchanged.
TEST(TimelineEdit, ScriptFieldsAreTracksAndKeysRecordTheirValues) {
  State s = rig();
  using ambervane::ScriptFieldType;
  auto field = [](const char* name, ScriptFieldType type, const char* def) {
    ScriptFieldDesc f;
    f.name = name;
    f.type = type;
    f.defaultValue = def;
    return f;
  };
  ScriptDesc mover{.name = "Mover"};
  mover.fields = {field("speed", ScriptFieldType::Float, "120"), field("target", ScriptFieldType::Node, ""),
                  field("label", ScriptFieldType::String, "go, \"now\"")};
  ScriptDesc blinker{.name = "Blinker"};
  blinker.fields = {field("speed", ScriptFieldType::Float, "3"), field("glow", ScriptFieldType::Color, "#ff0000")};
  ScriptDesc crate{.name = "Crate"};
  crate.fields = {field("weight", ScriptFieldType::Int, "5")};
  s.scriptCatalog.scripts = {mover, blinker};
  s.scriptCatalog.nodeTypes = {crate};
  NodeDef& h = hero(s);
  h.customKindMut() = "Crate";
  h.scriptMut() = "Mover";
  h.moreScriptsMut() = {NodeScriptDef{"Blinker", {{"glow", "#00ff00"}}}};
  h.propsMut() = {{"label", "a, b"}};

  std::vector<std::string> keys = Timeline_Properties(s, h);
  std::vector<std::string> scriptKeys;
  for (const std::string& k : keys)
    if (k.starts_with("script.")) scriptKeys.push_back(k);
  EXPECT_EQ(scriptKeys, (std::vector<std::string>{"script.weight", "script.speed", "script.label", "script.glow"}));
  EXPECT_EQ(keys.front(), Timeline_Properties(s, NodeDef{}).front()) << "the built-in properties come first";
  EXPECT_EQ(AnimatedProperty_Label("script.speed"), "speed (script)");

  struct Case {
    const char* what;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"the node type's default", "script.weight", "5"},
      {"the first code describing it wins", "script.speed", "120"},
      {"the node's own value, as text unchanged", "script.label", "a, b"},
      {"a further script's own value", "script.glow", "#00ff00"},
      {"a field no code has", "script.missing", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ambervane::AnimatorValue> v = Timeline_NodeValue(s, h, c.key);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.what;
    if (c.value) { EXPECT_EQ(ambervane::Animator_FormatValue(*v), *c.value) << c.what; }
  }

  // A track on the script's field keys the node's value.
  edit(s, TimelineOp::Clip_Added);
  edit(s, TimelineOp::Track_Added, "script.label", "Hero");
  ASSERT_EQ(anim(s).clips[0].tracks.size(), 1u);
  ASSERT_EQ(anim(s).clips[0].tracks[0].keys.size(), 1u);
  EXPECT_EQ(anim(s).clips[0].tracks[0].keys[0].value, "a, b");
}

// Scene 1 of two: X (Node2D), A and B (Animators with the clips a_clip and
// b_clip), SA and SB (StateMachines), all at the top. The Timeline shows A,
// the States tab SA, and X is selected.
State shownRig() {
  State s = makeState(2);
  s.currentScene = 1;
  SceneDef& sc = s.project.scenes[1];
  sc.nodes.mut().clear();
  for (auto [name, kind] : {std::pair{"X", K::Node2D},
                            {"A", K::Animator},
                            {"B", K::Animator},
                            {"SA", K::StateMachine},
                            {"SB", K::StateMachine}})
    Scene_InsertNode(sc, name, kind, -1);
  for (int64_t i : {1, 2}) {
    AnimatorClipData clip;
    clip.name = i == 1 ? "a_clip" : "b_clip";
    clip.length = 1;
    sc.nodes.mut()[size_t(i)].animatorMut().clips.push_back(clip);
  }
  for (int64_t i : {1, 3, 0}) {
    Selection_Set(s, std::vector<int64_t>{i}, i);
    view(s, TimelineViewOp::Track_Selected, 0, -1);
  }
  return s;
}
std::string shownName(const State& s, int64_t node) {
  return node < 0 ? "(none)" : s.project.scenes[size_t(s.currentScene)].nodes[size_t(node)].name;
}
int64_t nodeNamed(const State& s, const char* name) {
  const NodeList& nodes = s.project.scenes[size_t(s.currentScene)].nodes;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int64_t(i);
  return -1;
}
void selectNamed(State& s, const char* name) {
  int64_t i = nodeNamed(s, name);
  Selection_Set(s, std::vector<int64_t>{i}, i);
  view(s, TimelineViewOp::Track_Selected, 0, -1);
}

// The Timeline and the States tab stay on their nodes while nodes and
// scenes before them come and go, and show none (never the node that took
// its place) once their own node is removed.
TEST(TimelineEdit, TheTabsKeepTheirNodesWhileNodesBeforeThemComeAndGo) {
  auto del = [](State& s) { act(s, Action::Delete_Node); };
  auto addChild = [](State& s) { send(s, Add_Node_Kind_Chosen{K::Node2D}); };  // under X, before A
  auto undo = [](State& s) { act(s, Action::Undo); };
  auto redo = [](State& s) { act(s, Action::Redo); };
  struct Case {
    const char* what;
    std::function<void(State&)> step;
    const char* timeline;
    const char* states;
  } cases[] = {
      {"a node before them removed", del, "A", "SA"},
      {"... and put back", [&](State& s) { del(s), undo(s); }, "A", "SA"},
      {"... and removed again", [&](State& s) { del(s), undo(s), redo(s); }, "A", "SA"},
      {"a child added to a node before them", addChild, "A", "SA"},
      {"... and taken away again", [&](State& s) { addChild(s), undo(s); }, "A", "SA"},
      {"... and added again", [&](State& s) { addChild(s), undo(s), redo(s); }, "A", "SA"},
      {"the shown Animator removed", [&](State& s) { selectNamed(s, "A"), del(s); }, "(none)", "SA"},
      {"... and put back (selected again)", [&](State& s) { selectNamed(s, "A"), del(s), undo(s); }, "A", "SA"},
      {"the shown StateMachine removed", [&](State& s) { selectNamed(s, "SA"), del(s); }, "A", "(none)"},
      {"... and put back (selected again)", [&](State& s) { selectNamed(s, "SA"), del(s), undo(s); }, "A", "SA"},
      {"a clip added, then X removed and both undone",
       [&](State& s) { edit(s, TimelineOp::Clip_Added), del(s), undo(s), undo(s); }, "A", "SA"},
      {"the scene before theirs removed",
       [](State& s) {
         send(s, Scene_Action{SceneOp::Delete, 0});
       },
       "A", "SA"},
  };
  for (const Case& c : cases) {
    State s = shownRig();
    ASSERT_EQ(shownName(s, Timeline_Animator(s)), "A") << c.what;
    ASSERT_EQ(shownName(s, States_Machine(s)), "SA") << c.what;
    c.step(s);
    EXPECT_EQ(shownName(s, Timeline_Animator(s)), c.timeline) << c.what;
    EXPECT_EQ(shownName(s, States_Machine(s)), c.states) << c.what;
    // An edit goes to the Animator shown, and to no other.
    const int64_t b = nodeNamed(s, "B");
    ASSERT_GE(b, 0) << c.what;
    edit(s, TimelineOp::Clip_Added);
    EXPECT_EQ(s.project.scenes[size_t(s.currentScene)].nodes[size_t(b)].animator().clips.size(), 1u) << c.what;
  }
}

}  // namespace
