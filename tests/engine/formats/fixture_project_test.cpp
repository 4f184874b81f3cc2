// The fixture project (every element kind of project.xml, one non-default
// node of each of the 45 kinds, a component, an animation set, a material and
// a data resource) read into records. Every field is compared through the
// committed JSON goldens; the kind-specific values are also checked directly
// so that a wrong golden cannot hide a reading fault.
#include <gtest/gtest.h>

#include <set>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/data_resource.h"
#include "engine/formats/physics_material.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"
#include "records_json.h"
#include "test_util.h"

using namespace ambervane;
using ambervane::test::ReadFixture;

namespace {

// Parses the fixture files with the project, scene, component, animation set, material and data
// resource readers and checks the records they return. Each parse result is asserted first,
// because the later checks use the filled record. All but the material then pass through ToJson
// and CompareGolden, followed by direct checks of chosen fields. Setting AMBERVANE_UPDATE_GOLDEN
// to any value, even an empty one, makes CompareGolden write the JSON and return before comparing,
// so in such a run only the direct checks can catch a wrong value.
void CompareGolden(const std::string& json, const std::string& golden) {
  std::string expected = ReadFixture("golden/" + golden);
  if (std::getenv("AMBERVANE_UPDATE_GOLDEN")) {
    // Binary mode writes the bytes as they are, without newline translation, so the golden holds
    // just what ToJson produced.
    std::FILE* f = std::fopen(ambervane::test::FixturePath("golden/" + golden).c_str(), "wb");
    std::fwrite(json.data(), 1, json.size(), f);
    std::fclose(f);
    return;
  }
  EXPECT_EQ(json, expected) << "golden " << golden << " differs (AMBERVANE_UPDATE_GOLDEN=1 rewrites it)";
}

// Returns the first node with this name, or null when there is none. The pointer leads into
// s.nodes, so it is good only while that list is alive and unchanged. The scene test looks nodes
// up by literal name, so renaming one in the fixture means changing the lookup as well.
const SceneNodeData* Find(const SceneData& s, const std::string& name) {
  for (const auto& n : s.nodes)
    if (n.name == name) return &n;
  return nullptr;
}

}  // namespace

