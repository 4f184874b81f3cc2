// The scene builder's frame: scene settings, the walk over the node records,
// component instances, the steps every node shares, and the game caches of
// components, animation sets, physics materials and failed textures.
#include "engine/ui/ui_theme.h"
#include "engine/builder/scene_builder.h"

#include <algorithm>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/core/game.h"
#include "engine/records/node_levels.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/formats/animation_set_reader.h"
#include "engine/formats/atlas_file.h"
#include "engine/formats/aseprite_animations.h"
#include "engine/formats/file_read.h"
#include "engine/builder/node_kind_steps.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/formats/physics_material.h"
#include "engine/formats/scene_reader.h"
#include "engine/physics/physics.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

namespace {
size_t buildNodeLimit = kMaxBuildNodes;
}  // namespace

void SceneBuild_SetNodeLimitForTest(size_t limit) { buildNodeLimit = limit ? limit : kMaxBuildNodes; }

namespace {

// What one outermost build shares with the builds it starts: the component
// files being expanded (to refuse an instance of a component inside itself)
// and the nodes made so far (to stop runaway expansion).
struct BuildRun {
  std::vector<std::string> chain;
  size_t nodes = 0;
  int64_t level = 0;  // the level of the record being built (a top-level node at 1)
};

thread_local BuildRun* currentRun = nullptr;

std::string projectPath(const Game* game, std::string_view rel) {
  return game->projectDir.empty() ? std::string(rel) : JoinPath(game->projectDir, rel);
}

// The game's record of a file by its name as written, loaded on first use.
// A failed load is cached as none, so its message comes once per game.
template <class T, class Load>
T* cached(std::unordered_map<std::string, T*>& cache, const std::string& name, Load load) {
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  return cache.emplace(name, load()).first->second;
}

const PhysicsMaterial* physicsMaterial(Game* game, const std::string& name) {
  return cached(game->physicsMaterials, name, [&]() -> PhysicsMaterial* {
    std::string path = projectPath(game, name), text;
    if (!Pack_ReadFile(path, &text)) {
      Log_Error("Couldn't read physics material {}", path);
      return nullptr;
    }
    PhysicsMaterial m;
    if (ProjectError e = ParsePhysicsMaterial(text, m); e != ProjectError::None) {
      Log_Error("Couldn't load physics material {}: {}", path, Enum_Name(e));
      return nullptr;
    }
    return new PhysicsMaterial(m);
  });
}

const SceneData* component(Game* game, const std::string& name) {
  return cached(game->components, name, [&]() -> SceneData* {
    std::string path = projectPath(game, name), text;
    if (!Pack_ReadFile(path, &text)) {
      Log_Error("Couldn't read component {}", path);
      return nullptr;
    }
    auto data = std::make_unique<SceneData>();
    if (ProjectError e = ParseComponent(text, *data); e != ProjectError::None) {
      Log_Error("Couldn't load component {}: {}", path, Enum_Name(e));
      return nullptr;
    }
    if (data->nodes.empty()) {
      Log_Error("Component {} has no nodes", path);
      return nullptr;
    }
    return data.release();
  });
}

// The component kind step: the instance becomes the component's root.
Node* buildComponent(const BuildFrame& f, const SceneNodeData& d, BuildRun& run) {
  Scene* scene = f.scene;
  if (f.depth >= kMaxComponentDepth) {
    Log_Error("{}: components nested more than {} deep (does {} hold itself?)", d.name, kMaxComponentDepth,
              d.component());
    return CreateNode<Node>(scene);
  }
  if (d.component().empty() || !scene->game) return CreateNode<Node>(scene);
  if (std::find(run.chain.begin(), run.chain.end(), d.component()) != run.chain.end()) {
    Log_Warn("{}: component {} holds an instance of itself: built as a plain Node", d.name, d.component());
    return CreateNode<Node>(scene);
  }
  const SceneData* c = component(scene->game, d.component());
  if (!c) return CreateNode<Node>(scene);
  if (run.nodes + c->nodes.size() > buildNodeLimit) {
    Log_Error("{}: the scene would hold more than {} nodes: component {} built as a plain Node", d.name, buildNodeLimit,
              d.component());
    return CreateNode<Node>(scene);
  }
  // The component's root takes the instance's place, at the instance's level.
  if (run.level - 1 + NodeList_DeepestLevel(c->nodes) > kMaxBuiltDepth) {
    Log_Error("{}: nodes would nest more than {} deep: component {} built as a plain Node", d.name, kMaxBuiltDepth,
              d.component());
    return CreateNode<Node>(scene);
  }
  run.chain.push_back(d.component());
  std::vector<Node*> nodes = buildNodes(scene, c->nodes, f.baseDir, f.forGame, f.depth + 1);
  run.chain.pop_back();
  return nodes.empty() ? CreateNode<Node>(scene) : nodes[0];
}

// A body's fields, then its physics material, which overrides them.
void applyBody(Scene* scene, Node* node, const SceneNodeData& d) {
  PhysicsBody* body = Node_As<PhysicsBody>(node);
  if (!body) return;
  body->collisionLayer = d.collisionLayer();
  body->collisionMask = d.collisionMask();
  body->friction = d.friction();
  body->restitution = d.restitution();
  // Density belongs to the bodies that have mass.
  DynamicBody* dyn = Node_As<DynamicBody>(node);
  if (dyn) dyn->density = d.density();
  if (d.material().empty() || !scene->game) return;
  const PhysicsMaterial* m = physicsMaterial(scene->game, d.material());
  if (!m) return;
  body->friction = m->friction;
  body->restitution = m->restitution;
  if (dyn) dyn->density = m->density;
  if (!Physics_BodyIsValid(body->bodyId) || !scene->physics) return;
  for (auto& [id, owner] : scene->physics->shapes)
    if (owner.body == body) PhysShape_SetMaterial(id, m->friction, m->restitution, m->density);
}

void addGroup(Node* node, const std::string& g) {
  for (const auto& have : node->groups)
    if (std::string_view(have) == g) return;
  node->groups.emplace_back(g);
}

// What every kind of node takes from its record: body fields, name,
// transform, layer, visibility, listeners, modes, groups and shader (the
// parent and the scripts follow in buildRecords).
void applyCommon(const BuildFrame& f, Node* node, const SceneNodeData& d) {
  // An instance's record carries no body fields: a component root that is a
  // body keeps its own.
  if (d.kind != SceneNodeKind::Component) applyBody(f.scene, node, d);
  node->name = d.name;
  node->position = d.position;
  node->rotation = d.rotation;
  node->scale = d.scale;
  node->layer = static_cast<RenderLayer>(std::clamp<int64_t>(d.layer, 0, 7));
  node->visible = d.visible;
  const bool instance = d.kind == SceneNodeKind::Component;
  if (instance) node->component = d.component();
  if (!d.listeners().empty()) {
    node->listeners.insert(node->listeners.end(), d.listeners().begin(), d.listeners().end());
    node->listenersBound = false;
  }
  if (!instance || d.processMode != ProcessMode::Inherit) node->processMode = d.processMode;
  if (!instance || d.blendMode != BlendMode::Blend) node->blendMode = d.blendMode;
  if (!instance || d.zIndex != 0) node->zIndex = d.zIndex;
  if (!instance || d.ySort) node->ySort = d.ySort;
  for (const std::string& g : d.groups()) addGroup(node, g);
  if (!d.shader().empty()) {
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(d.shaderParams().size());
    for (const ScriptPropData& p : d.shaderParams()) values.emplace_back(p.name, p.value);
    Node_SetShader(node, d.shader(), values);
  }
}

std::vector<Node*> buildRecords(const BuildFrame& f, const std::vector<SceneNodeData>& records, BuildRun& run) {
  std::vector<Node*> out(records.size(), nullptr);
  // Each record's level, for the depth bound of component expansions: the
  // top records of an expansion are at the level of the record it stands for.
  std::vector<int64_t> levels(records.size());
  const int64_t outer = run.level;
  for (size_t i = 0; i < records.size(); ++i) {
    const SceneNodeData& d = records[i];
    const bool nested = d.parent >= 0 && d.parent < static_cast<int64_t>(i) && out[static_cast<size_t>(d.parent)];
    levels[i] = nested ? levels[static_cast<size_t>(d.parent)] + 1 : std::max<int64_t>(outer, 1);
    run.level = levels[i];
    if (!d.customKind().empty()) {
      if (f.forGame)
        Log_Warn(
            "{}: no node type named '{}' (is the project's scripts package built into this player?): built as a {}",
            d.name, d.customKind(), Enum_Name(d.kind));
    }
    Node* node = d.kind == SceneNodeKind::Component ? buildComponent(f, d, run) : Builder_KindNode(f, d);
    nodeTypeOverride = nullptr;
    run.nodes++;
    applyCommon(f, node, d);
    if (d.parent >= 0) {
      if (d.parent < static_cast<int64_t>(i) && out[static_cast<size_t>(d.parent)])
        Node_AddChild(out[static_cast<size_t>(d.parent)], node);
      else
        Log_Warn("{}: parent index {} isn't an earlier node of the list: built at the top level", d.name, d.parent);
    }
    if (f.forGame && !d.script().empty()) {
      attach(node, d.name, d.script(), d.props());
      for (const NodeScriptData& s : d.moreScripts()) attach(node, d.name, s.name, s.props);
    }
    out[i] = node;
  }
  run.level = outer;
  return out;
}

}  // namespace

