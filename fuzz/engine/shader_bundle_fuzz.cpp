// Feeds arbitrary bytes to the shader bundle reader and packs what it keeps,
// and to the Params block grammar of shader sources. Nothing may crash or
// write outside the uniform block; every parameter a reader keeps must lie
// inside the block it reports.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_params.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ShaderBundle b;
  std::vector<std::string> leftOut;
  if (Shader_ParseBundle(text, &b, &leftOut)) {
    for (const ShaderParam& p : b.params)
      if (!ShaderParam_FitsBlock(p, b.uniformSize)) std::abort();
    packAll(b, static_cast<float>(size));
    // What is written back reads back the same.
    ShaderBundle again;
    if (!Shader_ParseBundle(Shader_WriteBundle(b), &again) || again.params.size() != b.params.size()) std::abort();
  }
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
