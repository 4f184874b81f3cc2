// Shader bundles against outside tools: Params offsets and sizes equal what
// spirv-cross --reflect reads from glslangValidator's SPIR-V, so does the
// span the SPIR-V checks find for a uniform block, and the built-in SPIR-V
// passes spirv-val. Tools missing skip, except under CI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_tools.h"
#include "engine/shader/spirv_check.h"
#include "support/oracle.h"
#include "support/files.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

bool have(const char* tool) { return test_support::have_oracle(fs::exists(std::string("/usr/bin/") + tool), tool); }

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

// glslangValidator's SPIR-V of `source`, at dir/s.spv; false when it fails
// (its words go to the test's failure).
bool compile(const std::string& what, const std::string& source, const fs::path& dir) {
  fs::path frag = dir / "s.frag", spv = dir / "s.spv";
  std::ofstream(frag) << source;
  ToolRun c =
      Shader_Run({"/usr/bin/glslangValidator", "-V", "--target-env", "vulkan1.3", "-o", spv.string(), frag.string()});
  EXPECT_TRUE(c.ok) << what << ": " << c.output;
  return c.ok;
}

void check_against_reflection(const std::string& what, const std::string& source, const fs::path& dir) {
  ASSERT_TRUE(compile(what, source, dir));
  const fs::path spv = dir / "s.spv";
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

// A fragment shader with a Params block of `members` (after the declarations
// `types`), all used in `use`.
std::string paramsShader(const char* types, const char* members, const char* use) {
  return std::string(kHead) + types + "layout(set = 3, binding = 0) uniform Params {\n" + members +
         "};\nvoid main() { o = vec4(" + use + ") * texture(u_texture, v_uv) * v_color; }\n";
}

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
  for (const auto& b : blocks) check_against_reflection(b.what, paramsShader("", b.members, b.use), t.dir);
}

// The bytes a uniform block spans, as the SPIR-V checks measure them
// against what a draw carries, are spirv-cross's block size: matrices
// (column and row major), arrays, nested structs and integers among them.
TEST(ShaderOracle, UniformBlockSpanEqualsSpirvCrossBlockSize) {
  AMBERVANE_NEED_ORACLE(have("glslangValidator") && have("spirv-cross"), "glslangValidator or spirv-cross");
  Tmp t;
  struct {
    const char* what;
    const char* types;  // before the block
    const char* members;
    const char* use;
  } blocks[] = {
      {"a vec4 and a float", "", "vec4 tint;\nfloat w;\n", "tint.x + w"},
      {"matrices", "", "mat4 m;\nmat3 n;\nmat2x3 k;\n", "m[0].x + n[1].y + k[1].z"},
      {"a row-major matrix last", "", "vec2 a;\nlayout(row_major) mat3x2 r;\n", "a.x + r[2].y"},
      {"arrays of floats and vec2", "", "float w[5];\nvec2 p[3];\n", "w[4] + p[2].y"},
      {"an array of structs", "struct L { vec3 pos; float r; };\n", "L lights[3];\nint mode;\n",
       "lights[2].r + float(mode)"},
      {"integers and a bool", "", "ivec2 iv;\nuint flags;\nbool on;\n", "float(iv.y) + float(flags) + float(on)"},
      {"an array of matrices", "", "mat3 ms[2];\nfloat f;\n", "ms[1][2].z + f"},
      {"an array sized by a specialization constant", "layout(constant_id = 0) const int N = 6;\n", "float w[N];\n",
       "w[N - 1]"},
  };
  for (const auto& b : blocks) {
    ASSERT_TRUE(compile(b.what, paramsShader(b.types, b.members, b.use), t.dir));
    const fs::path spv = t.dir / "s.spv";
    std::vector<std::pair<std::string, int>> members;
    int block = -1;
    ASSERT_TRUE(reflect(spv, &members, &block)) << b.what;
    std::ifstream in(spv, std::ios::binary);
    std::vector<uint8_t> code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Spirv_Check(code, ShaderStage::Fragment, {.uniformBlock = true, .uniformBytes = (uint32_t)block}), "")
        << b.what << ": a block of " << block << " bytes fits in as many";
    EXPECT_EQ(Spirv_Check(code, ShaderStage::Fragment, {.uniformBlock = true, .uniformBytes = (uint32_t)block - 1}),
              "its uniform block spans " + std::to_string(block) + " bytes, more than the " +
                  std::to_string(block - 1) + " a draw carries")
        << b.what;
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
