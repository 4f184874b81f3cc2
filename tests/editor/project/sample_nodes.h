// Sample editor nodes shared by the writer tests.
#pragma once

#include "editor/project/node_def.h"

namespace sample {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

// Every field a node of the kind writes, off its default. Texts carry
// characters that need escaping.
inline NodeDef offDefaults(K kind) {
  // The node is made with parent -1, as a root. The round trip tests set n.parent to 0 before
  // adding it below their own root, so a caller that wants it elsewhere in a tree must do the
  // same.
  NodeDef n = NodeDef_Make("Node <1> & \"two\"", kind, -1);
  // From here to the switch the fields are set whatever the kind. The round trip tests compare the
  // whole node after reading it back, so the writer and the reader have to carry these for a
  // Camera as much as for a Sprite.
  n.customKindMut() = "My'Type";
  n.position = {3.5f, -2.25f};
  n.rotation = 12.5f;
  n.scale = {2, 0.5f};
  n.layer = 3;
  n.visible = false;
  n.processMode = ambervane::ProcessMode::Always;
  n.blendMode = ambervane::BlendMode::Add;
  n.zIndex = -4;
  n.ySort = true;
  n.groupsMut() = "enemies,flying";
  n.shaderMut() = "builtin:crt";
  n.scriptMut() = "main";
  // The second value holds a line feed and a tab, which the writer must turn into character
  // references to bring them back unchanged.
  n.propsMut() = {{"speed", "5"}, {"text", "line1\nline2\ttab"}};
  // One extra script has a property and the other has none, so an entry with an empty property
  // list has to survive too.
  n.moreScriptsMut() = {{"extra", {{"a", "1"}}}, {"bare", {}}};
  n.customPropsMut() = {{"hp", "10"}};
  // The two listeners leave different places empty, the fourth text in one and the second in the
  // other. A reader that dropped or shifted empty texts would give a different node.
  n.listenersMut() = {{"onEnter", "Door", "open", ""}, {"onExit", "", "log", "Game"}};
  n.shaderParamsMut() = {{"amount", "0.5"}};
  n.itemsMut() = {{"Start", "scene:Level"}, {"Quit", "quit"}};
  auto& p = n;
  // A case should set only what its kind writes. A value the writer leaves out comes back at its
  // default, and the comparison with the sample then fails.
  switch (kind) {
    case K::Sprite:
      p.texture = "a.png";
      p.regionMut() = "r";
      p.asepriteLayersMut() = "l1,l2";
      p.pivotSliceMut() = "pv";
      p.nineSliceMut() = "ns";
      p.nineSizeMut() = {10, 20};
      // The copy makes the sample look as it will after reading: both fields hold "l1,l2". With
      // only the first set, the node read back would differ from the one written.
      p.tilemapMut().layers = p.asepriteLayers();  // one `layers` attribute fills both
      break;
    case K::AnimatedSprite: {
      p.texture = "b.png";
      p.columnsMut() = 4;
      p.rowsMut() = 3;
      p.marginMut() = 1;
      p.spacingMut() = 2;
      p.autoplayMut() = "walk";
      p.asepriteLayersMut() = "x";
      p.pivotSliceMut() = "pv";
      p.tilemapMut().layers = p.asepriteLayers();
      AnimationDef a;
      a.name = "walk";
      a.start = 1;
      a.end = 3;
      a.fps = 12;
      a.loop = true;
      a.playMode = ambervane::AnimationPlayMode::PingPong;
      a.durations = {0.1f, 0.25f};
      a.repeat = 2;
      // The empty event in the middle must keep its place, so that "land" is still third after
      // reading. There are only two durations to the three events, so the lists may not be assumed
      // equally long.
      a.events = {"step", "", "land"};
      // An animation at its defaults follows one that is off them, so values of the first must not
      // leak into the second.
      p.animationsMut() = {a, AnimationDef_Default()};
      break;
    }
    case K::Camera: p.zoomMut() = 2; break;
    case K::Label:
      p.textMut() = "Hi & bye";
      p.fontSizeMut() = 30;
      p.color = {1, 2, 3, 4};
      p.centeredMut() = false;
      break;
    case K::StaticBody:
    case K::DynamicBody:
    case K::CharacterMover:
    case K::Area:
      // Layer and mask are bit sets with no bit in common: 0b1010 is 10, bits 1 and 3, while 5 is
      // bits 0 and 2. Swapping the two would show.
      p.collisionLayerMut() = 0b1010;
      p.collisionMaskMut() = 5;
      // An Area stops here with just its layer and mask; the surface values below are set for the
      // three other kinds.
      if (kind == K::Area) break;
      p.frictionMut() = 0.1f;
      p.restitutionMut() = 0.9f;
      p.materialMut() = "m.material.xml";
      if (kind == K::CharacterMover) p.floorMaxAngleMut() = 30;
      // A StaticBody takes neither this branch nor the one above and ends with friction,
      // restitution and material.
      if (kind == K::DynamicBody) {
        p.densityMut() = 2;
        p.gravityScaleMut() = 0.5f;
        p.linearDampingMut() = 0.1f;
        p.angularDampingMut() = 0.2f;
        p.fixedRotationMut() = true;
        p.bulletMut() = true;
      }
      break;
    case K::CollisionShape:
      p.shapeMut() = ambervane::CollisionShapeKind::Polygon;
      p.pointsMut() = {{0, 0}, {10, 0}, {5, 7.5f}};
      p.disabledMut() = true;
      p.oneWayMut() = true;
      p.sliceMut() = "hit";
      break;
    case K::RayCast:
      p.targetMut() = {5, 6};
      p.collisionMaskMut() = 3;
      p.enabledMut() = false;
      p.excludeParentMut() = false;
      break;
    case K::Joint:
      p.jointKindMut() = ambervane::JointKind::Distance;
      p.bodyAMut() = "A";
      p.bodyBMut() = "B";
      p.jointOffsetMut() = {1, 2};
      p.enableLimitMut() = true;
      p.lowerMut() = -1;
      p.upperMut() = 1;
      p.enableMotorMut() = true;
      p.motorSpeedMut() = 3;
      p.maxMotorMut() = 4;
      p.enableSpringMut() = true;
      p.hertzMut() = 5;
      p.dampingRatioMut() = 0.25f;
      p.collideConnectedMut() = true;
      break;
    case K::ParticleEmitter:
      p.texture = "spark.png";
      p.particlesMut().amount = 7;
      p.particlesMut().gpu = true;
      p.particlesMut().size = {1, 2};
      p.particlesMut().shape = ambervane::ParticleShape::Pixel;
      p.particlesMut().particleColor = {9, 8, 7, 6};
      // With a count of 2 the stops in use are 0 and 1. Index 2 is the first one past them and is
      // reset below, so that no leftover there sets the sample apart from a node read from two
      // stops.
      p.particlesMut().colorRamp.count = 2;
      p.particlesMut().colorRamp.stops[2] = {};
      break;
    case K::Component: p.componentMut() = "components/x.component.xml"; break;
    case K::AudioPlayer:
    case K::AudioPlayer2D:
    case K::MusicPlayer:
      p.soundMut() = "s.ogg";
      p.busMut() = "Music";
      p.audioMut().volume = 0.5f;
      p.audioMut().pitch = 2;
      p.audioMut().pan = -0.5f;
      p.audioMut().loop = true;
      p.audioMut().autostart = true;
      // The three audio kinds share the settings above; distance and attenuation are added for
      // AudioPlayer2D only, fades and layers for MusicPlayer only.
      if (kind == K::AudioPlayer2D) {
        p.audioMut().maxDistance = 300;
        p.audioMut().attenuation = 2;
      }
      if (kind == K::MusicPlayer) {
        p.audioMut().fadeIn = 1;
        p.audioMut().fadeOut = 2;
        p.musicLayersMut() = {{"drums", "d.ogg", 0.5f}, {"bass", "", 1}};
      }
      break;
    case K::LDtkLevel:
      p.ldtkMut().file = "w.ldtk";
      p.ldtkMut().level = "L1";
      p.ldtkMut().allLevels = true;
      p.ldtkMut().collisionLayer = "Col";
      p.ldtkMut().collisionValues = {1, 2};
      p.ldtkMut().oneWayValues = {3};
      // The -5 checks that the sign of a listed value is kept.
      p.ldtkMut().areaValues = {4, -5};
      p.collisionLayerMut() = 2;
      p.collisionMaskMut() = 6;
      p.frictionMut() = 0.2f;
      p.restitutionMut() = 0.3f;
      p.ldtkMut().spawnEntities = false;
      p.ldtkMut().background = false;
      p.ldtkMut().smoothTiles = true;
      p.ldtkMut().entityComponents = {{"Enemy", "c.component.xml", ambervane::LDtkEntityMake::Code, "ai", true},
                                      {"Coin", "", ambervane::LDtkEntityMake::Auto, "", false}};
      break;
    case K::TileMap:
      p.tilemapMut().file = "t.aseprite";
      p.tilemapMut().frame = 2;
      p.tilemapMut().layers = "ground";
      p.tilemapMut().animate = true;
      p.tilemapMut().tag = "idle";
      p.collisionLayerMut() = 4;
      p.collisionMaskMut() = 1;
      p.frictionMut() = 1;
      p.restitutionMut() = 0.5f;
      // 0x80000002 is 2147483650, more than a signed 32-bit integer holds (2147483647), so these
      // values have to be written and parsed as unsigned. The second entry has an empty list and
      // must still come back as an entry.
      p.tilemapMut().painted = {{"ground", 1, -2, 3, 2, 2, {1, 0x80000002u, 0, 65536}}, {"empty", 0, 0, 0, 0, 0, {}}};
      break;
    case K::Animator: {
      p.animatorMut().autoplay = "intro";
      p.animatorMut().speed = 1.5f;
      // This copy and the next read the animator's values, so they must come after those are set:
      // the node gets "intro" and the navigation speed 1.5.
      p.autoplayMut() = p.animator().autoplay;  // `autoplay` also fills the node's own field
      p.navMut().speed = p.animator().speed;    // `speed` also fills the navigation speed
      ambervane::AnimatorClipData c;
      c.name = "intro";
      c.length = 2;
      c.loop = true;
      ambervane::AnimatorTrackData t;
      t.node = "Door";
      t.property = "position";
      t.step = true;
      t.keys = {{0, "0,0", ambervane::EaseType::Linear}, {1, "10,0", ambervane::EaseType::OutBounce}};
      // The second track has no keys, and the second clip below has no tracks, so empty lists are
      // tried at both levels.
      c.tracks = {t, {"", "event", false, {}}};
      p.animatorMut().clips = {c, {"empty", 1, false, {}}};
      break;
    }
    case K::Light2D:
      p.lightMut().kind = ambervane::LightKind::Spot;
      p.lightMut().color = {1, 2, 3, 255};
      p.lightMut().energy = 2;
      p.lightMut().radius = 50;
      p.lightMut().angle = 30;
      p.lightMut().shadows = false;
      break;
    case K::LightOccluder:
      p.shapeMut() = ambervane::CollisionShapeKind::Capsule;
      p.radiusMut() = 4;
      p.shapeSizeMut() = {32, 40};
      break;
    case K::NavRegion:
      p.shapeSizeMut() = {100, 200};
      p.navMut().cellSize = 8;
      p.navMut().agentRadius = 4;
      p.navMut().diagonal = false;
      break;
    case K::NavAgent:
      p.navMut().speed = 50;
      p.navMut().arriveDistance = 2;
      p.navMut().avoidRadius = 6;
      p.navMut().autoMove = false;
      // The mirror of the Animator case: there the animator's speed is copied to navigation, here
      // navigation's 50 is copied to the animator.
      p.animatorMut().speed = p.nav().speed;  // `speed` also fills the animator speed
      break;
    case K::StateMachine:
      p.stateMachineMut().start = "run";
      p.stateMachineMut().target = "Sprite";
      p.stateMachineMut().params = {{"speed", ambervane::StateMachineParamKind::Float, "1.5"},
                                    {"jump", ambervane::StateMachineParamKind::Trigger, ""}};
      // This appends, so states that NodeDef_Make gave the node stay in front, while params and
      // transitions replace their whole lists. The "idle" that the transitions name is not added
      // here.
      p.stateMachineMut().states.push_back({"run", "run", {100, 60}});
      p.stateMachineMut().transitions = {{"idle", "run", "speed > 0", 0.5f, true}, {"*", "idle", "", 0, false}};
      break;
    case K::ParallaxLayer:
      p.texture = "sky.png";
      p.cameraToolsMut().factor = {0.25f, 0.75f};
      p.cameraToolsMut().repeatX = true;
      p.cameraToolsMut().repeatY = true;
      break;
    case K::CameraZone:
      p.shapeSizeMut() = {800, 600};
      p.cameraToolsMut().transition = 1;
      break;
    case K::CameraView:
      p.shapeSizeMut() = {320, 180};
      p.viewCameraMut() = "Cam";
      // This zoom belongs to the camera tools and is separate from the node's own zoom, which the
      // Camera case sets.
      p.cameraToolsMut().zoom = 0.5f;
      p.cameraToolsMut().border = 4;
      break;
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText: {
      // The reference is used across later calls on p such as textMut and shapeSizeMut, so those
      // calls must not move the UI settings.
      auto& u = p.uiMut();
      if (kind != K::Panel && kind != K::ScrollBox) p.textMut() = "Press";
      // Together with the line above, Button and ProgressBar get both text and texture, Panel and
      // ScrollBox only the texture, TextField and RichText only the text.
      if (kind != K::TextField && kind != K::RichText) p.texture = "panel.png";
      // The settings from here on go to all six kinds alike, so even a Panel has to keep a
      // placeholder and a maxLength.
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
      // Four different margins, so that two swapped sides would be noticed.
      u.patchMargins = {1, 2, 3, 4};
      u.textSize = 18;
      u.textAlign = ambervane::UITextAlign::Center;
      u.theme = "t.theme.xml";
      u.placeholder = "Name";
      u.action = "scene:Main";
      // Attributes the format shares between UI settings and node fields.
      p.shapeSizeMut() = u.size;
      // The copies read u and so must stay below its assignments: margin arrives as 3, spacing as
      // 5 and columns as 3. Changing a value above needs no change here.
      p.marginMut() = u.margin;
      p.spacingMut() = u.spacing;
      p.columnsMut() = u.columns;
      p.disabledMut() = u.disabled;
      // The names differ here: the UI's textSize, 18, also lands in the dialogue box's fontSize.
      p.dialogueBoxMut().fontSize = u.textSize;
      break;
    }
    case K::VirtualJoystick:
    case K::TouchButton: {
      auto& t = p.touchMut();
      if (kind == K::TouchButton) p.textMut() = "A";
      p.touchActionsMut() = "left,right,up,down";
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
      auto& l = p.lineMut();
      // A Trail2D gets no points, but the remaining line settings, lifetime and emitting among
      // them, are set for both kinds.
      if (kind == K::Line2D) p.pointsMut() = {{0, 0}, {1.5f, 2}};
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
    case K::Bone2D: p.boneLengthMut() = 64; break;
    case K::SkinnedMesh:
      p.texture = "body.png";
      p.regionMut() = "torso";
      p.meshMut().vertices = {{0, 0}, {10, 0}, {0, 10}};
      p.meshMut().uvs = {{0, 0}, {1, 0}, {0, 1}};
      p.meshMut().triangles = {0, 1, 2};
      p.meshMut().bones = {"Hip", "Spine"};
      // The resize must come before the indexing below, and 3 matches the three vertices, one set
      // of weights for each.
      p.meshMut().weights.resize(3);
      // Entries index the bones list, 0 for Hip and 1 for Spine, and -1 fills an unused slot,
      // whose weight is 0. This vertex follows Hip by 0.25 and Spine by 0.75.
      p.meshMut().weights[0].bones = {0, 1, -1, -1};
      p.meshMut().weights[0].weights = {0.25f, 0.75f, 0, 0};
      p.meshMut().weights[1].bones = {1, -1, -1, -1};
      p.meshMut().weights[1].weights = {1, 0, 0, 0};
      p.meshMut().weights[2].bones = {0, -1, -1, -1};
      // These weights add up to 0.5, not 1, so the writer and the reader must keep them as given
      // and not normalise them.
      p.meshMut().weights[2].weights = {0.5f, 0, 0, 0};
      break;
    case K::IKChain:
      p.ikTipMut() = "Hand";
      p.ikTargetMut() = "Target";
      p.ikMut().length = 3;
      p.ikMut().bendPositive = false;
      p.ikMut().enabled = false;
      break;
    case K::DialogueBox: {
      auto& b = p.dialogueBoxMut();
      p.dialogueMut() = "d.dialogue.xml";
      p.dialogueStartMut() = "Start";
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
    case K::ScreenEffect: p.effectScreenLayersMut() = false; break;
    // Kinds without a case, Node2D for one, carry just the common fields. A new kind with fields
    // of its own needs a case, or the tests see those fields only at their defaults.
    default: break;
  }
  return n;
}

}  // namespace sample
