// Colour glyphs: layer lists from COLR, each layer's glyph rasterised and
// composited in RGBA, solid colours or gradient brushes.
#include "vexa/raster/colr_draw.h"

#include <algorithm>
#include <cmath>

#include "vexa/font.h"

namespace vexa::raster {

using parse::Brush;
using parse::Brush_Kind;
using parse::Brush_Layer;
using parse::Colr_Layer;

namespace {

// Coverage of one layer, a byte per pixel, with its top-left corner in pixels from the glyph
// origin, y down. Undrawable layers are skipped, so `layer` keeps the index into the caller's
// list: if layer 1 of 0, 1, 2 fails, the second bitmap holds layer 2.
struct Layer_Bitmap {
  Bitmap bitmap;
  int left = 0, top = 0;
  size_t layer = 0;
};

// False means the caller skips the layer and the glyph goes on without it. `edges` is scratch
// storage lent by the caller.
bool layer_bitmap(const Font& f, uint16_t glyph, float size, std::vector<Edge>& edges, Layer_Bitmap& out) {
  if (f._loca.offsets.empty()) return false;  // colour layers are read from glyf only
  parse::Outline o;
  parse::Work_Budget budget;
  if (parse::glyf_outline_impl(f._glyf.data, f._loca, glyph, o, 0, budget) != parse::Parse_Error::None) return false;
  if (o.contour_ends.empty()) return false;
  // Phase 0 and no hint zones, so every layer is scaled by the same plain factor and the layers
  // stay aligned with each other.
  if (rasterize(o, f.units_per_em, edges, 0, size, nullptr, out.bitmap, out.left, out.top) != 0) return false;
  // A box under one pixel wide or high rasterises without error to an empty bitmap, which would
  // disturb the union of boxes.
  return out.bitmap.width > 0 && out.bitmap.height > 0;
}

// Bitmaps of every drawable layer and the canvas covering their union.
template <typename Layers>
Glyph_Status layer_bitmaps(const Font& f, const Layers& layers, float size, std::vector<Edge>& edges,
                           std::vector<Layer_Bitmap>& bitmaps, Color_Canvas& canvas) {
  canvas = Color_Canvas{};
  int l = 0, t = 0, r = 0, b = 0;
  // Layers past the limit are dropped and the rest still drawn, unlike the area limit, which
  // refuses the glyph.
  size_t count = std::min(layers.size(), kMaxColorLayers);
  // Many large layers would make one glyph cost seconds; a crafted font gets
  // the glyph refused instead.
  uint64_t area = 0;
  for (size_t i = 0; i < count; i++) {
    Layer_Bitmap lb;
    lb.layer = i;
    if (!layer_bitmap(f, layers[i].glyph, size, edges, lb)) continue;
    area += uint64_t(lb.bitmap.width) * uint64_t(lb.bitmap.height);
    if (area > kMaxColorLayerArea) return Glyph_Malformed;
    int lr = lb.left + lb.bitmap.width, lbm = lb.top + lb.bitmap.height;
    // An empty list marks the first drawable layer, whose box starts the union, so `bitmaps` must
    // come in empty.
    if (bitmaps.empty()) {
      l = lb.left, t = lb.top, r = lr, b = lbm;
    } else {
      l = std::min(l, lb.left), t = std::min(t, lb.top), r = std::max(r, lr), b = std::max(b, lbm);
    }
    bitmaps.push_back(std::move(lb));
  }
  // Nothing drawable is not an error: the canvas keeps width 0, which the callers test before
  // compositing.
  if (bitmaps.empty()) return Glyph_Ok;
  // Small layers can lie far apart, so the union needs its own side check, in 64 bits so the
  // subtraction cannot overflow. Boxes -2..8 and 5..17 give a width of 19.
  int64_t w = int64_t(r) - l, h = int64_t(b) - t;
  if (w > kMaxBitmapSide || h > kMaxBitmapSide) return Glyph_Malformed;
  canvas.width = int(w);
  canvas.height = int(h);
  canvas.left = l;
  canvas.top = t;
  canvas.pixels.assign(size_t(w) * size_t(h) * 4, 0);
  return Glyph_Ok;
}

// Colours are packed with red in the low byte and alpha in the top one. The foreground entry
// becomes opaque black, as no text colour reaches this code.
uint32_t palette_color(const parse::Cpal& cpal, uint16_t index) {
  return index == parse::kForegroundPalette ? 0xFF000000u : cpal_lookup(cpal, index);
}

// Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
uint8_t to_byte(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return uint8_t(int(v * 255.0f + 0.5f));
}

// W3C blend functions on one channel (backdrop cb, source cs).
float blend_separable(int mode, float cb, float cs) {
  auto multiply = [](float a, float b) { return a * b; };
  auto screen = [](float a, float b) { return a + b - a * b; };
  // Multiplies for a dark s and screens for a light one: with b = 0.5, s = 0.25 gives 0.25 and s =
  // 0.75 gives 0.75. Mode 14 is the same function with backdrop and source swapped.
  auto hard_light = [&](float b, float s) { return s <= 0.5f ? multiply(b, 2 * s) : screen(b, 2 * s - 1); };
  switch (mode) {
    case 13: return screen(cb, cs);
    case 14: return hard_light(cs, cb);
    case 15: return std::min(cb, cs);
    case 16: return std::max(cb, cs);
    case 17:
      // The order of the tests matters: a zero backdrop stays 0 even under a full source, and the
      // second test keeps the division away from zero. For cb = 0.25 and cs = 0.5 the result is
      // 0.5.
      if (cb == 0) return 0;
      if (cs >= 1) return 1;
      return std::min(1.0f, cb / (1 - cs));
    case 18:
      // Mirror of the case above: a full backdrop wins first, then a zero source is caught before
      // it becomes the divisor.
      if (cb >= 1) return 1;
      if (cs <= 0) return 0;
      return 1 - std::min(1.0f, (1 - cb) / cs);
    case 19: return hard_light(cb, cs);
    case 20: {
      if (cs <= 0.5f) return cb - (1 - 2 * cs) * cb * (1 - cb);
      // The two pieces meet at cb = 0.25, where both give 0.5, so there is no step in the tone.
      float d = cb <= 0.25f ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
      return cb + (2 * cs - 1) * (d - cb);
    }
    case 21: return std::fabs(cb - cs);
    case 22: return cb + cs - 2 * cb * cs;
    case 23: return multiply(cb, cs);
  }
  return cs;
}

// The weights add up to 1, so adding d to all three channels moves the result by d. set_lum
// depends on this.
float lum(const float c[3]) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

// Pulls channels that left 0..1 back towards the luminosity, which stays the same. {1.5, 0.5, 0.5}
// has luminosity 0.8 and becomes about {1, 0.714, 0.714}. l, n and x are taken before the loop,
// since it overwrites the channels.
void clip_color(float c[3]) {
  float l = lum(c);
  float n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
  for (int i = 0; i < 3; i++) {
    if (n < 0 && l - n != 0) c[i] = l + (c[i] - l) * l / (l - n);
    if (x > 1 && x - l != 0) c[i] = l + (c[i] - l) * (1 - l) / (x - l);
  }
}

void set_lum(const float c[3], float l, float out[3]) {
  float d = l - lum(c);
  for (int i = 0; i < 3; i++) out[i] = c[i] + d;
  clip_color(out);
}

float sat(const float c[3]) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// Stretches the channels so that the smallest is 0 and the largest is s, keeping their order:
// {0.2, 0.8, 0.5} with s = 0.3 gives {0, 0.3, 0.15}.
void set_sat(const float c[3], float s, float out[3]) {
  int imax = 0, imin = 0;
  for (int i = 1; i < 3; i++) {
    if (c[i] > c[imax]) imax = i;
    if (c[i] < c[imin]) imin = i;
  }
  // Equal indices mean all three channels are equal: a grey has no saturation to scale, and the
  // range below would be 0.
  if (imax == imin) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  // The indices 0, 1 and 2 add up to 3, so this is the remaining one, also when two channels tie.
  int imid = 3 - imax - imin;
  float range = c[imax] - c[imin];
  out[imid] = (c[imid] - c[imin]) * s / range;
  out[imax] = s;
  out[imin] = 0;
}

// Mode 24 takes the hue from the source, 25 the saturation, 26 both, and 27 the luminosity; the
// rest comes from the backdrop. The default case serves 27, as composite turns higher modes into
// 3.
void blend_nonseparable(int mode, const float cb[3], const float cs[3], float out[3]) {
  float tmp[3];
  switch (mode) {
    case 24:
      set_sat(cs, sat(cb), tmp);
      set_lum(tmp, lum(cb), out);
      return;
    case 25:
      set_sat(cb, sat(cs), tmp);
      set_lum(tmp, lum(cb), out);
      return;
    case 26: set_lum(cs, lum(cb), out); return;
    default: set_lum(cb, lum(cs), out); return;
  }
}

// Composites source colour sc (straight, 0..1) with alpha sa over the pixel.
void composite(uint8_t* px, const float sc[3], float sa, int mode) {
  // Tested before the alpha, because this mode clears the pixel whatever the source is.
  if (mode == 0) {
    px[0] = px[1] = px[2] = px[3] = 0;
    return;
  }
  if (sa <= 0 || mode == 2) return;
  if (mode > 27) mode = 3;
  float da = px[3] / 255.0f;
  float dc[3] = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
  float co[3], ao;
  // These modes differ just in the weights of source (fa) and backdrop (fb). Mode 3 with sa = 0.5
  // over an opaque pixel gives ao = 0.5 + 1 * 0.5 = 1.
  if (mode <= 11) {
    float fa = 0, fb = 0;
    switch (mode) {
      case 1: fa = 1, fb = 0; break;
      case 3: fa = 1, fb = 1 - sa; break;
      case 4: fa = 1 - da, fb = 1; break;
      case 5: fa = da, fb = 0; break;
      case 6: fa = 0, fb = sa; break;
      case 7: fa = 1 - da, fb = 0; break;
      case 8: fa = 0, fb = 1 - sa; break;
      case 9: fa = da, fb = 1 - sa; break;
      case 10: fa = 1 - da, fb = sa; break;
      case 11: fa = 1 - da, fb = 1 - sa; break;
    }
    ao = sa * fa + da * fb;
    for (int i = 0; i < 3; i++) co[i] = sa * fa * sc[i] + da * fb * dc[i];
  } else if (mode == 12) {
    ao = std::min(1.0f, sa + da);
    for (int i = 0; i < 3; i++) co[i] = std::min(1.0f, sa * sc[i] + da * dc[i]);
  } else {
    float bl[3];
    if (mode <= 23)
      for (int i = 0; i < 3; i++) bl[i] = blend_separable(mode, dc[i], sc[i]);
    else
      blend_nonseparable(mode, dc, sc, bl);
    ao = sa + da * (1 - sa);
    // The blended colour counts only where both are present: over an empty pixel (da = 0) the
    // source's own term is all that remains.
    for (int i = 0; i < 3; i++) co[i] = (1 - da) * sa * sc[i] + (1 - sa) * da * dc[i] + sa * da * bl[i];
  }
  // co is premultiplied while the canvas holds straight colour, so it is divided by ao below; a
  // zero ao has to leave first.
  if (ao <= 0) {
    px[0] = px[1] = px[2] = px[3] = 0;
    return;
  }
  for (int i = 0; i < 3; i++) px[i] = to_byte(mode == 12 ? co[i] / ao : co[i] / ao);
  px[3] = to_byte(ao);
}

// Colour of a brush at one point, packed as in palette_color. px and py are pixels from the glyph
// origin, y down; the geometry is in font units, y up, so g scales it and y is negated. At g =
// 0.02 a y of 700 becomes -14.
uint32_t brush_color(const Brush& b, const parse::Cpal& cpal, float g, float px, float py) {
  auto solid = [&]() {
    uint32_t c = palette_color(cpal, b.palette_index);
    // The brush alpha scales the palette alpha for solid brushes; a gradient that falls back to
    // solid() takes the palette colour as it is.
    if (b.kind == Brush_Kind::Solid && b.alpha < 1) {
      float a = b.alpha * float(c >> 24) + 0.5f;
      uint32_t ai = a <= 0 ? 0 : a >= 255 ? 255 : uint32_t(a);
      c = (c & 0x00FFFFFFu) | (ai << 24);
    }
    return c;
  };
  const float* q = b.geometry;
  switch (b.kind) {
    case Brush_Kind::Solid: return solid();
    case Brush_Kind::Linear: {
      float x0 = q[0] * g, y0 = -q[1] * g, x1 = q[2] * g, y1 = -q[3] * g;
      float dx = x1 - x0, dy = y1 - y0, d2 = dx * dx + dy * dy;
      if (d2 <= 0.000001f) return solid();
      // Projects the point on the gradient line: from x = 0 to x = 20, a point at x = 5 gives t =
      // 0.25. Points beyond the ends take the end colours through the clamp.
      float t = ((px - x0) * dx + (py - y0) * dy) / d2;
      return interpolate_stops(b.stops, cpal, std::clamp(t, 0.0f, 1.0f));
    }
    case Brush_Kind::Radial: {
      float c0x = q[0] * g, c0y = -q[1] * g, c1x = q[2] * g, c1y = -q[3] * g, r0 = q[4] * g, r1 = q[5] * g;
      float cdx = c1x - c0x, cdy = c1y - c0y, pdx = px - c0x, pdy = py - c0y, dr = r1 - r0;
      // Centre and radius both move linearly with t, and the circle through the point solves A t^2
      // + B t + C = 0. For concentric circles of radius 0 and 10 and a point 5 px away, A = -100,
      // B = 0, C = 25, and the larger root is 0.5.
      float A = cdx * cdx + cdy * cdy - dr * dr;
      float B = -2 * (pdx * cdx + pdy * cdy + r0 * dr);
      float C = pdx * pdx + pdy * pdy - r0 * r0;
      float t;
      if (A != 0) {
        float disc = B * B - 4 * A * C;
        // No circle of the family passes through this point, so it gets a transparent colour.
        if (disc < 0) return 0;
        float s = std::sqrt(disc);
        // A can be negative, which swaps the order of the two roots, hence the max.
        t = std::max((-B + s) / (2 * A), (-B - s) / (2 * A));
      } else if (B != 0) {
        t = -C / B;
      } else {
        // Reached, for example, when both circles are the same, so no t can be told from another.
        return solid();
      }
      return interpolate_stops(b.stops, cpal, std::clamp(t, 0.0f, 1.0f));
    }
    case Brush_Kind::Sweep: {
      // Equal angles would divide by zero below. They are in radians, compared directly with
      // atan2, so g does not apply to them.
      if (q[3] == q[2]) return solid();
      float t = (std::atan2(py - (-q[1] * g), px - q[0] * g) - q[2]) / (q[3] - q[2]);
      return interpolate_stops(b.stops, cpal, std::clamp(t, 0.0f, 1.0f));
    }
  }
  return 0;
}

}  // namespace

bool colr_layers(const parse::Colr& colr, uint16_t first, uint16_t n, std::vector<Colr_Layer>& out) {
  out.clear();
  for (uint32_t i = 0; i < n; i++) {
    // Records take 4 bytes. The sum is made in 64 bits because first + i can pass 65535 and the
    // table offset comes on top. On failure `out` still holds the records read so far.
    uint64_t rec = uint64_t(colr.layer_records_off) + 4ull * (uint32_t(first) + i);
    if (!parse::fits(colr.data, rec, 4)) return false;
    out.push_back(Colr_Layer{parse::load_u16(colr.data.data() + rec), parse::load_u16(colr.data.data() + rec + 2)});
  }
  return true;
}

Glyph_Status rasterize_colr_layers(const Font& f, const std::vector<Colr_Layer>& layers, float size,
                                   std::vector<Edge>& edges, Color_Canvas& canvas) {
  if (f.units_per_em == 0) return Glyph_Malformed;
  std::vector<Layer_Bitmap> bitmaps;
  Glyph_Status st = layer_bitmaps(f, layers, size, edges, bitmaps, canvas);
  if (st != Glyph_Ok || canvas.width == 0) return st;
  // List order is paint order: later layers go over earlier ones.
  for (const Layer_Bitmap& lb : bitmaps) {
    uint32_t c = palette_color(f._cpal, layers[lb.layer].palette_index);
    float sc[3] = {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f};
    float A = float(c >> 24);
    for (int y = 0; y < lb.bitmap.height; y++) {
      // The canvas is the union of the layer boxes, so these offsets cannot be negative and a
      // layer's row always fits. With the canvas at left -2 and a layer at 5, the row starts at
      // column 7, byte 28.
      const uint8_t* src = lb.bitmap.pixels.data() + size_t(y) * lb.bitmap.width;
      uint8_t* dst =
          canvas.pixels.data() + (size_t(lb.top - canvas.top + y) * canvas.width + size_t(lb.left - canvas.left)) * 4;
      for (int x = 0; x < lb.bitmap.width; x++, dst += 4) {
        if (src[x] == 0) continue;
        // Coverage and alpha are both bytes, so 65025 = 255 * 255 brings their product to 0..1.
        composite(dst, sc, float(src[x]) * A / 65025.0f, 3);
      }
    }
  }
  return Glyph_Ok;
}

Glyph_Status rasterize_colr_brush_layers(const Font& f, const std::vector<Brush_Layer>& layers, float size,
                                         std::vector<Edge>& edges, Color_Canvas& canvas) {
  std::vector<Layer_Bitmap> bitmaps;
  Glyph_Status st = layer_bitmaps(f, layers, size, edges, bitmaps, canvas);
  if (st != Glyph_Ok || canvas.width == 0) return st;
  // A zero units_per_em cannot get here: no layer rasterises then, and the empty canvas has
  // returned above.
  float g = size / float(f.units_per_em);
  for (const Layer_Bitmap& lb : bitmaps) {
    const Brush_Layer& layer = layers[lb.layer];
    for (int y = 0; y < lb.bitmap.height; y++) {
      const uint8_t* src = lb.bitmap.pixels.data() + size_t(y) * lb.bitmap.width;
      uint8_t* dst =
          canvas.pixels.data() + (size_t(lb.top - canvas.top + y) * canvas.width + size_t(lb.left - canvas.left)) * 4;
      // Brushes are sampled at pixel centres, in the same origin-based pixels as the scaled
      // geometry.
      float py = float(lb.top + y) + 0.5f;
      for (int x = 0; x < lb.bitmap.width; x++, dst += 4) {
        if (src[x] == 0) continue;
        // Gives the same result as composite would, without evaluating the brush.
        if (layer.mode == 0) {
          dst[0] = dst[1] = dst[2] = dst[3] = 0;
          continue;
        }
        uint32_t c = brush_color(layer.brush, f._cpal, g, float(lb.left + x) + 0.5f, py);
        float sc[3] = {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f};
        composite(dst, sc, float(src[x]) * float(c >> 24) / 65025.0f, layer.mode);
      }
    }
  }
  return Glyph_Ok;
}

Glyph_Status draw_colr_glyph(const Font& f, uint16_t glyph, uint16_t first_layer, uint16_t num_layers, float size,
                             std::vector<Edge>& edges, Color_Canvas& out) {
  out = Color_Canvas{};
  const parse::Colr& colr = f._colr;
  uint32_t paint;
  bool has_paint = parse::find_base_paint(colr, glyph, paint);
  if (has_paint) {
    parse::Brush_Walk bw;
    bw.colr = &colr;
    parse::walk_brush(bw, paint, parse::kNoGlyph, 0);
    if (!bw.layers.empty()) {
      if (f.units_per_em == 0) return Glyph_Malformed;
      // Once brush layers exist their result is final, even if nothing was drawn. The list must
      // live until here, since the bitmaps refer to it by index.
      Glyph_Status st = rasterize_colr_brush_layers(f, bw.layers, size, edges, out);
      parse::colr_brush_layers_destroy(bw.layers);
      return st;
    }
    std::vector<Colr_Layer> layers;
    parse::Paint_Walk pw;
    pw.colr = &colr;
    pw.layers = &layers;
    parse::walk_paint(pw, paint, parse::kNoGlyph, 0);
    if (!layers.empty()) return rasterize_colr_layers(f, layers, size, edges, out);
  }
  // Reached when the glyph has no paint or when both walks collected no layer.
  std::vector<Colr_Layer> layers;
  if (!colr_layers(colr, first_layer, num_layers, layers)) return Glyph_Malformed;
  if (layers.empty()) return Glyph_Ok;
  return rasterize_colr_layers(f, layers, size, edges, out);
}

}  // namespace vexa::raster
