// The preview of a fixture scene (sprites, a label, a tile map, a component
// instance holding a nested one, a lit area) rendered in software at a fixed
// camera and compared with the committed picture; and the counters of the
// preview across an idle frame, a move and a texture change.
//
// AMBERVANE_UPDATE_REFERENCES=1 writes the render as the new picture (look
// at it before committing it).
#include <gtest/gtest.h>

#include "support/editor/preview_fixture.h"

using namespace preview_test;
using ambervane::SceneNodeKind;

namespace {

std::string goldenPath() {
  return std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/editor/viewport/preview_scene.png";
}

class PreviewGolden : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    state.project.gameSize = {160, 120};
    state.project.background = {40, 60, 90, 255};
    state.viewport.size = {200, 150};
    state.viewport.zoom = 1;
    state.viewport.pan = {80, 60};
    writePicture(dir / "hero.png", 16, 16, 0xFFE04030u, 0xFF202020u);
    writePicture(dir / "crate.png", 12, 12, 0xFFC08040u, 0xFF603010u);
    writePicture(dir / "gem.png", 6, 6, 0xFF40E0E0u, 0xFFFFFFFFu);
    SceneDef& s = scene();
    s.nodes.push_back(sprite("hero", "hero.png", {30, 30}));
    NodeDef turned = sprite("turned", "hero.png", {70, 30});
    turned.rotation = 30;
    turned.scale = {1.5f, 1};
    s.nodes.push_back(turned);
    NodeDef label = NodeDef_Make("title", SceneNodeKind::Label, -1);
    label.textMut() = "Preview";
    label.fontSizeMut() = 14;
    label.position = {80, 100};
    label.color = {250, 240, 120, 255};
    s.nodes.push_back(label);
    NodeDef map = NodeDef_Make("map", SceneNodeKind::TileMap, -1);
    map.position = {110, 10};
    map.tilemapMut().painted.push_back(ambervane::TileLayerData{"ground", 0, 0, 0, 2, 2, {1, 1, 1, 1}});
    s.nodes.push_back(map);
    NodeDef inst = NodeDef_Make("crates", SceneNodeKind::Component, -1);
    inst.componentMut() = "components/crates.component.xml";
    inst.position = {120, 70};
    s.nodes.push_back(inst);
    NodeDef light = NodeDef_Make("lamp", SceneNodeKind::Light2D, -1);
    light.position = {40, 70};
    light.lightMut().radius = 50;
    light.lightMut().color = {255, 220, 160, 255};
    light.lightMut().shadows = false;
    s.nodes.push_back(light);
    s.settings.lighting = true;
    s.settings.ambient = {110, 110, 140, 255};
    // The component: a crate and an instance of a nested component.
    SceneDef crates;
    crates.name = "crates";
    crates.component = "components/crates.component.xml";
    NodeDef root = NodeDef_Make("root", SceneNodeKind::Node2D, -1);
    crates.nodes.push_back(root);
    NodeDef crate = sprite("crate", "crate.png", {0, 0});
    crate.parent = 0;
    crates.nodes.push_back(crate);
    NodeDef nested = NodeDef_Make("gems", SceneNodeKind::Component, 0);
    nested.componentMut() = "components/gem.component.xml";
    nested.position = {16, 0};
    crates.nodes.push_back(nested);
    state.project.scenes.push_back(crates);
    SceneDef gem;
    gem.name = "gem";
    gem.component = "components/gem.component.xml";
    gem.nodes.push_back(sprite("gem", "gem.png", {0, 0}));
    state.project.scenes.push_back(gem);
  }
};

TEST_F(PreviewGolden, FixtureSceneMatchesThePicture) {
  PreviewResult r = render(200, 150);
  ASSERT_TRUE(r.ok);
  // Spot checks that do not depend on the picture file.
  Rgba outside = pixelAt(r.image, 200, 2, 2), area = pixelAt(r.image, 200, 100, 20);
  EXPECT_LT(outside.b, area.b) << "the game area in its background, the rest in the (lit) clear colour";
  Rgba gem = pixelAt(r.image, 200, 20 + 120 + 16, 15 + 70);
  EXPECT_GT(gem.g, 80) << "the nested component's gem is drawn (under the ambient light)";
  EXPECT_LT(gem.r, 50);
  SDL_Surface* got = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(r.image.data()), 200, 150, 32, 200 * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
  const char* upd = std::getenv("AMBERVANE_UPDATE_REFERENCES");
  if (upd && *upd == '1') {
    ASSERT_EQ(IMG_SavePNG(got, goldenPath().c_str()), 0);
    SDL_FreeSurface(got);
    return;
  }
  SDL_FreeSurface(got);
  SDL_Surface* ref0 = IMG_Load(goldenPath().c_str());
  ASSERT_NE(ref0, nullptr) << goldenPath();
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(ref0, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(ref0);
  ASSERT_EQ(ref->w, 200);
  ASSERT_EQ(ref->h, 150);
  const test_support::Pixels_View want{static_cast<const uint8_t*>(ref->pixels), 200, 150, size_t(ref->pitch)};
  test_support::Pixel_Diff d = test_support::compare_pixels(test_support::pixels_view(r.image, 200, 150), want, 2);
  SDL_FreeSurface(ref);
  // The label's glyphs may shift by a rounding between font versions.
  EXPECT_LE(d.over, 40) << "pixels differing by more than 2: " << d;
}

TEST_F(PreviewGolden, CountersOverIdleMoveAndTextureChange) {
  ASSERT_TRUE(render(200, 150).ok);
  EXPECT_EQ(preview.rebuilds, 1);
  scene().nodes[0].position = {40, 40};
  ASSERT_TRUE(render(200, 150).ok);
  EXPECT_EQ(preview.rebuilds, 1) << "a move rebuilds nothing";
  scene().nodes[0].texture = "crate.png";
  ASSERT_TRUE(render(200, 150).ok);
  EXPECT_EQ(preview.rebuilds, 2) << "a texture change rebuilds once";
  ASSERT_TRUE(render(200, 150).ok);
  EXPECT_EQ(preview.rebuilds, 2);
}

}  // namespace
