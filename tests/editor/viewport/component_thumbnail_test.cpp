// Component thumbnails drawn by the engine on the CPU: a one-sprite
// component equals the sprite's picture scaled onto the background (by
// ImageMagick's compare), nothing is drawn again while nothing changed, a
// new size or an edit draws again, a picture put on disk or repainted there
// draws again within half a second, and a component that holds itself, or
// a chain deeper than the signature's depth, still gives a picture.
#include "editor/viewport/component_thumbnail.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "editor/project/node_def.h"
#include "editor/project/texture_watch.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace ambervane_editor;
namespace fs = std::filesystem;
using K = ambervane::SceneNodeKind;

namespace {

SceneDef componentScene(const std::string& name, const std::string& path) {
  SceneDef s;
  s.name = name;
  s.component = path;
  return s;
}

Project oneSprite(const std::string& folder) {
  Project p;
  p.folder = folder;
  SceneDef c = componentScene("Ship", "components/Ship.component.xml");
  NodeDef sprite = NodeDef_Make("Ship", K::Sprite, -1);
  sprite.texture = "sprite.png";
  c.nodes.emplace_back(std::move(sprite));
  p.scenes.push_back(std::move(c));
  return p;
}

int64_t fakeNow = 0;

// A side x side picture of one RGBA colour, its modification time a second
// later than the last one written, so every write counts as a change.
void paint(const std::string& path, int side, const std::array<uint8_t, 4>& rgba) {
  static int later = 0;
  std::vector<uint8_t> px;
  for (int i = 0; i < side * side; ++i) px.insert(px.end(), rgba.begin(), rgba.end());
  ASSERT_TRUE(stbi_write_png(path.c_str(), side, side, 4, px.data(), side * 4));
  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++later));
}

std::array<uint8_t, 4> centre(const ComponentPicture& p) {
  size_t i = (size_t(p.height / 2) * size_t(p.width) + size_t(p.width / 2)) * 4;
  return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2], p.pixels[i + 3]};
}

}  // namespace

TEST(ComponentThumbnail, OneSpriteIsItsPictureScaledOntoTheBackground) {
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/compare") && fs::exists("/usr/bin/convert"), "ImageMagick");
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files");
  test_support::Temp_Dir d;
  // A 16 x 16 tile of the sample tileset, scaled up without smoothing so
  // the comparison measures placement, not filtering.
  std::string out;
  ASSERT_EQ(test_support::run_tool({"convert", test_support::samples_path("aseprite/tileset.png"), "-crop", "16x16+0+0",
                                    "+repage", "-scale", "64x64", d / "sprite.png"},
                                   out, true),
            0)
      << out;
  Project p = oneSprite(d.str());
  ComponentThumbnail_Release();
  const ComponentPicture* pic = Preview_RenderComponent(p, 0, 300, 220);
  ASSERT_NE(pic, nullptr);
  ASSERT_EQ(pic->pixels.size(), size_t(300 * 220 * 4));
  ASSERT_TRUE(stbi_write_png((d / "thumb.png").c_str(), 300, 220, 4, pic->pixels.data(), 300 * 4));
  // 0.85 x 220 / 64 per pixel of the sprite: 187 pixels, centred.
  ASSERT_EQ(test_support::run_tool(
                {"convert", "-size", "300x220", "xc:rgb(16,18,24)", "(", d / "sprite.png", "-filter", "triangle",
                 "-resize", "187x187!", ")", "-gravity", "center", "-composite", d / "want.png"},
                out, true),
            0)
      << out;
  test_support::run_tool({"compare", "-metric", "RMSE", d / "thumb.png", d / "want.png", "null:"}, out, true);
  // "1234.5 (0.0188)": the normalised error in parentheses.
  size_t open = out.find('(');
  ASSERT_NE(open, std::string::npos) << out;
  double rmse = std::stod(out.substr(open + 1));
  std::printf("thumbnail against the scaled sprite: RMSE %s\n", out.c_str());
  EXPECT_LT(rmse, 0.06) << "RMSE " << out;
}

