// Project shaders: the new-shader template and its Params block, the Params
// offsets against spirv-cross's reflection of the compiled block for a table
// of blocks, the compile through glslang and shadercross (errors naming the
// project file and line, glslang failures whose lines are all filtered, the
// bundle's layout, spirv-val on its SPIR-V), the pass's staleness test and
// console lines, and the shader family's messages (New Shader in a folder
// whose names can't be looked up).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "editor/build_run/toolchain.h"
#include "editor/shader/update/shader_compile_pass.h"
#include "editor/shader/update/shader_edit.h"
#include "engine/records/base64.h"
#include "engine/shader/shader_compile.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace core_test;
namespace fs = std::filesystem;
using ambervane::ShaderParamType;

namespace {

bool toolsHere() { return fs::exists("/usr/bin/glslangValidator") && fs::exists("/usr/bin/spirv-cross"); }

std::string readAll(const std::string& p) { return test_support::read_file(p); }

// The member offsets of the uniform block at set 3, binding 0 as
// spirv-cross reflects the SPIR-V glslang made of `source`.
std::vector<std::pair<std::string, int>> reflectedOffsets(const test_support::Temp_Dir& d, const std::string& source,
                                                          std::string* error) {
  const std::string frag = d / "block.frag", spv = d / "block.spv", json = d / "block.json";
  test_support::write_file(frag, source);
  std::string out;
  if (test_support::run_tool({"/usr/bin/glslangValidator", "-V", "-S", "frag", frag, "-o", spv}, out, true) != 0) {
    *error = out;
    return {};
  }
  if (test_support::run_tool({"/usr/bin/spirv-cross", spv, "--reflect", "--output", json}, out, true) != 0) {
    *error = out;
    return {};
  }
  nlohmann::json j = nlohmann::json::parse(readAll(json));
  std::vector<std::pair<std::string, int>> r;
  for (const auto& ubo : j["ubos"]) {
    if (ubo["set"] != 3 || ubo["binding"] != 0) continue;
    for (const auto& m : j["types"][ubo["type"].get<std::string>()]["members"])
      r.push_back({m["name"].get<std::string>(), m["offset"].get<int>()});
  }
  return r;
}

std::string blockSource(const std::string& members, const std::string& use) {
  return "#version 450\nlayout(location = 0) out vec4 o_color;\nlayout(set = 3, binding = 0) uniform Params {\n" +
         members + "};\nvoid main() {\n\to_color = vec4(" + use + ");\n}\n";
}

}  // namespace

TEST(ShaderTemplate, IsTheTwentyLinesWithItsParams) {
  EXPECT_EQ(kShaderTemplate.size(), 1073u);
  EXPECT_EQ(std::count(kShaderTemplate.begin(), kShaderTemplate.end(), '\n'), 20);
  ambervane::ParsedParams p = ambervane::Shader_ParseParams(kShaderTemplate);
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.params.size(), 4u);
  struct Want {
    const char* name;
    ShaderParamType type;
    int offset;
    const char* label;
    bool builtin;
  } want[] = {{"tint", ShaderParamType::Color, 0, "Tint", false},
              {"strength", ShaderParamType::Float, 16, "Strength", false},
              {"speed", ShaderParamType::Float, 20, "Pulse speed", false},
              {"time", ShaderParamType::Float, 24, "", true}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p.params[i].name, want[i].name);
    EXPECT_EQ(p.params[i].type, want[i].type) << want[i].name;
    EXPECT_EQ(p.params[i].offset, want[i].offset) << want[i].name;
    EXPECT_EQ(p.params[i].label, want[i].label) << want[i].name;
    EXPECT_EQ(p.params[i].builtin, want[i].builtin) << want[i].name;
  }
  EXPECT_EQ(p.uniformSize, 32);
  EXPECT_NEAR(p.params[0].value[0], 0x4f / 255.0, 1e-6);
  EXPECT_EQ(p.params[2].max, 10);
}

