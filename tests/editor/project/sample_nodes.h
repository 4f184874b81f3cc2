// Sample editor nodes shared by the writer tests.
#pragma once

#include "editor/project/node_def.h"

namespace sample {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

// Every field a node of the kind writes, off its default. Texts carry
// characters that need escaping.
inline NodeDef offDefaults(K kind) {
  NodeDef n = NodeDef_Make("Node <1> & \"two\"", kind, -1);
  n.customKind = "My'Type";
  n.position = {3.5f, -2.25f};
  n.rotation = 12.5f;
  n.scale = {2, 0.5f};
  n.layer = 3;
  n.visible = false;
  n.processMode = ambervane::ProcessMode::Always;
  n.blendMode = ambervane::BlendMode::Add;
  n.zIndex = -4;
  n.ySort = true;
  n.groups = "enemies,flying";
  n.shader = "builtin:crt";
  n.script = "main";
  n.props = {{"speed", "5"}, {"text", "line1\nline2\ttab"}};
  n.moreScripts = {{"extra", {{"a", "1"}}}, {"bare", {}}};
  n.customProps = {{"hp", "10"}};
  n.listeners = {{"onEnter", "Door", "open", ""}, {"onExit", "", "log", "Game"}};
  n.shaderParams = {{"amount", "0.5"}};
  n.items = {{"Start", "scene:Level"}, {"Quit", "quit"}};
  auto& p = n;
  switch (kind) {
    case K::Sprite:
      p.texture = "a.png";
      p.region = "r";
      p.asepriteLayers = "l1,l2";
      p.pivotSlice = "pv";
      p.nineSlice = "ns";
      p.nineSize = {10, 20};
      p.tilemap.layers = p.asepriteLayers;  // one `layers` attribute fills both
      break;
    case K::AnimatedSprite: {
      p.texture = "b.png";
      p.columns = 4;
      p.rows = 3;
      p.margin = 1;
      p.spacing = 2;
      p.autoplay = "walk";
      p.asepriteLayers = "x";
      p.pivotSlice = "pv";
      p.tilemap.layers = p.asepriteLayers;
      AnimationDef a;
      a.name = "walk";
      a.start = 1;
      a.end = 3;
      a.fps = 12;
      a.loop = true;
      a.playMode = ambervane::AnimationPlayMode::PingPong;
      a.durations = {0.1f, 0.25f};
      a.repeat = 2;
      a.events = {"step", "", "land"};
      p.animations = {a, AnimationDef_Default()};
      break;
    }
    case K::Camera: p.zoom = 2; break;
    case K::Label:
      p.text = "Hi & bye";
      p.fontSize = 30;
      p.color = {1, 2, 3, 4};
      p.centered = false;
      break;
    case K::StaticBody:
    case K::DynamicBody:
    case K::CharacterMover:
    case K::Area:
      p.collisionLayer = 0b1010;
      p.collisionMask = 5;
      if (kind == K::Area) break;
      p.friction = 0.1f;
      p.restitution = 0.9f;
      p.material = "m.material.xml";
      if (kind == K::CharacterMover) p.floorMaxAngle = 30;
      if (kind == K::DynamicBody) {
        p.density = 2;
        p.gravityScale = 0.5f;
        p.linearDamping = 0.1f;
        p.angularDamping = 0.2f;
        p.fixedRotation = true;
        p.bullet = true;
      }
      break;
    case K::CollisionShape:
      p.shape = ambervane::CollisionShapeKind::Polygon;
      p.points = {{0, 0}, {10, 0}, {5, 7.5f}};
      p.disabled = true;
      p.oneWay = true;
      p.slice = "hit";
      break;
    case K::RayCast:
      p.target = {5, 6};
      p.collisionMask = 3;
      p.enabled = false;
      p.excludeParent = false;
      break;
    case K::Joint:
      p.jointKind = ambervane::JointKind::Distance;
      p.bodyA = "A";
      p.bodyB = "B";
      p.jointOffset = {1, 2};
      p.enableLimit = true;
      p.lower = -1;
      p.upper = 1;
      p.enableMotor = true;
      p.motorSpeed = 3;
      p.maxMotor = 4;
      p.enableSpring = true;
      p.hertz = 5;
      p.dampingRatio = 0.25f;
      p.collideConnected = true;
      break;
    case K::ParticleEmitter:
      p.texture = "spark.png";
      p.particles.amount = 7;
      p.particles.gpu = true;
      p.particles.size = {1, 2};
      p.particles.shape = ambervane::ParticleShape::Pixel;
      p.particles.particleColor = {9, 8, 7, 6};
      p.particles.colorRamp.count = 2;
      p.particles.colorRamp.stops[2] = {};
      break;
    case K::Component: p.component = "components/x.component.xml"; break;
    case K::AudioPlayer:
    case K::AudioPlayer2D:
    case K::MusicPlayer:
      p.sound = "s.ogg";
      p.bus = "Music";
      p.audio.volume = 0.5f;
      p.audio.pitch = 2;
      p.audio.pan = -0.5f;
      p.audio.loop = true;
      p.audio.autostart = true;
      if (kind == K::AudioPlayer2D) {
        p.audio.maxDistance = 300;
        p.audio.attenuation = 2;
      }
      if (kind == K::MusicPlayer) {
        p.audio.fadeIn = 1;
        p.audio.fadeOut = 2;
        p.musicLayers = {{"drums", "d.ogg", 0.5f}, {"bass", "", 1}};
      }
      break;
    case K::LDtkLevel:
      p.ldtk.file = "w.ldtk";
      p.ldtk.level = "L1";
      p.ldtk.allLevels = true;
      p.ldtk.collisionLayer = "Col";
      p.ldtk.collisionValues = {1, 2};
      p.ldtk.oneWayValues = {3};
      p.ldtk.areaValues = {4, -5};
      p.collisionLayer = 2;
      p.collisionMask = 6;
      p.friction = 0.2f;
      p.restitution = 0.3f;
      p.ldtk.spawnEntities = false;
      p.ldtk.background = false;
      p.ldtk.smoothTiles = true;
      p.ldtk.entityComponents = {{"Enemy", "c.component.xml", ambervane::LDtkEntityMake::Code, "ai", true},
                                 {"Coin", "", ambervane::LDtkEntityMake::Auto, "", false}};
      break;
    case K::TileMap:
      p.tilemap.file = "t.aseprite";
      p.tilemap.frame = 2;
      p.tilemap.layers = "ground";
      p.tilemap.animate = true;
      p.tilemap.tag = "idle";
      p.collisionLayer = 4;
      p.collisionMask = 1;
      p.friction = 1;
      p.restitution = 0.5f;
      p.tilemap.painted = {{"ground", 1, -2, 3, 2, 2, {1, 0x80000002u, 0, 65536}}, {"empty", 0, 0, 0, 0, 0, {}}};
      break;
    case K::Animator: {
      p.animator.autoplay = "intro";
      p.animator.speed = 1.5f;
      p.autoplay = p.animator.autoplay;  // `autoplay` also fills the node's own field
      p.nav.speed = p.animator.speed;    // `speed` also fills the navigation speed
      ambervane::AnimatorClipData c;
      c.name = "intro";
      c.length = 2;
      c.loop = true;
      ambervane::AnimatorTrackData t;
      t.node = "Door";
      t.property = "position";
      t.step = true;
      t.keys = {{0, "0,0", ambervane::EaseType::Linear}, {1, "10,0", ambervane::EaseType::OutBounce}};
      c.tracks = {t, {"", "event", false, {}}};
      p.animator.clips = {c, {"empty", 1, false, {}}};
      break;
    }
    case K::Light2D:
      p.light.kind = ambervane::LightKind::Spot;
      p.light.color = {1, 2, 3, 255};
      p.light.energy = 2;
      p.light.radius = 50;
      p.light.angle = 30;
      p.light.shadows = false;
      break;
    case K::LightOccluder:
      p.shape = ambervane::CollisionShapeKind::Capsule;
      p.radius = 4;
      p.shapeSize = {32, 40};
      break;
    case K::NavRegion:
      p.shapeSize = {100, 200};
      p.nav.cellSize = 8;
      p.nav.agentRadius = 4;
      p.nav.diagonal = false;
      break;
    case K::NavAgent:
      p.nav.speed = 50;
      p.nav.arriveDistance = 2;
      p.nav.avoidRadius = 6;
      p.nav.autoMove = false;
      p.animator.speed = p.nav.speed;  // `speed` also fills the animator speed
      break;
    case K::StateMachine:
      p.stateMachine.start = "run";
      p.stateMachine.target = "Sprite";
      p.stateMachine.params = {{"speed", ambervane::StateMachineParamKind::Float, "1.5"},
                               {"jump", ambervane::StateMachineParamKind::Trigger, ""}};
      p.stateMachine.states.push_back({"run", "run", {100, 60}});
      p.stateMachine.transitions = {{"idle", "run", "speed > 0", 0.5f, true}, {"*", "idle", "", 0, false}};
      break;
    case K::ParallaxLayer:
      p.texture = "sky.png";
      p.cameraTools.factor = {0.25f, 0.75f};
      p.cameraTools.repeatX = true;
      p.cameraTools.repeatY = true;
      break;
    case K::CameraZone:
      p.shapeSize = {800, 600};
      p.cameraTools.transition = 1;
      break;
    case K::CameraView:
      p.shapeSize = {320, 180};
      p.viewCamera = "Cam";
      p.cameraTools.zoom = 0.5f;
      p.cameraTools.border = 4;
      break;
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText: {
      auto& u = p.ui;
      if (kind != K::Panel && kind != K::ScrollBox) p.text = "Press";
      if (kind != K::TextField && kind != K::RichText) p.texture = "panel.png";
      u.size = {200, 50};
      u.anchor = ambervane::UIAnchor::Center;
      u.margin = 3;
      u.layout = ambervane::UILayout::Grid;
      u.align = ambervane::UIAlign::End;
      u.justify = ambervane::UIAlign::Stretch;
      u.columns = 3;
      u.padding = 4;
      u.spacing = 5;
      u.expand = true;
      u.disabled = true;
      u.value = 0.5f;
      u.minValue = -1;
      u.maxValue = 10;
      u.direction = ambervane::ProgressDirection::Up;
      u.showValue = true;
      u.showLoading = true;
      u.maxLength = 20;
      u.patchMargins = {1, 2, 3, 4};
      u.textSize = 18;
      u.textAlign = ambervane::UITextAlign::Center;
      u.theme = "t.theme.xml";
      u.placeholder = "Name";
      u.action = "scene:Main";
      // Attributes the format shares between UI settings and node fields.
      p.shapeSize = u.size;
      p.margin = u.margin;
      p.spacing = u.spacing;
      p.columns = u.columns;
      p.disabled = u.disabled;
      p.dialogueBox.fontSize = u.textSize;
      break;
    }
    case K::VirtualJoystick:
    case K::TouchButton: {
      auto& t = p.touch;
      if (kind == K::TouchButton) p.text = "A";
      p.touchActions = "left,right,up,down";
      t.radius = 50;
      t.deadzone = 0.3f;
      t.zone = {100, 200};
      t.floating = true;
      t.visibility = ambervane::TouchVisibility::Always;
      t.mouse = false;
      t.color = {255, 0, 0, 255};
      t.opacity = 0.75f;
      break;
    }
    case K::Line2D:
    case K::Trail2D: {
      auto& l = p.line;
      if (kind == K::Line2D) p.points = {{0, 0}, {1.5f, 2}};
      p.texture = "rope.png";
      l.width = 2;
      l.endWidth = 1;
      l.color = {1, 1, 1, 255};
      l.endColor = {2, 2, 2, 0};
      l.joint = ambervane::LineJoint::Round;
      l.roundCaps = true;
      l.closed = true;
      l.textureMode = ambervane::LineTextureMode::Tile;
      l.lifetime = 1;
      l.minDistance = 2;
      l.emitting = false;
      break;
    }
    case K::Bone2D: p.boneLength = 64; break;
    case K::SkinnedMesh:
      p.texture = "body.png";
      p.region = "torso";
      p.mesh.vertices = {{0, 0}, {10, 0}, {0, 10}};
      p.mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
      p.mesh.triangles = {0, 1, 2};
      p.mesh.bones = {"Hip", "Spine"};
      p.mesh.weights.resize(3);
      p.mesh.weights[0].bones = {0, 1, -1, -1};
      p.mesh.weights[0].weights = {0.25f, 0.75f, 0, 0};
      p.mesh.weights[1].bones = {1, -1, -1, -1};
      p.mesh.weights[1].weights = {1, 0, 0, 0};
      p.mesh.weights[2].bones = {0, -1, -1, -1};
      p.mesh.weights[2].weights = {0.5f, 0, 0, 0};
      break;
    case K::IKChain:
      p.ikTip = "Hand";
      p.ikTarget = "Target";
      p.ik.length = 3;
      p.ik.bendPositive = false;
      p.ik.enabled = false;
      break;
    case K::DialogueBox: {
      auto& b = p.dialogueBox;
      p.dialogue = "d.dialogue.xml";
      p.dialogueStart = "Start";
      b.size = {400, 100};
      b.typeSpeed = 20;
      b.fontSize = 16;
      b.font = "f.ttf";
      b.padding = 8;
      b.background = {1, 2, 3, 4};
      b.textColor = {5, 6, 7, 255};
      b.nameColor = {8, 9, 10, 255};
      b.pickColor = {11, 12, 13, 255};
      b.autostart = false;
      b.hideWhenDone = false;
      break;
    }
    case K::ScreenEffect: p.effectScreenLayers = false; break;
    default: break;
  }
  return n;
}

}  // namespace sample
