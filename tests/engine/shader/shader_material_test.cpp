// Shader bundles, programs and node materials on both back-ends: a tint
// shader built with glslangValidator runs as a GPU render state on Vulkan;
// the software renderer draws without it (warned once) and keeps the
// hit-flash substitute; releasing shaders drops every cached render state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/canvas/texture_draw.h"
#include "engine/records/base64.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_tools.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"
#include "support/oracle.h"
#include "support/files.h"

using namespace ambervane;
using ambervane_test::px_near;
namespace fs = std::filesystem;

namespace {

const char* kTint = R"(#version 450
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
layout(set = 3, binding = 0) uniform Params {
  vec4 tint; // color default=#ffffff label=Tint
  float time;
};
void main() { out_color = texture(u_texture, v_uv) * v_color * tint; }
)";

class ShaderMaterialTest : public ambervane_test::TwoBackends {
 protected:
  test_support::Temp_Dir tmp{"shader_material"};
  fs::path dir = tmp.path;
  Game game;
  Scene scene_record;
  Scene* scene_ptr = nullptr;
  FrameArena arena;

  void SetUp() override {
    TwoBackends::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game.projectDir = dir.string();
    Scene_Init(&scene_record);
    scene_ptr = &scene_record;
    scene_record.game = &game;
    DrawState_Get() = DrawState{};
  }
  void TearDown() override {
    DrawState_Get() = DrawState{};
    // Nodes and shaders go before the renderers they hold states on.
    if (scene_ptr) Scene_Destroy(scene_ptr);
    Game_ReleaseShaders(&game);
    TwoBackends::TearDown();
  }

  // Compiles kTint into shaders/tint.frag.shader under the project folder.
  bool build_tint() {
    if (!fs::exists("/usr/bin/glslangValidator")) {
      const char* ci = std::getenv("CI");
      if (ci && std::string(ci) == "true") ADD_FAILURE() << "glslangValidator is missing under CI";
      return false;
    }
    fs::create_directories(dir / "shaders");
    std::ofstream(dir / "shaders/tint.frag") << kTint;
    ToolRun r = Shader_Run({"/usr/bin/glslangValidator", "-V", "--target-env", "vulkan1.3", "-o",
                            (dir / "tint.spv").string(), (dir / "shaders/tint.frag").string()});
    EXPECT_TRUE(r.ok) << r.output;
    std::ifstream in(dir / "tint.spv", std::ios::binary);
    ShaderBundle b;
    b.version = 1;
    b.spirv.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ParsedParams p = Shader_ParseParams(kTint);
    b.params = p.params;
    b.uniformSize = p.uniformSize;
    b.samplers = 1;
    b.uniformBuffers = 1;
    std::ofstream(dir / "shaders/tint.frag.shader") << Shader_WriteBundle(b);
    return r.ok;
  }

  Texture* white(Renderer* r) {
    uint32_t px[16];
    std::fill(px, px + 16, 0xFFFFFFFFu);
    Texture* t = CreateTexture(r, TextureAccess::Static, 4, 4);
    UpdateTexture(t, nullptr, px, 16);
    SetTextureScaleMode(t, TextureScaleMode::Nearest);
    return t;
  }

  // Draws a white sprite through the node's material and reads one pixel.
  ambervane_test::Px draw_with(Renderer* r, Node* node) {
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    Texture* t = white(r);
    DrawState_Get().material = node->shader;
    DrawTexture(r, t, nullptr, {255, 255, 255, 255}, FLIP_NONE, arena, {0, 0}, {16, 16}, 0);
    DrawState_Get().material = nullptr;
    SDL_Surface* s = RenderReadPixels(r, nullptr);
    ambervane_test::Px p = ambervane_test::px_at(s, 8, 8);
    SDL_FreeSurface(s);
    DestroyTexture(t);
    return p;
  }
};

TEST_F(ShaderMaterialTest, TintShaderChangesPixelsOnVulkanOnly) {
  AMBERVANE_NEED_ORACLE(build_tint(), "glslangValidator");
  ambervane_test::LogCapture log;
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "shaders/tint.frag", {{"tint", "#00ff00"}, {"absent", "1"}});
  ASSERT_NE(n->shader, nullptr);
  ambervane_test::Px v = draw_with(vk, n);
  EXPECT_EQ(v.r, 0);
  EXPECT_EQ(v.g, 255);
  EXPECT_EQ(v.b, 0);
  ambervane_test::Px s = draw_with(soft, n);
  EXPECT_EQ(s.r, 255) << "the software renderer draws without the shader";
  draw_with(soft, n);
  EXPECT_EQ(log.count("Shaders draw only with the GPU renderer"), 1) << "warned once";
  // A second value set through the setter reaches the next draw.
  shaderParamColor(n, "tint", {255, 0, 0, 255});
  EXPECT_EQ(draw_with(vk, n).r, 255);
  EXPECT_EQ(draw_with(vk, n).g, 0);
}

