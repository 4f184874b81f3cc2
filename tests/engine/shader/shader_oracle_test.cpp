// Shader bundles against outside tools: Params offsets and sizes equal what
// spirv-cross --reflect reads from glslangValidator's SPIR-V, and the
// built-in SPIR-V passes spirv-val. Tools missing skip, except under CI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_tools.h"
#include "support/oracle.h"
#include "support/files.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

bool have(const char* tool) {
  if (fs::exists(std::string("/usr/bin/") + tool)) return true;
  const char* ci = std::getenv("CI");
  if (ci && std::string(ci) == "true") ADD_FAILURE() << tool << " is missing under CI";
  return false;
}

// A fresh folder; `dir` is where the tests write.
struct Tmp {
  test_support::Temp_Dir folder{"shader_oracle"};
  fs::path dir = folder.path;
};

// Offsets of the Params members and the block size as spirv-cross reflects them.
bool reflect(const fs::path& spv, std::vector<std::pair<std::string, int>>* members, int* block_size) {
  fs::path out = spv.string() + ".json";
  ToolRun r = Shader_Run({"/usr/bin/spirv-cross", spv.string(), "--reflect", "--output", out.string()});
  if (!r.ok) return false;
  std::ifstream in(out);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return false;
  for (const auto& ubo : j["ubos"]) {
    if (ubo["set"] != 3) continue;
    *block_size = ubo["block_size"];
    for (const auto& m : j["types"][ubo["type"].get<std::string>()]["members"])
      members->push_back({m["name"], m["offset"]});
    return true;
  }
  *block_size = 0;
  return true;
}

void check_against_reflection(const std::string& what, const std::string& source, const fs::path& dir) {
  fs::path frag = dir / "s.frag", spv = dir / "s.spv";
  std::ofstream(frag) << source;
  ToolRun c =
      Shader_Run({"/usr/bin/glslangValidator", "-V", "--target-env", "vulkan1.3", "-o", spv.string(), frag.string()});
  ASSERT_TRUE(c.ok) << what << ": " << c.output;
  std::vector<std::pair<std::string, int>> members;
  int block = -1;
  ASSERT_TRUE(reflect(spv, &members, &block)) << what;
  ParsedParams p = Shader_ParseParams(source);
  ASSERT_EQ(p.error, "") << what;
  ASSERT_EQ(p.params.size(), members.size()) << what;
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(p.params[i].name, members[i].first) << what;
    EXPECT_EQ(p.params[i].offset, members[i].second) << what << " member " << members[i].first;
  }
  EXPECT_EQ(p.uniformSize, (block + 15) / 16 * 16) << what << ": block of " << block << " bytes";
}

const char* kHead =
    "#version 450\nlayout(location = 0) in vec4 v_color;\nlayout(location = 1) in vec2 v_uv;\n"
    "layout(location = 0) out vec4 o;\nlayout(set = 2, binding = 0) uniform sampler2D u_texture;\n";

TEST(ShaderOracle, ParamsOffsetsEqualSpirvCrossReflection) {
  AMBERVANE_NEED_ORACLE(have("glslangValidator") && have("spirv-cross"), "glslangValidator or spirv-cross");
  Tmp t;
  for (int i = 0; i < kBuiltinShaderCount; ++i)
    check_against_reflection(BUILTIN_SHADER_INFO[i].name, std::string(BuiltinShader_Source((BuiltinShader)i)), t.dir);
  struct {
    const char* what;
    const char* members;
    const char* use;
  } blocks[] = {
      {"floats then a vec3", "float a;\nfloat b;\nvec3 c;\n", "a + b + c.x"},
      {"vec3 then float packs", "vec3 a;\nfloat b;\n", "a.x + b"},
      {"vec2 after one float", "float a;\nvec2 b;\nfloat c;\n", "a + b.x + c"},
      {"vec4 colour and a trailing vec2", "vec4 c; // color\nfloat w;\nvec2 texelSize;\n", "c.x + w + texelSize.x"},
      {"three vec3", "vec3 a;\nvec3 b;\nvec3 c;\n", "a.x + b.x + c.x"},
      {"single float", "float a;\n", "a"},
  };
  for (const auto& b : blocks) {
    std::string src = std::string(kHead) + "layout(set = 3, binding = 0) uniform Params {\n" + b.members +
                      "};\nvoid main() { o = vec4(" + b.use + ") * texture(u_texture, v_uv) * v_color; }\n";
    check_against_reflection(b.what, src, t.dir);
  }
}

TEST(ShaderOracle, BuiltinSpirvPassesSpirvVal) {
  AMBERVANE_NEED_ORACLE(have("spirv-val"), "spirv-val");
  Tmp t;
  for (int i = 0; i < kBuiltinShaderCount; ++i) {
    fs::path p = t.dir / (std::string(BUILTIN_SHADER_INFO[i].name) + ".spv");
    std::span<const uint8_t> code = BuiltinShader_SPIRV((BuiltinShader)i);
    std::ofstream(p, std::ios::binary).write((const char*)code.data(), (std::streamsize)code.size());
    ToolRun r = Shader_Run({"/usr/bin/spirv-val", "--target-env", "vulkan1.3", p.string()});
    EXPECT_TRUE(r.ok) << BUILTIN_SHADER_INFO[i].name << ": " << r.output;
  }
}

TEST(ShaderTools, RunAndReflectionCount) {
  ToolRun err = Shader_Run({"/bin/sh", "-c", "echo oops >&2"});
  EXPECT_TRUE(err.ok);
  EXPECT_EQ(err.output, "oops") << "the leading newline is trimmed away";
  ToolRun fail = Shader_Run({"/bin/sh", "-c", "echo out; exit 1"});
  EXPECT_FALSE(fail.ok);
  EXPECT_EQ(fail.output, "out");
  ToolRun missing = Shader_Run({"/nonexistent/glslang"});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.output.rfind("couldn't run /nonexistent/glslang: ", 0), 0u) << missing.output;
  EXPECT_EQ(reflectionCount(R"({"samplers": 1, "uniform_buffers":2})", "\"samplers\""), 1);
  EXPECT_EQ(reflectionCount(R"({"uniform_buffers" :: 12})", "\"uniform_buffers\""), 12);
  EXPECT_EQ(reflectionCount(R"({"samplers": 1})", "\"storage_buffers\""), 0);
  EXPECT_EQ(reflectionCount(R"({"samplers": [1]})", "\"samplers\""), 0);
}

TEST(ShaderTools, FindInThePlatformFolder) {
  Tmp t;
  fs::path dir = t.dir / "linux_amd64";
  fs::create_directories(dir);
  std::ofstream(dir / "glslang") << "";
  std::ofstream(dir / "msdf-atlas-gen") << "";
  ShaderTools tools;
  EXPECT_FALSE(ShaderTools_Find(t.dir.string(), &tools)) << "no shadercross";
  EXPECT_EQ(tools.msdfAtlasGen, (dir / "msdf-atlas-gen").string());
  std::ofstream(dir / "shadercross") << "";
  EXPECT_TRUE(ShaderTools_Find(t.dir.string(), &tools));
  EXPECT_EQ(tools.glslang, (dir / "glslang").string());
}

}  // namespace
