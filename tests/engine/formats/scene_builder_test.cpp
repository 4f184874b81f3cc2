// The scene builder: the fixture scene with one non-default node of every
// kind built into live nodes (type, fields, parent and kind setup per kind),
// component nesting and cycles, the limits a hostile scene meets, the game
// caches that load and report each resource once, and physics material
// values read back through Box2D itself.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/audio/audio_player.h"
#include "engine/core/camera_nodes.h"
#include "engine/draw/lighting.h"
#include "engine/draw/lines.h"
#include "engine/draw/scene_draw.h"
#include "engine/builder/scene_builder.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/importers/tile_nodes.h"
#include "engine/physics/physics.h"
#include "engine/shader/shader_bundle.h"
#include "engine/ui/ui_nodes.h"
#include "test_util.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using ambervane_test::LogCapture;

namespace {

// A game and a scene of it, torn down in the order a game ends.
struct Built {
  // The scene holds a bare pointer to the game beside it, so a Built must stay where it was made.
  // A copy would refer to the old game and destroy the same nodes a second time.
  Game game;
  Scene scene;
  // One entry per record of the last build, at the same index as in SceneData::nodes. Nodes that a
  // component brings along are in scene.nodes but not here. The pointers belong to the scene and
  // go stale when it is destroyed.
  std::vector<Node*> nodes;
  explicit Built(std::string projectDir) {
    game.projectDir = std::move(projectDir);
    game.size = {640, 360};
    Scene_Init(&scene);
    scene.game = &game;
  }
  // The scene goes first because its nodes may still use what the game's caches and shaders hold,
  // and because nodes such as touch controls take themselves out of the game's lists as they go.
  ~Built() {
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
  }
  // Builds as a preview unless forGame is set. The queues are processed at once, so that the tests
  // see the nodes as members of the scene and not as still waiting to enter it. A second call
  // replaces the list of nodes.
  void build(const SceneData& data, bool forGame = false) {
    nodes = Scene_Build(&scene, data, game.projectDir, forGame);
    Scene_ProcessQueues(&scene);
  }
};

// Reads the shared fixture, which has at least one node of every kind. A parse failure is reported
// here, and the tests then go on with whatever was read.
SceneData LoadFixtureScene() {
  SceneData data;
  EXPECT_EQ(SceneData_Parse(test::ReadFixture("project/scenes/all_kinds.scene.xml"), data), ProjectError::None);
  return data;
}

// Makes a record with defaults for the rest, so that a test spells out only what it is about.
// parent is an index into the list of records, with -1 for the top level.
SceneNodeData Rec(SceneNodeKind kind, std::string name, int64_t parent = -1) {
  SceneNodeData d;
  d.kind = kind;
  d.name = std::move(name);
  d.parent = parent;
  return d;
}

// Returns the first node of that name, or null. Only nodes standing for records are searched, not
// those inside components.
Node* ByName(const Built& b, std::string_view name) {
  for (Node* n : b.nodes)
    if (n && n->name == name) return n;
  return nullptr;
}

}  // namespace

