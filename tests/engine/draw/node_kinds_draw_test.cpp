// Drawing and bounds of the node kinds the scene builder fills: sprites
// (whole images and atlas regions), animated sprites (sheet cells with
// margin and spacing), labels and tile layers (flips, culling, the software
// renderer's cached layer), rendered in software and compared pixel by pixel
// with the source picture they were made from.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/draw/scene_draw.h"
#include "engine/gameplay/sprite_draw.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/importers/tile_draw.h"
#include "engine/importers/tile_nodes.h"
#include "engine/resources/resource_manager.h"
#include "engine/ui/ui_nodes.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"

using namespace ambervane;
using ambervane_test::Px;
using ambervane_test::px_at;

namespace {

// Every pixel of the picture its own colour: r = x * 16, g = y * 16, so a
// drawn pixel tells which source pixel it came from.
uint32_t coded(int x, int y) { return 0xFF000000u | (uint32_t)(x * 16) << 16 | (uint32_t)(y * 16) << 8 | 0x40u; }

struct SoftScene {
  Renderer* r = nullptr;
  Game game;
  ResourceManager rm;
  Scene scene;
  std::vector<SDL_Surface*> shots;
  explicit SoftScene(int w = 64, int h = 64) {
    RendererOptions o;
    o.width = w;
    o.height = h;
    r = CreateSoftwareRenderer(o);
    Scene_Init(&scene);
    scene.game = &game;
    game.renderer = r;
    ResourceManager_Init(&rm, r);
    game.resourceManager = &rm;
  }
  ~SoftScene() {
    for (SDL_Surface* s : shots) SDL_FreeSurface(s);
    Scene_Destroy(&scene);
    ResourceManager_destroy(&rm);
    DestroyRenderer(r);
  }
  // `block` pixels a side share one code (for drawings whose sampling may
  // round half a texel either way).
  Texture* picture(int w, int h, int block = 1) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ((uint32_t*)s->pixels)[y * (s->pitch / 4) + x] = coded(x / block, y / block);
    Texture* t = CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SetTextureScaleMode(t, TextureScaleMode::Nearest);
    rm.textures["test:" + std::to_string(rm.textures.size())] = t;
    return t;
  }
  SDL_Surface* draw(Transform2D view = {}) {
    Scene_ProcessQueues(&scene);
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    Scene_DrawWithView(&scene, r, view, true, 1);
    shots.push_back(RenderReadPixels(r, nullptr));
    return shots.back();
  }
};

// The drawn pixel at (x, y) is the source pixel (sx, sy).
::testing::AssertionResult from(const SDL_Surface* s, int x, int y, int sx, int sy) {
  uint32_t c = coded(sx, sy);
  return ambervane_test::px_near(s, x, y, Px{(int)(c >> 16 & 0xff), (int)(c >> 8 & 0xff), (int)(c & 0xff), 255}, 0);
}
::testing::AssertionResult empty(const SDL_Surface* s, int x, int y) {
  return ambervane_test::px_near(s, x, y, Px{0, 0, 0, 255}, 0);
}

// A level's background picture at its scale on each axis: an 8 x 8 picture
// at (4, 6) with scale (2, 0.5) covers 16 x 4 pixels from there.
TEST(LDtkLevelDraw, TheBackgroundTakesEachAxisItsOwnScale) {
  SoftScene s;
  LDtkLevel level;
  level.size = {64, 64};
  level.bgColor = {0, 0, 0, 255};
  level.background.topLeft = {4, 6};
  level.background.scale = {2, 0.5f};
  LDtkLevelView* view = CreateLDtkLevelView(&s.scene);
  view->level = &level;
  view->background = s.picture(8, 8, 8);  // one colour: coded(0, 0)
  SetRenderTarget(s.r, nullptr);
  SetRenderDrawColor(s.r, 0, 0, 0, 255);
  RenderClear(s.r);
  ldtkLevelViewDraw(&view->node, s.r);
  SDL_Surface* shot = RenderReadPixels(s.r, nullptr);
  ASSERT_TRUE(shot);
  int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (px_at(shot, x, y).a == 255 && px_at(shot, x, y).b == 0x40) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  SDL_FreeSurface(shot);
  EXPECT_EQ(x0, 4);
  EXPECT_EQ(y0, 6);
  EXPECT_EQ(x1 - x0 + 1, 16) << "8 pixels at a horizontal scale of 2";
  EXPECT_EQ(y1 - y0 + 1, 4) << "8 pixels at a vertical scale of 0.5";
}

