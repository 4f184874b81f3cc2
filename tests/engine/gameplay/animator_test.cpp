// The animator: value texts both ways, playback over clip ends and loops
// with its event keys, the blend of each value kind, eased keys against npm
// d3-ease samples, writes on labels, lights, sprites, state machines, shader
// parameters and controls, and a clip started by an event listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/draw/lighting.h"
#include "engine/gameplay/animator.h"
#include "engine/gameplay/state_machine.h"
#include "engine/shader/shader_bundle.h"
#include "engine/ui/ui_nodes.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using ambervane_test::LogCapture;
using ambervane_test::MakeNode;
using ambervane_test::TestScene;

namespace {

// The easing belongs to the key that opens a segment and shapes the way to the next key.
AnimatorKeyData K_(float t, std::string v, EaseType e = EaseType::Linear) { return {t, std::move(v), e}; }

// Takes step last, unlike the struct, so that most callers can leave it out. The event tracks
// below pass an empty node name.
AnimatorTrackData Track(std::string node, std::string property, std::vector<AnimatorKeyData> keys, bool step = false) {
  return {std::move(node), std::move(property), step, std::move(keys)};
}

AnimatorClipData Clip(std::string name, float length, bool loop, std::vector<AnimatorTrackData> tracks) {
  return {std::move(name), length, loop, std::move(tracks)};
}

// A scene with a root "Root", the animator under it and `Target` beside it.
struct Rig {
  // Declared before the scene, which holds a pointer to it, so the game is destroyed last.
  Game game;
  TestScene s;
  Node* root;
  Node* target;
  Animator* a;
  std::vector<std::string> log;
  // Builds the tree, sets the clips, then listens. Both subscriptions keep this as their user
  // pointer, so a Rig can't be copied or moved once built. A custom target is renamed to "Target",
  // the name the tracks look for.
  explicit Rig(std::vector<AnimatorClipData> clips, Node* customTarget = nullptr) {
    s->game = &game;
    root = MakeNode(s.get(), "Root");
    target = customTarget ? customTarget : MakeNode(s.get(), "Target");
    target->name = "Target";
    Node_AddChild(root, target);
    a = CreateAnimator(s.get());
    // Named before the clips are set, because the warnings about bad tracks quote this name.
    a->node.name = "Anim";
    Node_AddChild(root, &a->node);
    AnimatorSettings settings;
    settings.clips = std::move(clips);
    Animator_SetClips(a, settings);
    Scene_ProcessQueues(s.get());
    // Both listeners write into the same log, so a test can check that the last event key comes
    // before the end of the clip. The text is copied into a string, since the payload is only a
    // view.
    Event_Subscribe(
        &a->onEvent,
        [](EventSubject*, void*, const EventData& d, void* u) {
          static_cast<Rig*>(u)->log.push_back("event " + std::string(std::get<std::string_view>(d)));
        },
        this);
    Event_Subscribe(
        &a->onFinished,
        [](EventSubject*, void*, const EventData& d, void* u) {
          static_cast<Rig*>(u)->log.push_back("finished " + std::string(std::get<std::string_view>(d)));
        },
        this);
  }
  // Calls the animator's update directly, so time moves by exactly the dt a test passes in.
  void update(double dt) { animatorUpdate(&a->node, {}, dt); }
};

}  // namespace

