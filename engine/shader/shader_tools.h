// The outside shader programs (glslang, shadercross, msdf-atlas-gen): where
// they are found, running one, and reading counts from its description.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

struct ShaderTools {
  std::string glslang, shadercross, msdfAtlasGen;  // empty: missing
};

// The folder of this build's platform ("linux_amd64") inside `tools_folder`.
// True when glslang and shadercross both exist; msdfAtlasGen is filled
// whenever it exists.
bool ShaderTools_Find(std::string_view tools_folder, ShaderTools* out);

struct ToolRun {
  bool ok = false;     // exited normally with code 0
  std::string output;  // standard output, '\n', standard error, trimmed
  int exitCode = -1;   // the program's exit code; -1 when it did not exit by itself
  int signal = 0;      // the signal that ended it, 0 when none did
};
// Starts words[0] with the rest as its arguments (no shell) and waits.
ToolRun Shader_Run(const std::vector<std::string>& words);

// The number after `key` (given with its quotation marks) in a JSON
// description, skipping spaces and ':'; 0 when absent or not a number.
int reflectionCount(std::string_view json, std::string_view key);

}  // namespace ambervane