// Every kind's record type, and what each kind step must have taken from
// the fixture's record; a row fails when a step builds the wrong type or
// drops a field.
TEST(SceneBuilder, FixtureSceneBuildsEveryKind) {
  // Made before the build so that it catches the build's messages, which are counted at the end of
  // the test.
  LogCapture log;
  SceneData data = LoadFixtureScene();
  Built b(test::FixturePath("project"));
  b.build(data);
  // The loop below uses one index for both lists, so it must not start when their lengths differ.
  ASSERT_EQ(b.nodes.size(), data.nodes.size());

  // The type a kind must produce, and a check of what its own build step took over. Rows are found
  // by kind, so their order doesn't matter.
  struct Row {
    SceneNodeKind kind;
    const TypeInfo* type;
    std::function<void(Node*)> check;
  };
  using K = SceneNodeKind;
  const Row rows[] = {
      {K::Node2D, &Node::Type, [](Node* n) { EXPECT_EQ(n->groups.size(), 2u); }},
      {K::Sprite, &Sprite::Type,
       [](Node* n) {
         // Slices are read through Sprite_Slices and not the member, since a sprite without slices
         // holds a null pointer there.
         auto* s = Node_As<Sprite>(n);
         EXPECT_EQ(Sprite_Slices(s).pivotSlice, "pivot");
         EXPECT_EQ(Sprite_Slices(s).nineSlice, "frame");
         EXPECT_EQ(s->nineSize, (Vec2{64, 48}));
       }},
      {K::AnimatedSprite, &AnimatedSprite::Type,
       [](Node* n) {
         auto* s = Node_As<AnimatedSprite>(n);
         EXPECT_EQ(s->layers, "L1");
         EXPECT_EQ(s->pivotSlice, "p");
         // The node must carry its per-frame function; without it the sprite would be built but
         // would never advance.
         EXPECT_EQ(s->node.update, &AnimatedSprite_update);
       }},
      {K::Camera, &Camera2D::Type,
       [](Node* n) {
         auto* c = Node_As<Camera2D>(n);
         EXPECT_EQ(c->zoom, 2);
         EXPECT_EQ(c->offset, (Vec2{320, 180}));
         EXPECT_EQ(c->follow.mode, CameraFollowMode::Exponential);
         // Building a camera also makes it the scene's current camera.
         EXPECT_EQ(n->scene->camera, c);
       }},
      {K::Label, &Label::Type,
       [](Node* n) {
         auto* l = Node_As<Label>(n);
         EXPECT_EQ(l->text, "Score: 0");
         EXPECT_EQ(l->size, 32);
         EXPECT_EQ(l->color, (Color{255, 0, 0, 128}));
         EXPECT_FALSE(l->centered);
         EXPECT_EQ(l->font, "engine:default_font");
         EXPECT_EQ(n->transformMode, TransformMode::Position_Only);
       }},
      {K::Menu, &Menu::Type,
       [](Node* n) {
         auto* m = Node_As<Menu>(n);
         // An ASSERT, as the next lines index the second item.
         ASSERT_EQ(m->itemCount, 2);
         EXPECT_EQ(m->items[1].label, "Quit");
         // Each item carries its action as text behind an untyped pointer, which the item's
         // callback needs when it is chosen.
         EXPECT_EQ(*static_cast<std::string*>(m->items[1].userData), "quit");
         EXPECT_EQ(m->focused, 0);
         EXPECT_EQ(m->style.textSize, 26);
       }},
      {K::StaticBody, &StaticBody::Type,
       [](Node* n) {
         // Layers are numbered from one and stored as bits, so 0b101 stands for layers 1 and 3 and
         // the mask 0b10 for layer 2.
         auto* b = Node_As<PhysicsBody>(n);
         EXPECT_EQ(b->collisionLayer, 0b101u);
         EXPECT_EQ(b->collisionMask, 0b10u);
         EXPECT_FLOAT_EQ(b->friction, 0.2f);  // the material's, not the record's 0.9
         EXPECT_FLOAT_EQ(b->restitution, 0.9f);
       }},
      {K::DynamicBody, &DynamicBody::Type,
       [](Node* n) {
         auto* b = Node_As<DynamicBody>(n);
         EXPECT_EQ(b->density, 2);
         EXPECT_EQ(b->gravityScale, 0.5f);
         EXPECT_TRUE(b->fixedRotation);
         EXPECT_TRUE(b->bullet);
         EXPECT_EQ(b->angularDamping, 0.2f);
       }},
      {K::CharacterMover, &CharacterMover::Type,
       [](Node* n) { EXPECT_EQ(Node_As<CharacterMover>(n)->floorMaxAngle, 30); }},
      {K::Area, &Area::Type, [](Node* n) { EXPECT_EQ(Node_As<PhysicsBody>(n)->collisionLayer, ~uint64_t{0}); }},
      {K::CollisionShape, &CollisionShape::Type,
       [](Node* n) {
         auto* s = Node_As<CollisionShape>(n);
         EXPECT_EQ(s->shape, CollisionShapeKind::Rectangle);  // a slice makes it a rectangle
         EXPECT_EQ(s->slice, "hitbox");
         // The points and height are kept although the slice turns the shape into a rectangle, so
         // no field of the record is lost.
         EXPECT_EQ(s->points.size(), 3u);
         EXPECT_EQ(s->height, 20);
         EXPECT_TRUE(s->disabled && s->oneWay);
       }},
      {K::RayCast, &RayCast::Type,
       [](Node* n) {
         auto* r = Node_As<RayCast>(n);
         EXPECT_EQ(r->target, (Vec2{100, 0}));
         EXPECT_FALSE(r->enabled);
         EXPECT_FALSE(r->excludeParent);
         // A ray needs a physics world to be cast in, so the scene must have one by now.
         EXPECT_NE(n->scene->physics, nullptr);
       }},
      {K::Joint, &Joint::Type,
       [](Node* n) {
         auto* j = Node_As<Joint>(n);
         EXPECT_EQ(j->jointKind, JointKind::Distance);
         EXPECT_EQ(j->bodyA, "Crate");
         EXPECT_EQ(j->offset, (Vec2{5, 6}));
         EXPECT_EQ(j->dampingRatio, 0.7f);
         EXPECT_TRUE(j->collideConnected);
       }},
      {K::ParticleEmitter, &ParticleEmitter::Type,
       [](Node* n) {
         auto* e = Node_As<ParticleEmitter>(n);
         EXPECT_EQ(e->settings.amount, 120);
         // The pool has its full fixed size whatever amount is asked for; the 120 above stays a
         // mere setting.
         EXPECT_EQ(e->particles.size(), kParticlePoolSize);
         EXPECT_EQ(e->texture, nullptr);
       }},
      {K::Component, &CharacterMover::Type,
       [](Node* n) {
         // The node's type is that of the component's root, a CharacterMover here, while the path
         // it came from stays on the node.
         EXPECT_EQ(n->component, "components/enemy.component.xml");
         EXPECT_EQ(n->children.size(), 3u);  // its shape, and the file's later top-level nodes
       }},
      {K::AudioPlayer, &AudioPlayer::Type,
       [](Node* n) {
         auto* p = Node_As<AudioPlayer>(n);
         EXPECT_EQ(p->kind, AudioPlayerKind::Sound);
         EXPECT_EQ(p->bus, "SFX");
         EXPECT_EQ(p->sound, "sounds/click.wav");
         EXPECT_TRUE(p->settings.loop);
       }},
      {K::AudioPlayer2D, &AudioPlayer::Type,
       [](Node* n) { EXPECT_EQ(Node_As<AudioPlayer>(n)->kind, AudioPlayerKind::Positional); }},
      {K::MusicPlayer, &AudioPlayer::Type,
       [](Node* n) {
         auto* p = Node_As<AudioPlayer>(n);
         EXPECT_EQ(p->kind, AudioPlayerKind::Music);
         EXPECT_TRUE(p->layers.empty());  // previews make no layers
         EXPECT_EQ(p->audio, nullptr);
       }},
      {K::LDtkLevel, &LDtkLevelNode::Type,
       [](Node* n) {
         // The level's settings are kept although no project is loaded. Parallax is off because
         // this is a preview; the test for the game build below finds it on for the same record.
         auto* l = Node_As<LDtkLevelNode>(n);
         EXPECT_EQ(l->settings.collisionValues, (std::vector<int64_t>{1, 2, 4}));
         EXPECT_FALSE(l->parallax);
         EXPECT_EQ(l->project, nullptr);
       }},
      {K::TileMap, &TileMapNode::Type,
       [](Node* n) {
         auto* t = Node_As<TileMapNode>(n);
         ASSERT_EQ(t->settings.painted.size(), 1u);  // kept though the file doesn't load
         EXPECT_EQ(t->settings.tag, "loop");
       }},
      {K::Animator, &Animator::Type,
       [](Node* n) {
         auto* a = Node_As<Animator>(n);
         // Each ASSERT guards the index used after it, so a missing clip or track ends the test
         // instead of reading past the end.
         ASSERT_EQ(a->clips.size(), 1u);
         ASSERT_EQ(a->clips[0].tracks.size(), 1u);
         const auto& keys = a->clips[0].tracks[0].keys;
         ASSERT_EQ(keys.size(), 4u);
         // The order of the keys by time is part of what the build hands on, so it is checked
         // whatever order the file has.
         EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [](auto& x, auto& y) { return x.time < y.time; }));
         EXPECT_EQ(a->autoplay, "intro");
         EXPECT_EQ(a->speed, 2);
         // Nothing is playing yet, although an autoplay clip is named: the build stores the name
         // and leaves the start for later.
         EXPECT_EQ(a->current, -1);
       }},
      {K::Light2D, &Light2D::Type,
       [](Node* n) {
         auto* l = Node_As<Light2D>(n);
         EXPECT_EQ(l->settings.kind, LightKind::Spot);
         EXPECT_EQ(l->settings.radius, 300);
         EXPECT_FALSE(l->settings.shadows);
       }},
      {K::LightOccluder, &LightOccluder::Type,
       [](Node* n) {
         auto* o = Node_As<LightOccluder>(n);
         EXPECT_EQ(o->shape, CollisionShapeKind::Circle);
         EXPECT_EQ(o->radius, 20);
         // The size keeps its default beside the circle's radius.
         EXPECT_EQ(o->size, (Vec2{32, 32}));
       }},
      {K::NavRegion, &NavRegion::Type,
       [](Node* n) {
         auto* r = Node_As<NavRegion>(n);
         EXPECT_EQ(r->size, (Vec2{640, 360}));
         EXPECT_EQ(r->settings.cellSize, 8);
         EXPECT_FALSE(r->settings.diagonal);
         // The region is only set up here; its grid isn't worked out during the build.
         EXPECT_FALSE(r->built);
       }},
      {K::NavAgent, &NavAgent::Type,
       [](Node* n) {
         auto* a = Node_As<NavAgent>(n);
         EXPECT_EQ(a->settings.speed, 50);
         EXPECT_FALSE(a->settings.autoMove);
         EXPECT_TRUE(a->path.empty());
       }},
      {K::StateMachine, &StateMachine::Type,
       [](Node* n) {
         auto* m = Node_As<StateMachine>(n);
         ASSERT_EQ(m->states.size(), 2u);
         ASSERT_EQ(m->transitions.size(), 1u);
         // States and parameters are named by text in the file but referred to by index in the
         // node: this transition leads from states[0] to states[1] and compares parameter 0.
         EXPECT_EQ(m->transitions[0].from, 0);
         EXPECT_EQ(m->transitions[0].to, 1);
         ASSERT_EQ(m->transitions[0].clauses.size(), 1u);
         EXPECT_EQ(m->transitions[0].clauses[0].param, 0);
         EXPECT_EQ(m->transitions[0].clauses[0].op, ">");
         EXPECT_FLOAT_EQ(m->transitions[0].clauses[0].value, 0.1f);
         EXPECT_EQ(m->startIndex, 0);
         EXPECT_EQ(m->targetPath, "../Walker");
       }},
      {K::ParallaxLayer, &ParallaxLayer::Type,
       [](Node* n) {
         auto* p = Node_As<ParallaxLayer>(n);
         EXPECT_EQ(p->settings.factor, (Vec2{0.2f, 0.1f}));
         EXPECT_TRUE(p->settings.repeatX && p->settings.repeatY);
       }},
      {K::CameraZone, &CameraZone::Type,
       [](Node* n) {
         auto* z = Node_As<CameraZone>(n);
         EXPECT_EQ(z->size, (Vec2{320, 180}));
         EXPECT_EQ(z->settings.transition, 1);
       }},
      {K::CameraView, &CameraView::Type,
       [](Node* n) {
         auto* v = Node_As<CameraView>(n);
         EXPECT_EQ(v->cameraPath, "Cam");
         EXPECT_EQ(v->settings.border, 4);
         EXPECT_EQ(n->transformMode, TransformMode::Position_Only);
       }},
      {K::Panel, &Panel::Type,
       [](Node* n) {
         // The user interface kinds share the UIControl base, so they are cast to it here and told
         // apart by type and kind.
         auto* c = Node_As<UIControl>(n);
         EXPECT_EQ(c->kind, ControlKind::Panel);
         EXPECT_EQ(c->settings.anchor, UIAnchor::Top_Right);
         EXPECT_EQ(c->settings.theme, "themes/hud.theme.xml");
         EXPECT_EQ(n->children.size(), 5u);
       }},
      {K::Button, &Button::Type,
       [](Node* n) {
         auto* c = Node_As<UIControl>(n);
         EXPECT_EQ(c->text, "OK");
         EXPECT_EQ(c->settings.action, "quit");
         EXPECT_EQ(n->parent->name, "Hud");
       }},
      {K::ProgressBar, &ProgressBar::Type,
       [](Node* n) { EXPECT_EQ(Node_As<UIControl>(n)->settings.direction, ProgressDirection::Up); }},
      {K::TextField, &TextField::Type,
       [](Node* n) { EXPECT_EQ(Node_As<UIControl>(n)->settings.placeholder, "Your name"); }},
      {K::ScrollBox, &ScrollBox::Type, [](Node* n) { EXPECT_EQ(Node_As<UIControl>(n)->text, ""); }},
      {K::RichText, &RichText::Type, [](Node* n) { EXPECT_EQ(Node_As<UIControl>(n)->text, "[b]Hi[/b]"); }},
      {K::VirtualJoystick, &VirtualJoystick::Type,
       [](Node* n) {
         auto* c = Node_As<TouchControl>(n);
         EXPECT_EQ(c->kind, TouchControlKind::Joystick);
         EXPECT_EQ(c->actions[3], "down");
         EXPECT_EQ(c->settings.radius, 80);
         // Controls enter the game's input list as they are built. The checks run after the whole
         // scene exists, so the joystick and the touch button are both counted.
         ASSERT_EQ(n->scene->game->input.touchControls.size(), 2u);
       }},
      {K::TouchButton, &TouchButton::Type,
       [](Node* n) {
         // A touch button wraps a control and adds its text, so the shared settings are reached
         // through its control member.
         auto* b = Node_As<TouchButton>(n);
         EXPECT_EQ(b->text, "A");
         EXPECT_EQ(b->control.actions[0], "jump");
         EXPECT_EQ(b->control.kind, TouchControlKind::Button);
       }},
      {K::ScreenEffect, &ScreenEffect::Type,
       [](Node* n) {
         EXPECT_FALSE(Node_As<ScreenEffect>(n)->includeScreenLayers);
         // The effect is also listed in the scene, so drawing needs no search through the nodes to
         // find it.
         ASSERT_EQ(n->scene->screenEffects.size(), 1u);
         EXPECT_NE(n->shader, nullptr);  // builtin:crt
       }},
      {K::Line2D, &Line2D::Type,
       [](Node* n) {
         auto* l = Node_As<Line2D>(n);
         EXPECT_EQ(l->points.size(), 2u);
         EXPECT_EQ(l->settings.joint, LineJoint::Round);
       }},
      {K::Trail2D, &Trail2D::Type,
       [](Node* n) {
         auto* t = Node_As<Trail2D>(n);
         EXPECT_TRUE(t->points.empty());
         EXPECT_EQ(t->settings.width, 8);
       }},
      {K::Skeleton2D, &Skeleton2D::Type, [](Node* n) { EXPECT_EQ(n->children.size(), 1u); }},
      {K::Bone2D, &Bone2D::Type, [](Node* n) { EXPECT_GE(Node_As<Bone2D>(n)->length, 0); }},
      {K::SkinnedMesh, &SkinnedMesh::Type,
       [](Node* n) {
         auto* m = Node_As<SkinnedMesh>(n);
         EXPECT_EQ(m->mesh.vertices.size(), 4u);
         EXPECT_EQ(m->mesh.bones, (std::vector<std::string>{"hip", "knee"}));
         // The mesh names its bones but isn't tied to the bone nodes yet.
         EXPECT_FALSE(m->bound);
       }},
      {K::IKChain, &IKChain::Type,
       [](Node* n) {
         auto* c = Node_As<IKChain>(n);
         EXPECT_EQ(c->tip, "Knee");
         EXPECT_EQ(c->target, "Foot");
         EXPECT_FALSE(c->settings.bendPositive);
         // Chains are listed in the scene as they are built, just as screen effects are.
         ASSERT_EQ(n->scene->ikChains.size(), 1u);
       }},
      {K::DialogueBox, &DialogueBox::Type,
       [](Node* n) {
         auto* d = Node_As<DialogueBox>(n);
         EXPECT_EQ(d->dialogue, "dialogues/intro.dialogue.xml");
         EXPECT_EQ(d->startNode, "start");
         EXPECT_EQ(d->settings.font, "fonts/main.ttf");
         EXPECT_FALSE(d->settings.autostart);
         EXPECT_EQ(n->transformMode, TransformMode::Position_Only);
       }},
  };
  // Counts the nodes seen of each kind, which serves two ends: it limits the detailed check to the
  // first node, and its size shows at the end whether a kind was missed.
  std::map<SceneNodeKind, int> seen;
  for (size_t i = 0; i < data.nodes.size(); ++i) {
    const SceneNodeData& d = data.nodes[i];
    Node* n = b.nodes[i];
    ASSERT_NE(n, nullptr) << i;
    SCOPED_TRACE(std::string(Enum_Name(d.kind)) + " " + d.name);
    EXPECT_EQ(n->name, d.name);
    EXPECT_EQ(n->position, d.position);
    EXPECT_EQ(n->rotation, d.rotation);
    EXPECT_EQ(n->scale, d.scale);
    // There are eight drawing layers, so a record's layer 9 would be built as 7 and -1 as 0.
    EXPECT_EQ(static_cast<int64_t>(n->layer), std::clamp<int64_t>(d.layer, 0, 7));
    EXPECT_EQ(n->visible, d.visible);
    // The parent must be the very node built for the record that the index names.
    EXPECT_EQ(n->parent, d.parent < 0 ? nullptr : b.nodes[static_cast<size_t>(d.parent)]);
    EXPECT_TRUE(n->inScene);
    for (const Row& r : rows) {
      // The test on the kind comes first, so a count is started only where a fixture node and a
      // row meet. The old count is zero for the first node, which runs the check, and above zero
      // for later ones.
      if (r.kind != d.kind || seen[d.kind]++) continue;  // the first node of each kind
      EXPECT_EQ(n->type, r.type) << n->type->name;
      r.check(n);
    }
  }
  // Fails when a kind lacks a fixture node or a row, so a new kind has to get both before this
  // test passes again.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kSceneNodeKindCount));
  // The first node's common steps beyond identity.
  Node* world = b.nodes[0];
  EXPECT_EQ(world->processMode, ProcessMode::Always);
  EXPECT_EQ(world->blendMode, BlendMode::Add);
  EXPECT_EQ(world->zIndex, -4);
  EXPECT_TRUE(world->ySort);
  ASSERT_EQ(world->listeners.size(), 1u);
  EXPECT_EQ(world->listeners[0].handler, "greet");
  // Scene settings.
  EXPECT_EQ(b.scene.background, (Color{0x33, 0x66, 0x99, 255}));
  EXPECT_EQ(b.scene.lighting.ambient, (Color{0x20, 0x20, 0x20, 0x80}));
  // A preview attaches no scripts and says nothing of the custom kind.
  EXPECT_EQ(log.count("no script named"), 0);
  EXPECT_EQ(log.count("no node type named"), 0);
  // One message about the missing compiled shader is expected, and no second one.
  EXPECT_EQ(log.count("Shader shaders/wave.shader isn't compiled"), 1);
}