TEST(AnimatorValues, ReadAndWrite) {
  struct Case {
    const char* what;
    AnimatorValueKind kind;
    const char* text;
    bool ok;
    // Compared only when ok is true; refused texts leave it empty.
    AnimatorValue value;
  } cases[] = {
      {"float padded", AnimatorValueKind::Float, "  1.25 ", true, 1.25f},
      {"float with junk", AnimatorValueKind::Float, "1.5x", false, {}},
      {"float empty", AnimatorValueKind::Float, "", false, {}},
      {"vector", AnimatorValueKind::Vector, "3, -4", true, Vec2{3, -4}},
      {"vector alone", AnimatorValueKind::Vector, "3", false, {}},
      {"vector not a number", AnimatorValueKind::Vector, "a, 4", false, {}},
      {"vector of three", AnimatorValueKind::Vector, "1,2,3", false, {}},
      {"colour", AnimatorValueKind::Color, "#ff8000", true, Color{255, 128, 0, 255}},
      {"colour with alpha", AnimatorValueKind::Color, "#ff800080", true, Color{255, 128, 0, 128}},
      {"colour without #", AnimatorValueKind::Color, "ff8000", false, {}},
      {"short colour", AnimatorValueKind::Color, "#fff", false, {}},
      {"bool 1", AnimatorValueKind::Bool, "1", true, true},
      {"bool empty", AnimatorValueKind::Bool, "", true, false},
      {"bool yes", AnimatorValueKind::Bool, "yes", false, {}},
      {"bool True", AnimatorValueKind::Bool, "True", false, {}},
      {"text trimmed", AnimatorValueKind::Text, "  run ", true, std::string("run")},
  };
  for (const Case& c : cases) {
    AnimatorValue v;
    // An empty text is refused as a float but reads as false for a bool. Surrounding spaces are
    // dropped for floats and text, while trailing junk as in "1.5x" makes the read fail.
    EXPECT_EQ(Animator_ParseValue(c.kind, c.text, &v), c.ok) << c.what;
    if (c.ok) { EXPECT_EQ(v, c.value) << c.what; }
  }
  struct Out {
    const char* what;
    AnimatorValue value;
    const char* text;
  } outs[] = {
      {"opaque colour", Color{255, 128, 0, 255}, "#ff8000"},
      {"colour with alpha", Color{255, 128, 0, 128}, "#ff800080"},
      {"vector", Vec2{1.5f, -2}, "1.5, -2"},
      {"four decimals", 0.123456f, "0.1235"},
      {"whole", 2.0f, "2"},
      {"a third", 1.0f / 3, "0.3333"},
      {"hundred", 100.0f, "100"},
      {"tiny negative", -0.00001f, "0"},
      {"bool", true, "true"},
      {"no value", AnimatorValue{}, ""},
  };
  // Numbers are rounded to four decimals and lose their trailing zeros, but 100 keeps its own. A
  // tiny negative becomes "0" without a sign. Alpha is written only when the colour is not opaque.
  for (const Out& o : outs) EXPECT_EQ(Animator_FormatValue(o.value), o.text) << o.what;
}

TEST(AnimatorPlayback, LoopingClipWrapsAndSendsItsEventKeys) {
  // The event track and the position track share the clip's 2 s, so one wrap tests both.
  Rig r({Clip("walk", 2, true,
              {Track("", "event", {K_(0, "start"), K_(1.8f, "step")}),
               Track("Target", "position.x", {K_(0, "0"), K_(2, "20")})})});
  Animator_Play(r.a, "walk");
  EXPECT_EQ(r.log, (std::vector<std::string>{"event start"})) << "keys at 0 go with the start";
  r.log.clear();
  // Set by hand so that the next update counts as an ordinary one; a first update can be spent on
  // starting the autoplay clip, as the one-shot test below shows.
  r.a->started = true;
  r.update(1.5);
  EXPECT_TRUE(r.log.empty());
  // 1.5 + 0.7 = 2.2 s, which wraps to 0.2 in a 2 s clip. The step passes the key at 1.8 before the
  // wrap.
  r.update(0.7);
  EXPECT_NEAR(r.a->time, 0.2f, 1e-5);
  EXPECT_EQ(r.log, (std::vector<std::string>{"event step"})) << "a key at 0 is not sent on a wrap";
  // 0.2 s of the 2 s from 0 to 20 gives 2.
  EXPECT_NEAR(r.target->position.x, 2, 1e-4);
}

