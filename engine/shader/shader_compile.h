// Compiling a project shader's GLSL source into a shader bundle with the
// outside programs: glslang makes SPIR-V of a scratch copy, shadercross
// makes MSL and the resource description of that SPIR-V; glslang's messages
// are filtered to name the project's file; the bundle text is laid out key
// by key as the bundle format fixes it and written atomically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/reader_budget.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

// Sources and outputs larger than this are refused before they are read;
// the inspector reads sources as far as the compile pass does.
inline constexpr uint64_t kMaxShaderFileBytes = kShaderFileBudget.bytes;

// The scratch files of one source: the copy glslang reads and the three
// outputs, in `scratch`, named after the source's base name.
struct ShaderScratch {
  std::string copy, spirv, msl, reflection;
};
// The base name of a project path: after its last '/' or '\', without a
// trailing ".frag" and then ".vert" (each only when at least 5 bytes remain).
std::string Shader_BaseName(std::string_view assetPath);
ShaderScratch Shader_ScratchPaths(std::string_view scratch, std::string_view assetPath);

// glslang's output as the console shows it: its echo of the file name, its
// summary lines and empty lines dropped, the copy's path followed by ':'
// replaced by the asset path, and a leading "ERROR: " removed.
std::string Shader_FilterGlslang(std::string_view output, std::string_view copyPath, std::string_view assetPath);

struct ShaderCompiled {
  std::string error;  // empty on success
  std::vector<uint8_t> spirv, msl;
  int storageBuffers = 0, samplers = 0, uniformBuffers = 0;
};
// Runs the three programs on the scratch copy (already written) and reads
// their outputs. `assetPath` names the shader in errors.
ShaderCompiled Shader_Compile(const ShaderScratch& paths, std::string_view assetPath, const std::string& glslang,
                              const std::string& shadercross);

// Reads the source, parses its Params block, writes the scratch copy,
// compiles it and writes the bundle beside the source (source + ".shader").
// The error text (lines to show, each naming the asset) or empty.
std::string Shader_CompileFile(const std::string& source, std::string_view assetPath, std::string_view scratch,
                               const std::string& glslang, const std::string& shadercross);

// The bundle text: one key a line in the fixed order, tab indented, one
// parameter a line, floats in their shortest form, code in Base64.
std::string Shader_FormatBundle(const ShaderBundle& b);

}  // namespace ambervane
