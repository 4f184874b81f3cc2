// Scene drawing: gathering order, zIndex, y-sort, tints, shaders passed down,
// screen layers and position-only nodes; and the test scene rendered on both
// back-ends, compared with each other and with the committed pictures.
#include "engine/draw/scene_draw.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_scene.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"
#include "support/files.h"
#include "support/vulkan.h"

using namespace ambervane;
using ambervane_test::AddPainter;
using ambervane_test::Painter;

namespace {

// Records which painters drew, in order, with their draw state.
struct Log {
  std::vector<std::string> names;
  std::vector<DrawState> states;
};
thread_local Log* g_log = nullptr;

Painter* Rec(Scene* s, const char* name, Node* parent = nullptr) {
  Painter* p = AddPainter(s, {0, 0}, [](Painter* p, Renderer*) {
    g_log->names.push_back(p->node.name);
    g_log->states.push_back(DrawState_Get());
  });
  p->node.name = name;
  if (parent) Node_AddChild(parent, &p->node);
  return p;
}

class SceneDraw : public ::testing::Test {
 protected:
  ambervane_test::TestScene scene;
  Log log;
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  void draw(Transform2D view = {}, float pos_only = 1) {
    Scene_ProcessQueues(scene.get());
    log = Log{};
    Scene_DrawWithView(scene.get(), nullptr, view, false, pos_only);
  }
};

TEST_F(SceneDraw, ZIndexThenTreeOrder) {
  Painter* a = Rec(scene.get(), "a");
  Painter* b = Rec(scene.get(), "b", &a->node);
  Painter* c = Rec(scene.get(), "c");
  draw();
  EXPECT_EQ(log.names, (std::vector<std::string>{"a", "b", "c"})) << "parent before children";
  a->node.zIndex = 1;
  b->node.zIndex = 0;
  c->node.zIndex = -1;
  draw();
  EXPECT_EQ(log.names, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(SceneDraw, HiddenParentsTintsAndYSort) {
  Painter* hidden = Rec(scene.get(), "hidden");
  Rec(scene.get(), "under_hidden", &hidden->node);
  hidden->node.visible = false;
  Painter* p = Rec(scene.get(), "parent");
  p->node.tint = Color{255, 255, 255, 128};
  p->node.ySort = true;
  p->node.position = Vec2{0, 100};
  Painter* low = Rec(scene.get(), "y10", &p->node);
  low->node.position = Vec2{0, 10};
  low->node.tint = Color{255, 255, 255, 128};
  Painter* high = Rec(scene.get(), "y5", &p->node);
  high->node.position = Vec2{0, 5};
  draw();
  EXPECT_EQ(log.names, (std::vector<std::string>{"parent", "y5", "y10"}));
  EXPECT_EQ(log.states[2].tint.a, 64) << "128 under 128";
  EXPECT_EQ(log.states[2].transform.origin.y, 110) << "the parent's transform applies first";
}

TEST_F(SceneDraw, ScreenEffectShaderIsNotPassedDown) {
  Game game;
  scene->game = &game;
  ScreenEffect* fx = CreateScreenEffect(scene.get());
  Node_SetShader(&fx->node, "builtin:crt", {});
  ASSERT_NE(fx->node.shader, nullptr);
  Painter* child = Rec(scene.get(), "child", &fx->node);
  Painter* shaded = Rec(scene.get(), "shaded");
  Node_SetShader(&shaded->node, "builtin:outline", {});
  Rec(scene.get(), "grandchild", &shaded->node);
  draw();
  ASSERT_EQ(log.names.size(), 3u);
  EXPECT_EQ(log.states[0].material, nullptr) << "child of the effect";
  EXPECT_EQ(log.states[1].material, shaded->node.shader);
  EXPECT_EQ(log.states[2].material, shaded->node.shader) << "inherited";
  (void)child;
  scene->game = nullptr;
  Scene_Destroy(scene.get());
  Scene_Init(scene.get());
  Game_ReleaseShaders(&game);
}

TEST_F(SceneDraw, ScreenLayersAndPositionOnly) {
  Painter* ui = Rec(scene.get(), "ui");
  ui->node.layer = RenderLayer::Layer8;
  ui->node.position = Vec2{5, 5};
  scene->screenLayers = 1 << 7;
  Painter* po = Rec(scene.get(), "pinned");
  po->node.transformMode = TransformMode::Position_Only;
  po->node.position = Vec2{10, 0};
  po->node.rotation = 30;
  Transform2D view = Transform2D_Make({0, 0}, 90, {2, 2});
  draw(view, 3);
  ASSERT_EQ(log.names, (std::vector<std::string>{"pinned", "ui"}));
  EXPECT_NEAR(log.states[0].transform.origin.y, 20, 1e-4) << "placed by the view";
  EXPECT_FLOAT_EQ(log.states[0].transform.x.x, 3) << "neither turned nor scaled by it";
  EXPECT_FLOAT_EQ(log.states[0].transform.x.y, 0);
  EXPECT_FLOAT_EQ(log.states[1].transform.origin.x, 5) << "screen layers ignore the view";
}

// The whole test scene on both back-ends. Tolerance: the two rasterisers
// differ on edge pixels (coverage rules, 8-bit blending rounding, linear
// versus nearest sampling in the software renderer's triangles), so a pixel
// counts as different when a channel is off by more than 24, and at most 2%
// of the pixels may differ.
TEST(TestScene, BothBackendsAgreeAndMatchTheReferences) {
  RendererOptions o;
  o.width = 320;
  o.height = 180;
  o.validation = true;
  AMBERVANE_NEED_VULKAN();
  Renderer* soft = CreateSoftwareRenderer(o);
  ASSERT_NE(soft, nullptr);
  Renderer* vk = CreateVulkanRenderer(o);
  if (!vk) DestroyRenderer(soft);
  ASSERT_NE(vk, nullptr) << "a Vulkan device is there but no renderer could be made on it";
  test_support::Temp_Dir tmp("test_scene");
  const std::filesystem::path& dir = tmp.path;
  SDL_Surface *a, *b, *fx_vk, *fx_soft;
  {
    ambervane_test::RenderTestScene s(soft, dir, false);
    a = s.render();
  }
  {
    ambervane_test::RenderTestScene s(vk, dir, false);
    b = s.render();
  }
  {
    ambervane_test::RenderTestScene s(vk, dir, true);
    fx_vk = s.render();
  }
  {
    ambervane_test::RenderTestScene s(soft, dir, true);
    fx_soft = s.render();
  }
  ASSERT_TRUE(a && b && fx_vk && fx_soft);
  const int tol = 24, allowed = 320 * 180 / 50;
  test_support::Pixel_Diff d = ambervane_test::compare(a, b, tol);
  EXPECT_LE(d.over, allowed) << "the back-ends disagree: " << d;
  EXPECT_TRUE(ambervane_test::matches_reference(a, "test_scene_software.png", 2, 0));
  EXPECT_TRUE(ambervane_test::matches_reference(b, "test_scene_vulkan.png", 4, 40));
  EXPECT_TRUE(ambervane_test::matches_reference(fx_vk, "test_scene_vulkan_effect.png", 4, 40));
  // The software renderer has no shaders: the effect is left out there.
  EXPECT_EQ(ambervane_test::compare(fx_soft, a, 0).over, 0);
  // The grading effect takes the colour away on the GPU.
  ambervane_test::Px p = ambervane_test::px_at(fx_vk, 12, 12);
  EXPECT_NEAR(p.r, p.g, 3);
  EXPECT_NEAR(p.g, p.b, 3);
  for (SDL_Surface* s : {a, b, fx_vk, fx_soft}) SDL_FreeSurface(s);
  EXPECT_EQ(RendererValidationMessages(vk), 0u);
  DestroyRenderer(vk);
  DestroyRenderer(soft);
}

}  // namespace
