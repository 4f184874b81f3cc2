#version 450
// UI fragment shader for rounded rectangles, glyphs, images, flat
// triangles and shadows. KIND picks one of them when the pipeline is made,
// so a software rasteriser runs only that kind's work per pixel (it would
// otherwise evaluate every branch under a mask). KIND_MIXED instead picks
// each triangle's kind by its `kind` (flat: its first vertex's, as the
// renderer chooses a triangle's pipeline), with the same work per kind, for
// draws where kinds alternate in short runs and for a window's first frame.
layout(constant_id = 0) const int KIND = 0;
const int KIND_MIXED = 5;
layout(origin_upper_left) in vec4 gl_FragCoord;
layout(set = 0, binding = 0) uniform sampler2D atlas;

// The varyings are packed four to a slot: a software rasteriser keeps every
// slot's set-up for each triangle it bins, so fewer slots take less memory
// for a frame of many small quads. The box (centre, half size), the corner
// radius and the kind are the same at every vertex of a primitive and are
// not interpolated.
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec4 v_pos_uv;  // position, atlas coordinate
layout(location = 2) flat in vec4 v_box;
layout(location = 3) flat in vec2 v_radius_kind;

layout(location = 0) out vec4 out_color;

float sd_rounded_box(vec2 p, vec2 hs, float r) {
  vec2 q = abs(p) - hs + vec2(r);
  return min(max(q.x, q.y), 0.0) + length(max(q, vec2(0.0))) - r;
}

// The renderer's cut-offs: halfway between kinds, anything above 3.5 a shadow.
int kind_of(float k) {
  return k < 0.5 ? 0 : k < 1.5 ? 1 : k < 2.5 ? 2 : k < 3.5 ? 3 : 4;
}

void main() {
  vec2 v_frag_pos = v_pos_uv.xy, v_uv = v_pos_uv.zw;
  vec2 v_center = v_box.xy, v_half_size = v_box.zw;
  float v_radius = v_radius_kind.x, v_kind = v_radius_kind.y;
  int kind = KIND == KIND_MIXED ? kind_of(v_kind) : KIND;
  if (kind == 3) {
    out_color = v_color;
    return;
  }
  // One texture read for glyphs and images, written once: a software
  // rasteriser compiles the mixed pipeline's work per call written, and a
  // read of the atlas is most of it.
  vec4 texel = vec4(0.0);
  if (kind == 1 || kind == 2) texel = texture(atlas, v_uv);
  if (kind == 1) {
    // Coverage is lifted a little so thin stems keep their weight.
    float t = pow(texel.r, 0.6451613);
    out_color = vec4(v_color.rgb, v_color.a * t);
    return;
  }
  if (kind == 4) {
    float d = sd_rounded_box(v_frag_pos - v_center, v_half_size, v_radius);
    float blur = max(v_uv.x, 1.0);
    float t = clamp(d / blur, 0.0, 1.0);
    out_color = vec4(v_color.rgb, v_color.a * (1.0 - t) * (1.0 - t));
    return;
  }
  // A rounded rectangle, or an image (with rounded corners when it has a radius).
  vec4 c = kind == 0 ? v_color : texel * v_color;
  if (kind == 0 || v_radius > 0.0) {
    float d = sd_rounded_box(v_frag_pos - v_center, v_half_size, v_radius);
    float aa = fwidth(d) * 0.5;
    c.a *= 1.0 - smoothstep(-aa, aa, d);
  }
  out_color = c;
}
