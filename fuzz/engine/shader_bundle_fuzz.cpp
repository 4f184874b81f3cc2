// Feeds arbitrary bytes to the shader bundle reader and packs what it keeps,
// to the SPIR-V checks as a module of either stage, and to the Params block
// grammar of shader sources. Nothing may crash or write outside the uniform
// block; every parameter a reader keeps must lie inside the block it
// reports; a bundle read holds SPIR-V the checks pass, and a refusal says
// why on one line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_params.h"
#include "engine/shader/spirv_check.h"
#include "engine/shader/uniform_pack.h"

using namespace ambervane;

namespace {

void packAll(const ShaderBundle& b, float time) {
  std::vector<ParamValue> values;
  for (const ShaderParam& p : b.params) values.push_back(p.value);
  std::vector<uint8_t> block;
  if (Shader_PackUniforms(b, values, ShaderDrawInputs{64, 32, time}, &block) &&
      block.size() != static_cast<size_t>(b.uniformSize))
    std::abort();
}

void checkModule(std::span<const uint8_t> code, ShaderStage stage, const SpirvPipeline& pipeline) {
  std::string why = Spirv_Check(code, stage, pipeline);
  if (why.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ShaderBundle b;
  std::vector<std::string> leftOut;
  std::string refused;
  if (Shader_ParseBundle(text, &b, &leftOut, &refused)) {
    // Checked once when read, so every later user may trust the code.
    if (!b.spirv.empty() && !Spirv_Check(b.spirv, b.stage, ShaderBundle_Pipeline(b)).empty()) std::abort();
    for (const ShaderParam& p : b.params)
      if (!ShaderParam_FitsBlock(p, b.uniformSize)) std::abort();
    packAll(b, static_cast<float>(size));
    // What is written back reads back the same.
    ShaderBundle again;
    if (!Shader_ParseBundle(Shader_WriteBundle(b), &again) || again.params.size() != b.params.size()) std::abort();
  }
  if (refused.find('\n') != std::string::npos) std::abort();
  // The same bytes as a SPIR-V module, of either stage, with and without a
  // uniform block bound.
  std::span<const uint8_t> code(data, size);
  checkModule(code, ShaderStage::Fragment, {.uniformBlock = true, .uniformBytes = (uint32_t)kMaxUniformBlock});
  checkModule(code, ShaderStage::Fragment, {});
  checkModule(code, ShaderStage::Vertex, {});
  // The same bytes as a shader source: the Params block's layout must fit
  // the size it computes.
  ParsedParams parsed = Shader_ParseParams(text);
  if (parsed.error.empty()) {
    ShaderBundle fromSource;
    fromSource.uniformSize = parsed.uniformSize;
    fromSource.uniformBuffers = 1;
    fromSource.params = parsed.params;
    for (const ShaderParam& p : fromSource.params)
      if (!ShaderParam_FitsBlock(p, fromSource.uniformSize)) std::abort();
    packAll(fromSource, 1);
  }
  return 0;
}