// The same fixture built for the game, where script names and custom kinds are looked up. This
// test registers none, so each name must be reported, and the node of the unknown kind falls back
// to the built-in type its record gives.
TEST(SceneBuilder, ForTheGameScriptsAndCustomKindsAreReported) {
  LogCapture log;
  SceneData data = LoadFixtureScene();
  Built b(test::FixturePath("project"));
  b.build(data, true);
  EXPECT_EQ(log.count("World: no script named 'Mover'"), 1);
  EXPECT_EQ(log.count("World: no script named 'Extra'"), 1);
  EXPECT_EQ(log.count("no node type named 'Goblin'"), 1);
  EXPECT_EQ(log.count("built as a CharacterMover"), 1);
  Node* level = ByName(b, "Level");
  // The other half of the preview check above: parallax comes on only in a build for the game.
  EXPECT_TRUE(Node_As<LDtkLevelNode>(level)->parallax);
}

TEST(SceneBuilder, SettingsAndEmptyList) {
  Built b("");
  SceneData data;
  // An ambient colour with alpha 0 counts as not set, so its 1, 2, 3 are ignored and the default
  // ambient appears below.
  data.settings.ambient = Color{1, 2, 3, 0};
  b.build(data);
  EXPECT_TRUE(b.nodes.empty());
  EXPECT_EQ(b.scene.lighting.ambient, (Color{40, 42, 60, 255}));
  // A scene that sets no background or gravity keeps both empty, so that "not set" can be told
  // from a real value such as black or zero.
  EXPECT_FALSE(b.scene.background.has_value());
  EXPECT_FALSE(b.scene.gravity.has_value());
}

