// Script fields from text, the ready step, scene flow actions and input
// bindings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/audio/audio_player.h"
#include "engine/core/input.h"
#include "engine/builder/scene_flow.h"
#include "engine/core/script.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {
// Script state for the field tests, with a member for each storage kind they write. ScriptField
// reaches the members by byte offset, so a field's type and width have to agree with the member
// its offset names.
struct Data {
  ScriptHead head;
  float f;
  double d;
  int32_t i32;
  int64_t i64;
  bool b;
  Vec2 v;
  Color c;
  uint8_t e8;
  ScriptString s;
  // Stays null after attaching and is filled in by the ready step, because the node it names is
  // looked up only then.
  Node* target;
};
// Fills in only what each field needs. Range, stored width, enum tables and node type keep
// ScriptField's own defaults until the caller sets them. def is the text used when a property is
// absent or can't be read.
ScriptField Field(const char* name, ScriptFieldType t, size_t off, const char* def = "") {
  ScriptField f;
  f.name = name;
  f.type = t;
  f.offset = off;
  f.defaultValue = def;
  return f;
}
}  // namespace

TEST(ScriptFields, Grammar) {
  // The range 0 to 1 applies after parsing: "1.5" is accepted and stored as 1, whereas "big" isn't
  // a number and fails.
  ScriptField unit = Field("f", ScriptFieldType::Float, offsetof(Data, f));
  unit.min = 0;
  unit.max = 1;
  // With no range set, the only limit is that of a 32-bit float, so -1e300 has to end at the
  // lowest finite value and not at minus infinity.
  ScriptField plain = Field("f", ScriptFieldType::Float, offsetof(Data, f));
  ScriptField dbl = Field("d", ScriptFieldType::Float, offsetof(Data, d));
  // odinType gives the width of the member. d takes eight bytes, and 0.1 compares equal to the
  // double literal only if it never passed through a 32-bit float.
  dbl.odinType = ScriptValueType::F64;
  ScriptField i32 = Field("i", ScriptFieldType::Int, offsetof(Data, i32));
  i32.odinType = ScriptValueType::I32;
  // Same member as i32 but with a range whose upper end fits no integer type. The comparison has
  // to happen in double: converting 1e30 to an integer first would be undefined. "-100" then
  // clamps to -5.
  ScriptField i32c = i32;
  i32c.min = -5;
  i32c.max = 1e30;
  // No odinType is set here, and -9000000000, which doesn't fit 32 bits, must still come back
  // whole.
  ScriptField i64 = Field("l", ScriptFieldType::Int, offsetof(Data, i64));
  ScriptField b = Field("b", ScriptFieldType::Bool, offsetof(Data, b));
  ScriptField v = Field("v", ScriptFieldType::Vector2, offsetof(Data, v));
  ScriptField c = Field("c", ScriptFieldType::Color, offsetof(Data, c));
  ScriptField e = Field("e", ScriptFieldType::Enum, offsetof(Data, e8));
  // Names and values pair up by position: "Jump" is the third name, so the third value, 9, is
  // stored and not the position 2.
  e.enumNames = {"Idle", "Run", "Jump"};
  e.enumValues = {0, 5, 9};
  e.odinType = ScriptValueType::U8;
  struct Row {
    const char* what;
    const ScriptField* field;
    const char* text;
    bool ok;
    // Null in the rows that must fail, so it is tested before it is called.
    std::function<bool(const Data&)> check;
  } rows[] = {
      {"float clamps to max", &unit, "1.5", true, [](const Data& d) { return d.f == 1.0f; }},
      {"float empty is zero", &unit, "  ", true, [](const Data& d) { return d.f == 0.0f; }},
      {"float word fails", &unit, "big", false, nullptr},
      {"float nan becomes the limit", &unit, "nan", true, [](const Data& d) { return d.f == 0.0f; }},
      {"float beyond the f32 range clamps", &plain, "-1e300", true,
       [](const Data& d) { return d.f == -std::numeric_limits<float>::max(); }},
      {"f64 field", &dbl, "0.1", true, [](const Data& d) { return d.d == 0.1; }},
      {"int hex", &i32, "0x1F", true, [](const Data& d) { return d.i32 == 31; }},
      {"int 32 of a huge value clamps", &i32, "99999999999", true,
       [](const Data& d) { return d.i32 == std::numeric_limits<int32_t>::max(); }},
      {"int clamp through f64 with a huge max", &i32c, "-100", true, [](const Data& d) { return d.i32 == -5; }},
      {"int 64", &i64, "-9000000000", true, [](const Data& d) { return d.i64 == -9000000000; }},
      {"int fraction fails", &i64, "1.5", false, nullptr},
      {"bool true", &b, "true", true, [](const Data& d) { return d.b; }},
      {"bool capitals fail", &b, "TRUE", false, nullptr},
      {"bool empty is false", &b, "", true, [](const Data& d) { return !d.b; }},
      {"vector with spaces", &v, "3, 4", true,
       [](const Data& d) {
         return d.v == Vec2{3, 4};
       }},
      {"vector single number fails", &v, "3", false, nullptr},
      {"colour with alpha", &c, "#ff000080", true,
       [](const Data& d) {
         // The last two digits are the alpha: 80 in hex is 128.
         return d.c == Color{255, 0, 0, 128};
       }},
      {"colour short form fails", &c, "#f00", false, nullptr},
      {"colour empty is white", &c, "", true, [](const Data& d) { return d.c == kWhite; }},
      {"enum by name picks its value", &e, "Jump", true, [](const Data& d) { return d.e8 == 9; }},
      {"enum unknown fails", &e, "Fly", false, nullptr},
  };
  for (const Row& r : rows) {
    Data d{};
    // Starts from a colour that isn't white, so the empty-text row passes only if white is really
    // written.
    d.c = {1, 2, 3, 4};
    EXPECT_EQ(Script_SetField(&d, *r.field, r.text, nullptr), r.ok) << r.what;
    // The stored value is looked at only after a success; for a failing row just the return value
    // counts.
    if (r.ok && r.check) { EXPECT_TRUE(r.check(d)) << r.what; }
  }
}

