// LDtk thumbnails drawn by the engine on the CPU: every level's rectangle
// equals its place and size in the project's JSON (read here on its own)
// fitted into the picture at 95 %, nothing is drawn again while nothing
// changed, a new size, level or file time draws again, a tileset repainted
// on disk draws again within half a second, the background
// between levels holds no level, and the preview lines count levels and
// tilesets with their plurals.
#include "editor/ldtk/model/ldtk_thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "editor/ldtk/model/ldtk_project.h"
#include "editor/project/texture_watch.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

#define NEED_SAMPLES() AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)")

Project samplesProject(const test_support::Temp_Dir& d, const std::string& sample) {
  Project p;
  p.folder = d / "game";
  fs::create_directories(p.folder);
  fs::copy(test_support::samples_path("ldtk/atlas"), fs::path(p.folder) / "atlas", fs::copy_options::recursive);
  fs::copy_file(test_support::samples_path("ldtk/" + sample), fs::path(p.folder) / sample);
  p.assets = {{sample, AssetKind::LDtk}};
  return p;
}

struct Placed {
  std::string id;
  double x, y, w, h;
};

// The levels of the first world as the JSON places them: worldX/worldY for
// the free and grid layouts, one after the other for the linear ones.
std::vector<Placed> placedFromJson(const std::string& path) {
  nlohmann::json j = nlohmann::json::parse(test_support::read_file(path));
  std::string layout = j.value("worldLayout", "Free");
  std::vector<Placed> out;
  double along = 0;
  // A world of several depths is shown at the first level's depth, as LDtk
  // shows one depth at a time.
  const int depth = j["levels"].empty() ? 0 : j["levels"][0].value("worldDepth", 0);
  for (const auto& l : j["levels"]) {
    if (l.value("worldDepth", 0) != depth) continue;
    Placed p{l["identifier"], l["worldX"], l["worldY"], l["pxWid"], l["pxHei"]};
    if (layout == "LinearHorizontal") p.x = along, p.y = 0, along += p.w;
    if (layout == "LinearVertical") p.x = 0, p.y = along, along += p.h;
    out.push_back(p);
  }
  return out;
}

int64_t fakeNow = 0;

// Pixels of the picture within 8 of the colour on red, green and blue.
size_t pixelsNear(const LDtkPicture& p, int r, int g, int b) {
  size_t n = 0;
  for (size_t i = 0; i + 4 <= p.pixels.size(); i += 4)
    n += std::abs(p.pixels[i] - r) <= 8 && std::abs(p.pixels[i + 1] - g) <= 8 && std::abs(p.pixels[i + 2] - b) <= 8;
  return n;
}

}  // namespace

TEST(LDtkThumbnail, LevelRectanglesAreTheJsonsPlacesScaled) {
  NEED_SAMPLES();
  struct Case {
    const char* what;
    const char* sample;
    int width, height;
  };
  const Case cases[] = {
      {"free layout, the eight levels of depth 0", "WorldMap_Free_layout.ldtk", 400, 300},
      {"free layout, a wide picture", "Typical_2D_platformer_example.ldtk", 640, 200},
      {"linear horizontal, separate level files", "SeparateLevelFiles.ldtk", 300, 300},
      {"linear vertical", "Test_file_for_API_showing_all_features.ldtk", 260, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir d;
    Project p = samplesProject(d, c.sample);
    if (std::string(c.sample) == "SeparateLevelFiles.ldtk")
      fs::copy(test_support::samples_path("ldtk/SeparateLevelFiles"), fs::path(p.folder) / "SeparateLevelFiles",
               fs::copy_options::recursive);
    const LDtkPicture* pic = Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, c.sample, "", true, c.width, c.height);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->pixels.size(), size_t(c.width) * size_t(c.height) * 4);
    std::vector<Placed> json = placedFromJson(fs::path(p.folder) / c.sample);
    ASSERT_EQ(pic->levels.size(), json.size());
    double lx = 1e30, ly = 1e30, hx = -1e30, hy = -1e30;
    for (const Placed& l : json)
      lx = std::min(lx, l.x), ly = std::min(ly, l.y), hx = std::max(hx, l.x + l.w), hy = std::max(hy, l.y + l.h);
    const double s = std::min(c.width / (hx - lx), c.height / (hy - ly)) * 0.95;
    const double ox = c.width / 2.0 - (lx + hx) / 2 * s, oy = c.height / 2.0 - (ly + hy) / 2 * s;
    for (size_t i = 0; i < json.size(); ++i) {
      SCOPED_TRACE(json[i].id);
      const LDtkLevelRect& r = pic->levels[i];
      EXPECT_EQ(r.level, json[i].id);
      EXPECT_NEAR(r.x, json[i].x * s + ox, 0.01);
      EXPECT_NEAR(r.y, json[i].y * s + oy, 0.01);
      EXPECT_NEAR(r.width, json[i].w * s, 0.01);
      EXPECT_NEAR(r.height, json[i].h * s, 0.01);
    }
    // Levels are drawn: not every pixel is the background.
    size_t other = 0;
    for (size_t i = 0; i < pic->pixels.size(); i += 4)
      other += !std::equal(pic->pixels.begin() + long(i), pic->pixels.begin() + long(i) + 4, kLDtkThumbnailBackground);
    EXPECT_GT(other, pic->pixels.size() / 4 / 10);
  }
  LDtkThumbnail_Release();
}