TEST(ShaderParams, OffsetsEqualTheCompiledBlocks) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  test_support::Temp_Dir d("ambervane-shader-blocks");
  struct Case {
    const char* what;
    std::string source;
    bool refused;  // our reader refuses the block
  } cases[] = {
      {"vec3 then float packs the float after the vec3", blockSource("\tvec3 a;\n\tfloat b;\n", "a, b"), false},
      {"float then vec2 aligns the vec2 to 8", blockSource("\tfloat a;\n\tvec2 b;\n\tfloat c;\n", "a, b, c"), false},
      {"vec2 vec3 vec4 float", blockSource("\tvec2 a;\n\tvec3 b;\n\tvec4 c;\n\tfloat d;\n", "a.x, b.y, c.z, d"), false},
      {"an array is refused, not laid out as one float", blockSource("\tfloat a[4];\n\tfloat b;\n", "a[0], a[3], b, 1"),
       true},
      {"the new-shader template", std::string(kShaderTemplate), false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto reflected = reflectedOffsets(d, c.source, &error);
    ASSERT_FALSE(reflected.empty()) << c.what << ": " << error;
    ambervane::ParsedParams p = ambervane::Shader_ParseParams(c.source);
    if (c.refused) {
      EXPECT_NE(p.error, "") << c.what;
      continue;
    }
    ASSERT_EQ(p.error, "") << c.what;
    ASSERT_EQ(p.params.size(), reflected.size()) << c.what;
    for (size_t i = 0; i < reflected.size(); ++i) {
      EXPECT_EQ(p.params[i].name, reflected[i].first) << c.what;
      EXPECT_EQ(p.params[i].offset, reflected[i].second) << c.what << ": " << reflected[i].first;
    }
  }
}

TEST(ShaderCompile, TemplateBundleAndSpirvVal) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  ShaderToolsLookup tools = Toolchain_ShaderTools();
  ASSERT_TRUE(tools.found) << "glslang and shadercross beside the tests";
  test_support::Temp_Dir d("ambervane-shader-compile");
  fs::create_directories(d.path / "assets/shaders");
  const std::string src = d / "assets/shaders/x.frag";
  test_support::write_file(src, std::string(kShaderTemplate));
  std::string error = ambervane::Shader_CompileFile(src, "assets/shaders/x.frag", d / "scratch", tools.tools.glslang,
                                                    tools.tools.shadercross);
  ASSERT_EQ(error, "");
  const std::string text = readAll(src + ".shader");
  // The layout: one key a line in order, tab indented.
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 16u) << text.substr(0, 400);
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1], "\t\"version\": 1,");
  EXPECT_EQ(lines[2], "\t\"stage\": \"Fragment\",");
  EXPECT_EQ(lines[3], "\t\"storageBuffers\": 0,");
  EXPECT_EQ(lines[4], "\t\"uniformSize\": 32,");
  EXPECT_EQ(lines[5], "\t\"samplers\": 1,");
  EXPECT_EQ(lines[6], "\t\"uniformBuffers\": 1,");
  EXPECT_EQ(lines[7], "\t\"params\": [");
  EXPECT_EQ(lines[9],
            "\t\t{\"name\": \"strength\", \"type\": \"Float\", \"offset\": 16, \"value\": [0.5, 0, 0, 0], \"min\": 0, "
            "\"max\": 1, \"label\": \"Strength\", \"builtin\": false},");
  EXPECT_EQ(lines[12], "\t],");
  EXPECT_EQ(lines[13].rfind("\t\"spirv\": \"AwIjB", 0), 0u) << "SPIR-V's magic number in Base64";
  EXPECT_EQ(lines[15], "}");
  ambervane::ShaderBundle b;
  ASSERT_TRUE(ambervane::Shader_ParseBundle(text, &b));
  EXPECT_EQ(b.params.size(), 4u);
  EXPECT_FALSE(b.msl.empty());
  // spirv-val accepts the bundled SPIR-V.
  const std::string spv = d / "bundled.spv";
  test_support::write_file(spv, std::string(b.spirv.begin(), b.spirv.end()));
  std::string out;
  if (test_support::have_oracle(fs::exists("/usr/bin/spirv-val"), "spirv-val")) {
    EXPECT_EQ(test_support::run_tool({"/usr/bin/spirv-val", "--target-env", "vulkan1.0", spv}, out, true), 0) << out;
  }
}

