// SPIR-V in shader bundles, checked when the bundle is read: modules the
// validator refuses, valid ones the engine's pipelines can't draw, and the
// good ones (the built-ins among them) side by side; a refused project
// shader is logged naming its bundle, listed for the editor's Console, and
// its node is drawn without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/spirv_check.h"
#include "support/engine/core_test_util.h"
#include "support/engine/spirv_bytes.h"
#include "support/files.h"

using namespace ambervane;
namespace sb = ambervane_test::spirv_bytes;

namespace {

std::string BundleOf(const std::string& code, int uniformBuffers = 1, ShaderStage stage = ShaderStage::Fragment) {
  ShaderBundle b;
  b.version = 1;
  b.stage = stage;
  b.samplers = 1;
  b.uniformBuffers = uniformBuffers;
  b.uniformSize = 16;
  b.spirv.assign(code.begin(), code.end());
  return Shader_WriteBundle(b);
}

std::string BuiltinCode(BuiltinShader which) {
  std::span<const uint8_t> s = BuiltinShader_SPIRV(which);
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

sb::Module WithCapability(uint32_t c) {
  sb::Module m;
  m.capabilities.push_back(c);
  return m;
}

}  // namespace

// The counts a shader is made with come from their own keys: a bundle with
// two samplers and one uniform buffer reads back as that, from the text
// written and from a text written by hand.
TEST(ShaderBundles, SamplersAndUniformBuffersKeepTheirOwnCounts) {
  ShaderBundle b;
  b.version = 1;
  b.samplers = 2;
  b.uniformBuffers = 1;
  b.uniformSize = 16;
  const char* byHand = R"({"version": 1, "storageBuffers": 0, "uniformSize": 16, "samplers": 2, "uniformBuffers": 1})";
  for (const std::string& text : {Shader_WriteBundle(b), std::string(byHand)}) {
    SCOPED_TRACE(text);
    ShaderBundle got;
    ASSERT_TRUE(Shader_ParseBundle(text, &got));
    EXPECT_EQ(got.samplers, 2);
    EXPECT_EQ(got.uniformBuffers, 1);
  }
}

TEST(SpirvModules, EachIsCheckedWhenItsBundleIsRead) {
  const std::string glslang = BuiltinCode(BuiltinShader::hit_flash);
  const std::string tiny = sb::Bytes({});
  sb::Module vertex;
  vertex.model = 0;
  sb::Module otherName;
  otherName.entry = "mane";
  sb::Module hugeBound, boundAtFloor, boundPastFloor;
  hugeBound.bound = 0xFFFFFFFF;
  boundAtFloor.bound = 65536;
  boundPastFloor.bound = 65537;
  struct Row {
    const char* what;
    std::string code;
    int uniformBuffers;
    const char* refused;  // a part of why, empty: read
  } rows[] = {
      {"a glslang fragment shader (the hit flash)", glslang, 1, ""},
      {"the smallest fragment module", tiny, 1, ""},
      {"an opcode the format doesn't have", sb::WithUnknownOpcode(tiny), 1, "Invalid opcode: 24438 (instruction 1)"},
      {"the glslang shader with a bad opcode", sb::WithUnknownOpcode(glslang), 1, "Invalid opcode: 24438"},
      {"cut inside its last instructions", glslang.substr(0, glslang.size() - 8), 1, "Missing OpFunctionEnd"},
      {"cut inside a word", glslang.substr(0, glslang.size() - 2), 1, "not a whole SPIR-V module"},
      {"shorter than the header", tiny.substr(0, 16), 1, "16 bytes long, not a whole SPIR-V module"},
      {"a wrong magic number", "\x04" + tiny.substr(1), 1, "its first word isn't SPIR-V's magic number"},
      {"byte-swapped (big-endian words)", sb::ByteSwapped(tiny), 1, "its first word isn't SPIR-V's magic number"},
      {"valid, but a vertex shader", sb::Bytes(vertex), 1, "it has no fragment entry point \"main\""},
      {"valid, but its entry point is not main", sb::Bytes(otherName), 1, "it has no fragment entry point \"main\""},
      {"an id bound of 2^32 - 1", sb::Bytes(hugeBound), 1, "The id bound is larger than the max id bound 65536"},
      {"a small module with an id bound of 65536", sb::Bytes(boundAtFloor), 1, ""},
      {"a small module with an id bound of 65537", sb::Bytes(boundPastFloor), 1,
       "The id bound is larger than the max id bound 65536"},
      {"a capability the device doesn't enable (Float64)", sb::Bytes(WithCapability(10)), 1,
       "it needs the capability Float64, which the engine's GPU devices don't enable"},
      {"a capability every device has (ImageQuery)", sb::Bytes(WithCapability(50)), 1, ""},
      {"the engine's uniform block", sb::Bytes(sb::BlockAt(2, 3, 0)), 1, ""},
      {"a uniform block at set 0", sb::Bytes(sb::BlockAt(2, 0, 1)), 1,
       "it reads a resource at set 0, binding 1 that the engine doesn't bind"},
      {"a uniform block its bundle doesn't declare", sb::Bytes(sb::BlockAt(2, 3, 0)), 0,
       "it reads a uniform block, and its bundle says it has none"},
      {"a uniform block ending at the 4096 bytes a draw carries", sb::Bytes(sb::BlockAt(2, 3, 0, 4092)), 1, ""},
      {"a uniform block ending past them", sb::Bytes(sb::BlockAt(2, 3, 0, 4096)), 1,
       "its uniform block spans 4100 bytes, more than the 4096 a draw carries"},
      {"a push constant block", sb::Bytes(sb::BlockAt(9, 0, 0)), 1,
       "it declares a variable of storage class PushConstant, which the engine's pipelines don't bind"},
      {"a storage buffer", sb::Bytes(sb::BlockAt(12, 3, 0)), 1, "storage class StorageBuffer"},
      {"the texture coordinate read as a vec2", sb::Bytes(sb::InputAt(1, 2)), 1, ""},
      {"the texture coordinate read as a vec4", sb::Bytes(sb::InputAt(1, 4)), 1,
       "it reads the input at location 1, which the engine's vertex shader doesn't write as that"},
      {"an input the vertex shader doesn't write", sb::Bytes(sb::InputAt(5, 1)), 1, "the input at location 5"},
  };
  for (const Row& r : rows) {
    ShaderBundle b;
    std::string refused = "(not cleared)";
    const bool read = Shader_ParseBundle(BundleOf(r.code, r.uniformBuffers), &b, nullptr, &refused);
    if (!*r.refused) {
      EXPECT_TRUE(read) << r.what << ": " << refused;
      EXPECT_EQ(refused, "") << r.what;
      EXPECT_EQ(b.spirv.size(), r.code.size()) << r.what;
      continue;
    }
    EXPECT_FALSE(read) << r.what;
    EXPECT_NE(refused.find(r.refused), std::string::npos) << r.what << ": " << refused;
    EXPECT_EQ(refused.find('\n'), std::string::npos) << r.what << ": one line";
    EXPECT_TRUE(b.spirv.empty() && b.params.empty()) << r.what << ": a zero bundle";
  }
  // A bundle without SPIR-V has nothing to check (a device that takes MSL
  // draws it; one that takes SPIR-V alone says so when it draws).
  ShaderBundle b;
  EXPECT_TRUE(Shader_ParseBundle(BundleOf(""), &b));
}

// The engine's own shaders go through the same reader and pass.
TEST(SpirvModules, TheBuiltinShadersPass) {
  for (int i = 0; i < kBuiltinShaderCount; ++i) {
    ShaderBundle b;
    std::string refused;
    EXPECT_TRUE(Shader_ParseBundle(BuiltinShader_BundleText((BuiltinShader)i), &b, nullptr, &refused))
        << BUILTIN_SHADER_INFO[i].name << ": " << refused;
  }
  ShaderBundle b;
  std::string refused;
  EXPECT_TRUE(Shader_ParseBundle(MsdfShader_BundleText(), &b, nullptr, &refused)) << refused;
  EXPECT_EQ(Spirv_Check(BuiltinShader_SPIRV(BuiltinShader::crt), ShaderStage::Vertex, {}),
            "it has no vertex entry point \"main\"");
}

// A project's refused shader: one warning naming the bundle and the
// validator's finding, the same text listed for the Console until the
// shaders are released, and no material, so the node draws plainly.
TEST(SpirvModules, ARefusedShaderIsNamedAndItsNodeDrawsWithoutIt) {
  test_support::Temp_Dir tmp{"spirv_refused"};
  std::filesystem::create_directories(tmp.path / "shaders");
  struct Row {
    const char* what;
    std::string bundle;
    const char* warning;
  } rows[] = {
      {"a bad opcode", BundleOf(sb::WithUnknownOpcode(sb::Bytes({}))),
       "Shader shaders/x: the SPIR-V of shaders/x.shader is refused: Invalid opcode: 24438 (instruction 1); it draws "
       "without its shader"},
      {"a vertex bundle",
       BundleOf(sb::Bytes([] {
                  sb::Module m;
                  m.model = 0;
                  return m;
                }()),
                1, ShaderStage::Vertex),
       "Shader shaders/x: shaders/x.shader holds a vertex shader, and a node draws only with a fragment shader; it "
       "draws without its shader"},
  };
  for (const Row& r : rows) {
    std::ofstream(tmp.path / "shaders/x.shader") << r.bundle;
    ambervane_test::LogCapture log;
    Game game;
    game.projectDir = tmp.path.string();
    Scene scene;
    Scene_Init(&scene);
    scene.game = &game;
    Node* n = ambervane_test::MakeNode(&scene, "hero");
    Node_SetShader(n, "shaders/x", {});
    Node_SetShader(n, "shaders/x", {});
    EXPECT_EQ(n->shader, nullptr) << r.what;
    EXPECT_EQ(log.count(r.warning), 1) << r.what << ": once for two loads";
    auto problems = Game_ShaderProblems(&game);
    ASSERT_EQ(problems.size(), 1u) << r.what;
    EXPECT_EQ(problems[0].first, "shaders/x") << r.what;
    EXPECT_EQ(problems[0].second, r.warning) << r.what;
    Scene_Destroy(&scene);
    Game_ReleaseShaders(&game);
    EXPECT_TRUE(Game_ShaderProblems(&game).empty()) << r.what << ": released with the shaders";
  }
}