// A plain picture's sprite holds no Aseprite slices; one with a slice holds
// them, and they read the same as the record's; setting them all empty
// drops them again.
TEST(SceneBuilder, OnlySpritesWithSlicesHoldThem) {
  Built b("");
  SceneData data;
  data.nodes.push_back(Rec(SceneNodeKind::Sprite, "Plain"));
  data.nodes.push_back(Rec(SceneNodeKind::Sprite, "Sliced"));
  data.nodes.back().pivotSliceMut() = "foot";
  b.build(data);
  ASSERT_EQ(b.nodes.size(), 2u);
  auto* plain = Node_As<Sprite>(b.nodes[0]);
  auto* sliced = Node_As<Sprite>(b.nodes[1]);
  // Both casts must succeed before the members are read.
  ASSERT_TRUE(plain && sliced);
  EXPECT_EQ(plain->slices, nullptr);
  // Reading slices from a sprite that holds none gives empty names and doesn't fail on the null
  // pointer.
  EXPECT_EQ(Sprite_Slices(plain).pivotSlice, "");
  ASSERT_NE(sliced->slices, nullptr);
  EXPECT_EQ(Sprite_Slices(sliced).pivotSlice, "foot");
  // Setting one slice makes the holder for both, with the other name left empty.
  EXPECT_EQ(Sprite_Slices(sliced).nineSlice, "");
  Sprite_SetSlices(sliced, {});
  EXPECT_EQ(sliced->slices, nullptr);
}