TEST(ShaderCompile, ErrorsNameTheProjectFileAndLine) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  ShaderToolsLookup tools = Toolchain_ShaderTools();
  ASSERT_TRUE(tools.found);
  test_support::Temp_Dir d("ambervane-shader-errors");
  const std::string src = d / "x.frag";
  test_support::write_file(src,
                           "#version 450\nlayout(location = 0) out vec4 o_color;\nvoid main() { o_color = nope; }\n");
  std::string error = ambervane::Shader_CompileFile(src, "assets/shaders/x.frag", d / "scratch", tools.tools.glslang,
                                                    tools.tools.shadercross);
  EXPECT_EQ(error.rfind("assets/shaders/x.frag:3: ", 0), 0u) << error;
  EXPECT_EQ(error.find("ERROR"), std::string::npos) << error;
  EXPECT_EQ(error.find("scratch"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(src + ".shader"));
  // A uniform block outside set 3.
  test_support::write_file(src,
                           "#version 450\nlayout(location = 0) out vec4 o_color;\n"
                           "layout(set = 1, binding = 0) uniform U { float a; };\n"
                           "void main() { o_color = vec4(a); }\n");
  error = ambervane::Shader_CompileFile(src, "assets/shaders/x.frag", d / "scratch", tools.tools.glslang,
                                        tools.tools.shadercross);
  EXPECT_EQ(error,
            "assets/shaders/x.frag: its uniform block must be at set 3, binding 0 (layout(set = 3, binding = 0) "
            "uniform Params { ... })");
}

TEST(ShaderCompile, GlslangFilter) {
  struct Case {
    const char* what;
    std::string output, want;
  } cases[] = {
      {"echo, summaries and prefix go",
       "/s/x.frag\nERROR: /s/x.frag:3: 'nope' : undeclared\nERROR: 1 compilation errors.  No code generated.\n\nERROR: "
       "Linking fragment stage: x\nSPIR-V is not generated for failed compile or link\n",
       "assets/x.frag:3: 'nope' : undeclared"},
      {"carriage returns", "ERROR: /s/x.frag:1: a\r\nERROR: /s/x.frag:2: b\r\n",
       "assets/x.frag:1: a\nassets/x.frag:2: b"},
      {"everything filtered", "/s/x.frag\nERROR: Linking\n", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ambervane::Shader_FilterGlslang(c.output, "/s/x.frag", "assets/x.frag"), c.want) << c.what;
  // A failure whose lines are all filtered still says how it failed.
  test_support::Temp_Dir d("ambervane-shader-fake");
  const std::string fake = d / "glslang";
  test_support::write_file(fake, "#!/bin/sh\necho \"ERROR: Linking fragment stage\"\nexit 3\n");
  fs::permissions(fake, fs::perms::owner_all);
  ambervane::ShaderScratch paths = ambervane::Shader_ScratchPaths(d.str(), "assets/x.frag");
  ambervane::ShaderCompiled r = ambervane::Shader_Compile(paths, "assets/x.frag", fake, fake);
  EXPECT_EQ(r.error, "assets/x.frag: glslang failed with exit code 3");
  EXPECT_EQ(ambervane::Shader_BaseName("a\\b\\x.vert.frag"), "x");
  EXPECT_EQ(ambervane::Shader_BaseName("assets/.frag"), "");
  EXPECT_EQ(ambervane::Shader_BaseName("x.fra"), "x.fra");
}

TEST(ShaderPass, CompilesStaleSourcesOnly) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  test_support::Temp_Dir d("ambervane-shader-pass");
  State s = makeState(1);
  s.project.folder = d.str();
  fs::create_directories(d.path / "assets/shaders");
  send(s, Shader_New_Requested{false});
  ASSERT_EQ(s.project.assets.back().path, "assets/shaders/shader.frag");
  EXPECT_EQ(readAll(d / "assets/shaders/shader.frag"), kShaderTemplate);
  const std::string bundle = d / "assets/shaders/shader.frag.shader";
  ASSERT_TRUE(fs::exists(bundle)) << lastLog(s);
  EXPECT_EQ(lastLog(s), "Compiled assets/shaders/shader.frag");
  EXPECT_EQ(s.shaders.bundlesWritten, 1);
  EXPECT_TRUE(s.undoStack.empty()) << "a new shader for no node is no undo step";
  // Up to date: nothing runs, nothing is said.
  const size_t lines = s.log.size();
  Shaders_Compile(s);
  EXPECT_EQ(s.log.size(), lines);
  // A source newer than its bundle compiles again; one with an error says
  // so on every pass and keeps the old bundle.
  test_support::write_file(d / "assets/shaders/shader.frag", std::string(kShaderTemplate) + "nope\n");
  // Newer than the bundle for sure: file times are coarser than a compile.
  struct stat st;
  ASSERT_EQ(stat(bundle.c_str(), &st), 0);
  struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  times[1].tv_nsec += 10000000;
  if (times[1].tv_nsec >= 1000000000) times[1].tv_sec += 1, times[1].tv_nsec -= 1000000000;
  utimensat(AT_FDCWD, (d / "assets/shaders/shader.frag").c_str(), times, 0);
  Shaders_Compile(s);
  ASSERT_GT(s.log.size(), lines);
  EXPECT_EQ(s.log.back().text.rfind("assets/shaders/shader.frag:21: ", 0), 0u) << s.log.back().text;
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  const size_t after = s.log.size();
  Shaders_Compile(s);
  EXPECT_EQ(s.log.size(), after + (after - lines)) << "the same lines again";
  // The second new shader takes the next free name.
  send(s, Shader_New_Requested{false});
  EXPECT_EQ(s.project.assets.back().path, "assets/shaders/shader_2.frag");
}