// Reads project.xml from text in memory. Wherever a list is indexed after a size check, that check
// is an ASSERT, because an EXPECT would carry on and index past the end of a list that came out
// too short.
TEST(FixtureProject, ProjectFileReadsEveryElement) {
  ProjectData p;
  ASSERT_EQ(ParseProject(ReadFixture("project/project.xml"), p), ProjectError::None);
  CompareGolden(ToJson(p), "project.json");
  EXPECT_EQ(p.name, "Fixture & Co");
  EXPECT_EQ(p.gameSize, (Vec2{640, 360}));
  EXPECT_EQ(p.scaleMode, ScaleMode::IntegerScale);
  EXPECT_EQ(p.renderer, RenderBackend::Vulkan);
  EXPECT_EQ(p.textureFilter, TextureFilter::Pixel);
  EXPECT_TRUE(p.shaders);
  EXPECT_EQ(p.background, (Color{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(p.startScene, "Level1");
  EXPECT_EQ(p.physics, (PhysicsSettings{64, {1.5f, 500}, true, false}));
  EXPECT_EQ(p.window, (WindowSettings{true, false, true}));
  EXPECT_EQ(p.audioOutput.frequency, 44100);
  EXPECT_EQ(p.audioOutput.channels, 1);
  EXPECT_EQ(p.locale, "de");
  EXPECT_EQ(p.uiTheme, "themes/main.theme.xml");
  EXPECT_EQ(p.transition, (Transition{TransitionKind::Wipe_Left, 0.25f, Color{255, 255, 255, 128}}));
  EXPECT_EQ(p.loadingScene, "Loading");
  EXPECT_EQ(p.icon, "icon.png");
  EXPECT_EQ(p.steam, (SteamSettings{0x10000, true}));
  ASSERT_EQ(p.scenes.size(), 2u);
  EXPECT_EQ(p.scenes[1], (ProjectSceneData{"Level1", "scenes/all_kinds.scene.xml"}));
  ASSERT_EQ(p.assets.size(), 2u);
  EXPECT_EQ(p.assets[0], (ProjectAssetData{"images/hero.png", "Image", TextureFilter::Smooth, true}));
  EXPECT_EQ(p.assets[1], (ProjectAssetData{"fonts/main.ttf", "Font", TextureFilter::Default, false}));
  ASSERT_EQ(p.globals.size(), 1u);
  EXPECT_EQ(p.globals[0].name, "GameState");
  ASSERT_EQ(p.globals[0].props.size(), 2u);
  // The value holds a real line break between the letters, not a backslash followed by an n.
  EXPECT_EQ(p.globals[0].props[1].value, "a\nb");
  EXPECT_EQ(p.grid.size[0], 16);
  EXPECT_EQ(p.grid.size[1], 1024);  // 2000 clamped
  EXPECT_EQ(p.grid.majorEvery, 8);
  EXPECT_EQ(p.grid.opacity, 50);
  EXPECT_EQ(p.grid.majorOpacity, 100);
  ASSERT_EQ(p.buses.size(), 2u);
  EXPECT_EQ(p.buses[0].name, "Master");
  // 0.8 has no exact binary form, so this check allows a few units in the last place. The pan of
  // -0.25 is exact in binary and can be compared with plain equality.
  EXPECT_FLOAT_EQ(p.buses[0].volume, 0.8f);
  EXPECT_EQ(p.buses[1].pan, -0.25f);
  EXPECT_TRUE(p.buses[1].mute);
  ASSERT_EQ(p.buses[1].effects.size(), 2u);
  // One AudioEffect type serves both effect kinds, so both expected values list the same nine
  // members in the same order, whatever the kind.
  EXPECT_EQ(p.buses[1].effects[0],
            (AudioEffect{AudioEffectKind::Reverb, false, 1000, 0.707f, 0.3f, 0.4f, 0.9f, 0.1f, 0.5f}));
  EXPECT_EQ(p.buses[1].effects[1],
            (AudioEffect{AudioEffectKind::LowPass, true, 800, 1.5f, 0.3f, 0.4f, 0.5f, 0.5f, 0.3f}));
  EXPECT_EQ(p.players, (PlayerSettings{2, false, "join"}));
  ASSERT_EQ(p.achievements.size(), 1u);
  EXPECT_EQ(p.achievements[0], (SteamAchievementData{"first", "First Steps", "Walk", true}));
  ASSERT_EQ(p.actions.size(), 2u);
  EXPECT_EQ(p.actions[0].name, "jump");
  EXPECT_EQ(p.actions[0].deadzone, 0.25f);
  // Comparing whole lists checks order and count too, so a skipped entry must leave neither a gap
  // nor a placeholder between the four bindings that remain.
  std::vector<InputBinding> expected{KeyBinding{Key::Space}, MouseBinding{MouseButton::Right},
                                     GamepadButtonBinding{GamepadButton::South, 1},
                                     GamepadAxisBinding{GamepadAxis::LeftY, -1, -1}};
  EXPECT_EQ(p.actions[0].bindings, expected);  // Unknown key, unknown button and other elements skipped
  EXPECT_EQ(p.actions[1].deadzone, 0.5f);
}

// Loads the scene by path and collects warnings on the side: content the reader can repair still
// gives ProjectError::None, so the warning list has to be checked separately from the result.
TEST(FixtureProject, SceneHoldsOneNonDefaultNodeOfEveryKind) {
  SceneData s;
  ReadWarnings w;
  ASSERT_EQ(LoadSceneFile(ambervane::test::FixturePath("project/scenes/all_kinds.scene.xml"), s, &w),
            ProjectError::None);
  // The painted layer stores 2 cells for its 3 x 2 grid: read as 6 cells,
  // with the one warning that says so.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("the tile layer Painted holds 2 cells for its 3 x 2 grid"), std::string::npos) << w[0];
  CompareGolden(ToJson(s, /*onlyChanged=*/true), "all_kinds.scene.json");

  // A set, so that several nodes of one kind count once. The fixture may hold more nodes than
  // kinds, but it cannot make up for a missing kind by repeating another.
  std::set<SceneNodeKind> kinds;
  for (const auto& n : s.nodes) {
    kinds.insert(n.kind);
    // Every node differs from a node read without any attribute.
    SceneNodeData plain;
    // Kind, name and parent are copied because they would make nearly any node differ from an
    // empty one. A node called World with nothing else set would otherwise pass on its name alone.
    plain.kind = n.kind;
    plain.name = n.name;
    plain.parent = n.parent;
    // A touch button starts with a radius of 40. Without this line, one that holds only defaults
    // would differ from plain in its radius and slip through the check below.
    if (n.kind == SceneNodeKind::TouchButton) plain.touchMut().radius = 40;
    EXPECT_FALSE(n == plain) << "node " << n.name << " holds only defaults";
  }
  // A new node kind needs a node in the fixture and a higher count here.
  EXPECT_EQ(kinds.size(), 45u);

  EXPECT_EQ(s.name, "Level1");
  // The first value, 0b10100, has bits 2 and 4 set, counted from zero.
  EXPECT_EQ(s.settings, (SceneSettings{0b10100, true, Color{0x33, 0x66, 0x99, 255}, true, Vec2{10, 200}, true,
                                       Color{0x20, 0x20, 0x20, 0x80}, true}));
  const SceneNodeData& world = *Find(s, "World");
  EXPECT_EQ(world.position, (Vec2{10, 20}));
  EXPECT_EQ(world.rotation, 45);
  EXPECT_EQ(world.scale, (Vec2{2, 0.5f}));
  EXPECT_EQ(world.layer, 3);
  EXPECT_FALSE(world.visible);
  EXPECT_EQ(world.processMode, ProcessMode::Always);
  EXPECT_EQ(world.blendMode, BlendMode::Add);
  EXPECT_EQ(world.zIndex, -4);
  EXPECT_TRUE(world.ySort);
  EXPECT_EQ(world.groups(), (std::vector<std::string>{"level", "solid"}));
  EXPECT_EQ(world.script(), "Mover");
  EXPECT_EQ(world.props(), (std::vector<ScriptPropData>{{"speed", "5"}}));
  // The script Mover and its properties have accessors of their own, while the further script
  // Extra is kept in this list.
  ASSERT_EQ(world.moreScripts().size(), 1u);
  EXPECT_EQ(world.moreScripts()[0].name, "Extra");
  EXPECT_EQ(world.listeners(), (std::vector<NodeListenerData>{{"onEnter", "Player", "greet", ""}}));
  EXPECT_EQ(world.shaderParams(), (std::vector<ScriptPropData>{{"amount", "0.5"}}));
  EXPECT_FALSE(world.effectScreenLayers());

  const SceneNodeData& hero = *Find(s, "Hero");
  // The parent is a position in the flat node list, and 0 is the first node. The numbers 29 and 41
  // expected further down work the same way, so inserting a node earlier in the fixture shifts
  // them.
  EXPECT_EQ(hero.parent, 0);
  EXPECT_EQ(hero.region(), "head");
  // The same layer text has to come out of both this accessor and the tile map settings.
  EXPECT_EQ(hero.asepriteLayers(), "Body,Arms");
  EXPECT_EQ(hero.tilemap().layers, "Body,Arms");
  EXPECT_EQ(hero.nineSize(), (Vec2{64, 48}));
  const SceneNodeData& walker = *Find(s, "Walker");
  EXPECT_EQ(walker.columns(), 4);
  EXPECT_EQ(walker.rows(), 2);
  EXPECT_FALSE(walker.loop);
  EXPECT_EQ(walker.playMode, AnimationPlayMode::Reverse);
  EXPECT_EQ(walker.animationSet(), "animations/hero.anim.xml");
  ASSERT_EQ(walker.animations().size(), 1u);
  EXPECT_EQ(walker.animations()[0].end, 3);
  EXPECT_EQ(walker.animator().autoplay, "");  // only Animator nodes fill it

  EXPECT_EQ(Find(s, "Cam")->zoom(), 2);
  EXPECT_EQ(Find(s, "Score")->color, (Color{255, 0, 0, 128}));
  EXPECT_EQ(Find(s, "Main")->items(), (std::vector<MenuItemData>{{"Play", "scene:Level1"}, {"Quit", "quit"}}));
  // The layer has bits 0 and 2 set and the mask has bit 1, so swapping the two fields would show.
  EXPECT_EQ(Find(s, "Floor")->collisionLayer(), 0b101u);
  EXPECT_EQ(Find(s, "Floor")->collisionMask(), 0b10u);
  // These are the two ends of the range: all 64 bits set in the layer and none in the mask. A
  // reader that kept only 32 bits would fail here.
  EXPECT_EQ(Find(s, "Trigger")->collisionLayer(), ~uint64_t{0});
  EXPECT_EQ(Find(s, "Trigger")->collisionMask(), 0u);
  EXPECT_EQ(Find(s, "Crate")->gravityScale(), 0.5f);
  EXPECT_EQ(Find(s, "Player")->floorMaxAngle(), 30);
  EXPECT_EQ(Find(s, "Poly")->points(), (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(Find(s, "Eye")->target(), (Vec2{100, 0}));
  const SceneNodeData& hinge = *Find(s, "Hinge");
  // The joint kind and the line joint are separate fields with similar names. Checking both on one
  // node shows when a value meant for one lands in the other; Rope has its joint kind checked for
  // the same mix-up.
  EXPECT_EQ(hinge.jointKind(), JointKind::Distance);
  EXPECT_EQ(hinge.line().joint, LineJoint::Sharp);
  EXPECT_EQ(hinge.jointOffset(), (Vec2{5, 6}));
  EXPECT_EQ(hinge.dampingRatio(), 0.7f);
  const ParticleSettings& ps = Find(s, "Sparks")->particles();
  EXPECT_EQ(ps.amount, 120);
  EXPECT_EQ(ps.spread, (Vec2{10, 20}));
  EXPECT_EQ(ps.shape, ParticleShape::Rectangle);
  EXPECT_TRUE(ps.emitting);          // "yes" leaves it unchanged
  EXPECT_EQ(ps.size, (Vec2{5, 5}));  // one number leaves it unchanged
  EXPECT_EQ(ps.colorRamp.count, 2);
  EXPECT_EQ(ps.colorRamp.stops[0].color, (Color{0, 0, 255, 255}));
  const SceneNodeData& click = *Find(s, "Click");
  EXPECT_EQ(click.audio().pitch, 100);
  EXPECT_EQ(click.audio().pan, -1);
  EXPECT_TRUE(click.audio().loop);
  const SceneNodeData& music = *Find(s, "Music");
  EXPECT_EQ(music.musicLayers()[0].volume, 0);
  // The node and its audio settings each have a loop flag, and both must be set.
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(music.audio().loop);
  EXPECT_EQ(Find(s, "Level")->ldtk().collisionValues, (std::vector<int64_t>{1, 2, 4}));
  EXPECT_EQ(Find(s, "Level")->ldtk().entityComponents[1].make, LDtkEntityMake::Auto);
  const TileMapSettings& tm = Find(s, "Tiles")->tilemap();
  ASSERT_EQ(tm.painted.size(), 1u);
  // The two stored cells stay at the front, and the four missing ones are filled with 0 to reach 3
  // x 2 = 6.
  EXPECT_EQ(tm.painted[0].tiles, (std::vector<uint32_t>{1, 2, 0, 0, 0, 0}));
  const auto& keys = Find(s, "Anim")->animator().clips[0].tracks[0].keys;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].value, "1");
  EXPECT_EQ(keys[1].value, "2");
  EXPECT_EQ(keys[3].time, 2);
  // The animator and navigation settings each have a speed, and on this node both must read 2.
  EXPECT_EQ(Find(s, "Anim")->animator().speed, 2);
  EXPECT_EQ(Find(s, "Anim")->nav().speed, 2);
  EXPECT_EQ(Find(s, "Lamp")->light().angle, 359);
  const StateMachineSettings& sm = Find(s, "Brain")->stateMachine();
  EXPECT_EQ(sm.start, "idle");
  EXPECT_EQ(sm.target, "../Walker");
  EXPECT_EQ(sm.params[1].kind, StateMachineParamKind::Trigger);
  EXPECT_EQ(sm.transitions[0].condition, "speed > 0.1");
  EXPECT_EQ(Find(s, "Minimap")->cameraTools().zoom, 0.01f);
  const SceneNodeData& hud = *Find(s, "Hud");
  EXPECT_EQ(hud.ui().patchMargins, (Float4{4, 4, 8, 0}));
  EXPECT_EQ(hud.ui().columns, 3);
  EXPECT_EQ(Find(s, "Ok")->parent, 29);
  EXPECT_TRUE(Find(s, "Ok")->ui().disabled);
  EXPECT_EQ(Find(s, "Stick")->touch().radius, 80);
  EXPECT_EQ(Find(s, "Stick")->touch().zone, (Vec2{300, 0}));
  // This is the same radius that the loop above gives a plain TouchButton, so the two numbers have
  // to change together.
  EXPECT_EQ(Find(s, "JumpButton")->touch().radius, 40);
  EXPECT_EQ(Find(s, "Rope")->line().lifetime, 0.01f);
  EXPECT_EQ(Find(s, "Rope")->line().minDistance, 0.1f);
  EXPECT_EQ(Find(s, "Rope")->jointKind(), JointKind::Revolute);
  EXPECT_EQ(Find(s, "Knee")->boneLength(), 0);
  EXPECT_EQ(Find(s, "Knee")->parent, 41);
  // Every three indices form one triangle: 0, 1, 2 and then 2, 3, 0, two triangles that share the
  // edge between points 0 and 2.
  EXPECT_EQ(Find(s, "Cape")->mesh().triangles, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(Find(s, "Leg")->ik(), (IKSettings{1, false, false}));
  EXPECT_EQ(Find(s, "Talk")->dialogueBox().size, (Vec2{16, 200}));
  EXPECT_EQ(Find(s, "Talk")->dialogueBox().fontSize, 4);
  // Taken by position, so this node must stay last in the fixture. It keeps the built-in kind
  // CharacterMover next to its custom kind Goblin, and its name matches the built-in kind, not the
  // custom one.
  const SceneNodeData& goblin = s.nodes.back();
  EXPECT_EQ(goblin.kind, SceneNodeKind::CharacterMover);
  EXPECT_EQ(goblin.customKind(), "Goblin");
  EXPECT_EQ(goblin.name, "CharacterMover");
}

// Four independent reads share this test, and a failed ASSERT in one ends the test before the
// later ones run.
TEST(FixtureProject, ComponentAnimationSetMaterialAndDataResource) {
  SceneData c;
  ASSERT_EQ(ParseComponent(ReadFixture("project/components/enemy.component.xml"), c), ProjectError::None);
  CompareGolden(ToJson(c, /*onlyChanged=*/true), "enemy.component.json");
  ASSERT_EQ(c.nodes.size(), 4u);
  // The root has no parent, which is stored as -1. The other three nodes hang directly below it at
  // position 0.
  EXPECT_EQ(c.nodes[0].parent, -1);
  EXPECT_EQ(c.nodes[1].parent, 0);
  EXPECT_EQ(c.nodes[2].parent, 0);
  EXPECT_EQ(c.nodes[3].parent, 0);
  // A component is read into the same SceneData type as a scene, but its settings must stay at
  // their defaults.
  EXPECT_EQ(c.settings, SceneSettings{});

  AnimationSetData a;
  ASSERT_EQ(ParseAnimationSet(ReadFixture("project/animations/hero.anim.xml"), a), ProjectError::None);
  CompareGolden(ToJson(a), "hero.anim.json");
  EXPECT_EQ(a.columns, 8);
  ASSERT_EQ(a.animations.size(), 3u);
  // Durations and events both have four entries. The two steps sit at indexes 1 and 3, the same
  // places as the 0.15 durations.
  EXPECT_EQ(a.animations[0].durations, (std::vector<float>{0.1f, 0.15f, 0.1f, 0.15f}));
  EXPECT_EQ(a.animations[0].events, (std::vector<std::string>{"", "step", "", "step"}));
  EXPECT_EQ(a.animations[1].playMode, AnimationPlayMode::PingPong);
  EXPECT_EQ(a.animations[2].name, "default");

  PhysicsMaterial m;
  ASSERT_EQ(ParsePhysicsMaterial(ReadFixture("project/materials/bouncy.material.xml"), m), ProjectError::None);
  // The material has no golden, so this comparison of the whole record is its only check.
  EXPECT_EQ(m, (PhysicsMaterial{0.2f, 0.9f, 2.5f}));

  std::string type;
  std::vector<ScriptPropData> values;
  ASSERT_EQ(ParseDataResource(ReadFixture("project/data/stats.data.json"), type, values), ProjectError::None);
  CompareGolden(ToJson(type, values), "stats.data.json");
  EXPECT_EQ(type, "Stats");
  // Values are kept as text whatever their JSON type, so true, 10 and 2.5 are expected as strings.
  // The order counts as well: the names must arrive alphabetically. The name value covers quotes,
  // a line break and characters beyond ASCII, which must arrive unescaped.
  std::vector<ScriptPropData> expected{
      {"alive", "true"}, {"health", "10"}, {"name", "Hero \"one\"\n\xC3\xA9\xF0\x9F\x98\x80"}, {"speed", "2.5"}};
  EXPECT_EQ(values, expected);
}
