// The Shader tool's part of the editor state (State::shaders).
#pragma once

#include <cstdint>

namespace ambervane_editor {

// Project shaders: how many compile passes wrote a bundle (the scene
// preview watches it to read its shaders again).
struct ShaderEditState {
  int64_t bundlesWritten = 0;
};

}  // namespace ambervane_editor