// A bundle is written beside its source: a source in a folder that a link
// takes out of the project, or whose bundle name another asset has, is not
// compiled, and the Console says why.
TEST(ShaderPass, ABundleOutsideOrOverAProjectFileIsRefused) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  test_support::Temp_Dir d("ambervane-shader-over");
  test_support::Temp_Dir out("ambervane-shader-out");
  State s = makeState(1);
  s.project.folder = d.str();
  test_support::write_file(out / "far.frag", kShaderTemplate);
  fs::create_directory_symlink(out.path, d.path / "linked");
  fs::create_directories(d.path / "fx");
  test_support::write_file(d / "fx/glow.frag", kShaderTemplate);
  test_support::write_file(d / "fx/glow.frag.shader", "the user's own file");
  // Older than the source, so the pass takes it for a stale bundle.
  fs::last_write_time(d.path / "fx/glow.frag.shader",
                      fs::last_write_time(d.path / "fx/glow.frag") - std::chrono::hours(1));
  s.project.assets = {{"linked/far.frag", AssetKind::Shader},
                      {"fx/glow.frag", AssetKind::Shader},
                      {"fx/glow.frag.shader", AssetKind::Data}};
  ASSERT_LT(fs::last_write_time(d.path / "fx/glow.frag.shader"), fs::last_write_time(d.path / "fx/glow.frag"));
  Shaders_Compile(s);
  std::vector<std::string> errors;
  for (const LogLine& l : s.log)
    if (l.level == LogLevel::Error) errors.push_back(l.text);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "The bundle of the shader linked/far.frag, linked/far.frag.shader, is not a path inside the "
                        "project folder (after links): nothing was written",
                        "The bundle of the shader fx/glow.frag, fx/glow.frag.shader, is the asset fx/glow.frag.shader, "
                        "which writing there would replace: nothing was written"}));
  EXPECT_FALSE(fs::exists(out / "far.frag.shader"));
  EXPECT_EQ(readAll(d / "fx/glow.frag.shader"), "the user's own file");
  EXPECT_EQ(s.shaders.bundlesWritten, 0);
}

// File > Export compiles the shaders first, as Play does: a bundle that is
// missing (a project fetched without its bundles) or older than its source
// is made before the export plans what it carries.
TEST(ShaderPass, ExportCompilesMissingAndStaleBundlesFirst) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  for (bool stale : {false, true}) {
    const char* what = stale ? "a stale bundle" : "no bundle";
    test_support::Temp_Dir d("ambervane-shader-export");
    State s = makeState(1);
    s.project.folder = d.str();
    const std::string source = d / "assets/shaders/glow.frag", bundle = source + ".shader";
    fs::create_directories(d.path / "assets/shaders");
    test_support::write_file(source, std::string(kShaderTemplate));
    if (stale) {
      test_support::write_file(bundle, "old");
      struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, bundle.c_str(), times, 0), 0);
    }
    s.project.assets.push_back(AssetDef{"assets/shaders/glow.frag", AssetKind::Shader});
    // A target that stops in planning: nothing but the preparation runs.
    s.project.exports[size_t(ExportTarget::Steam)].enabled = true;
    act(s, Action::Export);
    EXPECT_EQ(lastLog(s), "Export Steam: Steam export isn't implemented yet") << what;
    ambervane::ShaderBundle b;
    ASSERT_TRUE(ambervane::Shader_ParseBundle(readAll(bundle), &b)) << what;
    EXPECT_EQ(b.params.size(), 4u) << what;
    bool told = false;
    for (const LogLine& l : s.log) told = told || l.text == "Compiled assets/shaders/glow.frag";
    EXPECT_TRUE(told) << what;
  }
}

