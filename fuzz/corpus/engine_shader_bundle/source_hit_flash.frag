#version 450
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
// Flashes the picture toward a color: hits, pickups.
layout(set = 3, binding = 0) uniform Params {
  vec4 flashColor; // color default=#ffffffff label=Flash color
  float amount;    // default=0 min=0 max=1 label=Amount
};

void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  float f = clamp(amount * flashColor.a, 0.0, 1.0);
  out_color = vec4(mix(c.rgb, flashColor.rgb, f), c.a);
}