// Properties lie over the defaults in list order. "s" is given twice and ends as the trimmed
// "second", "f" replaces 0.25 with 0.5, and "b" gets a text that isn't a bool and falls back to
// its default, "true", with one warning.
TEST(ScriptFields, PropsOverrideDefaultsLastWinsBadFallsBack) {
  LogCapture log;
  TestScene s;
  ScriptInfo info;
  info.name = "Player";
  // Size and alignment must be those of Data, since the attached block is cast to Data and each
  // offset below is taken from it.
  info.size = sizeof(Data);
  info.align = alignof(Data);
  info.fields = {Field("f", ScriptFieldType::Float, offsetof(Data, f), "0.25"),
                 Field("s", ScriptFieldType::String, offsetof(Data, s), "none"),
                 Field("b", ScriptFieldType::Bool, offsetof(Data, b), "true"),
                 Field("target", ScriptFieldType::Node, offsetof(Data, target))};
  info.fields[3].nodeType = &Node::Type;
  Node* n = MakeNode(s.get(), "hero");
  Node* other = MakeNode(s.get(), "goal");
  (void)other;
  auto* d = static_cast<Data*>(Node_AttachScript(
      n, &info, {{"s", "first"}, {"s", " second "}, {"b", "maybe"}, {"target", " /goal "}, {"f", "0.5"}}));
  // Stops the test here on null, because the checks below all read through d.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->head.node, n);
  EXPECT_EQ(d->head.scene, s.get());
  EXPECT_FLOAT_EQ(d->f, 0.5f);
  EXPECT_EQ(d->s, "second");
  EXPECT_TRUE(d->b) << "the default after a bad value";
  EXPECT_EQ(log.count("Player.b: can't use 'maybe'; using the default"), 1);
  EXPECT_EQ(d->target, nullptr) << "resolved at ready";
  // A lambda without captures can still reach a static. It is set back to zero on the next line so
  // that a repeated run in the same process starts afresh.
  static int readies = 0;
  readies = 0;
  // Set after attaching and still expected to run, so the script keeps using this very info; it
  // has to stay alive for as long as frames run.
  info.ready = [](void* self) {
    ++readies;
    // Node fields are resolved before ready is called, so a script may use its targets there.
    EXPECT_NE(static_cast<Data*>(self)->target, nullptr);
  };
  // Two frames, but the count below must be 1: ready belongs to the first frame only.
  Frame(s.get());
  Frame(s.get());
  EXPECT_EQ(readies, 1);
  EXPECT_EQ(d->target, other);
}

