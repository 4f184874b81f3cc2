#version 450
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(set = 2, binding = 0) uniform sampler2D u_texture;
// An old TV: scanlines, curved glass, a dark border.
layout(set = 3, binding = 0) uniform Params {
  float scanlines;  // default=0.5 min=0 max=1 label=Scanlines
  float warp;       // default=0.05 min=0 max=0.3 label=Curve
  float vignette;   // default=0.5 min=0 max=1 label=Dark border
  float grille;     // default=0.05 min=0 max=1 label=Grille
  float brightness; // default=1.2 min=0.5 max=2 label=Brightness
  vec2 textureSize;
};

void main() {
  vec2 uv = v_uv;
  vec2 d = uv - 0.5;
  uv += d * dot(d, d) * warp;
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
    out_color = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec4 c = texture(u_texture, uv) * v_color;
  float line = mix(1.0, 0.5 + 0.5 * sin(uv.y * textureSize.y * 3.14159265), scanlines * 0.5);
  float g = mix(1.0, mod(uv.x * textureSize.x, 3.0) < 1.5 ? 0.95 : 1.05, grille * 0.5);
  float border = mix(1.0, uv.x * (1.0 - uv.x) * uv.y * (1.0 - uv.y) * 15.0, vignette * 0.7);
  out_color = vec4(c.rgb * line * g * border * brightness, c.a);
}