TEST(ShaderEdit, NodeShaderAndParams) {
  test_support::Temp_Dir d("ambervane-shader-edit");
  State s = withPrimaryKind(K::Sprite);
  s.project.folder = d.str();
  send(s, Node_Shader_Param_Changed{"strength", "0.5"});
  EXPECT_TRUE(firstNode(s).shaderParams().empty()) << "no shader, nothing stored";
  send(s, Node_Shader_Changed{"builtin:outline"});
  EXPECT_EQ(firstNode(s).shader(), "builtin:outline");
  send(s, Node_Shader_Param_Changed{"width", "2"});
  send(s, Node_Shader_Param_Changed{"color", "#ff0000"});
  ASSERT_EQ(firstNode(s).shaderParams().size(), 2u);
  EXPECT_EQ(test_support::last_undo_label(s), "Change color of a0's shader");
  send(s, Node_Shader_Param_Changed{"width", ""});
  ASSERT_EQ(firstNode(s).shaderParams().size(), 1u) << "an empty value goes back to the default";
  send(s, Node_Shader_Changed{"builtin:outline"});
  EXPECT_EQ(firstNode(s).shaderParams().size(), 1u) << "the same shader keeps its values";
  send(s, Node_Shader_Changed{"(none)"});
  EXPECT_EQ(firstNode(s).shader(), "");
  EXPECT_TRUE(firstNode(s).shaderParams().empty());
  // Parameters: a built-in's from its bundle, a project path outside the
  // folder refused, a missing file named.
  EXPECT_FALSE(ShaderEdit_Params(s, "builtin:outline").params.empty());
  EXPECT_EQ(ShaderEdit_Params(s, "../../etc/passwd").error, "is outside the project's folder");
  EXPECT_EQ(ShaderEdit_Params(s, "assets/gone.frag").error, "assets/gone.frag isn't there");
  // A source is parsed again only when it changed.
  test_support::write_file(d / "a.frag", blockSource("\tfloat a; // label=Alpha\n", "a"));
  EXPECT_EQ(ShaderEdit_Params(s, "a.frag").params[0].label, "Alpha");
  test_support::write_file(d / "a.frag", blockSource("\tfloat ab; // label=Beta\n", "ab"));
  EXPECT_EQ(ShaderEdit_Params(s, "a.frag").params[0].label, "Beta");
  // A long source (10 MB of comments) has its parameters like a short one,
  // as the compile pass reads it; it was reported as not there.
  test_support::write_file(d / "big.frag",
                           blockSource("\tfloat a; // label=Big\n", "a") + std::string(10 << 20, '/') + "\n");
  EXPECT_EQ(ShaderEdit_Params(s, "big.frag").error, "");
  ASSERT_EQ(ShaderEdit_Params(s, "big.frag").params.size(), 1u);
  EXPECT_EQ(ShaderEdit_Params(s, "big.frag").params[0].label, "Big");
}

// A source larger than the compile pass reads is named as too large, not
// as missing.
TEST(ShaderEdit, ASourceTooLargeToReadSaysSo) {
  test_support::Temp_Dir d("ambervane_shader_large");
  State s = withPrimaryKind(K::Sprite);
  s.project.folder = d.str();
  {
    std::ofstream f(d.path / "huge.frag", std::ios::binary);
    f.seekp(std::streamoff(ambervane::kMaxShaderFileBytes));
    f.put('\n');
  }
  EXPECT_EQ(ShaderEdit_Params(s, "huge.frag").error, "huge.frag is larger than the 64 MB a shader source may have");
  EXPECT_TRUE(ShaderEdit_Params(s, "huge.frag").params.empty());
}

// A project whose shaders folder is a link to itself: no name in it can be
// looked up. New Shader says it couldn't write the first one and adds
// nothing, instead of trying the next name for ever.
TEST(ShaderEdit, NewShaderInAFolderThatCantBeSearched) {
  test_support::Temp_Dir d("ambervane-shader-loop");
  fs::create_directories(d.path / "assets");
  fs::create_directory_symlink("shaders", d.path / "assets/shaders");
  std::error_code error;
  EXPECT_EQ(ShaderEdit_NewPath(d.str(), &error), "assets/shaders/shader.frag");
  EXPECT_TRUE(error) << "the lookup's failure is told";
  State s = makeState(1);
  s.project.folder = d.str();
  const size_t assets = s.project.assets.size();
  send(s, Shader_New_Requested{false});
  EXPECT_EQ(lastLog(s), "Couldn't write assets/shaders/shader.frag");
  EXPECT_EQ(s.project.assets.size(), assets);
}
