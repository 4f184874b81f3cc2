// Tile collision: what a tile collides as (its own user-data properties,
// else its tileset's), and the map's bodies: one static body "Collision"
// with merged solid and one-way rectangles and one area per area name, the
// rectangles found by a greedy row-major scan of the base frame's cells.
#include <algorithm>
#include <cctype>

#include "engine/core/scene.h"
#include "engine/importers/tile_nodes.h"
#include "engine/physics/physics.h"

namespace ambervane {

namespace {

// Turns tile properties into physics shapes under a map node. buildTileCollision runs a solid pass
// and a one-way pass over each layer, then one pass per area name it has found, and drops bodies
// that end up without shapes. A pass asks TileMap_TileCollision what each filled cell's tile is
// and merges matching neighbours into rectangles. It reads the layers' base cels, so the layers
// must be built first, and the shapes don't follow the frame being played.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (char)std::tolower((unsigned char)c);
  return out;
}

// One user-data record's collision; false when it says nothing about it.
bool from(const AsepriteUserData& u, TileCollision* out) {
  *out = {};
  if (!u.hasProperties) return false;
  // A text "area" wins over "collision" and "solid" on the same record.
  if (const AsepriteValue* area = u.property("area"); area && area->isText()) {
    *out = {TileCollisionKind::Area, area->s};
    return true;
  }
  // A value that isn't text, or is empty, counts as "none" and still returns true, so the
  // tileset's record is not consulted. An unknown word falls through to "solid".
  if (const AsepriteValue* c = u.property("collision")) {
    std::string text = c->isText() ? lower(c->s) : std::string();
    if (text == "solid") return *out = {TileCollisionKind::Solid, {}}, true;
    if (text == "one-way" || text == "oneway" || text == "one_way")
      return *out = {TileCollisionKind::One_Way, {}}, true;
    if (text == "area") return *out = {TileCollisionKind::Area, {}}, true;
    if (text == "none" || text.empty()) return *out = {TileCollisionKind::None, {}}, true;
  }
  // A tile with solid = false gets None and returns true, which lets it opt out of a tileset that
  // is solid as a whole.
  if (const AsepriteValue* solid = u.property("solid"); solid && solid->kind == AsepriteValue::Kind::Bool) {
    *out = {solid->b ? TileCollisionKind::Solid : TileCollisionKind::None, {}};
    return true;
  }
  return false;
}

bool matches(const TileMapLayer& l, const TileCollision& wanted, int64_t column, int64_t row) {
  const AsepriteCel& cel = *l.base;
  uint32_t id = cel.tiles[(size_t)(row * cel.width + column)] & kTileIdMask;
  // Word id 0 is an empty cell. The passes here ask for Solid, One_Way or Area, so empty cells end
  // a rectangle.
  if (id == 0) return wanted.kind == TileCollisionKind::None;
  TileCollision c = TileMap_TileCollision(*l.tileset, id);
  return c.kind == wanted.kind && (c.kind != TileCollisionKind::Area || c.name == wanted.name);
}

// The rectangles of `wanted` cells of the layer's base cel on `body`.
int shapes(TileMapNode* map, PhysicsBody* body, const TileMapLayer& l, const TileCollision& wanted) {
  if (!l.base || l.base->tiles.empty() || !l.tileset) return 0;
  const AsepriteCel& cel = *l.base;
  int64_t columns = cel.width, rows = cel.height;
  // The scan indexes columns * rows words, so a cel with fewer gets no shapes at all.
  if ((int64_t)cel.tiles.size() < columns * rows) return 0;
  float tw = l.batch.tileSize.x, th = l.batch.tileSize.y;
  Vec2 origin{(float)cel.x, (float)cel.y};
  std::vector<uint8_t> used((size_t)(columns * rows), 0);
  auto free = [&](int64_t c, int64_t r) { return !used[(size_t)(r * columns + c)] && matches(l, wanted, c, r); };
  int made = 0;
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      if (!free(column, row)) continue;
      // The rectangle first grows right as far as it can, then down while the whole width is free.
      // With XXX above XX. this gives a 3 x 1 and then a 2 x 1 rectangle.
      int64_t w = 1, h = 1;
      while (column + w < columns && free(column + w, row)) ++w;
      for (;;) {
        if (row + h >= rows) break;
        bool full = true;
        for (int64_t c = column; c < column + w && full; ++c) full = free(c, row + h);
        if (!full) break;
        ++h;
      }
      for (int64_t r = row; r < row + h; ++r)
        for (int64_t c = column; c < column + w; ++c) used[(size_t)(r * columns + c)] = 1;
      CollisionShape* s = CreateCollisionShape(map->node.scene);
      s->shape = CollisionShapeKind::Rectangle;
      s->size = {(float)w * tw, (float)h * th};
      // The position is the rectangle's centre: with 16 pixel tiles, origin 0, column 2 and w = 3,
      // x is (2 + 1.5) * 16 = 56.
      s->node.position = {origin.x + ((float)column + (float)w / 2) * tw, origin.y + ((float)row + (float)h / 2) * th};
      s->node.layer = map->node.layer;
      s->oneWay = wanted.kind == TileCollisionKind::One_Way;
      Node_AddChild(&body->node, &s->node);
      ++made;
    }
  }
  return made;
}

