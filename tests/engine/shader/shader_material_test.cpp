// Shader bundles, programs and node materials on both back-ends: a tint
// shader built with glslangValidator runs as a GPU render state on Vulkan;
// the software renderer draws without it (warned once) and keeps the
// hit-flash substitute; releasing shaders drops every cached render state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/canvas/texture_draw.h"
#include "engine/records/base64.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_tools.h"
#include "engine/shader/uniform_pack.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"
#include "support/oracle.h"
#include "support/files.h"

using namespace ambervane;
using ambervane_test::px_near;
namespace fs = std::filesystem;

namespace {

// Params starts with a vec4 of 16 bytes, so time follows at offset 16. The comment after tint is
// read as data by Shader_ParseParams: default=#ffffff is the value a node gets when it names no
// tint or an unreadable one. Because main multiplies by tint, that white default leaves the
// picture's colours as they are.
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

// Runs each test with a Vulkan renderer (vk) and a software one (soft) from TwoBackends, plus a
// Game whose project folder is temporary and a Scene bound to it. The usual path is build_tint to
// put a bundle on disk, Node_SetShader to give a node a material from it, then draw_with to draw
// through that material and return one pixel.
class ShaderMaterialTest : public ambervane_test::TwoBackends {
 protected:
  test_support::Temp_Dir tmp{"shader_material"};
  fs::path dir = tmp.path;
  Game game;
  Scene scene_record;
  // Stays null until Scene_Init has run, so TearDown can tell an initialised scene from one that
  // SetUp never reached.
  Scene* scene_ptr = nullptr;
  FrameArena arena;

  void SetUp() override {
    TwoBackends::SetUp();
    // A skip or a fatal failure inside the base SetUp only returns from that function, so it has
    // to be checked here before going on. GoogleTest still calls TearDown afterwards, which is why
    // TearDown has to cope with a half-finished setup.
    if (IsSkipped() || HasFatalFailure()) return;
    // Shader names such as shaders/tint.frag are relative to this folder, so it must be set before
    // a node asks for a shader.
    game.projectDir = dir.string();
    Scene_Init(&scene_record);
    scene_ptr = &scene_record;
    scene_record.game = &game;
    // The draw state is reached through a global accessor and outlives a single test, so a
    // transform or material left by an earlier test would change the pixels read here.
    DrawState_Get() = DrawState{};
  }
  void TearDown() override {
    // The state may still point at a node's material, so it is reset before the scene that owns
    // the node is destroyed.
    DrawState_Get() = DrawState{};
    // Nodes and shaders go before the renderers they hold states on.
    if (scene_ptr) Scene_Destroy(scene_ptr);
    Game_ReleaseShaders(&game);
    TwoBackends::TearDown();
  }

  // Compiles kTint into shaders/tint.frag.shader under the project folder.
  bool build_tint() {
    // Returns false when the compiler isn't there, and then no bundle has been written. Callers
    // must look at the result before they load the shader.
    if (!test_support::have_oracle(fs::exists("/usr/bin/glslangValidator"), "glslangValidator")) return false;
    fs::create_directories(dir / "shaders");
    // The stream is a temporary, so the source is flushed and closed at the end of this statement,
    // before glslangValidator opens it on the next one.
    std::ofstream(dir / "shaders/tint.frag") << kTint;
    ToolRun r = Shader_Run({"/usr/bin/glslangValidator", "-V", "--target-env", "vulkan1.3", "-o",
                            (dir / "tint.spv").string(), (dir / "shaders/tint.frag").string()});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function returning bool. The result is passed on through r.ok instead.
    EXPECT_TRUE(r.ok) << r.output;
    std::ifstream in(dir / "tint.spv", std::ios::binary);
    ShaderBundle b;
    b.version = 1;
    b.spirv.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Offsets, defaults and block size come from the same text that was compiled, so they match
    // the layout in the SPIR-V.
    ParsedParams p = Shader_ParseParams(kTint);
    b.params = p.params;
    b.uniformSize = p.uniformSize;
    // These two counts are stated by hand and must agree with kTint, which declares one sampler2D
    // and one uniform block.
    b.samplers = 1;
    b.uniformBuffers = 1;
    std::ofstream(dir / "shaders/tint.frag.shader") << Shader_WriteBundle(b);
    return r.ok;
  }

