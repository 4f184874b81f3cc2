#version 450
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
// Eats the picture away in a noisy pattern with a glowing edge: deaths, teleports.
layout(set = 3, binding = 0) uniform Params {
  float amount;    // default=0 min=0 max=1 label=Amount
  vec4 edgeColor;  // color default=1, 0.6039216, 0.23529412, 1 label=Edge color
  float edgeWidth; // default=0.06 min=0 max=0.3 label=Edge width
  float scale;     // default=24 min=1 max=200 label=Noise scale
};

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  float n = 0.75 * noise(v_uv * scale) + 0.25 * noise(v_uv * scale * 2.7);
  float cut = amount * (1.0 + edgeWidth);
  if (n < cut - edgeWidth) {
    out_color = vec4(0.0);
    return;
  }
  float glow = 1.0 - smoothstep(0.0, max(edgeWidth, 0.0001), n - (cut - edgeWidth));
  out_color = vec4(mix(c.rgb, edgeColor.rgb, glow * step(0.001, amount)), c.a);
}
