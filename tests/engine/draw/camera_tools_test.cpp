// Camera tools and screen effects: parallax tiling and its limit, camera
// views (no nesting, frames, paths that name no camera), and the chain of
// screen-effect passes between the two effect targets.
#include <gtest/gtest.h>

#include "engine/core/camera_nodes.h"
#include "engine/canvas/draw_state.h"
#include "engine/draw/scene_draw.h"
#include "engine/canvas/texture_draw.h"
#include "engine/shader/shader_bundle.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"

using namespace ambervane;
using ambervane_test::px_near;

namespace {

// Renders small scenes through the fixture's vk renderer and reads single pixels back to check
// parallax tiling, camera views and screen effects. Each test adds nodes to a 64 x 48 scene, calls
// Scene_ProcessQueues so they take part, then calls draw and frees the surface it returns. The
// scene pointer stays null when SetUp stops early, which tells TearDown that there is no scene to
// destroy. The draw state is shared by the whole process, so it is reset on both sides of a test.
class CameraTools : public ambervane_test::TwoBackends {
 protected:
  Game game;
  Scene scene_record;
  Scene* scene = nullptr;
  void SetUp() override {
    make(64, 48);
    if (IsSkipped() || HasFatalFailure()) return;
    Scene_Init(&scene_record);
    scene = &scene_record;
    scene->game = &game;
    game.size = Vec2{64, 48};
    game.backgroundColor = Color{0, 0, 0, 255};
    DrawState_Get() = DrawState{};
  }
  void TearDown() override {
    // The scene goes first because its nodes still point at shaders and textures; the renderers
    // are given up last, in the base class.
    if (scene) Scene_Destroy(scene);
    Game_ReleaseShaders(&game);
    DrawState_Get() = DrawState{};
    TwoBackends::TearDown();
  }
  // Gives a one-colour texture that the caller must destroy. Nearest scaling keeps edge texels
  // unblended, so tests can compare with a tolerance of 0.
  Texture* solid(Renderer* r, int w, int h, uint32_t argb) {
    std::vector<uint32_t> px((size_t)w * h, argb);
    Texture* t = CreateTexture(r, TextureAccess::Static, w, h);
    UpdateTexture(t, nullptr, px.data(), w * 4);
    SetTextureScaleMode(t, TextureScaleMode::Nearest);
    return t;
  }
  // Starts from opaque black on the default target, so a pixel that nothing covers reads {0, 0, 0,
  // 255}. The caller frees the surface.
  SDL_Surface* draw(Renderer* r) {
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    Scene_DrawWithView(scene, r, Transform2D{}, false, 1);
    return RenderReadPixels(r, nullptr);
  }
};

TEST_F(CameraTools, ParallaxTilesAlongItsAxisAndStopsAtTheLimit) {
  ParallaxLayer* p = CreateParallaxLayer(scene);
  Scene_ProcessQueues(scene);
  p->settings.repeatX = true;
  p->texture = solid(vk, 10, 8, 0xFF00FF00u);
  SDL_Surface* s = draw(vk);
  // Column 63 lies in the seventh 10-pixel tile (60 to 69), while row 20 is below the one 8-pixel
  // row of tiles.
  EXPECT_TRUE(px_near(s, 63, 4, {0, 255, 0, 255}, 0)) << "tiles fill the width";
  EXPECT_TRUE(px_near(s, 5, 20, {0, 0, 0, 255}, 0)) << "but not along y";
  SDL_FreeSurface(s);
  // A picture larger than the game (the editor's viewport around the game
  // area) is filled to its edge too.
  game.size = Vec2{32, 24};
  s = draw(vk);
  EXPECT_TRUE(px_near(s, 63, 4, {0, 255, 0, 255}, 0)) << "tiles fill the output beyond the game's width";
  SDL_FreeSurface(s);
  game.size = Vec2{64, 48};
  DestroyTexture(p->texture);
  // 1 x 1 pixels over 1280 x 720 need more than 4096 tiles: nothing is drawn.
  game.size = Vec2{1280, 720};
  // Both axes and the larger game size are needed to pass the limit: 1280 tiles along x alone, or
  // 64 x 48 = 3072 tiles, would stay under 4096.
  p->settings.repeatY = true;
  p->texture = solid(vk, 1, 1, 0xFFFF0000u);
  s = draw(vk);
  EXPECT_TRUE(px_near(s, 5, 5, {0, 0, 0, 255}, 0));
  SDL_FreeSurface(s);
  DestroyTexture(p->texture);
  // Cleared so that the layer holds no pointer to a destroyed texture when TearDown destroys the
  // scene.
  p->texture = nullptr;
}

TEST_F(CameraTools, CameraViewsFramesAndBadPaths) {
  Camera2D* cam = CreateCamera2D(scene);
  cam->node.name = "cam";
  cam->node.position = Vec2{100, 100};
  CameraView* v = CreateCameraView(scene);
  v->node.position = Vec2{10, 10};
  v->size = Vec2{20, 10};
  v->settings.zoom = 1;
  v->cameraPath = "/cam";
  Scene_ProcessQueues(scene);
  struct {
    float border;
    int outlines;
  } rows[] = {{2.5f, 3}, {0.4f, 0}, {1, 1}};
  // The view's left edge is at x 10, so outline i is the pixel column 10 - i. A border of 2.5
  // lights columns 9, 8 and 7 and leaves 6 dark; 0.4 rounds down to no outline.
  for (const auto& row : rows) {
    v->settings.border = row.border;
    SDL_Surface* s = draw(vk);
    for (int i = 1; i <= 4; ++i) {
      bool framed = ambervane_test::px_at(s, 10 - i, 15).r > 200;
      EXPECT_EQ(framed, i <= row.outlines) << "border " << row.border << " outline " << i;
    }
    SDL_FreeSurface(s);
  }
  v->cameraPath = "/nothing";
  // With a valid camera this border would light columns 7 to 9, so black at x 8 shows that the
  // frame is left out along with the picture.
  v->settings.border = 3;
  SDL_Surface* s = draw(vk);
  EXPECT_TRUE(px_near(s, 8, 15, {0, 0, 0, 255}, 0)) << "a path that names no camera draws nothing";
  SDL_FreeSurface(s);
}

TEST_F(CameraTools, EffectPassesAlternateTargetsAndFailedShadersAreLeftOut) {
  ambervane_test::LogCapture log;
  Node* n = ambervane_test::MakeNode(scene, "square");
  n->draw = [](Node*, Renderer* r) {
    SetRenderDrawColor(r, 255, 0, 0, 255);
    SDL_FRect f{0, 0, 64, 48};
    RenderFillRect(r, &f);
  };
  ScreenEffect* e1 = CreateScreenEffect(scene);
  Node_SetShader(&e1->node, "builtin:color_grade", {{"saturation", "0"}});
  Scene_ProcessQueues(scene);
  SDL_Surface* one = draw(vk);
  ambervane_test::Px p = ambervane_test::px_at(one, 30, 20);
  EXPECT_NEAR(p.r, p.g, 2) << "greyed by the one pass";
  SDL_FreeSurface(one);
  ScreenEffect* e2 = CreateScreenEffect(scene);
  Node_SetShader(&e2->node, "builtin:color_grade", {{"brightness", "0.2"}});
  ScreenEffect* e3 = CreateScreenEffect(scene);
  Node_SetShader(&e3->node, "builtin:color_grade", {{"contrast", "1"}});
  Scene_ProcessQueues(scene);
  SDL_Surface* three = draw(vk);
  ambervane_test::Px q = ambervane_test::px_at(three, 30, 20);
  // Brightness 0.2 adds 0.2 x 255 = 51 to the grey of the first pass, and contrast 1 changes
  // nothing. A third pass has to reuse one of the two targets, so a wrong swap would lose the
  // earlier result.
  EXPECT_NEAR(q.r, p.r + 51, 3) << "the three passes ran in order";
  SDL_FreeSurface(three);
  // An effect whose program failed is left out; with none left the scene
  // draws normally.
  for (ScreenEffect* e : {e1, e2, e3}) e->node.shader->program->failed = true;
  // Exact red proves that the saturation pass no longer runs, since it alone would turn the square
  // grey.
  SDL_Surface* plain = draw(vk);
  EXPECT_TRUE(px_near(plain, 30, 20, {255, 0, 0, 255}, 0));
  SDL_FreeSurface(plain);
  for (ScreenEffect* e : {e1, e2, e3}) e->node.shader->program->failed = false;
}

}  // namespace