TEST(AnimatorPlayback, OneShotEndsWithItsLastKeyThenFinishes) {
  Rig r({Clip("hit", 1, false, {Track("", "event", {K_(0, "a"), K_(1, "end")})})});
  r.a->autoplay = "hit";
  r.update(0.5);  // the first update starts the clip and does not advance
  EXPECT_EQ(r.log, (std::vector<std::string>{"event a"}));
  r.update(0.5);
  // Brings the time to 1, where the last key and the end of the clip coincide; the key's event has
  // to go out before the finish.
  r.update(0.5);
  EXPECT_EQ(r.log, (std::vector<std::string>{"event a", "event end", "finished hit"}));
  EXPECT_FALSE(r.a->playing);
  // The time rests on the clip's length, and the further update below must not send anything
  // again.
  EXPECT_EQ(r.a->time, 1);
  r.update(0.5);
  EXPECT_EQ(r.log.size(), 3u) << "onFinished once per one-shot";
  Animator_Play(r.a, "hit");
  EXPECT_EQ(r.a->time, 0) << "playing a finished clip restarts it";
  EXPECT_EQ(r.log.back(), "event a");
  Animator_Play(r.a, "hit");
  // The fourth entry is the "event a" of the restart; a second play would have made it five.
  EXPECT_EQ(r.log.size(), 4u) << "playing it while it plays changes nothing";
}

TEST(AnimatorPlayback, ValueKindsBlend) {
  struct Case {
    const char* what;
    AnimatorTrackData track;
    float t;
    std::function<void(Node*)> check;
  } cases[] = {
      {"position at a quarter", Track("Target", "position", {K_(0, "0, 0"), K_(1, "10, 20")}), 0.25f,
       [](Node* n) {
         // A quarter of the way from 0, 0 to 10, 20.
         EXPECT_EQ(n->position, (Vec2{2.5f, 5}));
       }},
      {"position after the last key", Track("Target", "position", {K_(0, "0, 0"), K_(1, "10, 20")}), 3,
       [](Node* n) {
         EXPECT_EQ(n->position, (Vec2{10, 20}));
       }},
      {"colour half way rounds up", Track("Target", "tint", {K_(0, "#000000"), K_(1, "#ffffff")}), 0.5f,
       [](Node* n) {
         // Half of 255 is 127.5, which has to become 128 and not be cut to 127.
         EXPECT_EQ(n->tint, (Color{128, 128, 128, 255}));
       }},
      {"equal times: the later key", Track("Target", "rotation", {K_(0, "0"), K_(1, "5"), K_(1, "9")}), 1,
       [](Node* n) { EXPECT_EQ(n->rotation, 9); }},
      {"before the first key", Track("Target", "scale.y", {K_(1, "3"), K_(2, "5")}), 0.5f,
       [](Node* n) { EXPECT_EQ(n->scale.y, 3); }},
      {"opacity above 1", Track("Target", "opacity", {K_(0, "1.2")}), 0, [](Node* n) { EXPECT_EQ(n->tint.a, 255); }},
      {"opacity below 0", Track("Target", "opacity", {K_(0, "-0.1")}), 0, [](Node* n) { EXPECT_EQ(n->tint.a, 0); }},
      {"z index rounds half away", Track("Target", "zIndex", {K_(0, "-2.5")}), 0,
       [](Node* n) { EXPECT_EQ(n->zIndex, -3); }},
      {"a stepped float holds", Track("Target", "position.y", {K_(0, "1"), K_(1, "7")}, true), 0.9f,
       [](Node* n) { EXPECT_EQ(n->position.y, 1); }},
  };
  for (const Case& c : cases) {
    // The clip lasts 4 s, so the case sampled at 3 s lies past its last key but still inside the
    // clip.
    Rig r({Clip("c", 4, false, {c.track})});
    Animator_Play(r.a, "c");
    // Applies the clip at the chosen time directly, without update, so neither the first-update
    // rule nor the end of the clip plays a part.
    applyClip(r.a, r.a->clips[0], c.t);
    // The checks are lambdas that don't know their case, so the trace adds its name to their
    // failures.
    SCOPED_TRACE(c.what);
    c.check(r.target);
  }
}

