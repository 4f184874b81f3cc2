// The resource manager: caching by key, filters, fonts per size, reloading
// pictures changed on disk, and TrueType text drawn at the transform's scale.
#include "engine/resources/resource_manager.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ambervane_fonts/fonts.h"
#include "engine/canvas/draw_state.h"
#include "engine/core/log.h"
#include "engine/text/text_draw.h"
#include "engine/render/ttf_text.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

class RM : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"resource_manager"};
  fs::path dir = tmp.path;
  Renderer* r = nullptr;
  ResourceManager m;
  void SetUp() override {
    png("a.png", 4, 4, 0xFFFF0000u);
    RendererOptions o;
    r = CreateSoftwareRenderer(o);
    ASSERT_NE(ResourceManager_Init(&m, r), nullptr) << "the built-in font opens";
    DrawState_Get() = DrawState{};
  }
  void TearDown() override {
    DrawState_Get() = DrawState{};
    ResourceManager_destroy(&m);
    DestroyRenderer(r);
  }
  std::string png(const char* name, int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    std::string p = (dir / name).string();
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
    return p;
  }
};

TEST_F(RM, TexturesAreCachedUntilUnloaded) {
  std::string a = (dir / "a.png").string();
  Texture* t = m.loadTexture(&m, a);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(m.loadTexture(&m, a), t);
  EXPECT_EQ(m.textures.size(), 1u);
  m.unloadTexture(&m, a);
  EXPECT_EQ(m.textures.size(), 0u);
  EXPECT_NE(m.loadTexture(&m, a), nullptr);
  ambervane_test::LogCapture log;
  EXPECT_EQ(m.loadTexture(&m, (dir / "missing.png").string()), nullptr);
  EXPECT_EQ(log.count("Error loading texture: "), 1);
  EXPECT_EQ(m.textures.size(), 1u) << "a failed load caches nothing";
}

TEST_F(RM, FiltersDecideSampling) {
  std::string big = (dir / "big.png").string();
  EXPECT_EQ(textureScaleMode(&m, "x.aseprite"), TextureScaleMode::Nearest);
  EXPECT_EQ(textureScaleMode(&m, "x.png"), TextureScaleMode::Linear);
  ProjectAssetData asset;
  asset.path = "big.png";
  asset.filter = TextureFilter::Pixel;
  ResourceManager_SetImportSettings(&m, dir.string(), {asset}, TextureFilter::Smooth);
  EXPECT_EQ(textureScaleMode(&m, big), TextureScaleMode::Nearest);
  EXPECT_EQ(textureScaleMode(&m, "x.aseprite"), TextureScaleMode::Linear) << "the project filter wins over the kind";
  ResourceManager_SetTextureFilter(&m, big, TextureFilter::Default);
  EXPECT_EQ(textureScaleMode(&m, big), TextureScaleMode::Linear);
}

TEST_F(RM, TextureKeys) {
  struct {
    const char* key;
    const char* file;
    TextureKey::Select sel;
    int tileset;
    const char* layers;
  } rows[] = {
      {"hero.aseprite#sheet", "hero.aseprite", TextureKey::Select::Sheet, 0, ""},
      {"tiles.aseprite#tileset12", "tiles.aseprite", TextureKey::Select::Tileset, 12, ""},
      {"tiles.aseprite#tileset1x", "tiles.aseprite#tileset1x", TextureKey::Select::FirstFrame, 0, ""},
      {"a.aseprite?layers=body,arm", "a.aseprite", TextureKey::Select::FirstFrame, 0, "body,arm"},
      {"t.aseprite#tileset99999999999999", "t.aseprite", TextureKey::Select::Tileset, INT32_MAX, ""},
  };
  for (const auto& row : rows) {
    TextureKey k = TextureKey_Split(row.key);
    EXPECT_EQ(k.file, row.file) << row.key;
    EXPECT_EQ(k.select, row.sel) << row.key;
    EXPECT_EQ(k.tileset, row.tileset) << row.key;
    EXPECT_EQ(k.layers, row.layers) << row.key;
  }
  EXPECT_EQ(FontKey_Make("f.ttf", 16), "f.ttf@16");
  EXPECT_EQ(FontKey_Make("f.ttf", 16.5f), "f.ttf@16.5");
}

TEST_F(RM, FontsPerSize) {
  TTF_Font* a = m.loadFont(&m, "engine:default_font", 24);
  TTF_Font* b = m.loadFont(&m, "engine:default_font", 32);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  m.unloadFont(&m, "engine:default_font", 24);
  EXPECT_EQ(m.fonts.count("engine:default_font@24"), 0u);
  EXPECT_EQ(m.fonts.count("engine:default_font@32"), 1u);
}

