// The scene builder's kind steps: the node of each record kind (components
// aside, which the builder's frame expands), filled from the record.
#include "engine/builder/node_kind_steps.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/audio_player.h"
#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/builder/scene_flow.h"
#include "engine/formats/text_forms.h"
#include "engine/draw/lighting.h"
#include "engine/draw/lines.h"
#include "engine/formats/animation_set_reader.h"
#include "engine/formats/atlas_file.h"
#include "engine/records/enum_names.h"
#include "engine/resources/pack.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/slice_shapes.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/importers/tile_nodes.h"
#include "engine/physics/physics.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/resources/resource_manager.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane {

namespace {

// Makes the node for one scene record: Builder_KindNode switches on the kind, fills small nodes in
// place and hands the larger ones to a build function. These create the node in the scene, copy
// the record's settings into it and return it without attaching it to a parent. Pictures come from
// Builder_Texture, and atlas regions are first found by atlasRegion in the game's atlas cache. A
// picture, region or animation set that can't be had leaves a node without it, not a null result.
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  // Only s is lowered, so the suffix must be given in lower case. The cast keeps tolower defined
  // for bytes above 127, as in UTF-8 names.
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != suffix[i]) return false;
  return true;
}

// The key of an Aseprite texture limited to some layers.
std::string asepriteLayersKey(std::string_view path, std::string_view layers) {
  // Without layers the key is the plain path. For hero.ase with the layers body,arm it is
  // hero.ase?layers=body,arm, which no longer ends in .ase, so test the extension before making
  // the key.
  if (layers.empty()) return std::string(path);
  return std::string(path) + "?layers=" + std::string(layers);
}

// An atlas region: the game's cached atlas (read once per path; a failure
// is logged once and remembered), its region and the picture's texture.
bool atlasRegion(const BuildFrame& f, std::string_view path, std::string_view name, Texture** texture, FRect* rect) {
  *texture = nullptr;
  *rect = {};
  Game* game = f.scene->game;
  if (!game) return false;
  std::string key(path);
  auto it = game->atlases.find(key);
  if (it == game->atlases.end()) {
    std::string full = JoinPath(f.baseDir, path), text;
    AtlasData* atlas = nullptr;
    if (!Pack_ReadFile(full, &text)) {
      Log_Error("Couldn't read the atlas {}", full);
    } else {
      // Owned here until the parse succeeds; then the pointer goes into game->atlases, and on a
      // failure it is deleted at once.
      auto* a = new AtlasData;
      ProjectError e = ParseAtlas(text, a);
      if (e != ProjectError::None) {
        Log_Error("Couldn't load the atlas {}: {}", full, Enum_Name(e));
        delete a;
      } else {
        atlas = a;
      }
    }
    // Stored even when atlas is null: the entry itself is what stops the next call from reading
    // the file and logging again.
    it = game->atlases.emplace(key, atlas).first;
    ResourceManager* rm = game->resourceManager;
    // Runs only on the call that fills the cache, and before the picture is asked for below, so
    // the atlas's own filter is in place for it.
    if (atlas && atlas->filter != TextureFilter::Default && rm) {
      ResourceManager_SetTextureFilter(rm, JoinPath(f.baseDir, atlas->image), atlas->filter);
      textureFiltersApply(rm);
    }
  }
  const AtlasRegion* r = Atlas_Find(it->second, name);
  if (!r) return false;
  // A region listed without pixels (its picture couldn't be read when the
  // atlas was packed) draws nothing rather than the whole atlas picture.
  if (r->rect[2] <= 0 || r->rect[3] <= 0) return true;
  *texture = Builder_Texture(f, it->second->image);
  *rect = FRect{(float)r->rect[0], (float)r->rect[1], (float)r->rect[2], (float)r->rect[3]};
  return *texture != nullptr;
}

// --- sprites ---