TEST(SpriteDraw, WholeImageCentredOnTheNode) {
  SoftScene t;
  Sprite* s = CreateSprite(&t.scene);
  s->texture = t.picture(8, 6);
  s->node.position = {20, 10};
  SDL_Surface* out = t.draw();
  EXPECT_TRUE(from(out, 16, 7, 0, 0)) << "top-left corner at position - size/2";
  EXPECT_TRUE(from(out, 23, 12, 7, 5)) << "bottom-right corner";
  EXPECT_TRUE(empty(out, 15, 7));
  EXPECT_TRUE(empty(out, 24, 12));
  NodeBounds b = Sprite_getBounds(&s->node);
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(b.rect, (FRect{-4, -3, 8, 6}));
}

TEST(SpriteDraw, AtlasRegionAndNoTexture) {
  SoftScene t;
  Sprite* s = CreateSprite(&t.scene);
  s->texture = t.picture(12, 12);
  s->region = FRect{4, 2, 4, 6};
  s->node.position = {10, 10};
  Sprite* none = CreateSprite(&t.scene);
  none->node.position = {40, 40};
  SDL_Surface* out = t.draw();
  EXPECT_TRUE(from(out, 8, 7, 4, 2)) << "the region's first pixel at -size/2";
  EXPECT_TRUE(from(out, 11, 12, 7, 7));
  EXPECT_TRUE(empty(out, 12, 12)) << "only the region's 4 x 6 pixels";
  EXPECT_EQ(Sprite_getBounds(&s->node).rect, (FRect{-2, -3, 4, 6}));
  EXPECT_FALSE(Sprite_getBounds(&none->node).ok) << "no texture, no bounds";
}

TEST(SpriteDraw, ViewScaleAndMirror) {
  SoftScene t;
  Sprite* s = CreateSprite(&t.scene);
  s->texture = t.picture(4, 4);
  s->node.position = {4, 4};
  s->node.scale = {-1, 1};
  Transform2D view;
  view.x = {2, 0};
  view.y = {0, 2};
  SDL_Surface* out = t.draw(view);
  // Mirrored along x and doubled: source column 3 lands in screen 4..5.
  EXPECT_TRUE(from(out, 4, 4, 3, 0));
  EXPECT_TRUE(from(out, 11, 11, 0, 3));
}

// Turned pictures far off the target or far larger than it: SDL's software
// turned copy would make a surface of the whole picture (and crash on it).
TEST(SpriteDraw, TurnedPicturesFarAwayOrHuge) {
  struct Row {
    const char* what;
    Vec2 position, scale;
    bool covers;  // the target's centre shows the picture
  };
  const Row rows[] = {
      {"far away", {1e30f, -1e30f}, {1, 1}, false},
      {"huge over the target", {32, 32}, {5000, 5000}, true},
      {"not finite", {NAN, 0}, {1, 1}, false},
  };
  for (const Row& row : rows) {
    SoftScene t;
    Sprite* s = CreateSprite(&t.scene);
    s->texture = t.picture(4, 4, 4);  // one colour: coded(0, 0)
    s->node.position = row.position;
    s->node.scale = row.scale;
    s->node.rotation = 30;
    SDL_Surface* out = t.draw();
    EXPECT_EQ(from(out, 32, 32, 0, 0), row.covers) << row.what;
  }
}

TEST(AnimatedSpriteDraw, SheetCellsWithMarginAndSpacing) {
  SoftScene t;
  AnimatedSprite* s = CreateAnimatedSprite(&t.scene);
  // 2 x 2 cells of 4 x 4 with margin 1 and spacing 2: 1 + 4 + 2 + 4 + 1.
  Texture* sheet = t.picture(12, 12);
  AnimationPlayer_Add(
      &s->animation, CreateSpriteSheetAnimation("run", sheet, 2, 2, true, 10, 1, 2, 0, -1, AnimationPlayMode::Forward));
  AnimationPlayer_PlayByIndex(&s->animation, 0, false);
  s->node.position = {10, 10};
  EXPECT_EQ(spriteSheetFrameSize(s->animation.animations[0]), (Vec2{4, 4}));
  SDL_Surface* out = t.draw();
  EXPECT_TRUE(from(out, 8, 8, 1, 1)) << "frame 0 starts after the margin";
  Scene_Update(&t.scene, {}, 0.1);  // one frame on at 10 fps
  Scene_Update(&t.scene, {}, 0.1);
  Scene_Update(&t.scene, {}, 0.1);
  ASSERT_EQ(s->animation.frame, 3);
  out = t.draw();
  EXPECT_TRUE(from(out, 8, 8, 7, 7)) << "frame 3: column 1, row 1, past margin and spacing";
  EXPECT_TRUE(from(out, 11, 11, 10, 10));
  NodeBounds b = AnimatedSprite_getBounds(&s->node);
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(b.rect, (FRect{-2, -2, 4, 4}));
}