// Keys eased with every curve land on the samples of npm d3-ease.
TEST(AnimatorPlayback, EasedKeysEqualD3Ease) {
  std::ifstream in(std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/render/d3_ease_samples.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # carry no sample. The others hold the curve's name, the
    // time and the expected value, separated by commas.
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string name, t, v;
    std::getline(ss, name, ',');
    std::getline(ss, t, ',');
    std::getline(ss, v, ',');
    EaseType ease;
    // A name the engine doesn't know ends the test, so a renamed curve can't drop out unnoticed.
    ASSERT_TRUE(Enum_FromName(name, ease)) << name;
    // The values run from 0 to 1 over one second, so position.x is the eased fraction itself and
    // compares directly with the sample.
    Rig r({Clip("c", 1, false, {Track("Target", "position.x", {K_(0, "0", ease), K_(1, "1")})})});
    Animator_Play(r.a, "c");
    applyClip(r.a, r.a->clips[0], std::stof(t));
    // Names containing Expo get the wider tolerance in all their directions. OutElastic is matched
    // as a whole name, so InOutElastic must still agree within 2e-6.
    bool rescaled = name.find("Expo") != std::string::npos || name == "OutElastic";
    EXPECT_NEAR(r.target->position.x, std::stod(v), rescaled ? 1.5e-3 : 2e-6) << name << " at " << t;
    ++rows;
  }
  // Without this a fixture with no samples would pass, since the loop would check nothing.
  EXPECT_GT(rows, 100);
}

// Applies one clip to several kinds of node and checks that each value lands in the field that
// kind uses: a label's text, a light's settings, a state machine's current state, a control's
// offset or a shader's parameter.
TEST(AnimatorPlayback, WritesLabelsLightsSpritesMachinesAndShaders) {
  Game game;
  TestScene s;
  s->game = &game;
  Node* root = MakeNode(s.get(), "Root");
  Label* label = CreateLabel(s.get(), "hi", 12, kWhite);
  label->node.name = "Label";
  Light2D* lamp = CreateLight2D(s.get());
  lamp->node.name = "Lamp";
  SceneNodeData panelData;
  panelData.kind = SceneNodeKind::Panel;
  // The panel is built from scene data, then viewed as a UIControl to reach its offset.
  auto* panel = Node_As<UIControl>(uiBuildNode(s.get(), panelData, nullptr));
  Node* flash = MakeNode(s.get(), "Flash", root);
  Node_SetShader(flash, "builtin:hit_flash", {});
  StateMachineSettings sm;
  sm.states = {{"idle", "", {}}, {"run", "", {}}};
  StateMachine* brain = CreateStateMachine(s.get(), sm);
  brain->node.name = "Brain";
  for (Node* n : {&label->node, &lamp->node, &brain->node}) Node_AddChild(root, n);
  panel->node.name = "Panel";
  Node_AddChild(root, &panel->node);
  Animator* a = CreateAnimator(s.get());
  Node_AddChild(root, &a->node);
  AnimatorSettings settings;
  // Times are chosen for a sample at 0.5 s. The last track asks for text on Root, a plain node and
  // not a label, so applying the clip has to get through a property its target doesn't have.
  settings.clips = {
      Clip("c", 2, false,
           {Track("Label", "text", {K_(0, "Go!")}), Track("Label", "color", {K_(0, "#00ff00")}),
            Track("Lamp", "energy", {K_(0, "-3")}), Track("Lamp", "lightRadius", {K_(0, "0"), K_(1, "100")}),
            Track("Lamp", "lightColor", {K_(0, "#0000ff")}), Track("Brain", "state", {K_(0, "run")}),
            Track("Panel", "position", {K_(0, "7, 8")}), Track("Flash", "shader.amount", {K_(0, "0"), K_(1, "1")}),
            Track("Flash", "shader.flashColor", {K_(0, "#ff000080")}), Track("Root", "text", {K_(0, "no")})})};
  Animator_SetClips(a, settings);
  Scene_ProcessQueues(s.get());
  Animator_Play(a, "c");
  applyClip(a, a->clips[0], 0.5f);
  EXPECT_EQ(label->text, "Go!");
  EXPECT_EQ(label->color, (Color{0, 255, 0, 255}));
  EXPECT_EQ(lamp->settings.energy, 0) << "never below 0";
  // Half way from 0 to 100.
  EXPECT_EQ(lamp->settings.radius, 50);
  EXPECT_EQ(lamp->settings.color, (Color{0, 0, 255, 255}));
  EXPECT_EQ(StateMachine_CurrentName(brain), "run");
  EXPECT_EQ(panel->offset, (Vec2{7, 8})) << "a control's position is its offset";
  // The node's own position must stay untouched, so that the value isn't written to both places.
  EXPECT_EQ(panel->node.position, (Vec2{0, 0}));
  ASSERT_NE(flash->shader, nullptr);
  // The program's parameters and the node's values share their indices: params[i] names what
  // values[i] holds. The parameter is therefore looked up by name and read by position.
  const auto& params = flash->shader->program->bundle.params;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == "amount") { EXPECT_NEAR(flash->shader->values[i][0], 0.5f, 1e-6); }
    if (params[i].name == "flashColor") {
      // Colour channels are stored as fractions, red first and alpha last, so the key's ff becomes
      // 1 and its alpha 80 becomes 128 / 255.
      EXPECT_NEAR(flash->shader->values[i][0], 1, 1e-6);
      EXPECT_NEAR(flash->shader->values[i][3], 128 / 255.0f, 1e-3);
    }
  }
}