Node* buildSprite(const BuildFrame& f, const SceneNodeData& d) {
  Sprite* s = CreateSprite(f.scene);
  SpriteSlices slices;
  if (Path_IsAtlas(d.texture)) {
    // The call stands first because it fills the texture and the region. An empty region name is
    // then let off without a warning, as a sprite that has none chosen yet.
    if (!atlasRegion(f, d.texture, d.region(), &s->texture, &s->region) && !d.region().empty())
      Log_Warn("{}: {} has no region {}", d.name, d.texture, d.region());
  } else {
    // Layers go into the key only for an Aseprite file, so a value left in the record of a PNG
    // sprite doesn't change its key.
    bool ase = Path_IsAseprite(d.texture);
    s->texture = Builder_Texture(
        f, asepriteLayersKey(d.texture, ase ? std::string_view(d.asepriteLayers()) : std::string_view{}));
    // The slices get the file's full path without the layers, and only for an Aseprite file; for
    // other pictures the source stays unset.
    if (ase) slices.source = JoinPath(f.baseDir, d.texture);
  }
  slices.pivotSlice = d.pivotSlice();
  slices.nineSlice = d.nineSlice();
  Sprite_SetSlices(s, std::move(slices));
  s->nineSize = d.nineSize();
  s->node.tint = d.color;
  return &s->node;
}

// The grid, margin and spacing come from the caller, because all animations of a sprite or a set
// share one sheet. Name, frame range, speed and mode are the animation's own.
void addAnimation(AnimationPlayer* p, const AnimationData& a, Texture* tex, int64_t columns, int64_t rows, float margin,
                  float spacing) {
  Animation anim = CreateSpriteSheetAnimation(a.name, tex, columns, rows, a.loop, a.fps, margin, spacing, a.start,
                                              a.end, a.playMode);
  anim.repeat = a.repeat;
  // Empty lists are skipped, so an animation without durations keeps the timing made from its fps.
  if (!a.durations.empty()) Animation_SetDurations(&anim, a.durations);
  if (!a.events.empty()) Animation_SetEvents(&anim, a.events);
  AnimationPlayer_Add(p, std::move(anim));
}

// Starts the animation the sprite names, else its first. A name it has no
// animation of (renamed or removed since the scene was saved) is reported
// with the node's name, so the scene to fix is found.
void startAnimation(AnimationPlayer* p, const SceneNodeData& d, const std::string& start) {
  // Also guards the uses of the first animation below, which need at least one.
  if (p->animations.empty()) return;
  if (!start.empty() && p->names.count(start)) {
    AnimationPlayer_PlayByName(p, start, false);
    return;
  }
  if (!start.empty())
    Log_Warn("AnimatedSprite {}: it starts with {}, which isn't one of its animations; it plays {} instead", d.name,
             start, p->animations[0].name);
  AnimationPlayer_PlayByIndex(p, 0, false);
}

// The frames come from one of two places: the record's own texture and grid, or, when animationSet
// is named, the set's. In the second case the record's texture, grid and animations aren't read.
Node* buildAnimatedSprite(const BuildFrame& f, const SceneNodeData& d) {
  AnimatedSprite* s = CreateAnimatedSprite(f.scene);
  s->pivotSlice = d.pivotSlice();
  s->layers = d.asepriteLayers();
  AnimationPlayer* p = &s->animation;
  if (d.animationSet().empty()) {
    bool ase = Path_IsAseprite(d.texture);
    Texture* tex = Builder_Texture(
        f, asepriteLayersKey(d.texture, ase ? std::string_view(d.asepriteLayers()) : std::string_view{}));
    if (ase) s->source = JoinPath(f.baseDir, d.texture);
    // Without a picture no animation is added and none is started, but the node is still returned.
    if (!tex) return &s->node;
    // A record without animations plays its sheet as one named default, with the record's loop,
    // fps and mode. Listed animations bring their own.
    if (d.animations().empty()) {
      AnimationPlayer_Add(p, CreateSpriteSheetAnimation("default", tex, d.columns(), d.rows(), d.loop, d.fps,
                                                        d.margin(), d.spacing(), 0, -1, d.playMode));
    }
    for (const AnimationData& a : d.animations())
      addAnimation(p, a, tex, d.columns(), d.rows(), d.margin(), d.spacing());
    startAnimation(p, d, d.autoplay());
    return &s->node;
  }
  Game* game = f.scene->game;
  const AnimationSetData* set = game ? Builder_AnimationSet(game, d.animationSet()) : nullptr;
  if (!set) return &s->node;
  AnimationPlayer_Clear(p);
  TextureKey key = TextureKey_Split(set->texture);
  // The test is made on the file part alone: set->texture can carry a selection after the name,
  // and the extension would then not be at the end.
  bool ase = Path_IsAseprite(key.file);
  Texture* tex = Builder_Texture(f, asepriteLayersKey(set->texture, ase ? s->layers : std::string{}));
  if (!tex) return &s->node;
  s->source = ase ? JoinPath(f.baseDir, key.file) : std::string{};
  // True only for an Aseprite file whose key selects the sheet; both parts are needed.
  s->sourceFrames = ase && key.select == TextureKey::Select::Sheet;
  for (const AnimationData& a : set->animations)
    addAnimation(p, a, tex, set->columns, set->rows, set->margin, set->spacing);
  // The sprite's own choice goes before the set's. With run on the sprite and idle in the set, run
  // plays; with both empty, the set's first animation does.
  startAnimation(p, d, d.autoplay().empty() ? set->autoplay : d.autoplay());
  return &s->node;
}

