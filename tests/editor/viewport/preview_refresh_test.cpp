// The viewport preview refresh with a stand-in for the framework's image
// cache: the render size from the display scale, rendering only when the
// key changes (ticks count only while animating, the lighting toggle
// counts), a failed render or upload that keeps (or drops) the key so the
// next frame retries, the tick request, and pictures changed on disk (those
// that can't be shown as they are now reach the Console).
#include "editor/viewport/preview_refresh.h"

#include "editor/viewport/last_render.h"
#include "editor/viewport/viewport_math.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editor/store/update.h"
#include "engine/core/game.h"
#include "engine/resources/resource_manager.h"
#include "engine/text/glyph_font.h"
#include "support/editor/preview_fixture.h"

using namespace preview_test;
using ambervane::SceneNodeKind;

namespace {

// Counts what the two hooks below accepted and remembers the size of the last image loaded. Width
// and height start at 0, so an update before the first load is refused.
struct FakeCache {
  int loads = 0, updates = 0;
  // Makes the load hook return false before it touches the counter or the size, so the fake still
  // describes the image loaded earlier, if there was one.
  bool failLoad = false;
  int w = 0, h = 0;
};
// The hook lambdas capture nothing, so they reach the current test's fake through this pointer. It
// is only set between SetUp and TearDown.
FakeCache* cache = nullptr;

// Drives Viewport_RefreshPreview one frame at a time. Pixels end up in the hooks, which only check
// and count them, and messages pile up in msgs, where nothing applies them to the state unless a
// test does so itself.
class RefreshTest : public PreviewTest {
 protected:
  FakeCache fake;
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;
  // Only its address is used, to give the context a renderer that isn't null. It is no real
  // Renderer, so nothing reached from these tests may call into it.
  int dummyRenderer = 0;
  void SetUp() override {
    PreviewTest::SetUp();
    cache = &fake;
    PreviewGPU hooks;
    // Accepts pixels only for the size loaded last, at 4 bytes per pixel: 64 x 48 needs 12288
    // bytes. Refusing any other size is what makes a resize show up as a second load.
    hooks.updateImage = [](int w, int h, std::span<const uint8_t> px) {
      if (cache->w != w || cache->h != h || px.size() != (size_t)w * h * 4) return false;
      ++cache->updates;
      return true;
    };
    hooks.loadImage = [](int w, int h, std::span<const uint8_t> px) {
      if (cache->failLoad || px.size() != (size_t)w * h * 4) return false;
      ++cache->loads;
      cache->w = w, cache->h = h;
      return true;
    };
    Preview_SetGPU(hooks);
    // The record of the uploaded image is reached through free functions, not through the fixture,
    // so it outlives a test. Without a reset here and in TearDown, a key left by one test could
    // make the next one skip its first render.
    Viewport_ResetUploaded();
    ctx.renderer = reinterpret_cast<orvel::Renderer*>(&dummyRenderer);
    ctx.msgs = &msgs;
    // A white 8 x 8 picture centred on 10, 10 covers 6 to 14 on both axes. The content bounds and
    // the pixel checks further down depend on these numbers.
    writePicture(dir / "w.png", 8, 8, 0xFFFFFFFFu, 0xFFFFFFFFu);
    add(sprite("s", "w.png", {10, 10}));
  }
  void TearDown() override {
    // The hooks go before the pointer is cleared, because they dereference it without a check.
    Preview_SetGPU({});
    Viewport_ResetUploaded();
    cache = nullptr;
    PreviewTest::TearDown();
  }
  // One refresh of a window that has the focus, which is the last field. The test for a window
  // without focus has to build its own area.
  ViewportPreviewFrame frame(ambervane::Vec2 size = {64, 48}, float scale = 1) {
    return Viewport_RefreshPreview(&ctx, state, ViewportPreviewArea{size, scale, true});
  }
};

TEST_F(RefreshTest, SizeFromTheDisplayScale) {
  // 801 x 1.5 is 1201.5 and comes out as 1202, so half a pixel rounds up; 600 x 1.5 is exactly
  // 900.
  ViewportPreviewFrame f = frame({801, 600}, 1.5f);
  EXPECT_TRUE(f.hasRender);
  EXPECT_EQ(f.renderSize[0], 1202);
  EXPECT_EQ(f.renderSize[1], 900);
  f = frame({10, 10}, 0.5f);
  EXPECT_EQ(f.renderSize[0], 10) << "the scale is at least 1";
}

TEST_F(RefreshTest, RendersOnlyWhenTheKeyChanges) {
  struct Step {
    const char* what;
    void (*edit)(State&);
    int64_t renders;  // total after the step
  };
  // All steps edit the same state and the totals run on, so a row inserted in the middle shifts
  // the count of each row after it that isn't adjusted.
  const Step steps[] = {
      {"first frame", [](State&) {}, 1},
      {"idle", [](State&) {}, 1},
      {"a tick with animations off", [](State& s) { ++s.viewport.ticks; }, 1},
      {"lighting toggled with animations off", [](State& s) { s.viewport.unlit = true; }, 2},
      {"scene lighting", [](State& s) { s.project.scenes[0].settings.lighting = true; }, 3},
      {"pan", [](State& s) { s.viewport.pan.x += 1; }, 4},
      {"zoom", [](State& s) { s.viewport.zoom = 2; }, 5},
      {"the view size measured a frame after a resize", [](State& s) { s.viewport.size.y -= 20; }, 6},
      {"a move", [](State& s) { s.project.scenes[0].nodes[0].position.x += 1; }, 7},
      {"z order", [](State& s) { s.project.scenes[0].nodes[0].zIndex = 3; }, 8},
      {"a shader parameter",
       [](State& s) {
         s.project.scenes[0].nodes[0].shaderParamsMut() = {{"a", "1"}};
       },
       9},
      {"the project background", [](State& s) { s.project.background.r = 99; }, 10},
      {"an asset's filter",
       [](State& s) {
         s.project.assets.push_back(AssetDef{"w.png", AssetKind::Image, ambervane::TextureFilter::Smooth, false});
       },
       11},
      {"animations on", [](State& s) { s.viewport.animate = true; }, 12},
      {"a tick while animating", [](State& s) { ++s.viewport.ticks; }, 13},
      {"idle again", [](State&) {}, 13},
  };
  for (const Step& st : steps) {
    st.edit(state);
    // This holds for the idle steps too: when nothing is rendered, the picture uploaded earlier
    // still counts as one to show.
    EXPECT_TRUE(frame().hasRender) << st.what;
    EXPECT_EQ(preview.renders, st.renders) << st.what;
  }
  EXPECT_EQ(preview.rebuilds, 1) << "none of these rebuilds the scene";
  EXPECT_EQ(fake.loads, 1) << "same size: the pixels are updated in place";
  // 13 renders are one load for the first frame and 12 updates.
  EXPECT_EQ(fake.updates, 12);
}

TEST_F(RefreshTest, ARebuildAskedForByAnotherToolRenders) {
  frame();
  frame();
  ASSERT_EQ(preview.renders, 1);
  preview.lastSignature = 0;  // as atlas packing does
  // The rebuild must also store a fresh signature; otherwise the last frame of this test would
  // build and render yet again.
  frame();
  EXPECT_EQ(preview.renders, 2) << "the key is unchanged, but the scene must be built again";
  EXPECT_EQ(preview.rebuilds, 2);
  frame();
  EXPECT_EQ(preview.renders, 2);
}

TEST_F(RefreshTest, AFontsNewAtlasReplacesThePreviewsCopy) {
  frame();
  ASSERT_TRUE(preview.game && preview.game->resourceManager);
  ambervane::ResourceManager* m = preview.game->resourceManager;
  // The preview looked for the atlas before it was made and remembers none.
  m->glyphFonts["fonts/sharp.ttf"] = nullptr;
  // The second entry is the control: it shows that only the font named in the list is dropped, not
  // the whole map.
  m->glyphFonts["fonts/other.ttf"] = nullptr;
  // The scene holds one sprite and no text, so the test sets this function itself instead of
  // relying on text drawing to do it.
  m->forgetGlyphFont = ambervane::ResourceManager_ForgetGlyphFont;
  frame();
  ASSERT_EQ(preview.renders, 1);
  state.fontAtlases.made.push_back("fonts/sharp.ttf");
  ++state.fontAtlases.madeCount;
  frame();
  EXPECT_EQ(m->glyphFonts.count("fonts/sharp.ttf"), 0u) << "dropped: the next draw reads the new atlas";
  EXPECT_EQ(m->glyphFonts.count("fonts/other.ttf"), 1u) << "another font keeps its copy";
  EXPECT_EQ(preview.rebuilds, 2) << "built again";
  EXPECT_EQ(preview.renders, 2) << "and drawn again";
  frame();
  EXPECT_EQ(preview.renders, 2) << "once";
}

TEST_F(RefreshTest, ResizeLoadsANewImage) {
  frame({64, 48});
  frame({80, 48});
  EXPECT_EQ(fake.loads, 2);
  EXPECT_EQ(Viewport_Uploaded().size[0], 80);
}

// The canvas changes size a frame before the view size is measured: the
// picture of that frame is drawn about the old centre, and must be drawn
// again about the new one, where the rulers and gizmos put the nodes.
TEST_F(RefreshTest, TheMeasuredViewSizeDrawsThePictureAgain) {
  // This setting isn't part of the fixture, so the test has to switch it off again at its end.
  Viewport_KeepLastRender(true);
  frame({64, 48});
  // The canvas is already 96 high here while the state still has the old view size. Only the frame
  // after the next line can draw the picture about the new centre.
  frame({64, 96});
  state.viewport.size = {64, 96};
  frame({64, 96});
  const ViewportRender& r = Viewport_LastRender();
  ASSERT_EQ(r.w, 64);
  ASSERT_EQ(r.h, 96);
  ambervane::Vec2 at = Viewport_WorldToLocal(state.viewport, {10, 10});  // the sprite's centre
  // Rows are 64 pixels of 4 bytes, so a point at 10, 34 would be byte (34 x 64 + 10) x 4 = 8744,
  // its red channel. The white sprite gives 255 there, while the game area's background is far
  // darker.
  size_t i = ((size_t)at.y * 64 + (size_t)at.x) * 4;
  EXPECT_EQ(r.pixels[i], 255) << "the sprite is where the overlays place it, at " << at.x << ", " << at.y;
  Viewport_KeepLastRender(false);
}

TEST_F(RefreshTest, FailedRenderKeepsTheKeyAndRetries) {
  frame();
  uint64_t key = Viewport_Uploaded().key;
  ASSERT_NE(key, 0u);
  // The move changes the key. Without it the next frame would have nothing to render, and the
  // failure armed below would not be met.
  state.project.scenes[0].nodes[0].position.x += 5;
  Preview_FailNextReadBackForTest();
  ViewportPreviewFrame f = frame();
  EXPECT_FALSE(f.hasRender);
  EXPECT_EQ(Viewport_Uploaded().key, key) << "the old key stays with the old image";
  f = frame();
  EXPECT_TRUE(f.hasRender) << "the next frame renders again";
  EXPECT_NE(Viewport_Uploaded().key, key);
}

TEST_F(RefreshTest, FailedUploadForcesARender) {
  fake.failLoad = true;
  EXPECT_FALSE(frame().hasRender);
  EXPECT_EQ(Viewport_Uploaded().key, 0u);
  fake.failLoad = false;
  EXPECT_TRUE(frame().hasRender);
  // The render whose upload failed is counted as well: the picture was drawn, but it never reached
  // the cache.
  EXPECT_EQ(preview.renders, 2);
}

TEST_F(RefreshTest, TickRequestedWhileSomethingMoves) {
  // Counts the requests and empties the queue, so each check covers only the frames since the
  // previous one.
  auto ticks = [&] {
    int n = 0;
    for (const Msg& m : msgs)
      if (Msg_Get<Viewport_Tick_Requested>(m)) ++n;
    msgs.clear();
    return n;
  };
  state.viewport.animate = true;
  frame();
  EXPECT_EQ(ticks(), 0) << "a still sprite needs no tick";
  NodeDef run = NodeDef_Make("run", SceneNodeKind::AnimatedSprite, -1);
  run.texture = "w.png";
  add(run);
  frame();
  EXPECT_EQ(ticks(), 1);
  // Set by hand, because the request only sits in msgs and no update runs here to mark it as
  // scheduled.
  state.viewport.tickScheduled = true;
  frame();
  EXPECT_EQ(ticks(), 0) << "one is pending";
  state.viewport.tickScheduled = false;
  state.viewport.animate = false;
  frame();
  EXPECT_EQ(ticks(), 0) << "animations off";
  state.viewport.animate = true;
  Viewport_RefreshPreview(&ctx, state, ViewportPreviewArea{{64, 48}, 1, false});
  EXPECT_EQ(ticks(), 0) << "the window has no focus";
}

TEST_F(RefreshTest, ContentBoundsOfTheBuiltScene) {
  float b[4];
  EXPECT_FALSE(Viewport_PreviewContentBounds(state, b)) << "nothing built yet";
  frame();
  ASSERT_TRUE(Viewport_PreviewContentBounds(state, b));
  // The bounds are left, top, width and height: 10 - 8 / 2 = 6 for the corner, then the 8 x 8
  // size.
  EXPECT_EQ(b[0], 6);
  EXPECT_EQ(b[1], 6);
  EXPECT_EQ(b[2], 8);
  EXPECT_EQ(b[3], 8);
  // No frame follows this edit, so the live scene still has the old texture and its bounds must
  // not be passed off as current.
  state.project.scenes[0].nodes[0].texture = "other.png";
  EXPECT_FALSE(Viewport_PreviewContentBounds(state, b)) << "the built scene is not the current one";
}

TEST_F(RefreshTest, LastRenderKeptForTestScripts) {
  Viewport_KeepLastRender(true);
  frame();
  EXPECT_EQ(Viewport_LastRender().w, 64);
  EXPECT_EQ(Viewport_LastRender().pixels.size(), 64u * 48 * 4);
  Viewport_KeepLastRender(false);
  EXPECT_EQ(Viewport_LastRender().w, 0);
}

}  // namespace