// a.png, loaded at 4 x 4, saved again as another picture: a picture of the
// same size is reloaded into the same texture; one of another size leaves
// the texture to the nodes drawing it and the next load reads the file at
// its new size; a file that is no picture any more keeps the texture.
// A font file that won't open is reported once and not opened again at
// every draw (a control asks for its font each frame); once the file
// changes it is tried again.
TEST_F(RM, AFailedFontIsTriedAgainOnlyOnceItsFileChanges) {
  static int errors = 0;
  errors = 0;
  void* oldUser = nullptr;
  LogSink old = Log_SetSink([](LogLevel, std::string_view text,
                               void*) { errors += text.find("Error loading font") != std::string_view::npos; },
                            nullptr, &oldUser);
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // written before the first load; none: no file
    bool make;
  } cases[] = {
      {"a missing file", "missing.ttf", "", false},
      {"an empty file", "empty.ttf", "", true},
      {"not a font", "junk.ttf", std::string(600, 'x'), true},
      {"a folder", "folder.ttf", "", false},
  };
  fs::create_directories(dir / "folder.ttf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors = 0;
    const std::string path = (dir / c.file).string();
    if (c.make) { ASSERT_TRUE(test_support::write_file(path, c.bytes)); }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.loadFont(&m, path, 16 + float(i % 3)), nullptr);
    EXPECT_EQ(errors, 1) << "reported once, not tried at every call";
    ASSERT_EQ(m.failedFonts.count(path), 1u);
    EXPECT_FALSE(m.failedFonts.at(path).why.empty());
  }
  // The junk file is replaced by a real font: the next load opens it.
  auto font = ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Open_Sans);
  const std::string junk = (dir / "junk.ttf").string();
  ASSERT_TRUE(test_support::write_file(junk, std::string(reinterpret_cast<const char*>(font.data()), font.size())));
  fs::last_write_time(junk, fs::last_write_time(junk) + std::chrono::seconds(2));
  EXPECT_NE(m.loadFont(&m, junk, 16), nullptr);
  EXPECT_EQ(m.failedFonts.count(junk), 0u);
  Log_SetSink(old, oldUser);
}

TEST_F(RM, ChangedPicturesReloadInPlaceOrAtTheirNewSizeOnTheNextLoad) {
  struct Row {
    const char* what;
    int w, h;  // 0: the file is saved as text
    int reloaded;
    const char* says;
    int nextW, nextH;  // the texture the next load returns
  } rows[] = {
      {"the same size", 4, 4, 1, "Reloaded ", 4, 4},
      {"wider: more pixels than the texture has", 8, 4, 0,
       " is 8 x 4 now (it was 4 x 4): it shows at its new size once its scene is built again", 8, 4},
      {"the tester's sheet: 192 x 64 made 256 x 64", 256, 64, 0, " is 256 x 64 now (it was 4 x 4)", 256, 64},
      {"as many bytes in another shape", 8, 2, 0, " is 8 x 2 now (it was 4 x 4)", 8, 2},
      {"smaller", 2, 2, 0, " is 2 x 2 now (it was 4 x 4)", 2, 2},
      {"no picture any more", 0, 0, 0, ": not a PNG, JPEG", 4, 4},
  };
  for (const Row& r : rows) {
    std::string a = png("a.png", 4, 4, 0xFFFF0000u);
    Texture* t = m.loadTexture(&m, a);
    ASSERT_NE(t, nullptr) << r.what;
    EXPECT_EQ(ResourceManager_ReloadChangedTextures(&m), 0) << r.what << ": nothing changed yet";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (r.w > 0)
      png("a.png", r.w, r.h, 0xFF00FF00u);
    else
      ASSERT_TRUE(test_support::write_file(a, "not a picture")) << r.what;
    ambervane_test::LogCapture log;
    std::vector<TextureReloadProblem> problems;
    EXPECT_EQ(ResourceManager_ReloadChangedTextures(&m, &problems), r.reloaded) << r.what;
    ASSERT_EQ(log.lines.size(), 1u) << r.what;
    EXPECT_NE(log.lines[0].find(a), std::string::npos) << r.what << ": " << log.lines[0];
    EXPECT_NE(log.lines[0].find(r.says), std::string::npos) << r.what << ": " << log.lines[0];
    // What can't be shown is handed to the caller too, worded as logged.
    ASSERT_EQ(problems.size(), r.reloaded ? 0u : 1u) << r.what;
    if (!problems.empty()) {
      EXPECT_EQ(problems[0].file, a) << r.what;
      EXPECT_NE(log.lines[0].find(TextureReloadProblem_Text(problems[0], a)), std::string::npos)
          << r.what << ": " << log.lines[0];
      EXPECT_NE(TextureReloadProblem_Text(problems[0], "art/a.png").find(std::string("art/a.png") + r.says),
                std::string::npos)
          << r.what << ": named as the caller names it";
    }
    EXPECT_EQ(log.count("would take"), 0) << r.what << ": the scene's budget has no part in a reload";
    EXPECT_EQ(ResourceManager_ReloadChangedTextures(&m), 0) << r.what;
    EXPECT_EQ(log.lines.size(), 1u) << r.what << ": not repeated until the file changes again";
    Texture* next = m.loadTexture(&m, a);
    ASSERT_NE(next, nullptr) << r.what;
    float w = 0, h = 0;
    GetTextureSize(next, &w, &h);
    EXPECT_EQ(w, r.nextW) << r.what;
    EXPECT_EQ(h, r.nextH) << r.what;
    bool resized = r.nextW != 4 || r.nextH != 4;
    EXPECT_EQ(next != t, resized) << r.what;
    EXPECT_EQ(ResourceManager_ReloadChangedTextures(&m), 0) << r.what << ": the new texture has the file's time";
    if (resized) {
      ASSERT_FALSE(m.retiredTextures.empty()) << r.what;
      EXPECT_EQ(m.retiredTextures.back(), t) << r.what << ": the old texture stays for the nodes drawing it";
      GetTextureSize(t, &w, &h);
      EXPECT_EQ(w, 4) << r.what;
    }
    m.unloadTexture(&m, a);
  }
  EXPECT_EQ(m.retiredTextures.size(), 4u);
}

