// Packing a material's parameter values into its shader's uniform block: the
// one place that decides whether a parameter fits the block, used when a
// bundle is read and again when its values are packed for a draw.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/shader/shader_params.h"

namespace ambervane {

struct ShaderBundle;

// Whether `p` lies wholly inside a block of `blockSize` bytes. The sum is
// taken in 64 bits, so an offset near the int limit can't wrap past the
// check.
bool ShaderParam_FitsBlock(const ShaderParam& p, int64_t blockSize);
// Why a parameter was left out of a bundle ("its offset 2147483647 lies
// outside the 32-byte Params block"), for messages.
std::string ShaderParam_Misfit(const ShaderParam& p, int64_t blockSize);

// What the built-in parameters ("time", "textureSize", "texelSize") take
// from the draw.
struct ShaderDrawInputs {
  float width = 1, height = 1, time = 0;
};

// The uniform block for one draw: each parameter's value (the built-ins'
// from `in`) at its offset, zeros between. False (and `out` empty) when the
// bundle sends no block: no uniform buffer, a size under 1 or over the most
// a draw can carry. A parameter that doesn't fit is left out, never written.
bool Shader_PackUniforms(const ShaderBundle& b, std::span<const ParamValue> values, const ShaderDrawInputs& in,
                         std::vector<uint8_t>* out);

}  // namespace ambervane