namespace {

// A global, so that the clock lambdas can read it without a capture. It keeps its value between
// tests, so each test that uses it sets its own start.
int64_t fakeNow = 0;

TEST_F(RefreshTest, TexturesChangedOrAddedOnDiskWithinHalfASecond) {
  Preview_SetClockForTest([] { return fakeNow; });
  fakeNow = 1'000'000'000;
  state.project.scenes[0].nodes.clear();
  add(sprite("late", "late.png", {30, 30}));
  frame();
  EXPECT_EQ(pixelAt(preview.pixels, 64, 30, 30), (Rgba{20, 20, 20, 255})) << "no file yet: nothing drawn";
  fakeNow += 100'000'000;
  frame();  // the first check, with the file still missing
  // Colours are written alpha first, then red, green and blue: 0xFFE02020 below reads back as E0,
  // 20, 20.
  writePicture(dir / "late.png", 8, 8, 0xFF20E020u, 0xFF20E020u);
  // The last look at the files was at 1.1 s. This frame at 1.4 s is only 0.3 s later and must not
  // look; the one at 1.7 s is 0.6 s later and does.
  fakeNow += 300'000'000;
  frame();
  EXPECT_EQ(preview.rebuilds, 1) << "files are looked at every half second only";
  fakeNow += 300'000'000;
  frame();
  EXPECT_EQ(preview.rebuilds, 2) << "the file appeared: its failure is forgotten and the scene rebuilt";
  EXPECT_EQ(pixelAt(preview.pixels, 64, 30, 30), (Rgba{0x20, 0xE0, 0x20, 255}));
  // Rewritten in place: reloaded, and the key changes without a rebuild.
  writePicture(dir / "late.png", 8, 8, 0xFFE02020u, 0xFFE02020u);
  // The file's modification time is set explicitly, so the change doesn't depend on how finely the
  // file system stamps two quick writes. The access time is left alone. With the clock at 1.7 s
  // this gives 1 + 100 = 101 s, and the later rewrite at 2.3 s gets 202 s.
  struct timespec times[2] = {{0, UTIME_OMIT}, {fakeNow / 1'000'000'000 + 100, 0}};
  utimensat(AT_FDCWD, (dir / "late.png").c_str(), times, 0);
  fakeNow += 600'000'000;
  frame();
  EXPECT_EQ(pixelAt(preview.pixels, 64, 30, 30), (Rgba{0xE0, 0x20, 0x20, 255}));
  EXPECT_EQ(preview.rebuilds, 2);
  // Rewritten at another size: the scene is built again from the new file.
  writePicture(dir / "late.png", 12, 12, 0xFF2020E0u, 0xFF2020E0u);
  times[1] = {fakeNow / 1'000'000'000 + 200, 0};
  utimensat(AT_FDCWD, (dir / "late.png").c_str(), times, 0);
  fakeNow += 600'000'000;
  frame();
  EXPECT_EQ(preview.rebuilds, 3);
  EXPECT_EQ(pixelAt(preview.pixels, 64, 30, 30), (Rgba{0x20, 0x20, 0xE0, 255}));
}

// A picture the scene draws saved broken, then at another size: each is one
// Console warning naming the file as the project does, sent once.
TEST_F(RefreshTest, PicturesThatCantBeShownAsTheyAreNowReachTheConsole) {
  Preview_SetClockForTest([] { return fakeNow; });
  fakeNow = 1'000'000'000;
  frame();
  // Collects the problem texts in order and empties the queue, so a warning that is sent twice
  // shows up in the later check.
  auto problems = [&] {
    std::vector<std::string> out;
    for (const Msg& m : msgs)
      if (const auto* p = Msg_Get<Viewport_File_Problem>(m)) out.push_back(p->value);
    msgs.clear();
    return out;
  };
  EXPECT_TRUE(problems().empty());
  struct Step {
    const char* what;
    int size;  // 0: saved as a cut-off file
    // The start of the expected text, or null when the step must stay silent.
    const char* says;
  } steps[] = {
      {"cut off", 0, "Reloading w.png: "},
      {"whole again at its size", 8, nullptr},
      {"at another size", 12, "w.png is 12 x 12 now (it was 8 x 8)"},
  };
  // Raised by 100 before each use, so the three saves get 201, 301 and 401 s and each one counts
  // as a new change.
  int64_t stamp = fakeNow / 1'000'000'000 + 100;
  for (const Step& st : steps) {
    if (st.size == 0)
      ASSERT_TRUE(test_support::write_file((dir / "w.png").string(), "\x89PNG\r\n\x1a\n cut"));
    else
      writePicture(dir / "w.png", st.size, st.size, 0xFFE02020u, 0xFFE02020u);
    struct timespec times[2] = {{0, UTIME_OMIT}, {stamp += 100, 0}};
    utimensat(AT_FDCWD, (dir / "w.png").c_str(), times, 0);
    fakeNow += 600'000'000;
    frame();
    std::vector<std::string> got = problems();
    if (!st.says) {
      EXPECT_TRUE(got.empty()) << st.what << ": " << (got.empty() ? "" : got[0]);
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << st.what;
    // Found at 0 means the text begins this way. What follows the colon for a broken file is the
    // reader's own reason and isn't pinned down here.
    EXPECT_EQ(got[0].find(st.says), 0u) << st.what << ": " << got[0];
    // Past the half second again, so the files really are looked at; without this step the silence
    // would prove nothing.
    fakeNow += 600'000'000;
    frame();
    EXPECT_TRUE(problems().empty()) << st.what << ": said once until the file changes again";
    // The message puts it in the Console as a warning.
    size_t before = state.log.size();
    // The refresh only queued the message, so it is handed to update here to check the second half
    // of its way to the Console.
    update(state, Msg_Make(Viewport_File_Problem{got[0]}));
    ASSERT_EQ(state.log.size(), before + 1) << st.what;
    EXPECT_EQ(state.log.back().level, LogLevel::Warning) << st.what;
    EXPECT_EQ(state.log.back().text, got[0]) << st.what;
  }
}

// The folder is cut off only where a whole path component ends, with or without a trailing slash:
// /p matches /p/art but not /pp.
TEST(ViewportFileProblem, NamesTheFileAsTheProjectDoes) {
  struct Case {
    const char* what;
    const char* file;
    const char* folder;
    const char* want;
  } cases[] = {
      {"inside the project", "/p/art/hero.aseprite", "/p", "Reloading art/hero.aseprite: Truncated"},
      {"a folder given with a slash", "/p/art/hero.aseprite", "/p/", "Reloading art/hero.aseprite: Truncated"},
      {"outside it: the whole path", "/q/hero.aseprite", "/p", "Reloading /q/hero.aseprite: Truncated"},
      {"a folder that only begins the same", "/pp/hero.aseprite", "/p", "Reloading /pp/hero.aseprite: Truncated"},
      {"no project folder", "/p/hero.aseprite", "", "Reloading /p/hero.aseprite: Truncated"},
  };
  for (const Case& c : cases) {
    ambervane::TextureReloadProblem p{c.file, "Truncated"};
    // The ending is the same for each case, so the table holds only the part that varies.
    EXPECT_EQ(Viewport_FileProblemText(p, c.folder), std::string(c.want) + "; the viewport keeps the picture it had")
        << c.what;
  }
  // The sizes follow the reason text, the new one first: 4 x 2 now, 1 x 1 before. This form gets
  // the size wording instead of the Reloading one.
  ambervane::TextureReloadProblem sized{"/p/a.png", "", 4, 2, 1, 1};
  EXPECT_EQ(Viewport_FileProblemText(sized, "/p"),
            "a.png is 4 x 2 now (it was 1 x 1): it shows at its new size once its scene is built again");
}

}  // namespace
