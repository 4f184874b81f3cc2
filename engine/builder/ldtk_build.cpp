// The scene builder's LDtk level: the game's cached project, the levels the
// node shows, and per level a view with its tile and entity layers, the
// entities' nodes (placeholders, components or what game code makes) and
// the IntGrid collision as merged rectangles.
#include <algorithm>

#include "engine/builder/node_kind_steps.h"
#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/physics/physics.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {

namespace {

// Turns one LDtk level record into a tree of nodes. buildLDtkLevelNode gets the project through
// the game and calls buildLevel for each placed level, which makes a view, then its layers, then
// the collision bodies. Entities go through spawnEntity, which ends with a node unless the rule is
// Skip, and lists its handle in the level's spawned until that node exits. Views, entity layers
// and placeholders keep pointers to the level data rather than copies, so that data must outlive
// them.
struct LevelBuild {
  const BuildFrame& f;
  const SceneNodeData& d;
  LDtkLevelNode* node;
  const LDtkProject* project;
  RenderLayer layer;
};

Texture* ldtkTexture(Scene* scene, const std::string& path, bool smooth) {
  Game* game = scene->game;
  ResourceManager* rm = game ? game->resourceManager : nullptr;
  // A null game leaves rm null, so the test returns before failedTextures is touched. A path that
  // failed once is not tried again: ten entities with the same missing icon cost one load.
  if (path.empty() || !rm || !rm->loadTexture || game->failedTextures.count(path)) return nullptr;
  Texture* t = rm->loadTexture(rm, path);
  if (!t) {
    game->failedTextures.insert(path);
    return nullptr;
  }
  SetTextureScaleMode(t, smooth ? TextureScaleMode::Linear : TextureScaleMode::Nearest);
  return t;
}

// Runs on an entity's onExit, with the level node as the user pointer, so spawned lists no node
// that has left. A handle that isn't in the list is ignored.
void removeSpawned(EventSubject*, void* source, const EventData&, void* user) {
  auto* level = static_cast<LDtkLevelNode*>(user);
  NodeHandle h = Node_GetHandle(static_cast<Node*>(source));
  auto it = std::find(level->spawned.begin(), level->spawned.end(), h);
  if (it != level->spawned.end()) level->spawned.erase(it);
}

// Pairs each script field with the entity fields that match its name. A field without a match, or
// whose value has no text form, gives no entry, so the script's own value is left alone.
std::vector<ScriptPropData> entityProps(const ScriptInfo* info, const LDtkEntity& e, int64_t grid) {
  std::vector<ScriptPropData> out;
  for (const ScriptField& sf : info->fields)
    for (const LDtkField& lf : e.fields) {
      std::string text;
      if (LDtk_FieldMatches(sf.name, lf.identifier) && LDtk_ValueText(lf.value, grid, &text))
        out.push_back({sf.name, text});
    }
  return out;
}

Node* placeholder(const LevelBuild& b, const LDtkEntity& e) {
  LDtkEntityNode* n = CreateLDtkEntityNode(b.f.scene);
  n->entity = &e;
  n->outline = !b.f.forGame;
  if (e.tile && b.project)
    for (const LDtkTileset& t : b.project->tilesets)
      if (t.uid == e.tile->tileset) {
        if (!t.path.empty()) {
          n->texture = ldtkTexture(b.f.scene, t.path, b.node->settings.smoothTiles);
          n->src = FRect{(float)e.tile->x, (float)e.tile->y, (float)e.tile->w, (float)e.tile->h};
        }
        break;
      }
  // A game draws nothing for an entity whose icon can't be had; a preview
  // shows its box and name (outline is off in a game).
  n->iconMissing = b.project && LDtk_IconMissing(*b.project, e);
  return &n->node;
}

void spawnEntity(const LevelBuild& b, LDtkEntityLayer* layer, const LDtkEntity& e) {
  const LDtkLevelSettings& s = b.node->settings;
  LDtkEntityMake make = LDtk_EntityMade(s, e.identifier);
  if (make == LDtkEntityMake::Skip) return;
  Node* node = nullptr;
  if (make == LDtkEntityMake::Code) {
    LDtkEntitySpawner spawner = LDtk_FindSpawner(e.identifier);
    if (!spawner)
      Log_Warn("LDtk: {} is made by code, but nothing registered it (e.LDtk_RegisterEntity): its rectangle instead",
               e.identifier);
    else
      node = spawner(b.f.scene, e);
  } else if (make == LDtkEntityMake::Component) {
    // The rule's component is built as a one-record scene, one level deeper than the current
    // frame. Only the first node made is used; an empty result falls through to the placeholder.
    SceneNodeData c;
    c.kind = SceneNodeKind::Component;
    c.name = e.identifier;
    c.componentMut() = LDtk_EntityRule(s, e.identifier).component;
    std::vector<Node*> made = buildNodes(b.f.scene, {c}, b.f.baseDir, b.f.forGame, b.f.depth + 1);
    if (!made.empty()) node = made[0];
  }
  // Reached with null when no spawner is registered, when a spawner returned null or when a
  // component built nothing. From here on node is never null.
  if (!node) node = placeholder(b, e);
  node->name = e.identifier;
  // Set after the node is made, so the level's position and layer replace whatever a spawner or a
  // component put there.
  node->position = e.px;
  node->layer = b.layer;
  Node_AddChild(&layer->node, node);
  b.node->spawned.push_back(Node_GetHandle(node));
  Event_Subscribe(&node->onExit, removeSpawned, b.node);
  if (b.f.forGame) {
    int64_t grid = layer->data ? layer->data->gridSize : 0;
    if (!node->script.info) {
      LDtkEntityComponent rule = LDtk_EntityRule(s, e.identifier);
      // noScript wins, then the rule's script, then the entity's identifier. An entity Chest with
      // an empty rule looks for a script named Chest. Only a script the rule names is warned about
      // when missing, since an entity need not have one of its own name.
      std::string name = rule.noScript ? std::string() : rule.script.empty() ? e.identifier : rule.script;
      ScriptInfo* info = name.empty() ? nullptr : Script_Find(name);
      if (info)
        Node_AttachScript(node, info, entityProps(info, e, grid));
      else if (!rule.script.empty())
        Log_Warn("LDtk: {}'s script {} isn't registered (are the scripts built?)", e.identifier, rule.script);
    } else {
      // A component or a spawner already gave the node a script, so the values go into its live
      // data one by one. One that doesn't fit is reported and the others still apply.
      ScriptInfo* info = node->script.info;
      for (const ScriptPropData& p : entityProps(info, e, grid))
        for (const ScriptField& sf : info->fields)
          if (sf.name == p.name && !Script_SetField(node->script.data, sf, p.value, node->arena))
            Log_Warn("{}.{}: can't use the LDtk value '{}'", info->name, sf.name, p.value);
    }
  }
  // Comes last, so listeners get a node that is already named, placed, parented and, in a game,
  // scripted.
  Event_Notify(&b.node->onEntitySpawned, b.node, EventData{static_cast<void*>(node)});
}

// --- collision ---

enum class CellKind { None, Solid, OneWay, Area };

bool listed(const std::vector<int64_t>& l, int64_t v) { return std::find(l.begin(), l.end(), v) != l.end(); }

// Sorts one cell by its IntGrid value: 0, or a cell outside the grid or past the data, is None.
// One-way is tested before area and area before solid, so a value in several lists gets the first
// of these.
CellKind kindOf(const LDtkLayer& l, const LDtkLevelSettings& s, int64_t c, int64_t r) {
  int64_t cols = l.cells[0], rows = l.cells[1];
  if (c < 0 || r < 0 || c >= cols || r >= rows) return CellKind::None;
  uint64_t i = uint64_t(r) * uint64_t(cols) + uint64_t(c);
  if (i >= l.intGrid.size() || l.intGrid[i] == 0) return CellKind::None;
  int64_t v = l.intGrid[i];
  if (listed(s.oneWayValues, v)) return CellKind::OneWay;
  if (listed(s.areaValues, v)) return CellKind::Area;
  // An empty collisionValues makes every other nonzero value solid. With oneWayValues {2} and
  // areaValues {3}, 1 is Solid, 2 OneWay and 3 Area.
  if (s.collisionValues.empty() || listed(s.collisionValues, v)) return CellKind::Solid;
  return CellKind::None;
}

// Covers the cells of one kind with few rectangles: from each free cell it grows right as far as
// it can, then down by whole rows. For the rows 110 and 111 it makes a 2x2 shape and then a 1x1
// one. Returns the number of shapes; area matters only for CellKind::Area.
int shapes(const LevelBuild& b, Node* body, const LDtkLayer& l, CellKind kind, int64_t area) {
  const LDtkLevelSettings& s = b.node->settings;
  int64_t cols = l.cells[0], rows = l.cells[1];
  float g = (float)l.gridSize;
  std::vector<uint8_t> covered(size_t(cols * rows), 0);
  auto is = [&](int64_t c, int64_t r) {
    if (kindOf(l, s, c, r) != kind) return false;
    // The direct index is in range because kindOf has already answered Area for this cell.
    return kind != CellKind::Area || l.intGrid[size_t(r * cols + c)] == area;
  };
  auto free = [&](int64_t c, int64_t r) { return !covered[size_t(r * cols + c)] && is(c, r); };
  int made = 0;
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < cols; ++c) {
      if (!free(c, r)) continue;
      int64_t w = 1, h = 1;
      while (c + w < cols && free(c + w, r)) ++w;
      while (r + h < rows) {
        bool all = true;
        for (int64_t k = c; k < c + w && all; ++k) all = free(k, r + h);
        if (!all) break;
        ++h;
      }
      // Marks the cells as taken, so later rectangles can't overlap this one.
      for (int64_t y = r; y < r + h; ++y)
        for (int64_t x = c; x < c + w; ++x) covered[size_t(y * cols + x)] = 1;
      CollisionShape* sh = CreateCollisionShape(b.f.scene);
      sh->shape = CollisionShapeKind::Rectangle;
      sh->size = {(float)w * g, (float)h * g};
      // A shape's position is its centre. With 16-pixel cells, c = 2 and w = 3 give x = (2 + 1.5)
      // * 16 = 56 and a width of 48, which spans 32 to 80.
      sh->node.position = {((float)c + (float)w / 2) * g, ((float)r + (float)h / 2) * g};
      sh->node.layer = b.layer;
      sh->oneWay = kind == CellKind::OneWay;
      Node_AddChild(body, &sh->node);
      ++made;
    }
  return made;
}