// --- camera, label, menu ---

void runMenuAction(Menu* menu, MenuItem* item) {
  // userData is the address of the item's own action string, put there by buildMenu. An item
  // without one does nothing and gives no warning.
  if (!item->userData) return;
  const std::string& action = *static_cast<const std::string*>(item->userData);
  Game* game = menu->node.scene ? menu->node.scene->game : nullptr;
  if (!Game_RunAction(game, action)) Log_Warn("Unknown menu action '{}'", action);
}

Node* buildCamera(const BuildFrame& f, const SceneNodeData& d) {
  Camera2D* c = CreateCamera2D(f.scene);
  c->zoom = d.zoom();
  c->follow = {CameraFollowMode::Exponential, 6.0f, 0.25f, 600.0f, 0.0f, Vec2{0, 0}};
  // Half the game's size: a 320 by 180 game gives (160, 90). Without a game the offset stays as
  // the camera was created.
  if (Game* g = f.scene->game) c->offset = {g->size.x / 2, g->size.y / 2};
  return &c->node;
}

Node* buildLabel(const BuildFrame& f, const SceneNodeData& d) {
  Label* l = CreateLabel(f.scene, d.text(), d.fontSize(), d.color);
  l->centered = d.centered();
  l->font = kDefaultFontName;
  return &l->node;
}

// Compares with the names menuItemKindName gives, so both directions agree. The match is exact,
// and an unknown or empty name becomes a Button.
MenuItemKind menuItemKind(std::string_view k) {
  for (MenuItemKind kind :
       {MenuItemKind::Label, MenuItemKind::Checkbox, MenuItemKind::Radio, MenuItemKind::Slider, MenuItemKind::Select})
    if (k == menuItemKindName(kind)) return kind;
  return MenuItemKind::Button;
}

Node* buildMenu(const BuildFrame& f, const SceneNodeData& d) {
  Menu* m = CreateMenu(f.scene);
  size_t dropped = 0;
  for (const MenuItemData& it : d.items()) {
    // Items past the limit are counted, not added, so one warning tells how many are left out
    // instead of one for each.
    if (m->itemCount >= kMenuMaxItems) {
      dropped++;
      continue;
    }
    // itemCount is the slot the next item takes, so the reference has to be had before
    // Menu_AddItem. The fields are filled after that call, so it can't overwrite them; the address
    // of action is already right while the string is still empty.
    MenuItem& item = m->items[static_cast<size_t>(m->itemCount)];
    Menu_AddItem(m, it.label, runMenuAction, &item.action);
    item.action = it.action;  // the item's own copy, which userData points at
    item.kind = menuItemKind(it.kind);
    item.checked = it.checked;
    // Clamped before the narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a
    // negative group.
    item.group = int32_t(std::clamp<int64_t>(it.group, INT32_MIN, INT32_MAX));
    item.value = it.value;
    item.minValue = it.min;
    item.maxValue = it.max;
    item.step = it.step;
    item.options = Text_ParseNameList(it.options);
    item.selectedOption = int32_t(std::clamp<int64_t>(it.selected, INT32_MIN, INT32_MAX));
  }
  if (dropped) Log_Warn("{}: a menu holds at most {} items; {} more are left out", d.name, kMenuMaxItems, dropped);
  // Labels never hold the focus: the first item that can.
  m->focused = -1;
  // Disabled items are passed over too. A label followed by an enabled button gives 1; a menu with
  // nothing to focus keeps -1.
  for (int32_t i = 0; i < m->itemCount && m->focused < 0; i++)
    if (m->items[size_t(i)].enabled && m->items[size_t(i)].kind != MenuItemKind::Label) m->focused = i;
  return &m->node;
}