TEST(ScriptFields, ReadyWarnsForMissingNode) {
  LogCapture log;
  TestScene s;
  ScriptInfo info;
  info.name = "Enemy";
  info.size = sizeof(Data);
  info.align = alignof(Data);
  // No property is passed when attaching, so the default text is the path that gets looked up, and
  // the warning quotes it together with the script, the field and the node it started from.
  info.fields = {Field("target", ScriptFieldType::Node, offsetof(Data, target), "../Nowhere")};
  info.fields[0].nodeType = &Node::Type;
  Node* n = MakeNode(s.get(), "e");
  Node_AttachScript(n, &info, {});
  Frame(s.get());
  EXPECT_EQ(log.count("Enemy.target: no node at '../Nowhere' from e"), 1);
  // Attaching through a pointer to the info doesn't register the script under its name.
  EXPECT_EQ(Script_Find("Enemy"), nullptr) << "the registry holds nothing";
}

// --- scene flow -------------------------------------------------------------------

struct FlowGame {
  // Declared before the scenes and so destroyed after them, since each scene keeps a pointer to
  // it.
  Game game;
  TestScene a, b, c;
  FlowGame() {
    // Only the first element has to spell out std::pair; the others take their type from it.
    for (auto [s, name] : {std::pair{a.get(), "a"}, {b.get(), "b"}, {c.get(), "c"}}) {
      s->name = name;
      // The link goes both ways: the game finds a scene by name, and a node's update reaches the
      // game through its scene.
      s->game = &game;
      game.scenes[name] = s;
    }
  }
};

// The result tells whether the action was understood, not whether it worked: "scene:" with no name
// and "push:zz" return true and merely log that there is no such scene.
TEST(SceneFlow, Actions) {
  LogCapture log;
  FlowGame g;
  struct Row {
    const char* what;
    const char* action;
    bool recognised;
  } rows[] = {
      {"capitalised prefix", "Scene:a", false},
      {"quit with a space", " quit", false},
      {"empty scene name", "scene:", true},
      {"unknown push", "push:zz", true},
      {"change", "scene:b", true},
  };
  // The rows share one game and run in order. The valid change comes last, so the pointer checked
  // below is the one it leaves.
  for (const Row& r : rows) EXPECT_EQ(Game_RunAction(&g.game, r.action), r.recognised) << r.what;
  EXPECT_EQ(log.count("No scene named ''"), 1);
  EXPECT_EQ(log.count("No scene named 'zz'"), 1);
  EXPECT_EQ(g.game.nextScenePtr, g.b.get());
  // " quit" with its space was not recognised, so the flag is still down until the exact word
  // arrives.
  EXPECT_FALSE(g.game.shouldQuit);
  EXPECT_TRUE(Game_RunAction(&g.game, "quit"));
  EXPECT_TRUE(g.game.shouldQuit);
}

TEST(SceneFlow, PushPopAndChangePopsOverlaysStoppingAudio) {
  FlowGame g;
  static int exits = 0;
  exits = 0;
  // Counts how often the overlay is left. Two pushes followed by one change must give a single
  // exit, as the second push adds nothing.
  Event_Subscribe(
      &g.c->onExit, [](EventSubject*, void*, const EventData&, void*) { ++exits; }, nullptr);
  AudioPlayer* p = CreateAudioPlayer(g.c.get());
  // Both flags are raised by hand, so no sound has to be loaded; popping the overlay has to clear
  // them.
  p->playing = p->started = true;
  Game_PushScene(&g.game, "c");
  Game_PushScene(&g.game, "c");
  EXPECT_EQ(g.game.flow.overlays.size(), 1u) << "an overlay is pushed once";
  // Changing the scene removes the overlays first, which is what fires onExit and stops the
  // player.
  Game_ChangeScene(&g.game, "a");
  EXPECT_TRUE(g.game.flow.overlays.empty());
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(p->playing);
  EXPECT_FALSE(p->started);
  Game_PopScene(&g.game);  // nothing left: nothing happens
  EXPECT_EQ(exits, 1);
  // A fade of zero length switches at once.
  g.game.flow.transition = {TransitionKind::Fade, 0, {}};
  Game_ChangeScene(&g.game, "b");
  EXPECT_EQ(g.game.nextScenePtr, g.b.get());
  // With a real length the change only begins the fade: the phase becomes Covering and
  // nextScenePtr still holds b from the change before.
  g.game.flow.transition = {TransitionKind::Fade, 0.5f, {}};
  Game_ChangeScene(&g.game, "c");
  EXPECT_EQ(g.game.flow.phase, FlowPhase::Covering);
  EXPECT_EQ(g.game.nextScenePtr, g.b.get());
}