// The handle goes into both lists: built is what a full rebuild removes, bodies what a
// collision-only rebuild removes.
void setUp(TileMapNode* map, PhysicsBody* body, std::string_view name) {
  body->node.name = std::string(name);
  body->node.layer = map->node.layer;
  body->collisionLayer = map->physics.layer;
  body->collisionMask = map->physics.mask;
  body->friction = map->physics.friction;
  body->restitution = map->physics.restitution;
  Node_AddChild(&map->node, &body->node);
  map->built.push_back(Node_GetHandle(&body->node));
  map->bodies.push_back(Node_GetHandle(&body->node));
}

}  // namespace

TileCollision TileMap_TileCollision(const AsepriteTileset& tileset, uint32_t id) {
  TileCollision c;
  if (id < tileset.tileUserData.size() && from(tileset.tileUserData[id], &c)) return c;
  if (from(tileset.userData, &c)) return c;
  return {};
}

void buildTileCollision(TileMapNode* map) {
  Scene* scene = map->node.scene;
  std::vector<TileMapLayer*> layers = TileMap_Layers(map);
  StaticBody* solid = CreateStaticBody(scene);
  setUp(map, &solid->body, "Collision");
  int made = 0;
  for (TileMapLayer* l : layers) {
    made += shapes(map, &solid->body, *l, {TileCollisionKind::Solid, {}});
    made += shapes(map, &solid->body, *l, {TileCollisionKind::One_Way, {}});
  }
  // The body is made before it is known whether any cell needs it, so an empty one is taken out
  // again.
  if (made == 0) Scene_RemoveNode(scene, solid->body.node.id);
  // Names are gathered across all layers, so areas of the same name on two layers share one body.
  std::vector<std::string_view> areas;
  for (TileMapLayer* l : layers) {
    if (!l->base || !l->tileset) continue;
    for (uint32_t word : l->base->tiles) {
      uint32_t id = word & kTileIdMask;
      if (id == 0) continue;
      TileCollision c = TileMap_TileCollision(*l->tileset, id);
      if (c.kind == TileCollisionKind::Area && std::find(areas.begin(), areas.end(), c.name) == areas.end())
        areas.push_back(c.name);
    }
  }
  for (std::string_view name : areas) {
    Area* area = CreateArea(scene);
    setUp(map, &area->body, name.empty() ? std::string_view("Area") : name);
    int count = 0;
    for (TileMapLayer* l : layers) count += shapes(map, &area->body, *l, {TileCollisionKind::Area, name});
    // A name can be found and still give no shapes, as the search above also reads cels that
    // shapes() turns down for having too few words.
    if (count == 0) Scene_RemoveNode(scene, area->body.node.id);
  }
}

}  // namespace ambervane