// --- physics ---

Node* buildCollisionShape(const BuildFrame& f, const SceneNodeData& d) {
  CollisionShape* s = CreateCollisionShape(f.scene);
  s->shape = d.shape();
  s->size = d.shapeSize();
  s->radius = d.radius();
  // The record has no separate height: it is the y of the shape's size.
  s->height = d.shapeSize().y;
  s->disabled = d.disabled();
  s->oneWay = d.oneWay();
  s->points.insert(s->points.end(), d.points().begin(), d.points().end());
  // A slice overrides the record's shape: the node becomes a rectangle, and sliceShapeUpdate takes
  // over as its update. The size set above is what it starts with.
  if (!d.slice().empty()) {
    s->slice = d.slice();
    s->shape = CollisionShapeKind::Rectangle;
    s->node.update = sliceShapeUpdate;
  }
  return &s->node;
}

Node* buildRayCast(const BuildFrame& f, const SceneNodeData& d) {
  RayCast* r = CreateRayCast(f.scene);
  Scene_GetPhysics(f.scene);
  r->target = d.target();
  r->collisionMask = d.collisionMask();
  r->enabled = d.enabled();
  r->excludeParent = d.excludeParent();
  return &r->node;
}

Node* buildJoint(const BuildFrame& f, const SceneNodeData& d) {
  Joint* j = CreateJoint(f.scene);
  Scene_GetPhysics(f.scene);
  j->jointKind = d.jointKind();
  // Both bodies are stored as the record gives them; nothing is looked up here.
  j->bodyA = d.bodyA();
  j->bodyB = d.bodyB();
  j->offset = d.jointOffset();
  j->enableLimit = d.enableLimit();
  j->lower = d.lower();
  j->upper = d.upper();
  j->enableMotor = d.enableMotor();
  j->motorSpeed = d.motorSpeed();
  j->maxMotor = d.maxMotor();
  j->enableSpring = d.enableSpring();
  j->hertz = d.hertz();
  j->dampingRatio = d.dampingRatio();
  j->collideConnected = d.collideConnected();
  return &j->node;
}

// --- audio ---

Node* buildAudioPlayer(const BuildFrame& f, const SceneNodeData& d) {
  // Any kind other than MusicPlayer and AudioPlayer2D counts as a plain sound, so a new audio kind
  // needs its own case here.
  AudioPlayerKind kind = d.kind == SceneNodeKind::MusicPlayer     ? AudioPlayerKind::Music
                         : d.kind == SceneNodeKind::AudioPlayer2D ? AudioPlayerKind::Positional
                                                                  : AudioPlayerKind::Sound;
  AudioPlayer* p = CreateAudioPlayer(f.scene, kind, d.audio(), d.bus());
  p->node.name = d.name;  // the loaders' messages name the node
  // A preview only notes which sound the node has. AudioPlayer_SetSound and the music layers are
  // left to a running game.
  if (!f.forGame) {
    p->sound = d.sound();
    return &p->node;
  }
  AudioPlayer_SetSound(p, d.sound());
  if (kind == AudioPlayerKind::Music)
    for (const MusicLayerData& l : d.musicLayers()) MusicPlayer_AddLayer(p, l.name, l.sound, l.volume);
  return &p->node;
}

// --- tiles ---

Node* buildTileMap(const BuildFrame& f, const SceneNodeData& d) {
  return &tileMapBuildNode(f.scene, d, f.baseDir)->node;
}

// --- the later kinds ---

Node* buildAnimator(const BuildFrame& f, const SceneNodeData& d) {
  Animator* a = CreateAnimator(f.scene);
  a->node.name = d.name;  // the clip messages name the Animator
  Animator_SetClips(a, d.animator());
  return &a->node;
}