TEST(AnimatorPlayback, UnknownPropertiesAndClipsWarn) {
  // Must exist before the Rig, whose constructor already causes the first two warnings.
  LogCapture log;
  // One track has an unknown property, the other a known property with a key that is not a number.
  // Both are reported while the Rig is set up, before anything plays.
  Rig r({Clip("c", 1, false, {Track("Target", "wobble", {K_(0, "1")}), Track("Target", "rotation", {K_(0, "x")})})});
  EXPECT_EQ(log.count("Animator Anim: clip c has a track of an unknown property \"wobble\""), 1);
  EXPECT_EQ(log.count("Animator Anim: clip c, rotation: can't read the key \"x\" at 0.000"), 1);
  Animator_Play(r.a, "nope");
  EXPECT_EQ(log.count("Animator Anim has no clip \"nope\""), 1);
  Animator_Play(r.a, "c");
  applyClip(r.a, r.a->clips[0], 0.5f);
  // The rotation track's single key could not be read, so applying the clip leaves the node's
  // rotation at 0.
  EXPECT_EQ(r.target->rotation, 0);
}

// A listener of an event key starts another clip: the rest of that update
// neither overwrites the new clip's time nor stops it.
TEST(AnimatorPlayback, AClipStartedByAnEventListenerStands) {
  // The one-shot would write 5 and the loop starts at 100, so the final position tells which clip
  // wrote last.
  Rig r({Clip("once", 1, false, {Track("", "event", {K_(1, "swap")}), Track("Target", "position.x", {K_(0, "5")})}),
         Clip("loop", 4, true, {Track("Target", "position.x", {K_(0, "100"), K_(4, "500")})})});
  // A second listener beside the Rig's own. It calls Animator_Play from inside the animator's
  // update, while the one-shot is still being processed.
  Event_Subscribe(
      &r.a->onEvent,
      [](EventSubject*, void*, const EventData&, void* u) { Animator_Play(static_cast<Animator*>(u), "loop"); }, r.a);
  Animator_Play(r.a, "once");
  // One step passes both the key at 1 s and the end of the one-shot, so the swap happens with the
  // end still to be handled.
  r.update(2);
  EXPECT_EQ(r.a->clips[static_cast<size_t>(r.a->current)].name, "loop");
  EXPECT_TRUE(r.a->playing) << "the one-shot's end does not stop the new clip";
  // None of the 2 s step is carried over into the loop.
  EXPECT_EQ(r.a->time, 0) << "its start is not overwritten";
  EXPECT_EQ(r.target->position.x, 100);
  // A clip that was replaced before its end was handled must not report that it finished.
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "finished once"), 0);
}