TEST_F(ShaderMaterialTest, ReleasingShadersDropsEveryMaterialsRenderState) {
  AMBERVANE_NEED_ORACLE(build_tint(), "glslangValidator");
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "shaders/tint.frag", {{"tint", "#0000ff"}});
  ASSERT_NE(n->shader, nullptr);
  EXPECT_EQ(draw_with(vk, n).b, 255);
  ASSERT_EQ(n->shader->states.size(), 1u);
  ShaderProgram* prog = n->shader->program;
  Game_ReleaseShaders(&game);
  EXPECT_TRUE(n->shader->states.empty()) << "no material keeps a state on a released shader";
  EXPECT_TRUE(prog->gpu.empty());
  EXPECT_TRUE(game.shaders.empty());
  // The next draw builds a new shader and state; the layer stays quiet.
  EXPECT_EQ(draw_with(vk, n).b, 255);
  EXPECT_EQ(n->shader->states.size(), 1u);
  // A later load reads the bundle anew.
  EXPECT_NE(Game_LoadShader(&game, "shaders/tint.frag"), prog);
}

TEST_F(ShaderMaterialTest, BuiltinHitFlashOnVulkanAndItsSoftwareSubstitute) {
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "builtin:hit_flash", {{"amount", "1"}});
  ASSERT_NE(n->shader, nullptr);
  shaderParamSet(n, "flashColor", {1, 0, 0, 0.5f});
  ambervane_test::Px v = draw_with(vk, n);
  EXPECT_NEAR(v.g, 127, 2) << "half way to red";
  EXPECT_EQ(v.r, 255);
  DrawState_Get().material = n->shader;
  SDL_Color c;
  ASSERT_TRUE(shaderFallbackFlash(soft, &c));
  EXPECT_EQ(c.r, 127);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.a, 255);
  EXPECT_FALSE(shaderFallbackFlash(vk, &c)) << "a GPU renderer draws the real shader";
  shaderParamSet(n, "amount", {0, 0, 0, 0});
  EXPECT_FALSE(shaderFallbackFlash(soft, &c));
  DrawState_Get().material = nullptr;
}

TEST_F(ShaderMaterialTest, AnOversizedParamsBlockFailsInsteadOfDrawingWithItsTailMissing) {
  if (!build_tint()) GTEST_SKIP() << "no glslangValidator";
  ShaderBundle b;
  std::ifstream in(dir / "shaders/tint.frag.shader");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Shader_ParseBundle(text, &b));
  b.uniformSize = 8192;
  std::ofstream(dir / "shaders/tint.frag.shader") << Shader_WriteBundle(b);
  ambervane_test::LogCapture log;
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "shaders/tint.frag", {});
  ASSERT_NE(n->shader, nullptr);
  EXPECT_EQ(shaderMaterialState(n->shader, vk, 4, 4, 0), nullptr);
  EXPECT_TRUE(n->shader->program->failed);
  EXPECT_EQ(log.count("more than the 4096 a draw can carry"), 1);
  EXPECT_EQ(draw_with(vk, n).r, 255) << "drawn without its shader";
}

TEST(ShaderBundle, ReadingRules) {
  std::string good = BuiltinShader_BundleText(BuiltinShader::crt);
  ShaderBundle b;
  ASSERT_TRUE(Shader_ParseBundle(good, &b));
  EXPECT_EQ(b.uniformSize, 32);
  EXPECT_EQ(b.params.size(), 6u);
  EXPECT_TRUE(b.params[5].builtin);
  struct {
    const char* what;
    std::string text;
  } bad[] = {
      {"version 2", R"({"version": 2, "spirv": ""})"},
      {"no version", R"({"spirv": ""})"},
      {"spirv not Base64", R"({"version": 1, "spirv": "ab$="})"},
      {"msl not Base64", R"({"version": 1, "msl": "abc"})"},
      {"not JSON", "{version"},
      {"params not a list of records", R"({"version": 1, "params": [{"value": [1, 2]}]})"},
  };
  for (const auto& row : bad) {
    EXPECT_FALSE(Shader_ParseBundle(row.text, &b)) << row.what;
    EXPECT_TRUE(b.spirv.empty() && b.params.empty()) << row.what;
  }
  ASSERT_TRUE(Shader_ParseBundle(R"({"version": 1})", &b)) << "absent keys read as zero";
  EXPECT_EQ(b.uniformSize, 0);
}

TEST(ShaderBundle, BuiltinPaths) {
  struct {
    const char* path;
    bool ok;
  } rows[] = {{"builtin:crt", true},      {"builtin:CRT", false}, {"builtin:", false},
              {"builtin:crt ", false},    {"BUILTIN:crt", false}, {"builtin:color_grade", true},
              {"shaders/crt.frag", false}};
  for (const auto& r : rows) {
    BuiltinShader b;
    EXPECT_EQ(Shader_BuiltinOf(r.path, &b), r.ok) << r.path;
  }
}

TEST(ShaderBundle, MissingBundleIsReportedAndNotRemembered) {
  ambervane_test::LogCapture log;
  Game game;
  game.projectDir = "/nonexistent";
  EXPECT_EQ(Game_LoadShader(&game, "shaders/x.frag"), nullptr);
  EXPECT_EQ(Game_LoadShader(&game, "shaders/x.frag"), nullptr);
  EXPECT_EQ(
      log.count("Shader shaders/x.frag isn't compiled (no shaders/x.frag.shader): the editor compiles it on save"), 2);
}

}  // namespace