TEST(AnimatedSpriteDraw, NoAnimationNoBounds) {
  SoftScene t;
  AnimatedSprite* s = CreateAnimatedSprite(&t.scene);
  EXPECT_FALSE(AnimatedSprite_getBounds(&s->node).ok);
  SDL_Surface* out = t.draw();
  EXPECT_TRUE(empty(out, 0, 0));
}

TEST(LabelDraw, CentredBoundsAndDrawnInside) {
  SoftScene t(160, 64);
  Label* l = CreateLabel(&t.scene, "Hello", 16, Color{255, 255, 255, 255});
  l->node.position = {80, 32};
  NodeBounds b = Label_getBounds(&l->node);
  ASSERT_TRUE(b.ok);
  EXPECT_GT(b.rect.w, 20);
  EXPECT_GT(b.rect.h, 8);
  EXPECT_FLOAT_EQ(b.rect.x, -b.rect.w / 2) << "centred on the node";
  EXPECT_FLOAT_EQ(b.rect.y, -b.rect.h / 2);
  SDL_Surface* out = t.draw();
  int lit = 0, outside = 0;
  for (int y = 0; y < out->h; ++y)
    for (int x = 0; x < out->w; ++x) {
      if (px_at(out, x, y).r < 128) continue;
      bool in = x >= 80 + b.rect.x - 1 && x <= 80 + b.rect.x + b.rect.w + 1 && y >= 32 + b.rect.y - 1 &&
                y <= 32 + b.rect.y + b.rect.h + 1;
      (in ? lit : outside)++;
    }
  EXPECT_GT(lit, 20) << "the text is drawn";
  EXPECT_EQ(outside, 0) << "and only inside its bounds";
  l->centered = false;
  EXPECT_EQ(Label_getBounds(&l->node).rect.x, 0);
}

