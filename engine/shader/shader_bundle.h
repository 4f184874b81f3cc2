// Compiled shader bundles, the built-in effects, one program per shader path
// and game, node materials, and the GPU render states they draw with.
#pragma once
#include <SDL2/SDL_pixels.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/shader/shader_params.h"
#include "engine/shader/spirv_check.h"

namespace ambervane {

struct Game;
struct GPUShader;

struct ShaderBundle {
  int version = 0;
  ShaderStage stage = ShaderStage::Fragment;
  int storageBuffers = 0;
  std::vector<ShaderParam> params;
  int uniformSize = 0;
  int samplers = 0;
  int uniformBuffers = 0;
  std::vector<uint8_t> spirv;
  std::vector<uint8_t> msl;
};

struct ShaderOnDevice {
  Renderer* device = nullptr;
  GPUShader* shader = nullptr;
};

struct ShaderProgram {
  std::string path;
  ShaderBundle bundle;
  bool failed = false;
  std::vector<ShaderOnDevice> gpu;
  // Materials made from this program, so releasing its GPU shaders also drops
  // every render state built on them.
  std::vector<ShaderMaterial*> materials;
};

enum class BuiltinShader : uint8_t { hit_flash, outline, dissolve, palette_swap, crt, bloom, color_grade };
inline constexpr int kBuiltinShaderCount = 7;

struct BuiltinShaderInfo {
  const char* name;
  const char* description;
  bool screen;  // meant as a screen effect
};
extern const BuiltinShaderInfo BUILTIN_SHADER_INFO[kBuiltinShaderCount];
// The bundle text of a built-in (BUILTIN_SHADER_FILES), made once from its
// embedded source and SPIR-V.
const std::string& BuiltinShader_BundleText(BuiltinShader b);
std::string_view BuiltinShader_Source(BuiltinShader b);
std::span<const uint8_t> BuiltinShader_SPIRV(BuiltinShader b);
// The MSDF text shader's bundle text (one Float parameter, pxRange).
const std::string& MsdfShader_BundleText();

// False (and a zero bundle) for JSON that doesn't decode into the record, a
// version other than 1, a negative block size, code that is not Base64, or
// SPIR-V that no device may be given (Spirv_Check, for the bundle's stage
// and uniform block; why goes to `refused` when given, empty for the other
// failures). A bundle read is safe to hand to a device as it is.
// A parameter that doesn't fit inside the uniform block is left out of the
// bundle, and why goes to `leftOut` (one text per parameter) when given.
bool Shader_ParseBundle(std::string_view json, ShaderBundle* out, std::vector<std::string>* leftOut = nullptr,
                        std::string* refused = nullptr);
std::string Shader_WriteBundle(const ShaderBundle& b);
// What the engine's pipeline binds for the bundle's code, as the reader
// checks it: the uniform block when the bundle declares one, as much of it
// as a draw carries.
SpirvPipeline ShaderBundle_Pipeline(const ShaderBundle& b);
// True only for "builtin:" followed by a value's exact name.
bool Shader_BuiltinOf(std::string_view path, BuiltinShader* out);

ShaderProgram* Game_LoadShader(Game* game, std::string_view path);
// Why each of the game's shaders draws without its code, as logged: a bundle
// that can't be read or is refused, or a GPU shader or render state the
// device couldn't make; one text per shader path, kept until
// Game_ReleaseShaders.
std::vector<std::pair<std::string, std::string>> Game_ShaderProblems(const Game* game);
// Gives the node a fresh material from the shader at `path` and its stored
// value texts (parameter name, text).
void Node_SetShader(Node* node, std::string_view path, const std::vector<std::pair<std::string, std::string>>& values);
// Drops the render states a material cached and takes it off its program's
// list (node teardown reaches it through the core's slot).
void ShaderMaterial_ReleaseStates(ShaderMaterial* material);
GPURenderState* shaderMaterialState(ShaderMaterial* m, Renderer* r, float width, float height, float time);
bool shaderFallbackFlash(Renderer* r, SDL_Color* out);
void Game_ReleaseShaders(Game* game);

}  // namespace ambervane
