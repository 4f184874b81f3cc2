// Scene preview rendering in software: the picture through the viewport
// camera, the path named in the log, rebuilding only on a signature change
// while moves are copied onto the live nodes, growing outputs, a failed
// read-back that keeps the previous image, the lighting toggle, and an
// atlas region listed without pixels, which draws nothing.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/node.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_params.h"
#include "engine/text/localization.h"
#include "engine/ui/ui_nodes.h"
#include "editor/viewport/viewport_update.h"
#include "support/editor/preview_fixture.h"

using namespace preview_test;
using ambervane::SceneNodeKind;

namespace {

TEST_F(PreviewTest, SpriteDrawnThroughTheCamera) {
  writePicture(dir / "red.png", 8, 8, 0xFFE02020u, 0xFF2020E0u);
  add(sprite("s", "red.png", {10, 10}));
  PreviewResult r = render();
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.image.size(), 64u * 48 * 4);
  EXPECT_EQ(pixelAt(r.image, 64, 10, 10), (Rgba{0xE0, 0x20, 0x20, 255})) << "inside the sprite";
  EXPECT_EQ(pixelAt(r.image, 64, 6, 6), (Rgba{0x20, 0x20, 0xE0, 255})) << "its frame at position - size/2";
  EXPECT_EQ(pixelAt(r.image, 64, 30, 30), (Rgba{20, 20, 20, 255})) << "the game area in the project's background";
  EXPECT_TRUE(logged("Viewport preview: drawing in software"));
  EXPECT_FALSE(logged("Vulkan")) << "EDITOR_PREVIEW_SOFTWARE: no GPU attempt";

  // Zoom 2 about the same pan: the sprite's centre moves away from the
  // view's centre twice as far, and outside the game area the clear colour shows.
  state.viewport.zoom = 2;
  state.viewport.pan = {10, 10};
  r = render();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(pixelAt(r.image, 64, 32, 24), (Rgba{0xE0, 0x20, 0x20, 255})) << "the pan point at the view's centre";
  EXPECT_EQ(pixelAt(r.image, 64, 32 - 8, 24), (Rgba{0x20, 0x20, 0xE0, 255})) << "frame 4 world px left, zoomed";
  EXPECT_EQ(pixelAt(r.image, 64, 1, 1), (Rgba{16, 18, 24, 255})) << "outside the game area";
}

// An atlas lists an image whose picture couldn't be read when it was packed
// with an empty rectangle: a sprite of that region draws nothing, not the
// whole atlas picture.
TEST_F(PreviewTest, AnAtlasRegionWithoutPixelsDrawsNothing) {
  writePicture(dir / "atlases/atlas.png", 8, 8, 0xFFE02020u, 0xFFE02020u);
  std::filesystem::create_directories(dir / "atlases");
  ASSERT_TRUE(test_support::write_file((dir / "atlases/atlas.atlas.xml").string(),
                                       "<atlas formatVersion=\"13\" image=\"atlases/atlas.png\">"
                                       "<region name=\"ship\" source=\"ship.png\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
                                       "<region name=\"cut\" source=\"cut.png\" x=\"0\" y=\"0\" w=\"0\" h=\"0\"/>"
                                       "</atlas>\n"));
  struct Case {
    const char* what;
    const char* region;
    Rgba want;
  } cases[] = {
      {"a packed region draws its pixels", "ship", Rgba{0xE0, 0x20, 0x20, 255}},
      {"a region without pixels draws nothing", "cut", Rgba{20, 20, 20, 255}},
  };
  for (const Case& c : cases) {
    scene().nodes.clear();
    NodeDef n = sprite("s", "atlases/atlas.atlas.xml", {10, 10});
    n.regionMut() = c.region;
    add(std::move(n));
    PreviewResult r = render();
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_EQ(pixelAt(r.image, 64, 10, 10), c.want) << c.what;
  }
}

TEST_F(PreviewTest, SizeBelowOneGivesNothing) {
  EXPECT_FALSE(render(0, 10).ok);
  EXPECT_FALSE(render(10, 0).ok);
  EXPECT_EQ(preview.renderer, nullptr) << "nothing is created";
  state.currentScene = 5;
  EXPECT_FALSE(render().ok) << "no current scene";
}

