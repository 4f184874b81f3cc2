#version 450
// UI vertex shader: logical positions to clip space; y grows downwards
// together with the flipped viewport.
layout(push_constant) uniform PushConstants { vec2 fb_size; } pc;

layout(location = 0) in vec2 in_pos;
layout(location = 1) in vec4 in_color;
layout(location = 2) in vec2 in_center;
layout(location = 3) in vec2 in_half_size;
layout(location = 4) in float in_radius;
layout(location = 5) in float in_kind;
layout(location = 6) in vec2 in_uv;

// Four to a slot (see ui.frag); the box, radius and kind are one per primitive.
layout(location = 0) out vec4 v_color;
layout(location = 1) out vec4 v_pos_uv;
layout(location = 2) flat out vec4 v_box;
layout(location = 3) flat out vec2 v_radius_kind;

void main() {
  float nx = in_pos.x * 2.0 / pc.fb_size.x - 1.0;
  float ny = 1.0 - in_pos.y * 2.0 / pc.fb_size.y;
  gl_Position = vec4(nx, ny, 0.0, 1.0);
  v_color = in_color;
  v_pos_uv = vec4(in_pos, in_uv);
  v_box = vec4(in_center, in_half_size);
  v_radius_kind = vec2(in_radius, in_kind);
}