// A sprite's colour tints it (an imported DragonBones slot's setup colour);
// one without keeps the white tint every node starts with.
TEST(SceneBuilder, SpritesTakeTheirColourAsTint) {
  Built b("");
  SceneData data;
  data.nodes.push_back(Rec(SceneNodeKind::Sprite, "Plain"));
  data.nodes.push_back(Rec(SceneNodeKind::Sprite, "Faded"));
  data.nodes.back().color = {255, 128, 255, 77};
  b.build(data);
  ASSERT_EQ(b.nodes.size(), 2u);
  // The first record has no colour of its own; the build must not turn that into a black or
  // transparent tint.
  EXPECT_EQ(b.nodes[0]->tint, kWhite);
  EXPECT_EQ(b.nodes[1]->tint, (Color{255, 128, 255, 77}));
}

// Parent indices that aren't an earlier record leave the node at the top
// level with a warning; nothing is indexed out of range.
TEST(SceneBuilder, BadParentIndicesBuildTopLevel) {
  struct Case {
    const char* what;
    // Given to the middle of three records, which has index 1, so 0 is the one index that names an
    // earlier record.
    int64_t parent;
    bool linked;
  };
  const Case cases[] = {
      {"top level", -1, false},     {"earlier record", 0, true},  {"itself", 1, false},
      {"a later record", 2, false}, {"past the list", 99, false}, {"far past the list", INT64_MAX, false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Built b("");
    SceneData data;
    data.nodes = {Rec(SceneNodeKind::Node2D, "Root"), Rec(SceneNodeKind::Node2D, "N", c.parent),
                  Rec(SceneNodeKind::Node2D, "Later")};
    b.build(data);
    ASSERT_EQ(b.nodes.size(), 3u) << c.what;
    EXPECT_EQ(b.nodes[1]->parent, c.linked ? b.nodes[0] : nullptr) << c.what;
    // The warning is for an index that was given and is wrong; -1 is the ordinary top level and
    // must stay silent.
    EXPECT_EQ(log.count("isn't an earlier node"), c.parent >= 0 && !c.linked ? 1 : 0) << c.what;
  }
}

TEST(SceneBuilder, MenuItemsPastThirtyTwoAreLeftOut) {
  LogCapture log;
  Built b("");
  SceneData data;
  SceneNodeData m = Rec(SceneNodeKind::Menu, "Main");
  // Forty items are 8 more than a menu holds, which is the number the message must give.
  for (int i = 0; i < 40; ++i) m.itemsMut().push_back({"L" + std::to_string(i), "quit"});
  data.nodes = {m};
  b.build(data);
  auto* menu = Node_As<Menu>(b.nodes[0]);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->itemCount, 32);
  // The first 32 are kept in order, so the last one has the label with number 31.
  EXPECT_EQ(menu->items[31].label, "L31");
  EXPECT_EQ(log.count("Main: a menu holds at most 32 items; 8 more are left out"), 1);
  // Choosing an item runs its action on the game.
  menu->items[0].onChange(menu, &menu->items[0]);
  // The item's action is "quit", so running its callback must set the flag on the game that the
  // scene belongs to.
  EXPECT_TRUE(b.game.shouldQuit);
}

TEST(SceneBuilder, EachResourceFailureIsReportedOncePerGame) {
  LogCapture log;
  // The folder doesn't exist, so each of the three files fails to load.
  Built b("/nonexistent-project");
  SceneData data;
  SceneNodeData body = Rec(SceneNodeKind::StaticBody, "A");
  body.materialMut() = "materials/missing.material.xml";
  SceneNodeData comp = Rec(SceneNodeKind::Component, "C");
  comp.componentMut() = "components/missing.component.xml";
  // Parent 2 is the first component instance in the list below, so this node hangs under an
  // instance that can't be filled.
  SceneNodeData child = Rec(SceneNodeKind::Node2D, "Under", 2);
  SceneNodeData sprite = Rec(SceneNodeKind::AnimatedSprite, "S");
  sprite.animationSetMut() = "animations/missing.anim.xml";
  // Each missing file is named by two records, and the scene is built twice. That makes four
  // requests per file, of which only the first may report.
  data.nodes = {body, body, comp, child, comp, sprite, sprite};
  b.build(data);
  b.build(data);  // a second build of the same game reads nothing again
  EXPECT_EQ(log.count("Couldn't read physics material"), 1);
  EXPECT_EQ(log.count("Couldn't read component"), 1);
  EXPECT_EQ(log.count("Couldn't read animations"), 1);
  EXPECT_EQ(b.nodes[3]->parent, b.nodes[2]);  // children of a failed instance keep their parent
  // The failed instance is still a node, of the plain type, so that indices and parents in the
  // rest of the list hold.
  EXPECT_EQ(b.nodes[2]->type, &Node::Type);
}