void setUp(const LevelBuild& b, PhysicsBody* body, const std::string& name, const LDtkLayer& l) {
  body->node.name = name;
  // The body carries the layer's offset, so shapes can place its rectangles from the grid alone.
  body->node.position = l.offset;
  body->node.layer = b.layer;
  body->collisionLayer = b.node->collision.collisionLayer;
  body->collisionMask = b.node->collision.mask;
  body->friction = b.node->collision.friction;
  body->restitution = b.node->collision.restitution;
}

void buildCollision(const LevelBuild& b, Node* view, const LDtkLevel& level) {
  const LDtkLevelSettings& s = b.node->settings;
  if (s.collisionLayer.empty()) return;
  const LDtkLayer* l = nullptr;
  for (const LDtkLayer& x : level.layers)
    if (x.identifier == s.collisionLayer) {
      l = &x;
      break;
    }
  if (!l) {
    Log_Warn("LDtk: level {} has no layer '{}' for collision", level.identifier, s.collisionLayer);
    return;
  }
  // Bounded by the cells the file holds: no grid larger than its data.
  if (l->intGrid.empty() || l->cells[0] < 1 || l->cells[1] < 1 ||
      uint64_t(l->cells[0]) * uint64_t(l->cells[1]) > uint64_t(l->intGrid.size()) * 4 + 64)
    return;
  // Both cell counts are at least 1 here, as the array in shapes needs. Solid and one-way cells
  // share this body, while each area value gets its own.
  StaticBody* body = CreateStaticBody(b.f.scene);
  setUp(b, &body->body, "Collision", *l);
  Node_AddChild(view, &body->body.node);
  shapes(b, &body->body.node, *l, CellKind::Solid, 0);
  shapes(b, &body->body.node, *l, CellKind::OneWay, 0);
  const LDtkLayerDef* def = nullptr;
  if (b.project)
    for (const LDtkLayerDef& d : b.project->layers)
      if (d.identifier == l->identifier) {
        def = &d;
        break;
      }
  for (int64_t v : s.areaValues) {
    std::string name = "Area" + std::to_string(v);
    if (def)
      for (const LDtkIntGridValue& iv : def->intGridValues)
        if (iv.value == v && !iv.identifier.empty()) name = iv.identifier;
    Area* area = CreateArea(b.f.scene);
    setUp(b, &area->body, name, *l);
    Node_AddChild(view, &area->body.node);
    // The area is made before its cells are known, so one without cells is taken out again. That
    // includes a value also listed as one-way, since kindOf never calls it Area.
    if (shapes(b, &area->body.node, *l, CellKind::Area, v) == 0) Scene_RemoveNode(b.f.scene, area->body.node.id);
  }
}