TEST(LDtkThumbnail, DrawsAgainOnlyWhenWhatItShowsChanged) {
  NEED_SAMPLES();
  test_support::Temp_Dir d;
  Project p = samplesProject(d, "Typical_2D_platformer_example.ldtk");
  const std::string file = "Typical_2D_platformer_example.ldtk";
  auto render = [&](std::string_view level, bool all, int w, int h) {
    return Preview_RenderLDtk(p, LDtkThumbnailSlot::Inspector, file, level, all, w, h);
  };
  ASSERT_TRUE(render("", false, 260, 120));
  int64_t n = LDtkThumbnail_Renders();
  struct Case {
    const char* what;
    std::string level;
    bool all;
    int w, h;
    int64_t draws;
  };
  const Case cases[] = {
      {"the same again", "", false, 260, 120, 0},   {"and again", "", false, 260, 120, 0},
      {"another level", "Top", false, 260, 120, 1}, {"the whole world", "Top", true, 260, 120, 1},
      {"a new size", "Top", true, 300, 120, 1},     {"unchanged after it", "Top", true, 300, 120, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LDtkPicture* pic = render(c.level, c.all, c.w, c.h);
    ASSERT_TRUE(pic);
    EXPECT_EQ(LDtkThumbnail_Renders() - n, c.draws);
    EXPECT_EQ(pic->width, c.w);
    n = LDtkThumbnail_Renders();
  }
  // Other levels of a file unchanged on disk draw from the file read once:
  // a world of thousands of levels is megabytes of JSON to read again.
  const int64_t reads = LDtkThumbnail_FileReads();
  for (const char* level : {"", "Top", ""}) ASSERT_TRUE(render(level, false, 300, 120)) << level;
  EXPECT_EQ(LDtkThumbnail_FileReads(), reads);
  // One level shown: its one rectangle; the picture's corner is background.
  const LDtkPicture* one = render("Top", false, 260, 120);
  ASSERT_TRUE(one);
  ASSERT_EQ(one->levels.size(), 1u);
  EXPECT_EQ(one->levels[0].level, "Top");
  EXPECT_TRUE(LDtkThumbnail_LevelAt(LDtkThumbnailSlot::Inspector, 130, 60));
  EXPECT_FALSE(LDtkThumbnail_LevelAt(LDtkThumbnailSlot::Inspector, 1, 1));
  // Saved in LDtk: the file's time changes and the picture is drawn again.
  n = LDtkThumbnail_Renders();
  const int64_t readsBeforeSave = LDtkThumbnail_FileReads();
  fs::path full = fs::path(p.folder) / file;
  fs::last_write_time(full, fs::last_write_time(full) + std::chrono::seconds(5));
  ASSERT_TRUE(render("Top", false, 260, 120));
  EXPECT_EQ(LDtkThumbnail_Renders() - n, 1);
  EXPECT_EQ(LDtkThumbnail_FileReads(), readsBeforeSave + 1) << "the saved file is read again";
  // A file that isn't LDtk: a picture of the background only, no level.
  test_support::write_file(fs::path(p.folder) / "bad.ldtk", "{ not json");
  const LDtkPicture* bad = Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, "bad.ldtk", "", true, 64, 64);
  if (bad) { EXPECT_TRUE(bad->levels.empty()); }
  EXPECT_FALSE(Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, "", "", true, 64, 64));
  LDtkThumbnail_Release();
  EXPECT_FALSE(LDtkThumbnail_Picture(LDtkThumbnailSlot::Inspector));
}