  // Makes a 4 x 4 opaque white texture that the caller must destroy. The pitch of 16 is 4 pixels
  // of 4 bytes. White matters because the shader multiplies by the texel: the pixel read back is
  // then the tint itself.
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
    // A texture belongs to the renderer it was made on, so each call makes one for r rather than
    // sharing one between the two back-ends.
    Texture* t = white(r);
    // DrawTexture has no material argument and takes the material from the draw state. It is set
    // for this one draw and cleared right after, so later draws are plain again.
    DrawState_Get().material = node->shader;
    // The sprite covers 0 to 16 on both axes, so the pixel read at (8, 8) is well inside it and no
    // edge can affect the value. The black clear before it means a draw that did nothing reads as
    // 0.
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
  // The bundle has no parameter called absent. The extra value must not stop the material from
  // being made or the tint from applying: white times #00ff00 gives 0, 255, 0.
  Node_SetShader(n, "shaders/tint.frag", {{"tint", "#00ff00"}, {"absent", "1"}});
  ASSERT_NE(n->shader, nullptr);
  ambervane_test::Px v = draw_with(vk, n);
  EXPECT_EQ(v.r, 0);
  EXPECT_EQ(v.g, 255);
  EXPECT_EQ(v.b, 0);
  ambervane_test::Px s = draw_with(soft, n);
  EXPECT_EQ(s.r, 255) << "the software renderer draws without the shader";
  // A second software draw gives the warning another chance to appear, so the count of 1 below
  // shows it isn't repeated.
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
  // The render state is built by the first draw, not by Node_SetShader, so a draw must come before
  // this check.
  ASSERT_EQ(n->shader->states.size(), 1u);
  // Kept across the release on purpose: the program's GPU shaders are looked at afterwards, and
  // the last line compares its address with that of a newly loaded program. The material goes on
  // using the program after the game has forgotten it.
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
  // With amount 1 and alpha 0.5, white moves half way to red: green falls from 255 to about 127
  // while red stays at 255.
  shaderParamSet(n, "flashColor", {1, 0, 0, 0.5f});
  ambervane_test::Px v = draw_with(vk, n);
  EXPECT_NEAR(v.g, 127, 2) << "half way to red";
  EXPECT_EQ(v.r, 255);
  // shaderFallbackFlash gets no node and looks at the current material, which draw_with has
  // already cleared, so it is set again by hand.
  DrawState_Get().material = n->shader;
  SDL_Color c;
  ASSERT_TRUE(shaderFallbackFlash(soft, &c));
  // The substitute's red is half of 255 cut to a whole number, 127, in step with the alpha of 0.5,
  // and the colour itself is opaque.
  EXPECT_EQ(c.r, 127);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.a, 255);
  EXPECT_FALSE(shaderFallbackFlash(vk, &c)) << "a GPU renderer draws the real shader";
  // A parameter value has four lanes whatever its type, so a zero amount is passed as four zeros.
  // With no flash to show, the software renderer gets no substitute colour either.
  shaderParamSet(n, "amount", {0, 0, 0, 0});
  EXPECT_FALSE(shaderFallbackFlash(soft, &c));
  DrawState_Get().material = nullptr;
}

TEST_F(ShaderMaterialTest, AnOversizedParamsBlockFailsInsteadOfDrawingWithItsTailMissing) {
  if (!build_tint()) GTEST_SKIP() << "no glslangValidator";
  ShaderBundle b;
  std::ifstream in(dir / "shaders/tint.frag.shader");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Shader_ParseBundle(text, &b));
  // Only the stated size changes; the SPIR-V is still valid. Loading therefore succeeds and gives
  // the node a material, and the refusal comes when a state for drawing is asked for.
  b.uniformSize = 8192;
  std::ofstream(dir / "shaders/tint.frag.shader") << Shader_WriteBundle(b);
  ambervane_test::LogCapture log;
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "shaders/tint.frag", {});
  ASSERT_NE(n->shader, nullptr);
  // Asked for directly, so the null result can be seen; a draw hides it by falling back to plain
  // drawing. The failure is stored on the program, and the draw below adds no second entry to the
  // problem list.
  EXPECT_EQ(shaderMaterialState(n->shader, vk, 4, 4, 0), nullptr);
  EXPECT_TRUE(n->shader->program->failed);
  EXPECT_EQ(log.count("more than the 4096 a draw can carry"), 1);
  EXPECT_EQ(draw_with(vk, n).r, 255) << "drawn without its shader";
  auto problems = Game_ShaderProblems(&game);
  ASSERT_EQ(problems.size(), 1u) << "listed for the Console";
  EXPECT_EQ(problems[0].second,
            "Shader shaders/tint.frag: its Params block takes 8192 bytes, more than the 4096 a draw can carry");
}