TEST_F(PreviewTest, RebuildsOnlyWhenTheSignatureChanges) {
  writePicture(dir / "a.png", 8, 8, 0xFFE02020u, 0xFFE02020u);
  writePicture(dir / "b.png", 8, 8, 0xFF20E020u, 0xFF20E020u);
  add(sprite("s", "a.png", {10, 10}));
  struct Step {
    const char* what;
    void (*edit)(SceneDef&);
    int64_t rebuilds;  // after the step
  };
  const Step steps[] = {
      {"first render builds", [](SceneDef&) {}, 1},
      {"same state again", [](SceneDef&) {}, 1},
      {"move",
       [](SceneDef& s) {
         s.nodes[0].position = {40, 30};
       },
       1},
      {"rotate, scale, hide, rename",
       [](SceneDef& s) {
         s.nodes[0].rotation = 30;
         s.nodes[0].scale = {2, 2};
         s.nodes[0].visible = false;
         s.nodes[0].name = "renamed";
       },
       1},
      {"texture change", [](SceneDef& s) { s.nodes[0].texture = "b.png"; }, 2},
  };
  for (const Step& st : steps) {
    st.edit(scene());
    ASSERT_TRUE(render().ok) << st.what;
    EXPECT_EQ(preview.rebuilds, st.rebuilds) << st.what;
  }
  scene().nodes[0] = sprite("s", "b.png", {40, 30});
  PreviewResult r = render();
  EXPECT_EQ(preview.rebuilds, 2) << "the move reached the live node without a rebuild";
  EXPECT_EQ(pixelAt(r.image, 64, 40, 30), (Rgba{0x20, 0xE0, 0x20, 255}));
  EXPECT_EQ(pixelAt(r.image, 64, 10, 10), (Rgba{20, 20, 20, 255}));
}

TEST_F(PreviewTest, FailedReadBackKeepsThePreviousImage) {
  writePicture(dir / "a.png", 8, 8, 0xFFE02020u, 0xFFE02020u);
  add(sprite("s", "a.png", {10, 10}));
  PreviewResult r = render();
  ASSERT_TRUE(r.ok);
  std::vector<uint8_t> before(r.image.begin(), r.image.end());
  scene().nodes[0].position = {40, 30};
  Preview_FailNextReadBackForTest();
  r = render();
  EXPECT_FALSE(r.ok) << "a failed read-back is no success";
  EXPECT_TRUE(r.image.empty());
  EXPECT_EQ(preview.pixels, before) << "the previous image stays";
  EXPECT_TRUE(logged("Viewport preview: couldn't read the render back"));
  r = render();
  ASSERT_TRUE(r.ok) << "the next frame tries again";
  EXPECT_EQ(pixelAt(r.image, 64, 40, 30), (Rgba{0xE0, 0x20, 0x20, 255}));
}

TEST_F(PreviewTest, SoftwareOutputGrowsInStepsOf256) {
  struct Row {
    const char* what;
    int w;
    int allocated;
  };
  const Row rows[] = {
      {"500 wide", 500, 512}, {"still inside", 512, 512}, {"past 512", 700, 768}, {"shrinking keeps it", 300, 768}};
  for (const Row& row : rows) {
    ASSERT_TRUE(render(row.w, 40).ok) << row.what;
    EXPECT_EQ(preview.textureSize[0], row.allocated) << row.what;
    EXPECT_EQ(preview.lastSize[0], row.w) << row.what;
  }
}

TEST_F(PreviewTest, AnimationsAdvanceWithRealTime) {
  static int64_t now = 0;
  Preview_SetClockForTest([] { return now; });
  // A 2 x 1 sheet: frame 0 red, frame 1 green, at 10 fps.
  writeRedGreenSheet(dir / "sheet.png");
  NodeDef n = NodeDef_Make("run", SceneNodeKind::AnimatedSprite, -1);
  n.texture = "sheet.png";
  n.columnsMut() = 2;
  n.animationsMut()[0].fps = 10;
  n.position = {10, 10};
  add(n);
  state.viewport.animate = true;
  now = 1'000'000'000;
  PreviewResult r = render();
  EXPECT_EQ(pixelAt(r.image, 64, 10, 10), (Rgba{0xE0, 0x20, 0x20, 255}));
  EXPECT_TRUE(preview.animating);
  now += 150'000'000;  // 0.15 s: one frame on
  r = render();
  EXPECT_EQ(pixelAt(r.image, 64, 10, 10), (Rgba{0x20, 0xE0, 0x20, 255}));
  state.viewport.animate = false;
  now += 100'000'000;
  r = render();
  EXPECT_EQ(pixelAt(r.image, 64, 10, 10), (Rgba{0x20, 0xE0, 0x20, 255})) << "animations off: no step";
}