TEST(LDtkThumbnail, PreviewLinesCountWithTheirPlurals) {
  ambervane::LDtkProject p;
  p.jsonVersion = "1.5.3";
  p.worlds.resize(1);
  p.worlds[0].levels.resize(1);
  p.worlds[0].levels[0].identifier = "A";
  p.worlds[0].levels[0].size = {256, 128};
  p.worlds[0].levels[0].layers.resize(2);
  p.worlds[0].levels[0].layers[1].entities.resize(3);
  p.tilesets.resize(1);
  struct Case {
    const char* what;
    size_t worlds, levels, tilesets;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one of each, no plural s",
       1,
       1,
       1,
       {"LDtk 1.5.3 \u00B7 1 level \u00B7 1 tileset", "A  256 x 128 \u00B7 2 layers \u00B7 3 entities"}},
      {"two levels and three tilesets",
       1,
       2,
       3,
       {"LDtk 1.5.3 \u00B7 2 levels \u00B7 3 tilesets", "A  256 x 128 \u00B7 2 layers \u00B7 3 entities",
        "A  256 x 128 \u00B7 2 layers \u00B7 3 entities"}},
      {"two worlds: each world's line before its levels",
       2,
       1,
       0,
       {"LDtk 1.5.3 \u00B7 2 levels \u00B7 0 tilesets", "W (Free)", "A  256 x 128 \u00B7 2 layers \u00B7 3 entities",
        "W (GridVania)", "A  256 x 128 \u00B7 2 layers \u00B7 3 entities"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ambervane::LDtkProject q = p;
    q.worlds[0].levels.resize(c.levels, p.worlds[0].levels[0]);
    q.worlds.resize(c.worlds, q.worlds[0]);
    for (size_t i = 0; i < q.worlds.size(); ++i) {
      q.worlds[i].identifier = "W";
      q.worlds[i].layout = i ? ambervane::LDtkWorldLayout::GridVania : ambervane::LDtkWorldLayout::Free;
    }
    q.tilesets.resize(c.tilesets);
    EXPECT_EQ(LDtkEdit_PreviewLines(q), c.lines);
  }
}

TEST(LDtkThumbnail, ATilesetRepaintedOnDiskIsDrawnWithinHalfASecond) {
  NEED_SAMPLES();
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/convert"), "ImageMagick");
  test_support::Temp_Dir d;
  Project p = samplesProject(d, "Typical_2D_platformer_example.ldtk");
  const std::string file = "Typical_2D_platformer_example.ldtk";
  const fs::path tileset = fs::path(p.folder) / "atlas/SunnyLand_by_Ansimuz-extended.png";
  TextureWatch_SetClockForTest([] { return fakeNow; });
  fakeNow = 1'000'000'000;
  LDtkThumbnail_Release();
  auto render = [&] { return Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, file, "", true, 320, 200); };
  ASSERT_TRUE(render());
  enum class Step { Look, Repaint, SaveLDtk };
  struct Case {
    const char* what;
    Step step;
    int64_t afterMs;  // since the step before
    int64_t draws;
    bool green;
  };
  const Case cases[] = {
      {"the first look, nothing changed", Step::Look, 100, 0, false},
      {"the tileset painted green, within half a second of the last look", Step::Repaint, 100, 0, false},
      {"half a second after the last look", Step::Look, 500, 1, true},
      {"looked at again, nothing changed", Step::Look, 600, 0, true},
      {"the .ldtk saved again", Step::SaveLDtk, 100, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.step == Step::Repaint) {
      // As a paint program saves it: the same size, a new modification time.
      std::string out;
      ASSERT_EQ(test_support::run_tool(
                    {"convert", tileset.string(), "-fill", "#00ff00", "-colorize", "100", tileset.string()}, out, true),
                0)
          << out;
      fs::last_write_time(tileset, fs::last_write_time(tileset) + std::chrono::seconds(5));
    }
    if (c.step == Step::SaveLDtk) {
      fs::path ldtk = fs::path(p.folder) / file;
      fs::last_write_time(ldtk, fs::last_write_time(ldtk) + std::chrono::seconds(5));
    }
    fakeNow += c.afterMs * 1'000'000;
    int64_t n = LDtkThumbnail_Renders();
    const LDtkPicture* pic = render();
    ASSERT_TRUE(pic);
    EXPECT_EQ(LDtkThumbnail_Renders() - n, c.draws);
    EXPECT_EQ(pixelsNear(*pic, 0, 255, 0) > pic->pixels.size() / 4 / 20, c.green)
        << pixelsNear(*pic, 0, 255, 0) << " green pixels";
  }
  TextureWatch_SetClockForTest(nullptr);
  LDtkThumbnail_Release();
}
