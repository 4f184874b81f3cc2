#version 450
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
// Draws a line around the picture's opaque pixels: selection, highlights.
layout(set = 3, binding = 0) uniform Params {
  vec4 outlineColor; // color default=#ffffffff label=Outline color
  float width;       // default=1 min=0 max=8 label=Width (pixels)
  vec2 texelSize;
};

void main() {
  vec4 c = texture(u_texture, v_uv);
  float edge = 0.0;
  for (int i = 0; i < 8; i++) {
    float a = float(i) * 0.78539816;
    edge = max(edge, texture(u_texture, v_uv + vec2(cos(a), sin(a)) * texelSize * width).a);
  }
  vec4 line = vec4(outlineColor.rgb, outlineColor.a * edge * (1.0 - c.a));
  out_color = vec4(mix(line.rgb, c.rgb, c.a), max(c.a, line.a)) * v_color;
}