// A bundle the device won't make a shader of (it names two samplers, and a
// draw binds one) is listed for the Console with the device's reason, and
// its node draws plainly.
TEST_F(ShaderMaterialTest, AShaderTheDeviceRefusesIsListedForTheConsole) {
  AMBERVANE_NEED_ORACLE(build_tint(), "glslangValidator");
  ShaderBundle b;
  std::ifstream in(dir / "shaders/tint.frag.shader");
  ASSERT_TRUE(Shader_ParseBundle(std::string(std::istreambuf_iterator<char>(in), {}), &b));
  // The compiled code still uses one sampler. The count stated in the bundle is enough for the
  // shader to be refused.
  b.samplers = 2;
  std::ofstream(dir / "shaders/tint.frag.shader") << Shader_WriteBundle(b);
  ambervane_test::LogCapture log;
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "shaders/tint.frag", {{"tint", "#00ff00"}});
  ASSERT_NE(n->shader, nullptr);
  EXPECT_EQ(draw_with(vk, n).g, 255) << "drawn without its shader";
  // Red is the telling channel: a working #00ff00 tint would give 0 here, while green is 255 with
  // or without the shader.
  EXPECT_EQ(draw_with(vk, n).r, 255) << "drawn without its shader";
  const std::string says =
      "Shader shaders/tint.frag: unsupported shader: code missing, or more than one sampler or "
      "uniform buffer";
  EXPECT_EQ(log.count(says), 1) << "once: the program is failed";
  auto problems = Game_ShaderProblems(&game);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].second, says);
}

// A bundle naming an offset near the int limit once wrapped the packing's
// bounds check and wrote 2 GiB past the block on the first draw. The
// parameter is left out with a message; the rest of the shader still works.
TEST_F(ShaderMaterialTest, AParameterOutsideTheBlockIsLeftOutAndTheShaderStillDraws) {
  AMBERVANE_NEED_ORACLE(build_tint(), "glslangValidator");
  ShaderBundle b;
  std::ifstream in(dir / "shaders/tint.frag.shader");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Shader_ParseBundle(text, &b));
  // A copy of tint, so it takes 16 bytes. Added to the offset 2147483647 below, that passes the
  // largest int.
  ShaderParam evil = b.params[0];
  evil.name = "evil";
  evil.offset = 2147483647;
  b.params.push_back(evil);
  std::ofstream(dir / "shaders/tint.frag.shader") << Shader_WriteBundle(b);
  ambervane_test::LogCapture log;
  Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
  Node_SetShader(n, "shaders/tint.frag", {{"tint", "#00ff00"}, {"evil", "#ff0000"}});
  ASSERT_NE(n->shader, nullptr);
  // b still counts the added parameter, so one fewer in the loaded program means that this one
  // alone was dropped when the bundle was read.
  EXPECT_EQ(n->shader->program->bundle.params.size(), b.params.size() - 1);
  EXPECT_EQ(log.count("Shader shaders/tint.frag: parameter evil: its 16 bytes at offset 2147483647 lie outside the "),
            1);
  ambervane_test::Px v = draw_with(vk, n);
  EXPECT_EQ(v.r, 0);
  EXPECT_EQ(v.g, 255) << "the parameters that fit still reach the shader";
}

// A stored value that reads as NaN or infinity acts as the default, with the
// warning of any unreadable value: a NaN tint drew the node black.
TEST_F(ShaderMaterialTest, AValueOfNanOrInfinityActsAsTheDefault) {
  AMBERVANE_NEED_ORACLE(build_tint(), "glslangValidator");
  // In \"-inf, 1, 1, 1\" a single bad lane makes the whole value unreadable. 1e39 is an ordinary
  // number as text but lies beyond the largest float, about 3.4e38, so it counts as infinity.
  for (const char* text : {"nan", "inf", "nan, nan, nan, nan", "-inf, 1, 1, 1", "1e39"}) {
    SCOPED_TRACE(text);
    ambervane_test::LogCapture log;
    Node* n = ambervane_test::MakeNode(scene_ptr, "hero");
    Node_SetShader(n, "shaders/tint.frag", {{"tint", text}});
    ASSERT_NE(n->shader, nullptr);
    // tint is the bundle's first parameter, hence index 0, and its #ffffff default reads as 1 in
    // all four lanes.
    EXPECT_EQ(n->shader->values[0], (ParamValue{1, 1, 1, 1})) << "the default white";
    EXPECT_EQ(log.count("hero: shader parameter tint: can't read \"" + std::string(text) + "\""), 1);
    ambervane_test::Px v = draw_with(vk, n);
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 255);
    EXPECT_EQ(v.b, 255);
  }
}