// Component nesting: depth, cycles and repeated instances. Each case writes
// its component files and builds one instance of "c0".
TEST(SceneBuilder, ComponentDepthAndCycles) {
  // Writes a component whose root holds one instance per given path. Each expanded component
  // therefore adds exactly one node, its root, which makes the expected totals easy to count.
  auto comp = [](std::vector<std::string> instances) {
    std::string text = "<component name=\"C\"><node kind=\"Node2D\" name=\"Root\">";
    for (const std::string& i : instances) text += "<node kind=\"Component\" name=\"I\" component=\"" + i + "\"/>";
    return text + "</node></component>";
  };
  struct Case {
    const char* what;
    std::map<std::string, std::vector<std::string>> files;  // name -> instances it holds
    size_t nodes;                                           // nodes in the scene after the build
    int cycleWarnings, depthErrors;
  };
  // In chain17 the files c0 to c16 each hold the next one, up to c17. The roots of c0 to c15 fill
  // the 16 levels, the instance of c16 is refused and stays a plain node, and c17 is never
  // reached: 17 nodes and one error. chain16 ends with c15, so it just fits.
  std::map<std::string, std::vector<std::string>> chain17, chain16;
  for (int i = 0; i < 17; ++i) chain17["c" + std::to_string(i)] = {"c" + std::to_string(i + 1)};
  chain17["c17"] = {};
  for (int i = 0; i < 15; ++i) chain16["c" + std::to_string(i)] = {"c" + std::to_string(i + 1)};
  chain16["c15"] = {};
  // The top instance becomes the component's root, so a lone component makes one node. An instance
  // refused as a cycle still counts as a plain node: c0 holding c1 holding c0 gives three nodes
  // and one warning. A cycle means an instance inside itself; two copies side by side aren't one.
  const Case cases[] = {
      {"one level", {{"c0", {}}}, 1, 0, 0},
      {"holds itself once", {{"c0", {"c0"}}}, 2, 1, 0},
      // Without the cycle check this is 2^16 nodes.
      {"holds itself twice", {{"c0", {"c0", "c0"}}}, 3, 2, 0},
      {"two-step cycle", {{"c0", {"c1"}}, {"c1", {"c0"}}}, 3, 1, 0},
      {"two copies of one component", {{"c0", {"c1", "c1"}}, {"c1", {}}}, 3, 0, 0},
      {"16 levels deep", chain16, 16, 0, 0},
      {"17 levels deep", chain17, 17, 0, 1},
  };
  for (const Case& c : cases) {
    // Every case has its own folder, as the cases reuse names such as c0 for different contents.
    test_support::Temp_Dir dir("builder_components");
    std::filesystem::create_directories(dir.path / "components");
    for (const auto& [name, inst] : c.files) {
      std::vector<std::string> paths;
      for (const auto& i : inst) paths.push_back("components/" + i + ".component.xml");
      ASSERT_TRUE(
          test_support::write_file((dir.path / "components" / (name + ".component.xml")).string(), comp(paths)));
    }
    LogCapture log;
    Built b(dir.path.string());
    SceneData data;
    SceneNodeData inst = Rec(SceneNodeKind::Component, "Top");
    inst.componentMut() = "components/c0.component.xml";
    data.nodes = {inst};
    b.build(data);
    // scene.nodes is counted because it includes the nodes inside components; b.nodes would have a
    // single entry here.
    EXPECT_EQ(b.scene.nodes.size(), c.nodes) << c.what;
    EXPECT_EQ(log.count("holds an instance of itself"), c.cycleWarnings) << c.what;
    EXPECT_EQ(log.count("components nested more than 16 deep"), c.depthErrors) << c.what;
    EXPECT_EQ(b.nodes[0]->component, "components/c0.component.xml") << c.what;
    // Each file was found and read, so the counts above come from the nesting rules and not from a
    // failed load.
    EXPECT_EQ(log.count("Couldn't"), 0) << c.what;
  }
}