void buildLevel(const LevelBuild& b, const LDtkLevel& level, Vec2 position) {
  Scene* scene = b.f.scene;
  const LDtkLevelSettings& s = b.node->settings;
  LDtkLevelView* view = CreateLDtkLevelView(scene);
  view->node.name = level.identifier;
  view->node.position = position;
  view->node.layer = b.layer;
  view->level = &level;
  view->drawBackground = s.background;
  if (view->drawBackground && !level.background.path.empty())
    view->background = ldtkTexture(scene, level.background.path, true);
  Node_AddChild(&b.node->node, &view->node);
  b.node->views.push_back(Node_GetHandle(&view->node));
  // Goes backwards because LDtk lists the front layer first: the rearmost layer becomes the first
  // child.
  for (auto it = level.layers.rbegin(); it != level.layers.rend(); ++it) {
    const LDtkLayer& l = *it;
    if (l.type == LDtkLayerType::Entities) {
      LDtkEntityLayer* el = CreateLDtkEntityLayer(scene);
      el->node.name = l.identifier;
      el->node.position = l.offset;
      el->node.layer = b.layer;
      el->node.visible = l.visible;
      el->data = &l;
      if (b.node->parallax && (l.parallax.x != 0 || l.parallax.y != 0)) LDtkEntityLayer_FollowParallax(el);
      Node_AddChild(&view->node, &el->node);
      if (s.spawnEntities)
        for (const LDtkEntity& e : l.entities) spawnEntity(b, el, e);
      continue;
    }
    // An IntGrid layer without tiles still gets a node, with a null texture; a layer with neither
    // gets none.
    if (l.tiles.empty() && l.intGrid.empty()) continue;
    LDtkTileLayer* tl = CreateLDtkTileLayer(scene);
    tl->layer.node.name = l.identifier;
    tl->layer.node.layer = b.layer;
    tl->parallax = b.node->parallax && (l.parallax.x != 0 || l.parallax.y != 0);
    Texture* tex =
        !l.tiles.empty() && !l.tilesetPath.empty() ? ldtkTexture(scene, l.tilesetPath, s.smoothTiles) : nullptr;
    LDtkTileLayer_Fill(tl, l, b.project, tex);
    Node_AddChild(&view->node, &tl->layer.node);
  }
  buildCollision(b, &view->node, level);
}

}  // namespace

