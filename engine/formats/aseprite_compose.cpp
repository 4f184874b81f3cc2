// Aseprite image composition: a frame's cels drawn through the layer tree as
// Aseprite shows them (order by z-index, visibility and reference layers,
// layer and cel opacity, the nineteen blend modes, groups composed on their
// own when the file asks for it, tilemap layers tile by tile with flips), a
// sheet of every frame, and single tiles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/formats/aseprite.h"

namespace ambervane {

namespace {

// The rounded a x b / 255, also for negative products (arithmetic shifts).
inline int MUL(int a, int b) {
  int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}
// The rounded a x 255 / b.
inline int DIV(int a, int b) { return (a * 255 + b / 2) / b; }

// --- separable modes, per colour channel (b below, s above) ---

int softLight(int b, int s) {
  double B = b / 255.0, S = s / 255.0;
  // Both branches give 0.5 at B = 0.25, so the curve has no jump where they meet.
  double D = B <= 0.25 ? ((16 * B - 12) * B + 4) * B : std::sqrt(B);
  double R = S <= 0.5 ? B - (1 - 2 * S) * B * (1 - B) : B + (2 * S - 1) * (D - B);
  return (int)(R * 255 + 0.5);
}

int separable(AsepriteBlendMode m, int b, int s) {
  switch (m) {
    case AsepriteBlendMode::Multiply: return MUL(b, s);
    case AsepriteBlendMode::Screen: return b + s - MUL(b, s);
    // The lower half multiplies by 2b, the upper half screens with 2b - 255, which keeps both
    // factors within 0..255. For b = 200 and s = 100 the factor is 145 and the result 100 + 145 -
    // 57 = 188. Hard light is the same with b and s swapped.
    case AsepriteBlendMode::Overlay: return b < 128 ? MUL(s, 2 * b) : s + (2 * b - 255) - MUL(s, 2 * b - 255);
    case AsepriteBlendMode::Darken: return std::min(b, s);
    case AsepriteBlendMode::Lighten: return std::max(b, s);
    case AsepriteBlendMode::Color_Dodge:
      // The order of the tests matters. Black stays black even under s = 255, and the second test
      // then catches s = 255 before the division by 255 - s = 0. Past it the quotient stays below
      // the cap: b = 100 and s = 100 give 25500 / 155, about 165.
      if (b == 0) return 0;
      if (b >= 255 - s) return 255;
      return DIV(b, 255 - s);
    case AsepriteBlendMode::Color_Burn:
      // Dodge mirrored: white stays white, and s = 0 ends in the second test, ahead of the
      // division. For b = 200 and s = 100 the result is 255 - 140 = 115.
      if (b == 255) return 255;
      if (255 - b >= s) return 0;
      return 255 - DIV(255 - b, s);
    case AsepriteBlendMode::Hard_Light: return s < 128 ? MUL(b, 2 * s) : b + (2 * s - 255) - MUL(b, 2 * s - 255);
    case AsepriteBlendMode::Soft_Light: return softLight(b, s);
    case AsepriteBlendMode::Difference: return std::abs(b - s);
    case AsepriteBlendMode::Exclusion: return b + s - 2 * MUL(b, s);
    case AsepriteBlendMode::Addition: return std::min(255, b + s);
    case AsepriteBlendMode::Subtract: return std::max(0, b - s);
    case AsepriteBlendMode::Divide:
      if (b == 0) return 0;
      // Also catches s = 0, so the division below has a divisor above b. For b = 50 and s = 100 it
      // gives 128.
      if (b >= s) return 255;
      return DIV(b, s);
    default: return s;
  }
}

// --- non-separable modes, on colour triples in 0..1 ---

struct RGBd {
  double r, g, b;
};

double lum(RGBd c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// Brings channels back into 0..1 by shrinking their distance to the luminance l, which leaves l
// itself unchanged. For (1.2, 0.5, 0.5), l is 0.71 and the distances shrink by 0.29 / 0.49, giving
// about (1, 0.59, 0.59).
RGBd clipColor(RGBd c) {
  double l = lum(c);
  double n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
  if (n < 0) c = {l + (c.r - l) * l / (l - n), l + (c.g - l) * l / (l - n), l + (c.b - l) * l / (l - n)};
  if (x > 1)
    c = {l + (c.r - l) * (1 - l) / (x - l), l + (c.g - l) * (1 - l) / (x - l), l + (c.b - l) * (1 - l) / (x - l)};
  return c;
}

RGBd setLum(RGBd c, double l) {
  // The luminance weights add up to 1, so adding d to all three channels moves the luminance by
  // exactly d. The sum may leave 0..1, hence the clipping.
  double d = l - lum(c);
  return clipColor({c.r + d, c.g + d, c.b + d});
}

double sat(RGBd c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Aseprite picks the smallest, middle and largest channel by comparisons
// that, on ties, can name one channel twice and another not at all (with
// red equal to green and below blue, "smallest" and "middle" are both green
// and red keeps its value). Its exported pictures show that, so the same
// picks are made here: a channel left out is not changed.
RGBd setSat(RGBd c, double s) {
  double v[3] = {c.r, c.g, c.b};
  int gbMin = v[1] < v[2] ? 1 : 2, gbMax = v[1] > v[2] ? 1 : 2;
  int lo = v[0] < v[gbMin] ? 0 : gbMin;
  int hi = v[0] > v[gbMax] ? 0 : gbMax;
  int mid = v[0] > v[1] ? (v[1] > v[2] ? 1 : (v[0] > v[2] ? 2 : 0)) : (v[1] > v[2] ? (v[2] > v[0] ? 2 : 0) : 1);
  if (v[hi] > v[lo]) {
    // The middle channel is scaled first because it needs the old highest and lowest values; the
    // lowest is cleared last for the same reason. With s = 0.3, (0.8, 0.5, 0.2) becomes (0.3,
    // 0.15, 0).
    v[mid] = (v[mid] - v[lo]) * s / (v[hi] - v[lo]);
    v[hi] = s;
  } else {
    // Highest and lowest are equal here, so the scaling above would divide by zero.
    v[mid] = v[hi] = 0;
  }
  v[lo] = 0;
  return {v[0], v[1], v[2]};
}

void nonSeparable(AsepriteBlendMode m, const uint8_t* b, const uint8_t* s, int out[3]) {
  RGBd B{b[0] / 255.0, b[1] / 255.0, b[2] / 255.0}, S{s[0] / 255.0, s[1] / 255.0, s[2] / 255.0};
  RGBd r = B;
  switch (m) {
    // Saturation is set before luminance, since changing the saturation shifts the luminance; the
    // other way round the result would lose the brightness taken from B.
    case AsepriteBlendMode::Hue: r = setLum(setSat(S, sat(B)), lum(B)); break;
    case AsepriteBlendMode::Saturation: r = setLum(setSat(B, sat(S)), lum(B)); break;
    case AsepriteBlendMode::Color: r = setLum(S, lum(B)); break;
    case AsepriteBlendMode::Luminosity: r = setLum(B, lum(S)); break;
    default: break;
  }
  // Truncated, not rounded: 0.5 becomes 127.
  out[0] = (int)(r.r * 255), out[1] = (int)(r.g * 255), out[2] = (int)(r.b * 255);
}

bool isNonSeparable(AsepriteBlendMode m) {
  return m == AsepriteBlendMode::Hue || m == AsepriteBlendMode::Saturation || m == AsepriteBlendMode::Color ||
         m == AsepriteBlendMode::Luminosity;
}

// The normal rule: colour c over b at alpha Sa (b's alpha above 0).
inline void normalRule(const int b[4], const int c[3], int Sa, int out[4]) {
  // The combined alpha is at least b's own, so with b's alpha above 0 the division below is
  // defined. Colours are not premultiplied: with both alphas 128, Ra is 192, and going from 100 to
  // 200 gives 100 + 100 * 128 / 192 = 166.
  int Ra = b[3] + Sa - MUL(b[3], Sa);
  for (int k = 0; k < 3; ++k) out[k] = b[k] + (c[k] - b[k]) * Sa / Ra;
  out[3] = Ra;
}

void blendPixel(uint8_t* d, const uint8_t* s, uint8_t opacity, AsepriteBlendMode mode) {
  int sa = s[3];
  int Sa = MUL(sa, opacity);
  int ba = d[3];
  // A clear destination has no colour to blend with, so the source is taken as it is in whatever
  // mode. This also gives normalRule the non-zero alpha it needs.
  if (ba == 0) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = (uint8_t)Sa;
    return;
  }
  int b[4] = {d[0], d[1], d[2], ba};
  int sc[3] = {s[0], s[1], s[2]};
  if (mode == AsepriteBlendMode::Normal) {
    if (sa == 0) return;
    int out[4];
    normalRule(b, sc, Sa, out);
    for (int k = 0; k < 4; ++k) d[k] = (uint8_t)out[k];
    return;
  }
  // Two candidates are prepared, the plain normal result and the mode's result. With a clear
  // source both stay equal to the destination and the mixing below changes nothing.
  int normal[4] = {b[0], b[1], b[2], b[3]}, blend[4] = {b[0], b[1], b[2], b[3]};
  if (sa != 0) {
    int m[3];
    if (isNonSeparable(mode))
      nonSeparable(mode, d, s, m);
    else
      for (int k = 0; k < 3; ++k) m[k] = separable(mode, b[k], sc[k]);
    normalRule(b, sc, Sa, normal);
    normalRule(b, m, Sa, blend);
  }
  // The mode counts for more the more opaque the destination is. At ba = 255 the result is exactly
  // `blend`. At ba = 128 and Sa = 255, normal 100 and blend 200 first merge to 150, then k2 = 128
  // moves that to 175. Alpha is equal in both candidates, so the mixing affects colours alone.
  int k2 = MUL(Sa, ba);
  int out[4];
  for (int k = 0; k < 4; ++k) {
    int merged = normal[k] + MUL(blend[k] - normal[k], ba);
    out[k] = merged + MUL(blend[k] - merged, k2);
  }
  if (out[3] == 0) out[0] = out[1] = out[2] = 0;
  for (int k = 0; k < 4; ++k) d[k] = (uint8_t)std::clamp(out[k], 0, 255);
}

// One row of normal blending, with the common cases first: a clear source
// pixel changes nothing, an opaque one over anything or any one over a clear
// destination is copied.
void blendRowNormal(uint8_t* d, const uint8_t* s, int64_t n, uint8_t opacity) {
  for (int64_t i = 0; i < n; ++i, d += 4, s += 4) {
    uint32_t px;
    // Copied out with memcpy because a byte pointer need not be aligned for a 32-bit read. The
    // test against zero doesn't depend on byte order.
    std::memcpy(&px, s, 4);
    if (px == 0) continue;
    int sa = s[3];
    // The general formula would give the same pixel here, as Sa and Ra would both be 255; this
    // only saves the arithmetic.
    if (sa == 255 && opacity == 255) {
      std::memcpy(d, s, 4);
      continue;
    }
    int Sa = MUL(sa, opacity);
    int ba = d[3];
    if (ba == 0) {
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = (uint8_t)Sa;
      continue;
    }
    // Comes after the clear-destination case on purpose: there a pixel with colour but no alpha is
    // still copied, as blendPixel does.
    if (sa == 0) continue;
    int Ra = ba + Sa - MUL(ba, Sa);
    for (int k = 0; k < 3; ++k) d[k] = (uint8_t)(d[k] + (s[k] - d[k]) * Sa / Ra);
    d[3] = (uint8_t)Ra;
  }
}

void blendRow(uint8_t* d, const uint8_t* s, int64_t n, uint8_t opacity, AsepriteBlendMode mode) {
  if (mode == AsepriteBlendMode::Normal) return blendRowNormal(d, s, n, opacity);
  for (int64_t i = 0; i < n; ++i, d += 4, s += 4) {
    uint32_t px;
    std::memcpy(&px, s, 4);
    if (px != 0) blendPixel(d, s, opacity, mode);
  }
}

// --- the drawing plan ---

struct PlanItem {
  // `order` is the layer's place in the walk of the tree, counted from 1, until renderPlan adds
  // the z-index to it.
  int64_t order = 0, zIndex = 0, layer = 0;
  const AsepriteCel* cel = nullptr;
};

// Composes one frame. composeGroup asks renderPlan for the drawing order of one group, drops what
// `passes` rejects and blends the rest into the given canvas, calling itself for nested groups.
// The file and the filter are held by reference, so both must outlive the composer.
struct Composer {
  const Aseprite& ase;
  int64_t frame;
  const AsepriteLayerFilter& filter;
  std::vector<std::vector<int64_t>> children;  // per layer, and the top level last

  Composer(const Aseprite& a, int64_t f, const AsepriteLayerFilter& layers) : ase(a), frame(f), filter(layers) {
    children.resize(ase.layers.size() + 1);
    for (size_t i = 0; i < ase.layers.size(); ++i) {
      int64_t p = ase.layers[i].parent;
      // A parent index outside the layer list puts the layer at the top level instead of indexing
      // past the end.
      children[p >= 0 && (size_t)p < ase.layers.size() ? (size_t)p : ase.layers.size()].push_back((int64_t)i);
    }
  }

  const std::vector<int64_t>& childrenOf(int64_t group) const {
    return children[group >= 0 ? (size_t)group : ase.layers.size()];
  }

  const AsepriteCel* celOf(int64_t layer) const {
    // A frame out of range has no cels, so composing it draws no images or tiles.
    if (frame < 0 || (size_t)frame >= ase.frames.size()) return nullptr;
    for (const AsepriteCel& c : ase.frames[(size_t)frame].cels)
      if (c.layer == layer) return &c;
    return nullptr;
  }

  void add(std::vector<PlanItem>& plan, int64_t& counter, int64_t layer) const {
    // Groups take a number too, even when they are dissolved below. For a group holding A and B,
    // followed by C, the numbers are 1 for the group, 2, 3 and 4; z-index shifts are measured
    // against these.
    ++counter;
    const AsepriteLayer& l = ase.layers[(size_t)layer];
    // Without group blending a group is replaced by its children, so its own opacity and blend
    // mode have no effect and z-indexes can move cels across group borders. With it, the group is
    // a single item and its children are sorted among themselves.
    if (l.type != AsepriteLayerType::Group || ase.groupBlending) {
      PlanItem item;
      item.order = counter;
      item.layer = layer;
      item.cel = celOf(layer);
      item.zIndex = item.cel ? item.cel->zIndex : 0;
      plan.push_back(item);
      return;
    }
    for (int64_t child : childrenOf(layer)) add(plan, counter, child);
  }

  std::vector<PlanItem> renderPlan(int64_t group) const {
    std::vector<PlanItem> plan;
    int64_t counter = 0;
    for (int64_t child : childrenOf(group)) add(plan, counter, child);
    bool zSorted = std::any_of(plan.begin(), plan.end(), [](const PlanItem& i) { return i.zIndex != 0; });
    if (zSorted) {
      // A z-index moves a cel by that many places. If A has order 2 and z-index 1 and B has order
      // 3 and z-index 0, both land on 3; the tie goes by z-index, so B is drawn first and A ends
      // up on top.
      for (PlanItem& i : plan) i.order += i.zIndex;
      std::stable_sort(plan.begin(), plan.end(), [](const PlanItem& a, const PlanItem& b) {
        return a.order != b.order ? a.order < b.order : a.zIndex < b.zIndex;
      });
    }
    return plan;
  }

  bool passes(int64_t layer) const {
    const AsepriteLayer& l = ase.layers[(size_t)layer];
    // A filter replaces visibility altogether: a hidden layer named in it is drawn. Groups pass
    // unnamed, otherwise the named layers inside them would never be reached when groups are
    // composed on their own.
    if (filter) {
      if (l.type == AsepriteLayerType::Group) return true;
      return std::find(filter->begin(), filter->end(), layer) != filter->end();
    }
    // Parents always come before their children, so this walk ends.
    for (int64_t i = layer; i >= 0; i = ase.layers[(size_t)i].parent)
      if (!ase.layers[(size_t)i].visible || ase.layers[(size_t)i].reference) return false;
    return true;
  }

  void drawTilemap(uint8_t* dst, const AsepriteLayer& l, const AsepriteCel& cel) const {
    if (l.tileset < 0 || (size_t)l.tileset >= ase.tilesets.size() || cel.tiles.empty()) return;
    const AsepriteTileset& ts = ase.tilesets[(size_t)l.tileset];
    if (ts.pixels.empty()) return;
    // Layer and cel opacity combine into one factor: 128 and 128 give 64.
    uint8_t opacity = (uint8_t)MUL(l.opacity, cel.opacity);
    int64_t tw = ts.tileWidth, th = ts.tileHeight;
    for (int64_t r = 0; r < cel.height; ++r) {
      for (int64_t c = 0; c < cel.width; ++c) {
        size_t at = (size_t)(r * cel.width + c);
        // The cel's stated size may exceed the tile words it holds; drawing ends where they run
        // out.
        if (at >= cel.tiles.size()) return;
        uint32_t word = cel.tiles[at];
        uint32_t id = word & kTileIdMask;
        // Tile 0 is the empty tile, and an index past the tileset has no image in the strip.
        if (id == 0 || (int64_t)id >= ts.count) continue;
        // The cel's position is in pixels but its size is in tiles: with cel.x = 10 and 16-pixel
        // tiles, column 3 starts at 58.
        int64_t x = cel.x + c * tw, y = cel.y + r * th;
        if (word & (kTileFlipXBit | kTileFlipYBit | kTileDiagonalBit)) {
          std::vector<uint8_t> tile = Aseprite_TilePixels(ts, word);
          Aseprite_BlendImage(dst, ase.width, ase.height, tile.data(), x, y, tw, th, opacity, l.blendMode);
        } else {
          // Unflipped tiles blend straight from the tileset's strip.
          const uint8_t* src = ts.pixels.data() + (size_t)(id * tw * th * 4);
          Aseprite_BlendImage(dst, ase.width, ase.height, src, x, y, tw, th, opacity, l.blendMode);
        }
      }
    }
  }

  void composeGroup(int64_t group, uint8_t* dst) const {
    for (const PlanItem& item : renderPlan(group)) {
      if (!passes(item.layer)) continue;
      const AsepriteLayer& l = ase.layers[(size_t)item.layer];
      switch (l.type) {
        case AsepriteLayerType::Image:
          if (item.cel && !item.cel->pixels.empty())
            Aseprite_BlendImage(dst, ase.width, ase.height, item.cel->pixels.data(), item.cel->x, item.cel->y,
                                item.cel->width, item.cel->height, (uint8_t)MUL(l.opacity, item.cel->opacity),
                                l.blendMode);
          break;
        case AsepriteLayerType::Group: {
          // The group gets a clear canvas of full size, so its cels keep their positions. Its
          // opacity and blend mode are then applied once to the finished picture rather than to
          // the layers one by one. Nested groups hold one such canvas per level at the same time.
          std::vector<uint8_t> canvas((size_t)(ase.width * ase.height * 4), 0);
          composeGroup(item.layer, canvas.data());
          Aseprite_BlendImage(dst, ase.width, ase.height, canvas.data(), 0, 0, ase.width, ase.height, l.opacity,
                              l.blendMode);
          break;
        }
        case AsepriteLayerType::Tilemap:
          if (item.cel) drawTilemap(dst, l, *item.cel);
          break;
      }
    }
  }
};

}  // namespace

void Aseprite_BlendImage(uint8_t* dst, int64_t dw, int64_t dh, const uint8_t* src, int64_t x, int64_t y, int64_t w,
                         int64_t h, uint8_t opacity, AsepriteBlendMode mode) {
  if (opacity == 0 || !dst || !src) return;
  // The visible part, in source coordinates. With x = -3, w = 10 and dw = 5, columns 3 to 7 are
  // drawn to 0 to 4. A source wholly outside gives an empty range and returns below.
  int64_t r0 = std::max<int64_t>(0, -y), r1 = std::min(h, dh - y);
  int64_t c0 = std::max<int64_t>(0, -x), c1 = std::min(w, dw - x);
  if (r0 >= r1 || c0 >= c1) return;
  for (int64_t r = r0; r < r1; ++r) {
    const uint8_t* s = src + (size_t)((r * w + c0) * 4);
    uint8_t* d = dst + (size_t)(((y + r) * dw + x + c0) * 4);
    blendRow(d, s, c1 - c0, opacity, mode);
  }
}

std::vector<uint8_t> Aseprite_TilePixels(const AsepriteTileset& ts, uint32_t word) {
  uint32_t id = word & kTileIdMask;
  int64_t tw = ts.tileWidth, th = ts.tileHeight;
  // Tile 0 is not refused here, unlike in drawTilemap: its stored image is returned.
  if (ts.pixels.empty() || (int64_t)id >= ts.count || tw <= 0 || th <= 0) return {};
  std::vector<uint8_t> out((size_t)(tw * th * 4));
  const uint8_t* src = ts.pixels.data() + (size_t)(id * tw * th * 4);
  // Swapping the axes of a tile that isn't square would read outside it, so the diagonal flag is
  // ignored there.
  bool diagonal = (word & kTileDiagonalBit) && tw == th;
  for (int64_t r = 0; r < th; ++r) {
    for (int64_t c = 0; c < tw; ++c) {
      int64_t yy = (word & kTileFlipYBit) ? th - 1 - r : r;
      int64_t xx = (word & kTileFlipXBit) ? tw - 1 - c : c;
      // The swap follows the flips, and the order decides the rotation. With the X flip and the
      // diagonal on a 16-pixel tile, output (0, 0) reads the source's bottom left pixel, which is
      // a clockwise quarter turn.
      if (diagonal) std::swap(xx, yy);
      std::memcpy(&out[(size_t)((r * tw + c) * 4)], src + (size_t)((yy * tw + xx) * 4), 4);
    }
  }
  return out;
}

std::vector<uint8_t> Aseprite_FramePixels(const Aseprite& ase, int64_t frame, const AsepriteLayerFilter& layers) {
  std::vector<uint8_t> canvas((size_t)(ase.width * ase.height * 4), 0);
  Composer(ase, frame, layers).composeGroup(-1, canvas.data());
  return canvas;
}

void Aseprite_SheetGrid(const Aseprite& ase, int64_t* columns, int64_t* rows) {
  Aseprite_SheetGridOf(ase.width, (int64_t)ase.frames.size(), columns, rows);
}

void Aseprite_SheetGridOf(int64_t width, int64_t frames, int64_t* columns, int64_t* rows) {
  // No frames count as one, so the grid has at least one cell.
  int64_t n = std::max<int64_t>(1, frames);
  // The root is computed in floating point; the two loops below correct it to the smallest c with
  // c * c >= n. Ten frames give 4 columns and 3 rows.
  int64_t c = (int64_t)std::ceil(std::sqrt((double)n));
  while (c * c < n) ++c;
  while (c > 1 && (c - 1) * (c - 1) >= n) --c;
  // A canvas 5000 wide fits three times into 16384, so ten frames get 3 columns and 4 rows. The
  // lower limit of 1 keeps the row division defined for very wide canvases.
  if (width > 0) c = std::min(c, std::max<int64_t>(1, kAsepriteMaxSide / width));
  *columns = c;
  *rows = (n + c - 1) / c;
}

bool Aseprite_SheetPixels(const Aseprite& ase, const AsepriteLayerFilter& layers, AsepriteSheet* sheet) {
  // The grid and the pixel size are filled in even when the function then returns false.
  Aseprite_SheetGrid(ase, &sheet->columns, &sheet->rows);
  sheet->width = ase.width * sheet->columns;
  sheet->height = ase.height * sheet->rows;
  sheet->pixels.clear();
  // The sheet becomes one texture: no side may pass the largest one.
  if (sheet->height > kAsepriteMaxSide || sheet->width > kAsepriteMaxSide) return false;
  // Cells after the last frame are never written and stay transparent.
  sheet->pixels.assign((size_t)(sheet->width * sheet->height * 4), 0);
  size_t rowBytes = (size_t)(ase.width * 4);
  // A sprite without columns has nothing to place (and no row to copy).
  if (rowBytes == 0) return true;
  for (size_t i = 0; i < ase.frames.size(); ++i) {
    std::vector<uint8_t> frame = Aseprite_FramePixels(ase, (int64_t)i, layers);
    // Frame 5 in a sheet of 4 columns goes to column 1, row 1. Frames are copied row by row
    // because a sheet row is wider than a frame row.
    int64_t cx = (int64_t)i % sheet->columns, cy = (int64_t)i / sheet->columns;
    for (int64_t r = 0; r < ase.height; ++r)
      std::memcpy(&sheet->pixels[(size_t)(((cy * ase.height + r) * sheet->width + cx * ase.width) * 4)],
                  &frame[(size_t)r * rowBytes], rowBytes);
  }
  return true;
}

}  // namespace ambervane