// An LDtk entity drawn by one of LDtk's built-in icons sets its box to be
// unseen (fill and line opacity 0, as most of LDtk's samples do). Without
// the icon atlas a preview draws the box anyway, in the entity's colour,
// with the entity's name above it; a game draws nothing for it.
TEST(LDtkEntityDraw, AnEntityWithoutItsIconIsSeenAndNamedInAPreview) {
  LDtkEntityDef def;
  def.identifier = "Chest";
  def.renderMode = LDtkEntityRenderMode::Tile;
  def.fillOpacity = 0;
  def.lineOpacity = 0;
  LDtkEntity e;
  e.identifier = "Chest";
  e.def = &def;
  e.size = {16, 16};
  e.pivot = {0, 0};
  e.color = Color{200, 40, 40, 255};
  struct Case {
    const char* what;
    bool iconMissing, outline;  // outline: a preview
    bool boxSeen, nameSeen;
  } cases[] = {
      {"its icon there: LDtk's unseen box", false, true, false, false},
      {"its icon missing, in a preview", true, true, true, true},
      {"its icon missing, in a game", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoftScene t(128, 96);
    LDtkEntityNode* n = CreateLDtkEntityNode(&t.scene);
    n->entity = &e;
    n->iconMissing = c.iconMissing;
    n->outline = c.outline;
    n->node.position = {20, 24};
    Transform2D view;
    view.x = {2, 0};
    view.y = {0, 2};
    SDL_Surface* out = t.draw(view);
    // The box covers (40, 48) to (72, 80) on screen: its middle, and its
    // outline in the lighter colour.
    Px middle = px_at(out, 56, 64);
    EXPECT_EQ(middle.r >= 60 && middle.g < middle.r / 2, c.boxSeen) << middle.r << " " << middle.g;
    EXPECT_EQ(px_at(out, 40, 64).r >= 150, c.boxSeen);
    int lit = 0;
    for (int y = 28; y < 48; ++y)
      for (int x = 0; x < out->w; ++x) lit += px_at(out, x, y).r > 100;
    EXPECT_EQ(lit > 10, c.nameSeen) << lit << " lit pixels above the box";
  }
}

TEST(LabelDraw, NoGameNoBounds) {
  ambervane_test::TestScene s;
  Label* l = CreateLabel(s.get(), "x", 16, kWhite);
  EXPECT_FALSE(Label_getBounds(&l->node).ok);
}

// A strip of two 8 x 8 tiles stacked vertically (tile 1 at y 0..7, tile 2
// at y 8..15), each in four 4 x 4 blocks of one code: block (bx, by) of the
// strip is coded(bx, by).
TileMapLayer* tileLayer(SoftScene& t, std::vector<TileQuad> quads) {
  TileMapLayer* l = CreateTileMapLayer(&t.scene);
  l->batch.texture = t.picture(8, 16, 4);
  l->batch.tileSize = {8, 8};
  l->batch.size = {16, 16};
  l->batch.quads = std::move(quads);
  return l;
}

TEST(TileLayerDraw, FlipsAndDiagonal) {
  struct Row {
    const char* what;
    uint32_t flips;
    int lx, ly;  // the block drawn in the tile's top-left quarter
    int rx, ry;  // and in its top-right quarter
  };
  const Row rows[] = {
      {"plain", 0, 0, 0, 1, 0},
      {"flip x", kTileFlipX, 1, 0, 0, 0},
      {"flip x and y turn it 180 degrees", kTileFlipX | kTileFlipY, 1, 1, 0, 1},
      {"diagonal mirrors across the main diagonal", kTileDiagonal, 0, 0, 0, 1},
      {"diagonal with flip x turns it 90 degrees clockwise", kTileDiagonal | kTileFlipX, 0, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SoftScene t;
    TileMapLayer* l = tileLayer(t, {TileQuad{{0, 0}, {0, 0}, row.flips, 1}});
    l->node.position = {8, 8};
    SDL_Surface* out = t.draw();
    EXPECT_TRUE(from(out, 9, 9, row.lx, row.ly)) << row.what;
    EXPECT_TRUE(from(out, 14, 9, row.rx, row.ry)) << row.what;
    EXPECT_TRUE(empty(out, 16, 9)) << row.what << ": one tile wide";
    EXPECT_NE(l->batch.cache, nullptr) << row.what << ": the software renderer draws from a cache";
  }
}

TEST(TileLayerDraw, DirectPathUnderMirroredView) {
  SoftScene t;
  TileMapLayer* l = tileLayer(t, {TileQuad{{0, 0}, {0, 8}, 0, 1}, TileQuad{{8, 8}, {0, 0}, 0, 1}});
  Transform2D view;
  view.x = {-1, 0};
  view.origin = {40, 8};
  SDL_Surface* out = t.draw(view);
  EXPECT_EQ(l->batch.cache, nullptr) << "mirrored: drawn directly";
  EXPECT_TRUE(from(out, 38, 9, 0, 2)) << "tile 2's first block, mirrored to the left of x 40";
  EXPECT_TRUE(from(out, 25, 22, 1, 1)) << "tile 1 at (8, 8), its last block";
  EXPECT_TRUE(empty(out, 30, 9)) << "nothing where no quad lies";
}

TEST(TileLayerDraw, GeometryCullsAndKeepsEdgeTouchingQuads) {
  TileBatch b;
  b.tileSize = {4, 4};
  b.quads = {TileQuad{{0, 0}, {0, 0}, 0, 1}, TileQuad{{10, 0}, {0, 0}, 0, 0.5f}, TileQuad{{20, 0}, {0, 0}, 0, 1}};
  FrameArena a;
  // The first quad's right edge (x 4) lies exactly on viewMin.x: still drawn.
  TileGeometry g = tileGeometry(b, false, false, FColor{1, 1, 1, 1}, {4, 0}, {12, 4}, a);
  EXPECT_EQ(g.vertexCount, 8) << "quads 0 and 1, four vertices each";
  EXPECT_EQ(g.indexCount, 12);
  EXPECT_EQ(g.indices[6], 4) << "second quad's indices start at its first vertex";
  EXPECT_FLOAT_EQ(g.vertices[4].color.a, 0.5f) << "quad alpha times the colour's";
  g = tileGeometry(b, true, false, FColor{1, 1, 1, 1}, {-1e30f, -1e30f}, {1e30f, 1e30f}, a);
  EXPECT_EQ(g.vertexCount, 18) << "separate: six vertices a quad";
}

TEST(TileLayerDraw, BoundsOfLayersAndMap) {
  SoftScene t;
  TileMapNode* map = CreateTileMapNode(&t.scene);
  EXPECT_FALSE(tileMapBounds(&map->node).ok) << "no layers, no file";
  TileMapLayer* a = tileLayer(t, {});
  a->node.position = {-8, 4};
  TileMapLayer* b = tileLayer(t, {});
  b->node.position = {16, 0};
  b->batch.size = {4, 20};
  map->tileLayers = {Node_GetHandle(&a->node), Node_GetHandle(&b->node)};
  EXPECT_EQ(TileMapLayer_Bounds(&a->node).rect, (FRect{0, 0, 16, 16}));
  NodeBounds m = tileMapBounds(&map->node);
  EXPECT_TRUE(m.ok);
  EXPECT_EQ(m.rect, (FRect{-8, 0, 28, 20}));
}

}  // namespace