TEST(ComponentThumbnail, DrawsOnlyWhenSomethingShownChanged) {
  test_support::Temp_Dir d;
  Project p = oneSprite(d.str());
  ComponentThumbnail_Release();
  int64_t renders = ComponentThumbnail_Renders();
  ASSERT_NE(Preview_RenderComponent(p, 0, 120, 80), nullptr);
  ASSERT_NE(Preview_RenderComponent(p, 0, 120, 80), nullptr);
  EXPECT_EQ(ComponentThumbnail_Renders(), renders + 1) << "the same picture twice draws once";
  Preview_RenderComponent(p, 0, 120, 90);
  EXPECT_EQ(ComponentThumbnail_Renders(), renders + 2) << "a new height draws again";
  p.scenes[0].nodes[0].position = {10, 0};
  Preview_RenderComponent(p, 0, 120, 90);
  EXPECT_EQ(ComponentThumbnail_Renders(), renders + 3) << "an edit draws again";
  EXPECT_NE(ComponentThumbnail_Key(p, 0, 120, 90), ComponentThumbnail_Key(p, 0, 90, 120));
  EXPECT_EQ(Preview_RenderComponent(p, 3, 10, 10), nullptr) << "no such scene";
  const ComponentPicture* tiny = Preview_RenderComponent(p, 0, 0, 300);
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(tiny->width, 1) << "a side below one pixel is one";
}

TEST(ComponentThumbnail, ComponentsThatHoldThemselvesStillDraw) {
  test_support::Temp_Dir d;
  struct {
    const char* what;
    int chain;  // components in the chain; the last one holds the first
  } rows[] = {{"holds itself", 1}, {"a ring of nine", 9}};
  for (const auto& r : rows) {
    Project p;
    p.folder = d.str();
    for (int i = 0; i < r.chain; ++i) {
      std::string path = "c/" + std::to_string(i) + ".component.xml";
      SceneDef c = componentScene("C" + std::to_string(i), path);
      c.nodes.emplace_back(NodeDef_Make("Root", K::Node2D, -1));
      NodeDef inner = NodeDef_Make("Inner", K::Component, 0);
      inner.componentMut() = "c/" + std::to_string((i + 1) % r.chain) + ".component.xml";
      c.nodes.emplace_back(std::move(inner));
      p.scenes.push_back(std::move(c));
    }
    ComponentThumbnail_Release();
    EXPECT_NE(Preview_RenderComponent(p, 0, 64, 48), nullptr) << r.what;
  }
}

TEST(ComponentThumbnail, APictureChangedOnDiskIsDrawnWithinHalfASecond) {
  test_support::Temp_Dir d;
  TextureWatch_SetClockForTest([] { return fakeNow; });
  fakeNow = 1'000'000'000;
  Project p = oneSprite(d.str());
  const std::array<uint8_t, 4> none = {kThumbnailBackground[0], kThumbnailBackground[1], kThumbnailBackground[2], 255};
  const std::array<uint8_t, 4> red = {230, 20, 20, 255}, green = {20, 230, 20, 255}, blue = {20, 20, 230, 255};
  ComponentThumbnail_Release();
  const ComponentPicture* pic = Preview_RenderComponent(p, 0, 64, 48);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(centre(*pic), none) << "no file yet: the background only";
  struct Case {
    const char* what;
    int side;  // the picture written before the step; 0: none
    std::array<uint8_t, 4> colour;
    int64_t afterMs;  // since the step before
    int64_t draws;
    std::array<uint8_t, 4> shown;
  };
  const Case cases[] = {
      {"looked at, still missing", 0, {}, 100, 0, none},
      {"put there within half a second of the last look", 8, red, 300, 0, none},
      {"half a second after the last look: found", 0, {}, 300, 1, red},
      {"looked at again, nothing changed", 0, {}, 600, 0, red},
      {"repainted at its size", 8, green, 600, 1, green},
      {"repainted at another size", 12, blue, 600, 1, blue},
      {"unchanged after it", 0, {}, 600, 0, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.side > 0) paint(d / "sprite.png", c.side, c.colour);
    fakeNow += c.afterMs * 1'000'000;
    int64_t renders = ComponentThumbnail_Renders();
    pic = Preview_RenderComponent(p, 0, 64, 48);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(ComponentThumbnail_Renders() - renders, c.draws);
    EXPECT_EQ(centre(*pic), c.shown);
  }
  // A project opened again: a new game draws it, under a key the old
  // picture never had, so the view hands the new pixels over.
  uint64_t before = pic->key;
  ComponentThumbnail_Release();
  pic = Preview_RenderComponent(p, 0, 64, 48);
  ASSERT_NE(pic, nullptr);
  EXPECT_NE(pic->key, before);
  EXPECT_EQ(centre(*pic), blue);
  TextureWatch_SetClockForTest(nullptr);
  ComponentThumbnail_Release();
}
