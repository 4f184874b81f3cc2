#version 450
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
// Bright parts glow into their surroundings.
layout(set = 3, binding = 0) uniform Params {
  float threshold; // default=0.7 min=0 max=1 label=Threshold
  float intensity; // default=1 min=0 max=4 label=Intensity
  float radius;    // default=6 min=0 max=32 label=Radius (pixels)
  vec2 texelSize;
};

vec3 bright(vec2 p) {
  vec3 s = texture(u_texture, p).rgb;
  return s * smoothstep(threshold, min(threshold + 0.25, 1.0), max(s.r, max(s.g, s.b)));
}

void main() {
  vec4 c = texture(u_texture, v_uv);
  vec3 glow = 0.2 * bright(v_uv);
  float total = 0.2;
  for (int ring = 1; ring <= 3; ring++) {
    float w = 0.25 / float(ring);
    for (int i = 0; i < 8; i++) {
      float a = float(i) * 0.78539816 + 0.4 * float(ring);
      glow += w * bright(v_uv + vec2(cos(a), sin(a)) * texelSize * radius * float(ring) / 3.0);
      total += w;
    }
  }
  glow /= total;
  out_color = vec4(c.rgb + glow * intensity, c.a) * v_color;
}
