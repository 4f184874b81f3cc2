// The Params block of node shaders and screen effects: its grammar, the
// parameter record, value texts, and the per-node value setters.
#pragma once
#include <array>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/basic_types.h"

namespace ambervane {

struct Node;
struct ShaderProgram;
struct Renderer;
struct GPURenderState;

enum class ShaderParamType : uint8_t { Float, Vec2, Vec3, Vec4, Color };
const char* ShaderParamType_Name(ShaderParamType t);
bool ShaderParamType_Parse(std::string_view name, ShaderParamType* out);

using ParamValue = std::array<float, 4>;

struct ShaderParam {
  std::string name;
  ShaderParamType type = ShaderParamType::Float;
  int offset = 0;
  ParamValue value{0, 0, 0, 0};
  float min = 0, max = 1;
  std::string label;
  bool builtin = false;
};

struct ParsedParams {
  std::vector<ShaderParam> params;
  int uniformSize = 0;
  std::string error;  // empty on success
};

// A source without a Params block gives no parameters, size 0, no error.
ParsedParams Shader_ParseParams(std::string_view source);
bool ShaderParam_Parse(std::string_view text, ParamValue* out);
std::string ShaderParam_Format(ShaderParamType type, const ParamValue& v);
// Size and alignment in the uniform block.
int ShaderParamType_Size(ShaderParamType t);
int ShaderParamType_Lanes(ShaderParamType t);

struct ShaderState {
  Renderer* renderer = nullptr;
  GPURenderState* state = nullptr;
};

// One per node with a shader, in the node's arena.
struct ShaderMaterial {
  explicit ShaderMaterial(std::pmr::memory_resource* arena) : values(arena), states(arena) {}
  ShaderProgram* program = nullptr;
  std::pmr::vector<ParamValue> values;
  std::pmr::vector<ShaderState> states;
};

void shaderParamSet(Node* node, std::string_view name, const ParamValue& v);
void shaderParamColor(Node* node, std::string_view name, Color c);

}  // namespace ambervane