// The preview asks for its next redraw when the picture next changes by
// itself: a slow animation at its next frame boundary, a still scene never,
// a live particle emitter at once; the viewport's tick comes then.
TEST_F(PreviewTest, NextRedrawAtTheNextVisibleChange) {
  static int64_t now = 0;
  Preview_SetClockForTest([] { return now; });
  writePicture(dir / "sheet.png", 16, 8, 0xFFE02020u, 0xFF20E020u);
  struct Row {
    const char* what;
    SceneNodeKind kind;
    float fps;
    int64_t sinceStart;  // ns after the first render
    int64_t expected;    // ns after the first render; -1: no change coming
  };
  const Row rows[] = {
      {"a still sprite", SceneNodeKind::Sprite, 0, 0, -1},
      {"a 2 fps animation: its first frame boundary", SceneNodeKind::AnimatedSprite, 2, 0, 500'000'000},
      {"0.2 s later: the same boundary", SceneNodeKind::AnimatedSprite, 2, 200'000'000, 500'000'000},
      {"a waited half second steps a whole frame", SceneNodeKind::AnimatedSprite, 2, 500'000'000, 1'000'000'000},
      {"an emitter that emits: every frame", SceneNodeKind::ParticleEmitter, 0, 0, 0},
  };
  for (const Row& row : rows) {
    Preview_Destroy();  // each row from a fresh live scene
    scene().nodes.clear();
    NodeDef n = NodeDef_Make("n", row.kind, -1);
    n.texture = "sheet.png";
    n.columnsMut() = 2;
    if (!n.animations().empty()) n.animationsMut()[0].fps = row.fps;
    n.position = {10, 10};
    add(n);
    state.viewport.animate = true;
    now = 1'000'000'000;
    ASSERT_TRUE(render().ok) << row.what;
    if (row.sinceStart > 0) {
      now += row.sinceStart;
      ASSERT_TRUE(render().ok) << row.what;
    }
    int64_t next = Preview_NextChangeNs();
    if (row.expected < 0)
      EXPECT_LT(next, 0) << row.what;
    else
      EXPECT_NEAR(double(next - 1'000'000'000), double(row.expected), 1000.0) << row.what;  // float frame times
  }

  ViewportState v;
  v.tickDeadline = 0;
  nextViewportTick(v, 0, 500'000'000);
  EXPECT_EQ(v.tickDeadline, 500'000'000) << "a tick at the frame boundary";
  nextViewportTick(v, 500'000'000, 500'000'000);
  EXPECT_EQ(v.tickDeadline, 533'333'333) << "a change due now: the next tick of the grid";
  nextViewportTick(v, 540'000'000, 570'000'000);
  EXPECT_EQ(v.tickDeadline, 570'000'000) << "a change less than a tick away: not sooner than it";

  // The tick a grid step after a change comes before the render that found
  // the next one: it waits for that change, drawing nothing; the tick at
  // the change counts, and the preview renders it.
  v = ViewportState{};
  v.ticks = 7;
  Command early = Viewport_TickAt(v, 533'333'333, 600'000'000);
  EXPECT_EQ(v.ticks, 7) << "the picture is not due: no render";
  EXPECT_TRUE(early.unseen) << "no frame for it";
  EXPECT_EQ(early.kind, orvel::Command_Kind::Delay);
  EXPECT_NEAR(early.delay, 0.0666667, 1e-6);
  EXPECT_EQ(v.tickDeadline, 600'000'000);
  Command due = Viewport_TickAt(v, 600'050'000, 600'000'000);
  EXPECT_EQ(v.ticks, 8);
  EXPECT_FALSE(due.unseen);
  EXPECT_EQ(v.tickDeadline, 633'333'333) << "then the next tick of the grid";
  Command justBefore = Viewport_TickAt(v, 699'900'000, 700'000'000);
  EXPECT_EQ(v.ticks, 9) << "a tick a fraction of a millisecond early renders after the change";
  EXPECT_FALSE(justBefore.unseen);
  Preview_SetClockForTest(nullptr);
}

TEST_F(PreviewTest, LightingFollowsTheSceneAndTheUnlitToggle) {
  writePicture(dir / "w.png", 8, 8, 0xFFFFFFFFu, 0xFFFFFFFFu);
  add(sprite("s", "w.png", {10, 10}));
  scene().settings.lighting = true;
  scene().settings.ambient = {100, 100, 100, 255};
  PreviewResult r = render();
  Rgba lit = pixelAt(r.image, 64, 10, 10);
  EXPECT_LT(lit.r, 200) << "ambient light darkens the sprite";
  state.viewport.unlit = true;
  r = render();
  EXPECT_EQ(pixelAt(r.image, 64, 10, 10), (Rgba{255, 255, 255, 255})) << "unlit: drawn as it is";
  EXPECT_EQ(preview.rebuilds, 1) << "toggling lighting does not rebuild";
}

}  // namespace

namespace {

float paramValue(ambervane::Node* n, std::string_view name) {
  const auto& params = n->shader->program->bundle.params;
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name) return n->shader->values[i][0];
  return -1;
}

TEST_F(PreviewTest, ShaderParametersCopiedEveryFrame) {
  writePicture(dir / "a.png", 8, 8, 0xFFE02020u, 0xFFE02020u);
  NodeDef n = sprite("s", "a.png", {10, 10});
  n.shaderMut() = "builtin:color_grade";
  n.shaderParamsMut() = {{"saturation", "0.25"}};
  add(n);
  ASSERT_TRUE(render().ok);
  ambervane::Node* live = preview.nodes[0];
  ASSERT_NE(live, nullptr);
  ASSERT_NE(live->shader, nullptr);
  ASSERT_NE(live->shader->program, nullptr);
  EXPECT_FLOAT_EQ(paramValue(live, "saturation"), 0.25f);
  scene().nodes[0].shaderParamsMut() = {{"saturation", "2"}};
  ASSERT_TRUE(render().ok);
  EXPECT_FLOAT_EQ(paramValue(preview.nodes[0], "saturation"), 2);
  scene().nodes[0].shaderParamsMut() = {{"saturation", "not a number"}};
  ASSERT_TRUE(render().ok);
  EXPECT_FLOAT_EQ(paramValue(preview.nodes[0], "saturation"), 1) << "a text that doesn't parse: the default";
  EXPECT_EQ(preview.rebuilds, 1) << "parameters never rebuild";
}

}  // namespace

namespace {

TEST_F(PreviewTest, HugeOrNonFiniteCameraDrawsWithoutHanging) {
  writePicture(dir / "a.png", 8, 8, 0xFFE02020u, 0xFFE02020u);
  add(sprite("s", "a.png", {10, 10}));
  NodeDef far = sprite("far", "a.png", {1e30f, -1e30f});
  add(far);
  far.rotation = 30;
  add(far);
  NodeDef label = NodeDef_Make("l", SceneNodeKind::Label, -1);
  label.textMut() = "x";
  add(label);
  label.position = {-1e30f, 1e30f};
  add(label);
  struct Row {
    const char* what;
    float zoom;
    ambervane::Vec2 pan;
  };
  const Row rows[] = {
      {"huge zoom", 1e30f, {0, 0}},  {"huge pan", 1, {1e30f, -1e30f}},
      {"NaN pan", 1, {NAN, 0}},      {"infinite zoom", INFINITY, {0, 0}},
      {"tiny zoom", 1e-30f, {0, 0}}, {"an ordinary camera over nodes at 1e30", 1, {32, 24}},
  };
  for (const Row& row : rows) {
    state.viewport.zoom = row.zoom;
    state.viewport.pan = row.pan;
    EXPECT_TRUE(render().ok) << row.what;
  }
}

// An environment variable set while the object lives.
struct EnvFor {
  std::string name, old;
  bool had;
  EnvFor(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
    if (had) old = std::getenv(n);
    setenv(n, value, 1);
  }
  ~EnvFor() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

int64_t g_now = 1;
int64_t testClock() { return g_now; }

// A Label whose text is @key shows the key's text from the project's
// translation tables, in the project's language; a new language, a new
// table and a table changed on disk (seen at the half-second look) are
// read again and the scene is built anew.
TEST_F(PreviewTest, LabelsShowTheProjectsTranslations) {
  g_now = 1;
  Preview_SetClockForTest(testClock);
  std::ofstream(dir / "strings.csv") << "key,en,fr\nhi,Hello,Salut\n";
  state.project.assets.push_back(AssetDef{"strings.csv", AssetKind::Translation});
  state.project.locale = "fr";
  NodeDef label = NodeDef_Make("l", SceneNodeKind::Label, -1);
  label.textMut() = "@hi";
  add(label);
  auto shown = [&] {
    auto* l = preview.nodes.empty() ? nullptr : ambervane::Node_As<ambervane::Label>(preview.nodes[0]);
    return l ? ambervane::Tr_Text(l->text, preview.game) : std::string("(no label)");
  };
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(shown(), "Salut") << "the project's language";
  {
    // The player's languages as the system gives them (SDL reads LANG,
    // then LANGUAGE).
    EnvFor lang("LANG", "en_GB.UTF-8"), language("LANGUAGE", "en_GB");
    state.project.locale = "";
    ASSERT_TRUE(render().ok);
    EXPECT_EQ(shown(), "Hello") << "no language: the player's";
  }
  int64_t rebuilds = preview.rebuilds;
  state.project.locale = "fr";
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(preview.rebuilds, rebuilds + 1) << "a new language builds the scene anew";
  std::ofstream(dir / "more.csv") << "key,fr\nhi,Bonjour\n";
  state.project.assets.push_back(AssetDef{"more.csv", AssetKind::Translation});
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(shown(), "Bonjour") << "a new table at once";
  std::ofstream(dir / "more.csv") << "key,fr\nhi,Bonsoir a tous\n";
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(shown(), "Bonjour") << "the file is looked at every half second only";
  g_now += kTextureCheckNs + 1;
  ASSERT_TRUE(render().ok);
  EXPECT_EQ(shown(), "Bonsoir a tous") << "a table changed on disk";
}

}  // namespace
