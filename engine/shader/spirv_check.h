// SPIR-V modules checked before a GPU device is handed one: SPIRV-Tools'
// validator for the Vulkan 1.3 environment of the engine's devices, then
// what the validator can't know, the engine's own pipelines: the entry
// point, the capabilities and extensions a device without optional features
// takes, the inputs its vertex shader feeds and the resources it binds. A
// driver given a module that fails any of these may crash; this is the only
// code that talks to SPIRV-Tools.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace ambervane {

enum class ShaderStage : uint8_t { Fragment, Vertex };

// What the engine's pipeline binds for a fragment shader: the picture's
// combined image sampler at set 2, binding 0 always; a uniform block at set
// 3, binding 0 when `uniformBlock`, of which a shader may read
// `uniformBytes`.
struct SpirvPipeline {
  bool uniformBlock = false;
  uint32_t uniformBytes = 0;
};

// Empty when `code` may go to a device as a `stage` shader with the entry
// point "main" drawn with `pipeline`; otherwise why not, on one line: the
// validator's own words with the instruction it stopped at, or which of the
// engine's rules the module breaks. A vertex module is held to the validator,
// its entry point and the capabilities only (the engine's own programs).
std::string Spirv_Check(std::span<const uint8_t> code, ShaderStage stage, const SpirvPipeline& pipeline);

}  // namespace ambervane