Node* buildLightOccluder(const BuildFrame& f, const SceneNodeData& d) {
  LightOccluder* o = CreateLightOccluder(f.scene, d.shapeSize());
  o->shape = d.shape();
  o->radius = d.radius();
  o->points.insert(o->points.end(), d.points().begin(), d.points().end());
  return &o->node;
}

Node* buildParallax(const BuildFrame& f, const SceneNodeData& d) {
  Texture* tex = Builder_Texture(f, d.texture);
  ParallaxLayer* p = CreateParallaxLayer(f.scene);
  p->texture = tex;
  p->settings = d.cameraTools();
  return &p->node;
}

Node* buildCameraView(const BuildFrame& f, const SceneNodeData& d) {
  CameraView* v = CreateCameraView(f.scene);
  v->size = d.shapeSize();
  v->node.transformMode = TransformMode::Position_Only;
  v->cameraPath = d.viewCamera();
  v->settings = d.cameraTools();
  return &v->node;
}

Node* buildLine(const BuildFrame& f, const SceneNodeData& d) {
  Line2D* l = CreateLine2D(f.scene, d.line());
  Line2D_SetPoints(l, d.points());
  l->texture = Builder_Texture(f, d.texture);
  return &l->node;
}

// Unlike buildSprite it doesn't look at atlasRegion's result: an unknown region gives a mesh with
// a null texture and an empty rectangle, without a warning.
Node* buildSkinnedMesh(const BuildFrame& f, const SceneNodeData& d) {
  Texture* tex = nullptr;
  FRect rect;
  if (Path_IsAtlas(d.texture))
    atlasRegion(f, d.texture, d.region(), &tex, &rect);
  else
    tex = Builder_Texture(f, d.texture);
  return &CreateSkinnedMesh(f.scene, tex, rect, d.mesh())->node;
}

Node* buildIKChain(const BuildFrame& f, const SceneNodeData& d) {
  IKChain* c = CreateIKChain(f.scene);
  c->settings = d.ik();
  c->tip = d.ikTip();
  c->target = d.ikTarget();
  return &c->node;
}

}  // namespace

// Expects the bare path: Hero.ASE is true, hero.ase?layers=body is false.
bool Path_IsAseprite(std::string_view path) {
  return endsWithNoCase(path, ".aseprite") || endsWithNoCase(path, ".ase");
}
bool Path_IsAtlas(std::string_view path) { return endsWithNoCase(path, ".atlas.xml"); }