TEST(SceneFlow, ChangeFromInsideUpdateWaitsForFrameEnd) {
  // An unbuilt scene rebuilt from its own update would free the nodes the
  // update is walking; the change must wait for the end of the frame.
  LogCapture log;
  FlowGame g;
  std::string path = std::string(AMBERVANE_BINARY_DIR) + "/flow_scene.scene.xml";
  {
    FILE* f = std::fopen(path.c_str(), "w");
    // The file describes a scene without nodes, so an empty node list afterwards shows that the
    // content came from here and the "trigger" node is gone.
    std::fputs("<scene name=\"a\"></scene>", f);
    // Closing flushes the text to disk, which has to happen before the rebuild reads the file.
    std::fclose(f);
  }
  g.game.sceneFiles["a"] = path;
  g.a->unbuilt = true;
  Node* n = MakeNode(g.a.get(), "trigger");
  n->update = [](Node* self, FrameEvents, double) {
    Game_RunAction(self->scene->game, "scene:a");
    self->zIndex = 7;  // still valid memory after the action
  };
  // The pending rebuild runs before this call returns, so its effects can be checked straight
  // after. n is dangling from here on.
  Scene_Update(g.a.get(), {}, 1.0 / 60);
  EXPECT_EQ(g.game.nextScenePtr, g.a.get());
  EXPECT_FALSE(g.a->unbuilt) << "rebuilt after the update";
  EXPECT_TRUE(g.a->nodes.empty()) << "a fresh scene from the file";
  EXPECT_EQ(g.a->name, "a");
}

// --- input ---------------------------------------------------------------------------

TEST(Input, Describe) {
  // Device -1 means any pad and prints no number; otherwise the text counts from 1, so device 0
  // reads "Gamepad 1". INT64_MAX must print as 9223372036854775808, a sum that doesn't fit a
  // signed 64-bit integer. Values outside an enum keep the prefix with an empty name, and an axis
  // shows only the sign of its direction, so 0.5 reads "+".
  struct Row {
    const char* what;
    InputBinding b;
    const char* want;
  } rows[] = {
      {"key", KeyBinding{Key::Enter}, "Enter"},
      {"keypad key", KeyBinding{Key::KeypadEnter}, "KeypadEnter"},
      {"key not in the list", KeyBinding{static_cast<Key>(50)}, ""},
      {"mouse", MouseBinding{MouseButton::Right}, "Mouse Right"},
      {"mouse out of range", MouseBinding{static_cast<MouseButton>(9)}, "Mouse "},
      {"pad any", GamepadButtonBinding{GamepadButton::South, -1}, "Gamepad South"},
      {"pad device 1", GamepadButtonBinding{GamepadButton::South, 1}, "Gamepad 2 South"},
      {"pad button unknown", GamepadButtonBinding{static_cast<GamepadButton>(17), -1}, "Gamepad "},
      {"touchpad", GamepadButtonBinding{GamepadButton::Touchpad, 0}, "Gamepad 1 Touchpad"},
      {"largest device number from a file", GamepadButtonBinding{GamepadButton::North, INT64_MAX},
       "Gamepad 9223372036854775808 North"},
      {"axis minus", GamepadAxisBinding{GamepadAxis::LeftY, -1, -1}, "Gamepad LeftY \u2212"},
      {"axis plus", GamepadAxisBinding{GamepadAxis::LeftY, 0.5f, -1}, "Gamepad LeftY +"},
  };
  for (const Row& r : rows) EXPECT_EQ(InputBinding_Describe(r.b), r.want) << r.what;
  EXPECT_EQ(InputBinding_Describe(nullptr), "");
  // The attribute holds the stored number, counted from 0, unlike the description: device 3 is
  // written "3" but described as "Gamepad 4". Any device, -1, is written as empty text.
  EXPECT_EQ(InputBinding_DeviceAttribute(GamepadButtonBinding{GamepadButton::North, 3}), "3");
  EXPECT_EQ(InputBinding_DeviceAttribute(GamepadAxisBinding{GamepadAxis::LeftX, 1, -1}), "");
}