Texture* Builder_Texture(const BuildFrame& f, std::string_view key) {
  if (key.empty()) return nullptr;
  Game* game = f.scene->game;
  ResourceManager* rm = game ? game->resourceManager : nullptr;
  if (!rm || !rm->loadTexture) return nullptr;
  std::string full = JoinPath(f.baseDir, key);
  if (game->failedTextures.count(full)) return nullptr;
  Texture* t = rm->loadTexture(rm, full);
  if (!t) game->failedTextures.insert(full);
  return t;
}

const AnimationSetData* Builder_AnimationSet(Game* game, const std::string& name) {
  return cached(game->animationSets, name, [&]() -> AnimationSetData* {
    std::string path = projectPath(game, name), text;
    if (Path_IsAseprite(name)) {
      AsepriteError e;
      // Tags and frame durations are all a set needs: no image is decoded.
      Aseprite* ase = Aseprite_LoadWithoutPixels(path, &e);
      if (!ase) {
        Log_Error("Couldn't read the animations of {}: {}", path, AsepriteError_Name(e));
        return nullptr;
      }
      // The sheet's key is the path as the scene gives it, joined to the
      // project folder when its texture is made.
      auto set = std::make_unique<AnimationSetData>(AnimationSet_FromAseprite(*ase, name));
      Aseprite_Destroy(ase);
      return set.release();
    }
    if (!Pack_ReadFile(path, &text)) {
      Log_Error("Couldn't read animations {}", path);
      return nullptr;
    }
    auto set = std::make_unique<AnimationSetData>();
    if (ProjectError e = ParseAnimationSet(text, *set); e != ProjectError::None) {
      Log_Error("Couldn't load animations {}: {}", path, Enum_Name(e));
      return nullptr;
    }
    return set.release();
  });
}