TEST_F(RM, TrueTypeTextOpensTheFontAtTheScaledSize) {
  FrameArena arena;
  DrawState_Get().transform = Transform2D{{1.5f, 0}, {0, 1.5f}, {0, 0}};
  DrawTextWrapped(&m, "Hello", "engine:default_font", {255, 255, 255, 255}, {0, 0}, 16, 100, arena);
  EXPECT_EQ(m.fonts.count("engine:default_font@24"), 1u);
  EXPECT_EQ(TTF_TextEngineCacheSize(m.textEngine), 1u);
  DrawTextWrapped(&m, "Hello", "engine:default_font", {255, 255, 255, 255}, {0, 0}, 16, 100, arena);
  EXPECT_EQ(TTF_TextEngineCacheSize(m.textEngine), 1u) << "the same text reuses its texture";
  Vec2 size = MeasureText(&m, "Hello\nworld", "engine:default_font", 16, arena);
  EXPECT_GT(size.x, 20);
  EXPECT_EQ(size.y, 2 * TTF_FontLineSkip(m.loadFont(&m, "engine:default_font", 16)));
  EXPECT_EQ(MeasureText(&m, "", "engine:default_font", 16, arena).x, 0);
}

// A frame that draws more different texts than the cache means to keep (a
// scene of thousands of labels) keeps them all, and making room for each new
// one walked the whole cache: the first frame took time in the square of the
// labels. Sweeps now walk a bounded number of entries per text drawn, and a
// later frame of other texts still lets the first ones go.
TEST_F(RM, ManyTextsInOneFrameSweepTheCacheRarely) {
  TTF_Font* font = m.loadFont(&m, "engine:default_font", 8);
  ASSERT_NE(font, nullptr);
  auto drawFrame = [&](int first, int count) {
    TTF_TextEngineFrame(m.textEngine);
    for (int i = first; i < first + count; ++i) {
      std::string text = std::to_string(i);
      TTF_Text* t = TTF_CreateText(m.textEngine, font, text.c_str(), 0);
      EXPECT_TRUE(TTF_DrawRendererText(t, 0, 0)) << text;
      TTF_DestroyText(t);
    }
  };
  const int texts = 4000;
  drawFrame(0, texts);
  EXPECT_EQ(TTF_TextEngineCacheSize(m.textEngine), size_t(texts)) << "every text drawn this frame stays";
  EXPECT_LE(TTF_TextEngineSweptEntries(m.textEngine), size_t(2 * texts));
  // Frames of other texts: those of the first frame go, and the cache stays
  // within twice what a frame draws.
  for (int frame = 1; frame <= 3; ++frame) drawFrame(frame * texts, texts);
  EXPECT_LE(TTF_TextEngineCacheSize(m.textEngine), size_t(2 * texts));
  EXPECT_LE(TTF_TextEngineSweptEntries(m.textEngine), size_t(2 * 4 * texts));
}