TEST(Input, FindActionFromProjectWarnsOnce) {
  LogCapture log;
  Game game;
  // The bindings given here become the defaults of each action.
  Input_SetActions(game.input, {{"jump", 0.2f, {KeyBinding{Key::Space}}}, {"left", 0, {KeyBinding{Key::A}}}});
  ActionState* a = findAction(&game, "left", true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->defaults.size(), 1u);
  EXPECT_EQ(findAction(&game, "fly", true), nullptr);
  // Asks again for the same missing name; the log must still hold one warning, so a lookup made
  // every frame doesn't flood it.
  EXPECT_EQ(findAction(&game, "fly", true), nullptr);
  // Names are case-sensitive, and with the last argument false a miss stays silent.
  EXPECT_EQ(findAction(&game, "Jump", false), nullptr);
  EXPECT_EQ(log.count("No input action named 'fly' (Project Settings > Input lists them)"), 1);
  EXPECT_EQ(log.count("Jump"), 0);
  EXPECT_EQ(findAction(nullptr, "jump", true), nullptr);
}

// A change to a scene that was played before shows the loading scene first and queues what the
// target needs. The test adds no nodes to b, so the list can only come from its file.
TEST(SceneFlow, ChangeThroughLoadingSceneListsResourcesOfTheTarget) {
  LogCapture log;
  FlowGame g;
  std::string path = std::string(AMBERVANE_BINARY_DIR) + "/flow_loading.scene.xml";
  {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(
        "<scene name=\"b\">\n"
        "  <node kind=\"Sprite\" name=\"Hero\" texture=\"images/hero.png\"/>\n"
        "  <node kind=\"AudioPlayer\" name=\"Click\" sound=\"sounds/click.wav\"/>\n"
        "  <node kind=\"Node2D\" name=\"Empty\"/>\n"
        "</scene>\n",
        f);
    std::fclose(f);
  }
  g.game.sceneFiles["b"] = path;
  g.game.flow.loadingScene = "c";
  g.b->played = true;  // entered before: goes through the loading scene
  Game_ChangeScene(&g.game, "b");
  EXPECT_EQ(g.game.flow.phase, FlowPhase::Loading);
  EXPECT_EQ(g.game.nextScenePtr, g.c.get()) << "the loading scene shows first";
  EXPECT_EQ(g.game.flow.target, "b");
  // Textures carry the prefix "t:" and sounds "s:", in the order of the file. The plain Node2D
  // needs nothing, which leaves 2 of 3 nodes.
  EXPECT_EQ(g.game.flow.toLoad, (std::vector<std::string>{"t:images/hero.png", "s:sounds/click.wav"}));
  EXPECT_EQ(g.game.flow.loadTotal, 2);
  // A scene never played and built goes straight there.
  g.game.flow.toLoad.clear();
  g.a->played = false;
  Game_ChangeScene(&g.game, "a");
  EXPECT_EQ(g.game.flow.phase, FlowPhase::Idle);
  EXPECT_EQ(g.game.nextScenePtr, g.a.get());
  EXPECT_EQ(log.count("Switching to scene: a on next frame"), 1);
}

TEST(SceneFlow, RebuildFailureKeepsTheSceneAndSaysWhy) {
  LogCapture log;
  FlowGame g;
  // The directory doesn't exist, so the read fails whatever earlier runs left behind.
  g.game.sceneFiles["a"] = std::string(AMBERVANE_BINARY_DIR) + "/no_such_dir/missing.scene.xml";
  g.a->unbuilt = true;
  Node* keep = MakeNode(g.a.get(), "keep");
  // Called outside any update, so the rebuild is tried at once and not at the end of a frame.
  Game_ChangeScene(&g.game, "a");
  // The mark is cleared although the rebuild failed.
  EXPECT_FALSE(g.a->unbuilt);
  EXPECT_EQ(Scene_GetNode(g.a.get(), keep->id), keep) << "nothing of the scene was freed";
  // Matches only the start of the message, since the path after it depends on the build directory.
  EXPECT_EQ(log.count("Couldn't rebuild scene 'a' from "), 1);
}