TEST(ShaderBundle, ReadingRules) {
  std::string good = BuiltinShader_BundleText(BuiltinShader::crt);
  ShaderBundle b;
  ASSERT_TRUE(Shader_ParseBundle(good, &b));
  EXPECT_EQ(b.uniformSize, 32);
  EXPECT_EQ(b.params.size(), 6u);
  // A parameter marked builtin gets its value from the draw rather than from the node.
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
  // b still holds the crt bundle when the first row is read, so a failed parse has to empty the
  // output and not just return false.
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
  // Names match exactly: case counts in both the prefix and the name, a trailing space isn't
  // trimmed, and a path without the prefix is never a built-in. b is not read, since a false
  // result need not set it.
  for (const auto& r : rows) {
    BuiltinShader b;
    EXPECT_EQ(Shader_BuiltinOf(r.path, &b), r.ok) << r.path;
  }
}

// A shader that failed to load is remembered: a scene rebuilt again and
// again neither reads the file nor warns again, until the game's shaders
// are released (as after a compile pass wrote bundles); then a bundle that
// has appeared since loads.
TEST(ShaderBundle, AFailedLoadIsRememberedUntilTheShadersAreReleased) {
  struct Row {
    const char* what;
    const char* bundle;  // written beside the source before the first load; null: none
    const char* warning;
  } rows[] = {
      {"no bundle", nullptr,
       "Shader shaders/x.frag isn't compiled (no shaders/x.frag.shader): the editor compiles it on save"},
      {"a bundle that doesn't read", "{\"version\": 2}", "Shader shaders/x.frag can't be read (compile it again)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test_support::Temp_Dir tmp{"shader_remember"};
    std::filesystem::path dir = tmp.path;
    std::filesystem::create_directories(dir / "shaders");
    if (row.bundle) std::ofstream(dir / "shaders/x.frag.shader") << row.bundle;
    ambervane_test::LogCapture log;
    Game game;
    game.projectDir = dir.string();
    // Three loads stand for a scene that is rebuilt; the first alone may warn.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Game_LoadShader(&game, "shaders/x.frag"), nullptr);
    EXPECT_EQ(log.count(row.warning), 1) << "one warning for three loads";
    // The file is not read again while the failure is remembered: a good
    // bundle written now is not seen until the release.
    std::ofstream(dir / "shaders/x.frag.shader") << BuiltinShader_BundleText(BuiltinShader::crt);
    EXPECT_EQ(Game_LoadShader(&game, "shaders/x.frag"), nullptr);
    // Releasing clears both loaded programs and remembered failures, so the load after it goes
    // back to the file written above.
    Game_ReleaseShaders(&game);
    ShaderProgram* prog = Game_LoadShader(&game, "shaders/x.frag");
    ASSERT_NE(prog, nullptr) << "read anew after the release";
    EXPECT_EQ(prog->bundle.uniformSize, 32);
    EXPECT_EQ(log.count(row.warning), 1);
    // Without this second release the program just loaded would still be found under its name, and
    // removing the file would go unnoticed.
    Game_ReleaseShaders(&game);
    std::filesystem::remove(dir / "shaders/x.frag.shader");
    EXPECT_EQ(Game_LoadShader(&game, "shaders/x.frag"), nullptr);
    // The log covers the whole row. With no bundle at first, this warning came once at the start
    // and once now, so 2. With the unreadable bundle the first warning had other words, so only
    // the present one counts.
    EXPECT_EQ(log.count("Shader shaders/x.frag isn't compiled"), row.bundle ? 1 : 2)
        << "a release forgets the failure, so a shader gone again is warned about again";
  }
}

// Where a bundle's parameters may lie: wholly inside the uniform block,
// with sums that can't wrap. Boundary rows sit side by side.
TEST(ShaderBundle, ParametersOutsideTheBlockAreLeftOutWhenRead) {
  // A parameter is kept when its offset is not negative and offset plus size is at most
  // uniformSize. A Float takes 4 bytes, a Vec3 12, a Vec4 or Color 16. So a Vec4 at 16 ends at 32
  // and stays, while one at 17 would end at 33 and goes. Alignment isn't part of the rule: a Vec3
  // at 20 is kept.
  struct Row {
    const char* what;
    const char* type;
    // Held as text so that the extreme values reach the JSON unchanged and can be looked for,
    // digit by digit, in the message.
    const char* offset;  // the JSON number as written
    int uniformSize;
    bool kept;
  } rows[] = {
      {"a Vec4 at the start", "Vec4", "0", 32, true},
      {"a Vec4 ending at the block's end", "Vec4", "16", 32, true},
      {"a Vec4 one byte past the end", "Vec4", "17", 32, false},
      {"a Float in the last four bytes", "Float", "28", 32, true},
      {"a Float at the block's end", "Float", "32", 32, false},
      {"a Vec3 ending at the end", "Vec3", "20", 32, true},
      {"a Vec3 four bytes past", "Vec3", "24", 32, false},
      {"an offset at the int limit (the sum would wrap)", "Vec4", "2147483647", 32, false},
      {"an offset just under the int limit", "Float", "2147483644", 32, false},
      {"a negative offset", "Float", "-4", 32, false},
      {"the most negative offset", "Vec2", "-2147483648", 32, false},
      {"any parameter in an empty block", "Float", "0", 0, false},
      {"a Color in the last 16 bytes of a 4096-byte block", "Color", "4080", 4096, true},
  };
  for (const Row& r : rows) {
    std::string text = std::string(R"({"version": 1, "uniformSize": )") + std::to_string(r.uniformSize) +
                       R"(, "uniformBuffers": 1, "params": [{"name": "p", "type": ")" + r.type + R"(", "offset": )" +
                       r.offset + "}]}";
    ShaderBundle b;
    std::vector<std::string> leftOut;
    // A parameter that doesn't fit is no reason to refuse the bundle: parsing still returns true
    // and reports it through leftOut.
    ASSERT_TRUE(Shader_ParseBundle(text, &b, &leftOut)) << r.what << ": the rest of the bundle is read";
    EXPECT_EQ(b.params.size(), r.kept ? 1u : 0u) << r.what;
    EXPECT_EQ(leftOut.size(), r.kept ? 0u : 1u) << r.what;
    // EXPECT doesn't stop the test, so the list is checked again before its first entry is read.
    if (!r.kept && !leftOut.empty()) {
      EXPECT_NE(leftOut[0].find("parameter p: "), std::string::npos) << leftOut[0];
      EXPECT_NE(leftOut[0].find(std::string("offset ") + r.offset), std::string::npos) << leftOut[0];
    }
  }
  // Unlike an offset that merely lies outside the block, a number of the wrong kind or beyond int
  // refuses the whole bundle. Cut to 32 bits, 4294967296 would become 0 and look like a good
  // offset, and 18446744073709551615 would become -1.
  struct Bad {
    const char* what;
    const char* text;
  } bad[] = {
      {"an offset past the int range", R"({"version": 1, "uniformSize": 32, "params": [{"offset": 4294967296}]})"},
      {"an offset past the unsigned 64-bit range as -1",
       R"({"version": 1, "uniformSize": 32, "params": [{"offset": 18446744073709551615}]})"},
      {"a fractional offset", R"({"version": 1, "uniformSize": 32, "params": [{"offset": 1.5}]})"},
      {"an offset as text", R"({"version": 1, "uniformSize": 32, "params": [{"offset": "0"}]})"},
      {"a negative block size", R"({"version": 1, "uniformSize": -16})"},
      {"a block size past the int range", R"({"version": 1, "uniformSize": 2147483648})"},
      {"a parameter that is not a record", R"({"version": 1, "params": [7]})"},
      {"a value lane that is not a number", R"({"version": 1, "params": [{"value": [1, 2, "x", 4]}]})"},
  };
  for (const Bad& r : bad) {
    ShaderBundle b;
    EXPECT_FALSE(Shader_ParseBundle(r.text, &b)) << r.what;
  }
}

// The bytes a draw sends: each value at its offset, built-ins from the draw,
// zeros between, nothing written outside the block even for a bundle made in
// code that never passed the reader.
TEST(ShaderUniforms, PackingPutsEachValueAtItsOffset) {
  auto param = [](const char* name, ShaderParamType type, int offset, bool builtin = false) {
    ShaderParam p;
    p.name = name;
    p.type = type;
    p.offset = offset;
    p.builtin = builtin;
    return p;
  };
  // Reads the packed bytes back as floats, through memcpy because a byte buffer may not be
  // accessed as floats directly. An empty vector may have a null data pointer, so it is left
  // alone. A tail shorter than 4 bytes is dropped.
  auto floats = [](const std::vector<uint8_t>& bytes) {
    std::vector<float> f(bytes.size() / 4);
    if (!f.empty()) std::memcpy(f.data(), bytes.data(), f.size() * 4);
    return f;
  };
  // values runs parallel to params by index, and want is the whole block as floats, gaps included.
  // The 9s and 7s mark lanes that must not show up: a Float at 0 and a Vec2 at 8 give 1, 0, 2, 3,
  // where the 0 is the unused space at offset 4.
  struct Row {
    const char* what;
    int uniformSize, uniformBuffers;
    std::vector<ShaderParam> params;
    std::vector<ParamValue> values;
    ShaderDrawInputs in;
    bool sends;
    std::vector<float> want;
  } rows[] = {
      {"a Float and a Vec2 after it",
       16,
       1,
       {param("a", ShaderParamType::Float, 0), param("b", ShaderParamType::Vec2, 8)},
       {{1, 9, 9, 9}, {2, 3, 9, 9}},
       {},
       true,
       {1, 0, 2, 3}},
      {"a Vec3 writes three lanes only",
       16,
       1,
       {param("c", ShaderParamType::Vec3, 0)},
       {{1, 2, 3, 4}},
       {},
       true,
       {1, 2, 3, 0}},
      {"a Color at the last 16 bytes",
       32,
       1,
       {param("c", ShaderParamType::Color, 16)},
       {{1, 2, 3, 4}},
       {},
       true,
       {0, 0, 0, 0, 1, 2, 3, 4}},
      {"built-ins from the draw",
       16,
       1,
       {param("time", ShaderParamType::Float, 0, true), param("textureSize", ShaderParamType::Vec2, 8, true)},
       {{9, 9, 9, 9}, {9, 9, 9, 9}},
       {.width = 64, .height = 32, .time = 2.5f},
       true,
       {2.5f, 0, 64, 32}},
      {"texel size of a zero-sized picture stays finite",
       8,
       1,
       {param("texelSize", ShaderParamType::Vec2, 0, true)},
       {{0, 0, 0, 0}},
       {.width = 0, .height = 0},
       true,
       {1, 1}},
      {"an offset at the int limit is left out",
       16,
       1,
       {param("a", ShaderParamType::Float, 0), param("evil", ShaderParamType::Vec4, 2147483647)},
       {{1, 0, 0, 0}, {7, 7, 7, 7}},
       {},
       true,
       {1, 0, 0, 0}},
      {"a Vec4 one byte past the end is left out",
       16,
       1,
       {param("p", ShaderParamType::Vec4, 1)},
       {{7, 7, 7, 7}},
       {},
       true,
       {0, 0, 0, 0}},
      {"a negative offset is left out",
       16,
       1,
       {param("p", ShaderParamType::Float, -4)},
       {{7, 7, 7, 7}},
       {},
       true,
       {0, 0, 0, 0}},
      {"fewer values than parameters packs those it has",
       8,
       1,
       {param("a", ShaderParamType::Float, 0), param("b", ShaderParamType::Float, 4)},
       {{5, 0, 0, 0}},
       {},
       true,
       {5, 0}},
      {"no uniform buffer sends nothing",
       16,
       0,
       {param("a", ShaderParamType::Float, 0)},
       {{1, 0, 0, 0}},
       {},
       false,
       {}},
      {"an empty block sends nothing", 0, 1, {}, {}, {}, false, {}},
      {"a block over what a draw carries sends nothing", (int)kMaxUniformBlock + 16, 1, {}, {}, {}, false, {}},
  };
  for (const Row& r : rows) {
    ShaderBundle b;
    b.uniformSize = r.uniformSize;
    b.uniformBuffers = r.uniformBuffers;
    b.params = r.params;
    // Starts with leftover bytes, so a call that sends must replace the contents rather than
    // append to them.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(Shader_PackUniforms(b, r.values, r.in, &out), r.sends) << r.what;
    EXPECT_EQ(floats(out), r.want) << r.what;
    // floats drops an incomplete tail, so 18 bytes would compare equal to 16. The exact size is
    // checked for that reason.
    if (r.sends) { EXPECT_EQ(out.size(), (size_t)r.uniformSize) << r.what; }
  }
}

}  // namespace