// A tree nested as deep as a build may go builds, updates, is gathered for
// drawing and goes away (every walk over it takes that depth); a component
// that would take it one level further is a plain Node, with an error.
TEST(SceneBuilder, BuiltTreesNestAsDeepAsTheBoundAndNoDeeper) {
  // Part of the depth comes from one component file and the rest from the scene's own records, so
  // the bound must be checked over both together. It has to stay below kMaxBuiltDepth for the
  // chains below to have a length.
  constexpr int kRope = 2000;
  test_support::Temp_Dir dir("builder_deep");
  std::filesystem::create_directories(dir.path / "components");
  std::string rope = "<component name=\"Rope\">";
  for (int i = 0; i < kRope; ++i) rope += "<node kind=\"Node2D\" name=\"R" + std::to_string(i) + "\">";
  // The opening tags above were left unclosed on purpose, so each node lies inside the one before;
  // this closes them again.
  for (int i = 0; i < kRope; ++i) rope += "</node>";
  ASSERT_TRUE(test_support::write_file((dir.path / "components/rope.component.xml").string(), rope + "</component>"));
  struct Case {
    const char* what;
    // The rope's root takes the place of its instance, so the deepest node lies at chain + kRope
    // levels. With chain = kMaxBuiltDepth - kRope that is the bound exactly, and one more is over
    // it.
    int chain;  // scene nodes above the instance
    bool expanded;
  };
  const Case cases[] = {
      {"reaching the bound", kMaxBuiltDepth - kRope, true},
      {"one level past it", kMaxBuiltDepth - kRope + 1, false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Built b(dir.path.string());
    SceneData data;
    // Each record names the one before it as its parent; the first gets -1 and so is the top of
    // the chain.
    for (int i = 0; i < c.chain; ++i) data.nodes.push_back(Rec(SceneNodeKind::Node2D, "D" + std::to_string(i), i - 1));
    SceneNodeData inst = Rec(SceneNodeKind::Component, "Rope", c.chain - 1);
    inst.componentMut() = "components/rope.component.xml";
    data.nodes.push_back(inst);
    b.build(data);
    // An expanded rope adds its 2000 nodes, the instance's place included. A refused one adds just
    // the plain node for its record.
    EXPECT_EQ(b.scene.nodes.size(), size_t(c.chain) + (c.expanded ? kRope : 1)) << c.what;
    EXPECT_EQ(log.count("nodes would nest more than " + std::to_string(kMaxBuiltDepth) + " deep"), c.expanded ? 0 : 1)
        << c.what;
    // The update and the gathering below walk the tree to its full depth. They have no value to
    // check: the point is that they come back without running out of stack.
    Scene_Update(&b.scene, {}, 1.0 / 60);
    // One list per drawing layer, as the gathering fills eight.
    std::vector<DrawItem> layers[8];
    Scene_GatherDrawItems(&b.scene, layers);
  }
}

// Runaway expansion stops at the build's node limit: instances past it are
// plain nodes, each with an error, and the build goes on.
TEST(SceneBuilder, NodesOfOneBuildAreCapped) {
  test_support::Temp_Dir dir("builder_cap");
  std::filesystem::create_directories(dir.path / "components");
  std::string text = "<component name=\"Ten\"><node kind=\"Node2D\" name=\"Root\">";
  for (int i = 0; i < 9; ++i) text += "<node kind=\"Node2D\" name=\"N" + std::to_string(i) + "\"/>";
  ASSERT_TRUE(
      test_support::write_file((dir.path / "components/ten.component.xml").string(), text + "</node></component>"));
  // The limit is lowered so that seven small components reach it. It is shared by the builds that
  // follow, not tied to this one scene, and is therefore set back at the end.
  SceneBuild_SetNodeLimitForTest(50);
  {
    LogCapture log;
    Built b(dir.path.string());
    SceneData data;
    // Four instances count 4 * 11 = 44. The fifth would bring that to 45 with its record and 55
    // with its ten nodes, which is over 50, so it stays plain, and so do the two after it.
    for (int i = 0; i < 7; ++i) {
      SceneNodeData inst = Rec(SceneNodeKind::Component, "I" + std::to_string(i));
      inst.componentMut() = "components/ten.component.xml";
      data.nodes.push_back(inst);
    }
    b.build(data);
    ASSERT_EQ(b.nodes.size(), 7u) << "one entry per record, refused ones included";
    // Each instance counts its record and its component's ten nodes: four fit
    // under 50, the last three are plain nodes.
    EXPECT_EQ(b.scene.nodes.size(), 4u * 10 + 3);
    EXPECT_EQ(log.count("the scene would hold more than 50 nodes"), 3);
    // A refused instance gets none of the component's nodes, not just the part that would still
    // have fitted.
    EXPECT_EQ(b.nodes[6]->children.size(), 0u);
  }
  // Ends the lowered limit, so that later tests build without it.
  SceneBuild_SetNodeLimitForTest(0);
}

// An instance overrides the root's drawing settings only where it sets them,
// and adds its groups once.
TEST(SceneBuilder, InstanceOverridesOnlyWhatItSets) {
  test_support::Temp_Dir dir("builder_instance");
  std::filesystem::create_directories(dir.path / "components");
  ASSERT_TRUE(test_support::write_file(
      (dir.path / "components/r.component.xml").string(),
      "<component><node kind=\"Area\" name=\"R\" zIndex=\"3\" ySort=\"true\" blendMode=\"Add\" "
      "groups=\"enemy\" collisionLayer=\"4\" friction=\"0.1\" processMode=\"WhenPaused\"/></component>"));
  Built b(dir.path.string());
  SceneData data;
  // This record sets only its component and groups, so the rest must come from the component's
  // root.
  SceneNodeData keep = Rec(SceneNodeKind::Component, "Keep");
  keep.componentMut() = "components/r.component.xml";
  // "enemy" is also on the root, so the node must end up with two groups and not three.
  keep.groupsMut() = {"enemy", "extra"};
  // The second instance starts as a copy and differs only in its name and three drawing and
  // process settings, so any other difference in the result is an error.
  SceneNodeData over = keep;
  over.name = "Over";
  over.zIndex = 5;
  over.blendMode = BlendMode::Multiply;
  over.processMode = ProcessMode::Always;
  data.nodes = {keep, over};
  b.build(data);
  EXPECT_EQ(b.nodes[0]->processMode, ProcessMode::WhenPaused) << "an instance that sets none keeps the root's";
  EXPECT_EQ(b.nodes[1]->processMode, ProcessMode::Always);
  EXPECT_EQ(b.nodes[0]->zIndex, 3);
  EXPECT_TRUE(b.nodes[0]->ySort);
  EXPECT_EQ(b.nodes[0]->blendMode, BlendMode::Add);
  EXPECT_EQ(b.nodes[0]->groups.size(), 2u);
  EXPECT_EQ(b.nodes[1]->zIndex, 5);
  EXPECT_EQ(b.nodes[1]->blendMode, BlendMode::Multiply);
  // The root's body settings are the component's: an instance has none.
  EXPECT_EQ(Node_As<PhysicsBody>(b.nodes[0])->collisionLayer, 0b1000u);
  EXPECT_FLOAT_EQ(Node_As<PhysicsBody>(b.nodes[0])->friction, 0.1f);
  // Both instances use the same file, and the game's cache holds it once.
  EXPECT_EQ(b.game.components.size(), 1u);  // parsed once
}

// The material's values reach Box2D: read back from the fixtures and the
// body that the physics world made for the built nodes.
TEST(SceneBuilder, PhysicsMaterialReachesBox2D) {
  Built b(test::FixturePath("project"));
  SceneData data;
  SceneNodeData body = Rec(SceneNodeKind::DynamicBody, "Crate");
  body.materialMut() = "materials/bouncy.material.xml";
  // Parent 0 is the crate above; the second shape names index 2, the plain body. The material's
  // body and the one with values in its record are thus tested side by side.
  SceneNodeData shape = Rec(SceneNodeKind::CollisionShape, "Box", 0);
  shape.shapeSizeMut() = {64, 64};
  SceneNodeData plain = Rec(SceneNodeKind::DynamicBody, "Plain");
  plain.frictionMut() = 0.4f;
  plain.restitutionMut() = 0.3f;
  plain.densityMut() = 3;
  SceneNodeData shape2 = Rec(SceneNodeKind::CollisionShape, "Box2", 2);
  shape2.shapeSizeMut() = {64, 64};
  data.nodes = {body, shape, plain, shape2};
  b.build(data);
  // The Box2D bodies and fixtures are made by this call, so the ids read below mean nothing before
  // it.
  Physics_Sync(&b.scene);
  struct Case {
    const char* what;
    // Indices into data.nodes, and so into b.nodes as well.
    size_t body, shape;
    float friction, restitution, density;
  };
  const Case cases[] = {{"material", 0, 1, 0.2f, 0.9f, 2.5f}, {"record", 2, 3, 0.4f, 0.3f, 3.0f}};
  for (const Case& c : cases) {
    auto* shapeNode = Node_As<CollisionShape>(b.nodes[c.shape]);
    // One rectangle gives one fixture; the ASSERT guards the index on the next line.
    ASSERT_EQ(shapeNode->shapeIds.size(), 1u) << c.what;
    auto* fixture = static_cast<b2Fixture*>(PhysShape_Box2DFixture(shapeNode->shapeIds[0]));
    ASSERT_NE(fixture, nullptr) << c.what;
    EXPECT_FLOAT_EQ(fixture->GetFriction(), c.friction) << c.what;
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), c.restitution) << c.what;
    EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density) << c.what;
    auto* body2d = static_cast<b2Body*>(PhysBody_Box2DBody(Node_As<PhysicsBody>(b.nodes[c.body])->bodyId));
    ASSERT_NE(body2d, nullptr) << c.what;
    EXPECT_EQ(body2d->GetType(), b2_dynamicBody) << c.what;
    // A 64 px square: mass is the density times its area in square metres.
    const float side = 64 / Physics_PixelsPerMeter(b.scene.physics);
    // Shows that the density reached the mass and that pixels were turned into metres. At 100
    // pixels per metre the side is 0.64 and the area 0.4096, so a density of 2.5 gives about 1.024
    // and 3 gives about 1.2288.
    EXPECT_NEAR(body2d->GetMass(), c.density * side * side, 1e-4) << c.what;
  }
}

