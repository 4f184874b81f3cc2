// Uniform block packing: bounds of a parameter inside the block, the
// built-in values, and the bytes a draw sends.
#include "engine/shader/uniform_pack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/renderer.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

bool ShaderParam_FitsBlock(const ShaderParam& p, int64_t blockSize) {
  int64_t offset = p.offset, size = ShaderParamType_Size(p.type);
  // Subtracting only after offset <= blockSize is known keeps the difference from going negative.
  // A size of 8 at offset 28 in a 32-byte block fails, since 8 > 32 - 28.
  return offset >= 0 && blockSize >= 0 && offset <= blockSize && size <= blockSize - offset;
}

std::string ShaderParam_Misfit(const ShaderParam& p, int64_t blockSize) {
  return "its " + std::to_string(ShaderParamType_Size(p.type)) + " bytes at offset " + std::to_string(p.offset) +
         " lie outside the " + std::to_string(blockSize) + "-byte Params block";
}

bool Shader_PackUniforms(const ShaderBundle& b, std::span<const ParamValue> values, const ShaderDrawInputs& in,
                         std::vector<uint8_t>* out) {
  out->clear();
  if (b.uniformBuffers < 1 || b.uniformSize < 1 || b.uniformSize > (int)kMaxUniformBlock) return false;
  out->assign((size_t)b.uniformSize, 0);
  // A NaN dimension counts as 1, so textureSize and texelSize stay finite numbers for it.
  float w = std::isnan(in.width) ? 1 : in.width, h = std::isnan(in.height) ? 1 : in.height;
  // Parameters and values pair by index. A parameter past the end of the shorter list keeps the
  // zeros assigned above.
  size_t count = std::min(b.params.size(), values.size());
  for (size_t i = 0; i < count; ++i) {
    const ShaderParam& sp = b.params[i];
    if (!ShaderParam_FitsBlock(sp, b.uniformSize)) continue;
    ParamValue v = values[i];
    // A built-in whose name matches none of the three below sends its stored value.
    if (sp.builtin) {
      if (sp.name == "time")
        v = {in.time, 0, 0, 0};
      else if (sp.name == "textureSize")
        v = {w, h, 0, 0};
      else if (sp.name == "texelSize")
        v = {1 / std::max(w, 1.0f), 1 / std::max(h, 1.0f), 0, 0};
    }
    // Only the type's own lanes are copied, not all four floats, so a Float at offset 0 leaves a
    // neighbour at offset 4 intact.
    std::memcpy(out->data() + sp.offset, v.data(), (size_t)ShaderParamType_Lanes(sp.type) * 4);
  }
  return true;
}

}  // namespace ambervane