// Sets only what belongs to the kind. The name is set early just for the audio players and the
// Animator, whose messages use it; the record's position is not applied here.
Node* Builder_KindNode(const BuildFrame& f, const SceneNodeData& d) {
  Scene* s = f.scene;
  switch (d.kind) {
    case SceneNodeKind::Node2D: return CreateNode<Node>(s);
    case SceneNodeKind::Sprite: return buildSprite(f, d);
    case SceneNodeKind::AnimatedSprite: return buildAnimatedSprite(f, d);
    case SceneNodeKind::Camera: return buildCamera(f, d);
    case SceneNodeKind::Label: return buildLabel(f, d);
    case SceneNodeKind::Menu: return buildMenu(f, d);
    case SceneNodeKind::StaticBody: return &CreateStaticBody(s)->body.node;
    // As with the other bodies in this switch, the friction, restitution and collision mask of the
    // record are not set here, only what this kind adds.
    case SceneNodeKind::DynamicBody: {
      DynamicBody* b = CreateDynamicBody(s);
      b->gravityScale = d.gravityScale();
      b->linearDamping = d.linearDamping();
      b->angularDamping = d.angularDamping();
      b->fixedRotation = d.fixedRotation();
      b->bullet = d.bullet();
      return &b->body.node;
    }
    case SceneNodeKind::CharacterMover: {
      CharacterMover* c = CreateCharacterMover(s);
      c->floorMaxAngle = d.floorMaxAngle();
      return &c->body.node;
    }
    case SceneNodeKind::Area: return &CreateArea(s)->body.node;
    case SceneNodeKind::CollisionShape: return buildCollisionShape(f, d);
    case SceneNodeKind::RayCast: return buildRayCast(f, d);
    case SceneNodeKind::Joint: return buildJoint(f, d);
    case SceneNodeKind::ParticleEmitter: {
      ParticleEmitter* e = CreateParticleEmitter(s, d.particles());
      e->texture = Builder_Texture(f, d.texture);
      return &e->node;
    }
    case SceneNodeKind::Component: return CreateNode<Node>(s);  // expanded by the builder's frame
    case SceneNodeKind::AudioPlayer:
    case SceneNodeKind::AudioPlayer2D:
    // The three audio kinds share one function, which tells them apart by d.kind.
    case SceneNodeKind::MusicPlayer: return buildAudioPlayer(f, d);
    case SceneNodeKind::LDtkLevel: return buildLDtkLevelNode(f, d);
    case SceneNodeKind::TileMap: return buildTileMap(f, d);
    case SceneNodeKind::Animator: return buildAnimator(f, d);
    case SceneNodeKind::Light2D: {
      Light2D* l = CreateLight2D(s);
      l->settings = d.light();
      return &l->node;
    }
    case SceneNodeKind::LightOccluder: return buildLightOccluder(f, d);
    case SceneNodeKind::NavRegion: {
      NavRegion* r = CreateNavRegion(s, d.shapeSize());
      r->settings = d.nav();
      return &r->node;
    }
    case SceneNodeKind::NavAgent: {
      NavAgent* a = CreateNavAgent(s);
      a->settings = d.nav();
      return &a->node;
    }
    case SceneNodeKind::StateMachine: return &CreateStateMachine(s, d.stateMachine())->node;
    case SceneNodeKind::ParallaxLayer: return buildParallax(f, d);
    case SceneNodeKind::CameraZone: {
      CameraZone* z = CreateCameraZone(s);
      z->size = d.shapeSize();
      z->settings = d.cameraTools();
      return &z->node;
    }
    case SceneNodeKind::CameraView: return buildCameraView(f, d);
    case SceneNodeKind::Panel:
    case SceneNodeKind::Button:
    case SceneNodeKind::ProgressBar:
    case SceneNodeKind::TextField:
    case SceneNodeKind::ScrollBox:
    // The six UI kinds share one builder, and the texture is asked for whichever of them it is.
    case SceneNodeKind::RichText: return uiBuildNode(s, d, Builder_Texture(f, d.texture));
    case SceneNodeKind::VirtualJoystick:
      return &CreateVirtualJoystick(s, d.touch(), TouchControl_ParseActions(d.touchActions()))->control.node;
    case SceneNodeKind::TouchButton:
      // A button takes the first of the parsed actions, while the joystick above gets them all.
      return &CreateTouchButton(s, d.touch(), d.text(), TouchControl_ParseActions(d.touchActions())[0])->control.node;
    case SceneNodeKind::ScreenEffect: {
      ScreenEffect* e = CreateScreenEffect(s);
      e->includeScreenLayers = d.effectScreenLayers();
      return &e->node;
    }
    case SceneNodeKind::Line2D: return buildLine(f, d);
    case SceneNodeKind::Trail2D: {
      // Takes the same line settings as buildLine but no points from the record.
      Trail2D* t = CreateTrail2D(s, d.line());
      t->texture = Builder_Texture(f, d.texture);
      return &t->node;
    }
    case SceneNodeKind::Skeleton2D: return &CreateNode<Skeleton2D>(s)->node;
    case SceneNodeKind::Bone2D: {
      Bone2D* b = CreateNode<Bone2D>(s);
      b->length = d.boneLength();
      return &b->node;
    }
    case SceneNodeKind::SkinnedMesh: return buildSkinnedMesh(f, d);
    case SceneNodeKind::IKChain: return buildIKChain(f, d);
    case SceneNodeKind::DialogueBox:
      // The dialogue and the place it starts at are handed over as the record names them; nothing
      // is checked here.
      return &CreateDialogueBox(s, d.dialogueBox(), d.dialogue(), d.dialogueStart())->node;
  }
  // A kind number outside the table (never read from a file) is a plain node.
  return CreateNode<Node>(s);
}

}  // namespace ambervane