TEST(SceneBuilder, TouchButtonDefaultsOnlyForAllZeroSettings) {
  Built b("");
  SceneData data;
  SceneNodeData zero = Rec(SceneNodeKind::TouchButton, "Zero");
  // A fresh settings object is not all zero, so the fields that have defaults are cleared one by
  // one below.
  zero.touchMut() = TouchControlSettings{};
  zero.touchMut().radius = 0;
  zero.touchMut().deadzone = 0;
  zero.touchMut().mouse = false;
  zero.touchMut().color = {0, 0, 0, 0};
  zero.touchMut().opacity = 0;
  // Five names are one more than a joystick takes and four more than a button takes, so both ways
  // of cutting the list are seen.
  zero.touchActionsMut() = "a, b, c, d, e";
  SceneNodeData one = zero;
  one.name = "One";
  // One value other than zero is enough to make the settings count as chosen, so the zeros beside
  // it must stay zeros.
  one.touchMut().opacity = 0.25f;
  SceneNodeData stick = zero;
  stick.kind = SceneNodeKind::VirtualJoystick;
  data.nodes = {zero, one, stick};
  b.build(data);
  auto* z = Node_As<TouchButton>(b.nodes[0]);
  // A button whose settings are all zero would be invisible and have no size, so it gets the
  // defaults instead.
  EXPECT_EQ(z->control.settings, TouchButton_DefaultSettings());
  EXPECT_EQ(z->control.actions[0], "a");
  // A button has one action, so the names after the first are dropped.
  EXPECT_EQ(z->control.actions[1], "");
  EXPECT_EQ(Node_As<TouchButton>(b.nodes[1])->control.settings, one.touch());
  auto* s = Node_As<TouchControl>(b.nodes[2]);
  // The joystick keeps its zeros: the replacement by defaults is for buttons only.
  EXPECT_EQ(s->settings, zero.touch());
  // A joystick has four directions and takes four names; the "e" is left out.
  EXPECT_EQ(s->actions[3], "d");
  EXPECT_EQ(b.game.input.touchControls.size(), 3u);
  // Destroying the scene must take its controls out of the game's input list, which would
  // otherwise hold pointers to freed nodes.
  Scene_Destroy(&b.scene);
  EXPECT_TRUE(b.game.input.touchControls.empty());
  // The destructor of Built destroys the scene once more, so it needs a freshly set up one by
  // then.
  Scene_Init(&b.scene);
}

// Build and destroy the fixture scene again and again in one game, for the
// game and for a preview: under the sanitizer build nothing may leak or be
// touched after it is freed, and the caches keep serving later builds.
TEST(SceneBuilder, BuildDestroyCycles) {
  LogCapture log;
  SceneData data = LoadFixtureScene();
  // The game is made outside the loop and outlives the four scenes, which is what lets its caches
  // serve one build after another.
  Game game;
  game.projectDir = test::FixturePath("project");
  for (int i = 0; i < 4; ++i) {
    Scene scene;
    Scene_Init(&scene);
    scene.game = &game;
    // Rounds 0 and 2 build a preview, rounds 1 and 3 build for the game, so each way follows the
    // other over the same caches.
    std::vector<Node*> nodes = Scene_Build(&scene, data, game.projectDir, i % 2 == 1);
    ASSERT_EQ(nodes.size(), data.nodes.size());
    Scene_ProcessQueues(&scene);
    // One frame is run so that the nodes have been used, not merely made, before they are
    // destroyed.
    Scene_Update(&scene, {}, 1.0 / 60);
    Scene_Destroy(&scene);
    // No control or player of the destroyed scene may stay in the game's lists, as the next round
    // would then meet freed nodes.
    EXPECT_TRUE(game.input.touchControls.empty());
    EXPECT_TRUE(game.audioPlayers.empty());
  }
  EXPECT_EQ(log.count("Couldn't"), 0);  // the fixture's component, animations and material all load
  // The caches are released only after the last scene is gone, in the same order as in the
  // destructor of Built.
  Game_ReleaseBuildCaches(&game);
  Game_ReleaseShaders(&game);
}
