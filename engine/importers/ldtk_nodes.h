// The nodes an LDtk level becomes: one view per placed level (background
// colour and picture), tile layers (tiles from the tileset picture, or one
// coloured square per IntGrid cell), entity layers and entity placeholders
// drawn the way LDtk shows them. The nodes borrow their records from the
// game's cached project; the cache keeps a project alive while level nodes
// point into it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/formats/ldtk_reader.h"
#include "engine/importers/tile_nodes.h"

namespace ambervane {

struct Game;
struct Texture;

struct LDtkLevelView {
  Node node;
  const LDtkLevel* level = nullptr;
  Texture* background = nullptr;
  bool drawBackground = true;
  static const TypeInfo Type;
};

// A tile or IntGrid layer: built on the tile map's layer, whose batch holds
// the tiles; an IntGrid layer without tiles draws coloured cells instead.
struct LDtkTileLayer {
  TileMapLayer layer;
  const LDtkLayer* data = nullptr;
  bool drawColors = false;
  std::vector<std::pair<int64_t, Color>> colors;  // IntGrid value -> colour (a later entry wins)
  bool parallax = false;
  static const TypeInfo Type;
};

struct LDtkEntityLayer {
  Node node;
  const LDtkLayer* data = nullptr;
  static const TypeInfo Type;
};

struct LDtkEntityNode {
  Node node;
  const LDtkEntity* entity = nullptr;
  Texture* texture = nullptr;
  FRect src;
  bool outline = true;
  // Its tile is one of LDtk's built-in icons and the icon atlas isn't
  // there: a preview draws its placeholder where it can be seen, named.
  bool iconMissing = false;
  static const TypeInfo Type;
};

LDtkLevelView* CreateLDtkLevelView(Scene* scene);
LDtkTileLayer* CreateLDtkTileLayer(Scene* scene);
LDtkEntityLayer* CreateLDtkEntityLayer(Scene* scene);
LDtkEntityNode* CreateLDtkEntityNode(Scene* scene);
// In a running game, an entity layer with parallax follows the view.
void LDtkEntityLayer_FollowParallax(LDtkEntityLayer* l);
// A layer's parallax seen from the node it is placed in: the scale and the
// offset of its picture (scale 1, no offset without parallax).
void LDtk_ParallaxOf(const LDtkLayer& layer, const Node* frame, float* scale, Vec2* offset);

// Fills a tile layer from its LDtk layer: position, visibility, the tiles
// as quads of `tileSize` pixels, and the IntGrid colours when it draws
// colours (no tiles, or no tileset picture).
void LDtkTileLayer_Fill(LDtkTileLayer* l, const LDtkLayer& layer, const LDtkProject* project, Texture* tileset);

void ldtkLevelViewDraw(Node* node, Renderer* r);
NodeBounds ldtkLevelViewBounds(Node* node);
NodeBounds ldtkLevelNodeBounds(Node* node);
void ldtkTileLayerDraw(Node* node, Renderer* r);
void ldtkEntityDraw(Node* node, Renderer* r);
// The entities of a project whose tile is one of LDtk's built-in icons
// while the icon atlas (kLDtkIconAtlas beside the project file) is missing.
size_t LDtk_EntitiesWithoutIcons(const LDtkProject& project);
// True when the entity's tile lies in a tileset that is LDtk's built-in
// icon atlas and the atlas is missing.
bool LDtk_IconMissing(const LDtkProject& project, const LDtkEntity& entity);
NodeBounds ldtkEntityBounds(Node* node);

// One texture draw of an entity's tile: source and destination rectangles.
struct LDtkTileDraw {
  FRect src, dst;
};
// The draws of an entity tile in its definition's tile render mode, in the
// node's frame (bounded: repeats stop after `maxDraws`, and only what meets
// `clip` is listed when clip has a positive size).
std::vector<LDtkTileDraw> LDtk_EntityTileDraws(const LDtkEntity& e, FRect src, FRect clip = {},
                                               size_t maxDraws = 65536);

// The game's cached project of a file (the key as written in the scene),
// loaded on first use from the build folder (or the game's project
// folder); a failure is cached as none and logged once.
LDtkProject* Game_LoadLDtk(Game* game, const std::string& file, std::string_view buildDir);
// Forgets one cached project (path not empty) or all of them. A project
// that level nodes still point into is retired, not freed, and goes when
// the last of those nodes does (the nodes own it from then on).
void Game_ForgetLDtk(Game* game, std::string_view path);
// Forgets every cached project whose file changed since it was read (the
// game's project folder as the base); the number forgotten. The next build
// reads them again.
int Game_ForgetChangedLDtk(Game* game);
// Level nodes pointing into a project: the builder takes one when it makes
// a level node, the node gives it back when it is destroyed.
void LDtk_Hold(LDtkLevelNode* node, LDtkProject* project);

// Positions of the levels a level node shows, relative to the node; false
// when the named level isn't in the project. Every level of a world is the
// levels of the chosen level's depth.
struct LDtkPlacedLevel {
  const LDtkLevel* level = nullptr;
  Vec2 position;
};
bool LDtk_PlacedLevels(const LDtkProject* project, const LDtkLevelSettings& settings,
                       std::vector<LDtkPlacedLevel>* out);

// Entity rules. A spawner makes the node of an entity in game code.
using LDtkEntitySpawner = Node* (*)(Scene* scene, const LDtkEntity& entity);
// Registers (or, with nullptr, removes) the spawner of an entity identifier.
void LDtk_RegisterEntity(std::string_view identifier, LDtkEntitySpawner spawner);
LDtkEntitySpawner LDtk_FindSpawner(std::string_view identifier);
// The first rule for the identifier, or an Auto rule without component.
LDtkEntityComponent LDtk_EntityRule(const LDtkLevelSettings& settings, std::string_view identifier);
// What an entity of that identifier becomes.
LDtkEntityMake LDtk_EntityMade(const LDtkLevelSettings& settings, std::string_view identifier);
// Names equal once lowered and without "_" (maxSpeed, max_speed).
bool LDtk_FieldMatches(std::string_view a, std::string_view b);
// A field value as a script field's text; false for kinds without one.
bool LDtk_ValueText(const LDtkValue& value, int64_t gridSize, std::string* out);

}  // namespace ambervane