// A one-line text wider than a texture may be (a long line of dialogue at
// a large size) still draws: its picture is cut into several textures, and
// the part on screen shows.
TEST_F(RM, TextWiderThanATextureStillDraws) {
  TTF_Font* font = m.loadFont(&m, "engine:default_font", 40);
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* what;
    int words;
    bool wide;
  } cases[] = {{"a short line: one texture", 3, false}, {"a line wider than a texture", 120, true}};
  for (const Case& c : cases) {
    std::string line;
    for (int i = 0; i < c.words; ++i) line += "wide words ";
    int w = 0, h = 0;
    ASSERT_TRUE(TTF_GetStringSizeWrapped(font, line.c_str(), 0, 0, &w, &h)) << c.what;
    ASSERT_EQ(w > kMaxTextureSide, c.wide) << c.what << ": " << w << " pixels";
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    TTF_Text* t = TTF_CreateText(m.textEngine, font, line.c_str(), 0);
    EXPECT_TRUE(TTF_DrawRendererText(t, 10, 10)) << c.what;
    EXPECT_EQ(TTF_TextTileCount(t), size_t((w + kMaxTextureSide - 1) / kMaxTextureSide)) << c.what;
    TTF_DestroyText(t);
    SDL_Surface* px = RenderReadPixels(r, nullptr);
    ASSERT_NE(px, nullptr);
    int lit = 0;
    for (int y = 0; y < px->h; ++y)
      for (int x = 0; x < px->w; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, static_cast<uint8_t*>(px->pixels) + y * px->pitch + x * 4, 4);
        uint8_t cr, cg, cb;
        SDL_GetRGB(v, px->format, &cr, &cg, &cb);
        if (cr > 128) ++lit;
      }
    SDL_FreeSurface(px);
    EXPECT_GT(lit, 100) << c.what << ": the beginning of the line shows";
  }
}

// Lit pixels' bounding box of the renderer's output (left, top, right,
// bottom), all -1 when nothing is lit.
std::array<int, 4> litBox(Renderer* r) {
  std::array<int, 4> box{-1, -1, -1, -1};
  SDL_Surface* px = RenderReadPixels(r, nullptr);
  if (!px) return box;
  for (int y = 0; y < px->h; ++y)
    for (int x = 0; x < px->w; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, static_cast<uint8_t*>(px->pixels) + y * px->pitch + x * 4, 4);
      uint8_t cr, cg, cb;
      SDL_GetRGB(v, px->format, &cr, &cg, &cb);
      if (cr <= 128) continue;
      if (box[0] < 0) box = {x, y, x, y};
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  SDL_FreeSurface(px);
  return box;
}

// A view that zooms (the editor's viewport) bounds the size text is made
// at: past it the picture is made at the bound and drawn scaled, so it
// covers what the text at the zoomed size would. The game has no bound.
TEST_F(RM, ZoomedTextPastTheRasterLimitIsMadeAtTheLimit) {
  FrameArena arena;
  struct Case {
    const char* what;
    float limit;
    const char* opened;  // the font's key after the draw
    const char* notOpened;
  } cases[] = {
      {"a bound below the zoomed size: the font opens at the bound", 20, "engine:default_font@20",
       "engine:default_font@60"},
      {"no bound (the game): the font opens at the zoomed size", 0, "engine:default_font@60", nullptr},
  };
  std::vector<std::array<int, 4>> boxes;
  for (const Case& c : cases) {
    m.textRasterLimit = c.limit;
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    DrawState_Get().transform = Transform2D{{3, 0}, {0, 3}, {0, 0}};
    DrawTextWrapped(&m, "Zoom", "engine:default_font", {255, 255, 255, 255}, {4, 4}, 20, 0, arena);
    EXPECT_EQ(m.fonts.count(c.opened), 1u) << c.what;
    if (c.notOpened) { EXPECT_EQ(m.fonts.count(c.notOpened), 0u) << c.what; }
    boxes.push_back(litBox(r));
    ASSERT_GE(boxes.back()[0], 0) << c.what << ": the text shows";
  }
  DrawState_Get() = DrawState{};
  // The scaled picture covers about what the one made at the zoomed size does.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(boxes[0][k], boxes[1][k], 6) << "box side " << k;
  Vec2 size = MeasureText(&m, "Zoom", "engine:default_font", 20, arena);
  EXPECT_GT(size.x, 0) << "measuring is not bounded";
}

}  // namespace
