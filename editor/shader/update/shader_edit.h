// Project shaders in the editor: the new-shader template, a shader value's
// parameters for the inspector and the asset preview (read from the source
// or the built-in bundle, cached by modification time), and the shader
// family's messages.
#pragma once

#include <string>
#include <system_error>
#include <string_view>
#include <vector>

#include "editor/store/state.h"
#include "engine/shader/shader_params.h"

namespace ambervane_editor {

// The GLSL a new shader starts from.
extern const std::string_view kShaderTemplate;

// The parameters of a shader value ("builtin:NAME" or a project path) and
// an error text (empty when none). A project source is read and parsed only
// when its modification time or size changed since the last call; a path
// leading outside the project's folder is refused.
struct ShaderParamsResult {
  std::vector<ambervane::ShaderParam> params;
  std::string error;
};
const ShaderParamsResult& ShaderEdit_Params(const State& s, std::string_view value);

// "assets/shaders/shader.frag", else "shader_N.frag" with the smallest N
// from 2 whose file is not in that folder of the project. When a name can't
// be looked up (the folder is a link to itself, or can't be searched) the
// search ends at that name with `error` set: no later name would do better.
std::string ShaderEdit_NewPath(const std::string& projectFolder, std::error_code* error = nullptr);

// The row label of a parameter: its label, or its name without one.
std::string_view ShaderEdit_Label(const ambervane::ShaderParam& p);

}  // namespace ambervane_editor
