#version 450
// Engine 2D fragment shader: the texture (a white pixel for untextured
// draws) times the vertex colour. Node shaders replace this one and keep its
// interface: sampler at set 2, their Params block at set 3.
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
layout(location = 0) out vec4 out_color;

void main() { out_color = texture(u_texture, v_uv) * v_color; }
