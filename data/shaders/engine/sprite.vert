#version 450
// Engine 2D vertex shader: target pixels to clip space (y grows downwards,
// as Vulkan's clip space does), colour and texture coordinate passed on.
layout(push_constant) uniform PushConstants { vec2 target_size; } pc;

layout(location = 0) in vec2 in_pos;
layout(location = 1) in vec4 in_color;
layout(location = 2) in vec2 in_uv;

layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_uv;

void main() {
  gl_Position = vec4(in_pos * 2.0 / pc.target_size - 1.0, 0.0, 1.0);
  v_color = in_color;
  v_uv = in_uv;
}