// Returns a node whatever fails: without a file, a game, a project or the named level it is simply
// empty.
Node* buildLDtkLevelNode(const BuildFrame& f, const SceneNodeData& d) {
  LDtkLevelNode* n = CreateLDtkLevelNode(f.scene);
  n->parallax = f.forGame;
  n->settings = d.ldtk();
  n->collision = {d.ldtk().collisionLayer, d.collisionMask(), d.friction(), d.restitution(), d.collisionLayer()};
  // Called with no project before the first early return, then again with the result of the load,
  // which may be null.
  LDtk_Hold(n, nullptr);
  Game* game = f.scene->game;
  if (d.ldtk().file.empty() || !game) return &n->node;
  LDtkProject* project = Game_LoadLDtk(game, d.ldtk().file, f.baseDir);
  LDtk_Hold(n, project);
  if (!project || project->worlds.empty()) return &n->node;
  std::vector<LDtkPlacedLevel> placed;
  if (!LDtk_PlacedLevels(project, n->settings, &placed)) {
    Log_Error("LDtk: {} has no level '{}'", d.ldtk().file, d.ldtk().level);
    return &n->node;
  }
  // Brings the record's layer into 0 to 7: -3 becomes 0 and 9 becomes 7.
  RenderLayer layer = static_cast<RenderLayer>(std::clamp<int64_t>(d.layer, 0, 7));
  LevelBuild b{f, d, n, project, layer};
  for (const LDtkPlacedLevel& p : placed) buildLevel(b, *p.level, p.position);
  return &n->node;
}

}  // namespace ambervane
