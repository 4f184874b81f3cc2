// The Params block grammar, value texts and setters.
#include "engine/shader/shader_params.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ambervane;

namespace {

const char* kSampler = "layout(set = 2, binding = 0) uniform sampler2D u_texture;\n";

struct BlockCase {
  const char* what;
  std::string source;
  std::vector<int> offsets;
  int size;
  std::string error;
};

TEST(ShaderParams, BlocksAndOffsets) {
  const BlockCase rows[] = {
      {"sampler at set 2 passed over, members aligned",
       std::string(kSampler) + "layout(set = 3, binding = 0) uniform Params {\n vec4 tint;\n float strength;\n float "
                               "speed;\n float time;\n};",
       {0, 16, 20, 24},
       32,
       ""},
      {"float packs after vec3",
       "layout(set = 3, binding = 0) uniform Params {\nvec3 a;\nfloat b;\n};",
       {0, 12},
       16,
       ""},
      {"vec3 after float aligns to 16",
       "layout(set = 3, binding = 0) uniform Params {\nfloat a;\nvec3 b;\n};",
       {0, 16},
       32,
       ""},
      {"comment-only and empty lines are skipped",
       "layout(set = 3, binding = 0) uniform Params {\n// note\n\nfloat a; // default=1\n};",
       {0},
       16,
       ""},
      {"no block", "void main() {}", {}, 0, ""},
      {"empty block", "layout(set = 3, binding = 0) uniform Params {\n};", {}, 0, ""},
      {"unclosed block",
       "layout(set = 3, binding = 0) uniform Params {\nfloat a;\n",
       {},
       0,
       "the Params block has no closing brace"},
      {"two names on a line",
       "layout(set = 3, binding = 0) uniform Params {\nfloat a, b;\n};",
       {},
       0,
       "can't read \"float a, b;\" in Params (one `type name;` a line)"},
      {"int is not a parameter type",
       "layout(set = 3, binding = 0) uniform Params {\nint n;\n};",
       {},
       0,
       "int in Params: use float, vec2, vec3 or vec4"},
      // The layout qualifier decides, not a "set" and a "3" anywhere before
      // the word uniform.
      {"set 2 with binding 3 is not the Params block",
       "layout(set = 2, binding = 3) uniform Other {\nfloat x;\n};\nlayout(set = 3, binding = 0) uniform Params "
       "{\nvec2 "
       "y;\nfloat z;\n};",
       {0, 8},
       16,
       ""},
      {"set 13 is not set 3", "layout(set = 13, binding = 0) uniform Params {\nfloat a;\n};", {}, 0, ""},
      {"keys in any order and spacing",
       "layout(binding=0,set=3) uniform Params {\nfloat a;\nvec2 b;\n};",
       {0, 8},
       16,
       ""},
      {"a name holding set and 3 is not a qualifier", "/* offset3 */ uniform Params {\nfloat a;\n};", {}, 0, ""},
  };
  for (const BlockCase& c : rows) {
    ParsedParams p = Shader_ParseParams(c.source);
    EXPECT_EQ(p.error, c.error) << c.what;
    EXPECT_EQ(p.uniformSize, c.size) << c.what;
    std::vector<int> got;
    for (const ShaderParam& sp : p.params) got.push_back(sp.offset);
    EXPECT_EQ(got, c.offsets) << c.what;
  }
}

ShaderParam one(const std::string& member) {
  ParsedParams p = Shader_ParseParams("layout(set = 3, binding = 0) uniform Params {\n" + member + "\n};");
  EXPECT_EQ(p.error, "") << member;
  return p.params.empty() ? ShaderParam{} : p.params[0];
}

TEST(ShaderParams, MemberComments) {
  ShaderParam a = one("float speed; // default=0.5 min=0 max=1 label=Pulse speed");
  EXPECT_FLOAT_EQ(a.value[0], 0.5f);
  EXPECT_EQ(a.min, 0);
  EXPECT_EQ(a.max, 1);
  EXPECT_EQ(a.label, "Pulse speed");
  ShaderParam c = one("vec4 tint; // color default=#4fc3f7 label=Tint");
  EXPECT_EQ(c.type, ShaderParamType::Color);
  EXPECT_NEAR(c.value[0], 0x4f / 255.0f, 1e-6);
  EXPECT_NEAR(c.value[3], 1, 1e-6);
  EXPECT_EQ(one("vec4 c; // color").type, ShaderParamType::Color);
  EXPECT_EQ(one("vec4 c; // color").value, (ParamValue{1, 1, 1, 1}));
  EXPECT_EQ(one("vec3 c; // color").type, ShaderParamType::Vec3);
  EXPECT_EQ(one("vec3 c; // color").value, (ParamValue{0, 0, 0, 0}));
  EXPECT_EQ(one("vec4 c; // label=Hair color").type, ShaderParamType::Vec4) << "words of a label count for nothing";
  EXPECT_NEAR(one("vec4 c; // color default=#ff000080").value[3], 0.50196f, 1e-5);
  EXPECT_EQ(one("vec4 c; // color default=#ff00").value, (ParamValue{1, 1, 1, 1})) << "bad default keeps white";
  EXPECT_EQ(one("float f; // min=abc").min, 0);
  EXPECT_EQ(one("float f; // max=").max, 1);
  EXPECT_EQ(one("float f; // min=-1 max=1").min, -1);
  // An unreadable minimum is 0 and maximum 1, NaN and infinity included
  // (max=inf made a slider from 0 to 0).
  EXPECT_EQ(one("float f; // max=inf").max, 1);
  EXPECT_EQ(one("float f; // max=1e39").max, 1);
  EXPECT_EQ(one("float f; // min=-inf").min, 0);
  EXPECT_EQ(one("float f; // min=nan max=nan").min, 0);
  EXPECT_EQ(one("float f; // min=nan max=nan").max, 1);
  EXPECT_EQ(one("float f; // default=nan").value, (ParamValue{0, 0, 0, 0})) << "an unreadable default is 0";
  EXPECT_EQ(one("float f; // default=inf").value, (ParamValue{0, 0, 0, 0}));
  EXPECT_TRUE(one("float time; // label=Not mine").builtin);
  EXPECT_TRUE(one("vec2 texelSize;").builtin);
  EXPECT_TRUE(one("vec2 textureSize;").builtin);
  EXPECT_FALSE(one("float times;").builtin);
}

TEST(ShaderParams, ValueTexts) {
  struct {
    const char* what;
    const char* text;
    bool ok;
    ParamValue v;
  } rows[] = {
      {"empty fails", "", false, {0, 0, 0, 0}},
      {"spaces around one number", "  0.25 ", true, {0.25f, 0, 0, 0}},
      {"four numbers", "1,2,3,4", true, {1, 2, 3, 4}},
      {"five numbers fail", "1,2,3,4,5", false, {0, 0, 0, 0}},
      {"empty element fails", "1,,2", false, {0, 0, 0, 0}},
      {"one trailing comma", "1, 2,", true, {1, 2, 0, 0}},
      {"six hex digits", "#ff8000", true, {1, 128 / 255.0f, 0, 1}},
      {"four hex digits fail", "#ff80", false, {0, 0, 0, 0}},
      {"not a number", "abc", false, {0, 0, 0, 0}},
      // NaN and the infinities are no value a shader can use (a NaN tint
      // draws black): like a number past the float range, unreadable.
      {"past the float range", "1e39", false, {0, 0, 0, 0}},
      {"nan", "nan", false, {0, 0, 0, 0}},
      {"NaN in capitals", " NaN ", false, {0, 0, 0, 0}},
      {"inf", "inf", false, {0, 0, 0, 0}},
      {"minus infinity", "-infinity", false, {0, 0, 0, 0}},
      {"nan in a later lane", "1, nan", false, {0, 0, 0, 0}},
      {"the largest float reads", "3.4028235e38", true, {3.4028235e38f, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    ParamValue v;
    EXPECT_EQ(ShaderParam_Parse(r.text, &v), r.ok) << r.what;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], r.v[k], 1e-6) << r.what;
  }
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Float, {0.5f, 0, 0, 0}), "0.5");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Float, {2, 0, 0, 0}), "2");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Float, {123456, 0, 0, 0}), "123456");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Float, {1e6f, 0, 0, 0}), "1e+06");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Float, {0.0001f, 0, 0, 0}), "0.0001");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Float, {0.00001f, 0, 0, 0}), "1e-05");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Vec3, {1, 0.5f, -2, 9}), "1, 0.5, -2");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Color, {1, 0, 0, 1}), "#ff0000");
  EXPECT_EQ(ShaderParam_Format(ShaderParamType::Color, {2, NAN, 0.5f, 0.5f}), "#ff008080");
  EXPECT_EQ(ShaderParam_Format((ShaderParamType)9, {1, 0, 0, 1}), "");
  // Written forms read back to the same lanes.
  ParamValue v{0.1f, -3.25f, 1e-7f, 12345.678f}, back;
  ASSERT_TRUE(ShaderParam_Parse(ShaderParam_Format(ShaderParamType::Vec4, v), &back));
  EXPECT_EQ(back, v);
}

}  // namespace
