#version 450
// GPU particles: discs with a soft rim, plain quads, or textured quads,
// written with premultiplied alpha.
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
layout(set = 3, binding = 0) uniform Shape { vec4 shape; } S;

void main() {
  vec4 c = v_color;
  if (S.shape.x > 1.5) {
    c *= texture(u_texture, v_uv);
  } else if (S.shape.x < 0.5) {
    float d = 2.0 * length(v_uv - vec2(0.5));
    c.a *= 1.0 - smoothstep(0.85, 1.0, d);
  }
  out_color = vec4(c.rgb * c.a, c.a);
}