std::vector<Node*> buildNodes(Scene* scene, const std::vector<SceneNodeData>& records, std::string_view baseDir,
                              bool forGame, int depth) {
  if (records.empty()) return {};
  BuildFrame f{scene, baseDir, forGame, depth};
  if (currentRun) return buildRecords(f, records, *currentRun);
  // The scene's lookups grow once for the whole build, not node by node,
  // and still at least double, so that many small builds stay linear.
  const size_t nodes = scene->index.size() + records.size();
  if (double(nodes) > double(scene->index.bucket_count()) * double(scene->index.max_load_factor()))
    scene->index.reserve(std::max(nodes, 2 * scene->index.size()));
  if (scene->slots.size() + records.size() > scene->slots.capacity())
    scene->slots.reserve(std::max(scene->slots.size() + records.size(), 2 * scene->slots.capacity()));
  BuildRun run;
  currentRun = &run;
  std::vector<Node*> out = buildRecords(f, records, run);
  currentRun = nullptr;
  return out;
}

std::vector<Node*> Scene_Build(Scene* scene, const SceneData& data, std::string_view baseDir, bool forGame) {
  const SceneSettings& s = data.settings;
  scene->screenLayers = s.screenLayers;
  if (s.hasBackground)
    scene->background = s.background;
  else
    scene->background.reset();
  scene->lighting.enabled = s.lighting;
  scene->lighting.ambient = s.ambient.a != 0 ? s.ambient : Color{40, 42, 60, 255};
  scene->lighting.bodyShadows = s.bodyShadows;
  if (s.hasGravity) {
    scene->gravity = s.gravity;
    if (PhysicsWorld* w = scene->physics) {
      w->settings.gravity = s.gravity;
      float ppm = Physics_PixelsPerMeter(w);
      PhysWorld_SetGravity(w->id, {s.gravity.x / ppm, s.gravity.y / ppm});
    }
  } else {
    scene->gravity.reset();
  }
  if (scene->game) ResourceManager_StartScene(scene->game->resourceManager);
  return buildNodes(scene, data.nodes, baseDir, forGame, 0);
}

void attach(Node* node, std::string_view nodeName, std::string_view script, const std::vector<ScriptPropData>& props) {
  ScriptInfo* info = Script_Find(script);
  if (!info) {
    Log_Warn("{}: no script named '{}' (is the project's scripts package built into this player?)", nodeName, script);
    return;
  }
  if (!Node_AttachScript(node, info, props)) Log_Warn("{}: has the script '{}' already", nodeName, script);
}

void Game_ReleaseBuildCaches(Game* game) {
  if (!game) return;
  for (auto& [k, v] : game->components) delete v;
  for (auto& [k, v] : game->animationSets) delete v;
  for (auto& [k, v] : game->physicsMaterials) delete v;
  game->components.clear();
  game->animationSets.clear();
  game->physicsMaterials.clear();
  for (auto& [k, v] : game->atlases) delete v;
  game->atlases.clear();
  game->failedTextures.clear();
  Game_ForgetLDtk(game, {});
  Game_ReleaseAseprites(game);
  Game_FreeThemes(game);
  for (DialogueData* d : game->dialoguesOwned) delete d;
  game->dialoguesOwned.clear();
  game->dialogues.clear();
  if (game->dialogueVariablesOwned) delete game->dialogueVariables;
  game->dialogueVariables = nullptr;
  game->dialogueVariablesOwned = false;
}

}  // namespace ambervane
