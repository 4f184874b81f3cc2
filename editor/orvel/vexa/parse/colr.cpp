// Colour tables: CPAL lookups, COLR version 0 records, and the version 1
// paint graph walked into plain layers or brush layers.
#include "vexa/parse/colr.h"

#include <numbers>

namespace vexa::parse {

// Reads palettes and colour glyph descriptions, and flattens a version 1 paint graph into an
// ordered list of layers. new_cpal and new_colr record header fields and keep a view of the table,
// so its bytes must outlive the structs; later lookups check their offsets against that view. A
// caller finds a glyph's root with find_base_paint and passes it to walk_paint for glyph and
// palette pairs, or to walk_brush for gradients and composite modes. Both walks carry the current
// glyph down the graph and share one budget across all branches. interpolate_stops later turns a
// brush's stops into a packed colour.
Parse_Error new_cpal(Bytes t, Cpal& out) {
  out = Cpal{};
  out.data = t;
  if (t.size() < 2) return Parse_Error::Out_Of_Bounds;
  if (load_u16(t.data()) > 1) return Parse_Error::Unsupported;
  if (t.size() < 4) return Parse_Error::Out_Of_Bounds;
  out.num_entries = load_u16(t.data() + 2);
  if (t.size() < 6) return Parse_Error::Out_Of_Bounds;
  out.num_palettes = load_u16(t.data() + 4);
  if (t.size() < 12) return Parse_Error::Out_Of_Bounds;
  out.color_records_off = load_u32(t.data() + 8);
  out.palette_indices_off = 12;
  return Parse_Error::None;
}

uint32_t cpal_lookup(const Cpal& c, uint16_t index) {
  if (c.num_palettes == 0 || index >= c.num_entries) return 0;
  Bytes t = c.data;
  if (!fits(t, uint64_t(c.palette_indices_off), 2)) return 0;
  uint16_t first = load_u16(t.data() + c.palette_indices_off);
  // Palette 0's first record index shifts the entry number, and each record takes four bytes: with
  // first = 8 and index = 2 the colour lies 40 bytes into the record array.
  uint64_t rec = uint64_t(c.color_records_off) + 4ull * uint16_t(first + index);
  if (!fits(t, rec, 4)) return 0;
  const uint8_t* p = t.data() + rec;
  // Records are stored blue, green, red, alpha. Bytes 10 20 30 FF in hex therefore pack to
  // 0xFF102030, with red in the low byte.
  return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 24;
}

Parse_Error new_colr(Bytes t, Colr& out) {
  out = Colr{};
  out.data = t;
  if (t.size() < 2) return Parse_Error::Out_Of_Bounds;
  out.version = load_u16(t.data());
  if (out.version > 1) return Parse_Error::Unsupported;
  // A short header still fills in whatever fields are present, but the result is an error all the
  // same.
  if (t.size() < 14) {
    if (t.size() >= 4) out.num_base_glyph_records = load_u16(t.data() + 2);
    if (t.size() >= 8) out.base_glyph_records_off = load_u32(t.data() + 4);
    if (t.size() >= 12) out.layer_records_off = load_u32(t.data() + 8);
    return Parse_Error::Out_Of_Bounds;
  }
  out.num_base_glyph_records = load_u16(t.data() + 2);
  out.base_glyph_records_off = load_u32(t.data() + 4);
  out.layer_records_off = load_u32(t.data() + 8);
  out.num_layer_records = load_u16(t.data() + 12);
  if (out.version == 1) {
    if (t.size() < 26) return Parse_Error::Out_Of_Bounds;
    out.base_glyph_list_off = load_u32(t.data() + 14);
    out.layer_list_off = load_u32(t.data() + 18);
    out.clip_list_off = load_u32(t.data() + 22);
    // An offset of 0 means the list is absent, so its count stays 0.
    if (out.base_glyph_list_off) out.v1_paint_count = get_u32(t, out.base_glyph_list_off);
    if (out.layer_list_off) out.v1_layer_count = get_u32(t, out.layer_list_off);
  }
  return Parse_Error::None;
}

// Both versions keep their glyph records sorted by glyph id, six bytes each
// with the id first. The caller checked that all `count` records fit.
static const uint8_t* find_glyph_record(const uint8_t* recs, uint64_t count, uint16_t glyph) {
  // Searches the half-open range [lo, hi): an empty list never enters the loop, and hi = mid drops
  // the record just compared.
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    uint64_t mid = (lo + hi) / 2;
    uint16_t g = load_u16(recs + 6 * mid);
    if (g == glyph) return recs + 6 * mid;
    if (g < glyph)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}

bool find_base_glyph_record(const Colr& c, uint16_t glyph, uint16_t& first_layer, uint16_t& num_layers) {
  first_layer = num_layers = 0;
  Bytes t = c.data;
  if (c.num_base_glyph_records == 0 || !fits(t, c.base_glyph_records_off, 6ull * c.num_base_glyph_records))
    return false;
  const uint8_t* rec = find_glyph_record(t.data() + c.base_glyph_records_off, c.num_base_glyph_records, glyph);
  if (!rec) return false;
  first_layer = load_u16(rec + 2);
  num_layers = load_u16(rec + 4);
  return true;
}

bool find_base_paint(const Colr& c, uint16_t glyph, uint32_t& paint_off) {
  paint_off = 0;
  if (c.version == 0 || c.base_glyph_list_off == 0) return false;
  Bytes t = c.data;
  uint64_t list = c.base_glyph_list_off;
  if (!fits(t, list, 4)) return false;
  uint64_t count = load_u32(t.data() + list);
  if (!fits(t, list + 4, count * 6)) return false;
  const uint8_t* rec = find_glyph_record(t.data() + list + 4, count, glyph);
  if (!rec) return false;
  // The record's offset counts from the start of the list, so the list offset is added to give one
  // from the start of the table. The sum is made in 64 bits and refused if it no longer fits the
  // 32-bit result.
  uint64_t off = list + load_u32(rec + 2);
  if (off > 0xFFFFFFFFu) return false;
  paint_off = uint32_t(off);
  return true;
}

// Drops paint that has no glyph to fill, which happens when a fill is reached before any format 10
// paint has named one.
void emit_layer(Paint_Walk& w, uint16_t glyph, uint16_t palette_index) {
  if (glyph == kNoGlyph || !w.layers) return;
  w.layers->push_back(Colr_Layer{glyph, palette_index});
}

// Child offsets are 24 bits and count from the parent paint, not from the table. `paint` is passed
// by value, so callers may pass the same variable as `out` to step down in place. On success `out`
// lies inside the table.
static bool child_offset(Bytes t, uint64_t paint, uint64_t rel_pos, uint64_t& out) {
  if (!fits(t, paint + rel_pos, 3)) return false;
  out = paint + load_u24(t.data() + paint + rel_pos);
  return out < t.size();
}

void walk_paint(Paint_Walk& w, uint32_t paint_off, uint16_t glyph, int depth) {
  const Colr& c = *w.colr;
  Bytes t = c.data;
  uint64_t off = paint_off;
  for (;;) {
    // The depth limit ends cycles, such as a format 11 paint that leads back to itself; the budget
    // bounds graphs that are shallow but branch widely.
    if (depth > kMaxPaintDepth || !w.budget.spend(1)) return;
    // Counted on every step, so following a single child in this loop costs as much depth as a
    // recursive call.
    depth++;
    if (off >= t.size()) return;
    uint8_t format = t[off];
    auto need = [&](uint64_t n) { return fits(t, off, n); };
    if (format == 1) {
      if (!need(6) || c.layer_list_off == 0) return;
      uint8_t n = t[off + 1];
      uint32_t first = load_u32(t.data() + off + 2);
      for (uint32_t i = 0; i < n; i++) {
        // The list begins with a four-byte count, then four-byte offsets. With first = 10 and i =
        // 2 the entry sits 4 + 48 = 52 bytes past the list start.
        uint64_t rec = uint64_t(c.layer_list_off) + 4 + 4 * (uint64_t(first) + i);
        if (!fits(t, rec, 4)) break;
        uint64_t child = uint64_t(c.layer_list_off) + load_u32(t.data() + rec);
        if (child < t.size()) walk_paint(w, uint32_t(child), glyph, depth);
        // Once the budget is below zero each further child would return at once, so a long layer
        // list is left early.
        if (w.budget.left < 0) break;
      }
      return;
    }
    if (format == 2 || format == 3) {
      if (need(3)) emit_layer(w, glyph, load_u16(t.data() + off + 1));
      return;
    }
    if (format >= 4 && format <= 9) {
      uint64_t line;
      if (!need(4) || !child_offset(t, off, 1, line)) return;
      // A plain layer cannot hold a gradient, so the first stop's palette index stands for it. The
      // stop starts after three header bytes and its index follows a two-byte position, hence + 5.
      if (fits(t, line, 9) && load_u16(t.data() + line + 1) != 0) emit_layer(w, glyph, load_u16(t.data() + line + 5));
      return;
    }
    if (format == 10) {
      if (!need(6)) return;
      // The innermost glyph wins: this replaces whichever glyph an outer paint had set.
      glyph = load_u16(t.data() + off + 4);
      if (!child_offset(t, off, 1, off)) return;
      continue;
    }
    if (format == 11) {
      if (!need(3)) return;
      uint32_t p;
      if (!find_base_paint(c, load_u16(t.data() + off + 1), p)) return;
      // Jumps to another base glyph's paint while keeping the current glyph until a format 10
      // paint there replaces it.
      off = p;
      continue;
    }
    // These wrappers are passed through to their child; the values they hold are not applied to
    // the layer.
    if (format >= 12 && format <= 27) {
      if (!need(4) || !child_offset(t, off, 1, off)) return;
      continue;
    }
    if (format == 32) {
      if (!need(8)) return;
      uint64_t backdrop, source;
      // The backdrop goes first because layers are listed from bottom to top.
      if (child_offset(t, off, 5, backdrop)) walk_paint(w, uint32_t(backdrop), glyph, depth);
      if (!child_offset(t, off, 1, source)) return;
      off = source;
      continue;
    }
    return;
  }
}

void emit_brush(Brush_Walk& w, uint16_t glyph, Brush&& brush) {
  if (glyph == kNoGlyph) return;
  Brush_Layer layer;
  layer.glyph = glyph;
  layer.brush = std::move(brush);
  layer.mode = w.mode;
  w.layers.push_back(std::move(layer));
  // A composite mode applies to the first layer emitted under it; the layers after that go back to
  // the default of 3.
  w.mode = 3;
}

static float f2dot14(const uint8_t* p) { return float(load_i16(p)) / 16384.0f; }

std::vector<Color_Stop> read_color_line(const Brush_Walk& w, uint32_t line_off, bool variable) {
  std::vector<Color_Stop> stops;
  Bytes t = w.colr->data;
  if (!fits(t, line_off, 3)) return stops;
  uint16_t n = load_u16(t.data() + line_off + 1);
  // A variable stop is four bytes longer. Those bytes are skipped, so the stop keeps its default
  // position and alpha.
  size_t rec = variable ? 10 : 6;
  if (n == 0 || !fits(t, uint64_t(line_off) + 3, uint64_t(n) * rec)) return stops;
  stops.resize(n);
  for (uint16_t i = 0; i < n; i++) {
    const uint8_t* p = t.data() + line_off + 3 + i * rec;
    stops[i] = Color_Stop{f2dot14(p), load_u16(p + 2), f2dot14(p + 4)};
  }
  return stops;
}

void walk_brush(Brush_Walk& w, uint32_t paint_off, uint16_t glyph, int depth) {
  const Colr& c = *w.colr;
  Bytes t = c.data;
  uint64_t off = paint_off;
  for (;;) {
    // Unlike walk_paint, depth is raised by hand at each step down, either before `continue` or in
    // the recursive call.
    if (depth > kMaxPaintDepth || !w.budget.spend(1)) return;
    if (off >= t.size()) return;
    uint8_t format = t[off];
    auto need = [&](uint64_t n) { return fits(t, off, n); };
    const uint8_t* p = t.data() + off;
    switch (format) {
      case 1: {
        if (!need(6) || c.layer_list_off == 0) return;
        uint8_t n = p[1];
        uint32_t first = load_u32(p + 2);
        for (uint32_t i = 0; i < n; i++) {
          uint64_t rec = uint64_t(c.layer_list_off) + 4 + 4 * (uint64_t(first) + i);
          if (!fits(t, rec, 4)) break;
          uint64_t child = uint64_t(c.layer_list_off) + load_u32(t.data() + rec);
          if (child < t.size()) walk_brush(w, uint32_t(child), glyph, depth + 1);
          if (w.budget.left < 0) break;
        }
        return;
      }
      case 2:
      case 3: {
        if (!need(5)) return;
        Brush b;
        b.kind = Brush_Kind::Solid;
        b.palette_index = load_u16(p + 1);
        b.alpha = f2dot14(p + 3);
        emit_brush(w, glyph, std::move(b));
        return;
      }
      case 4:
      case 5:
      case 6:
      case 7:
      case 8:
      case 9: {
        // Among formats 4 to 9 the odd ones are the variable forms, whose colour lines use the
        // longer stop record.
        bool variable = format & 1;
        uint64_t size = format <= 5 ? 16 : format <= 7 ? 16 : 12;
        uint64_t line;
        if (!need(size) || !child_offset(t, off, 1, line)) return;
        Brush b;
        b.stops = read_color_line(w, uint32_t(line), variable);
        // An empty result covers both a line without stops and one that does not fit the table;
        // either way no layer is made.
        if (b.stops.empty()) return;
        b.palette_index = b.stops[0].palette_index;
        b.alpha = 1;
        if (format <= 5) {
          b.kind = Brush_Kind::Linear;
          for (int k = 0; k < 4; k++) b.geometry[k] = load_i16(p + 4 + 2 * k);
        } else if (format <= 7) {
          b.kind = Brush_Kind::Radial;
          b.geometry[0] = load_i16(p + 4);
          b.geometry[1] = load_i16(p + 6);
          // The table interleaves each centre with its radius. Here the two centres go to slots 0
          // to 3 and the radii, read as unsigned, to slots 4 and 5.
          b.geometry[4] = load_u16(p + 8);
          b.geometry[2] = load_i16(p + 10);
          b.geometry[3] = load_i16(p + 12);
          b.geometry[5] = load_u16(p + 14);
        } else {
          b.kind = Brush_Kind::Sweep;
          b.geometry[0] = load_i16(p + 4);
          b.geometry[1] = load_i16(p + 6);
          // A stored angle of 1.0 is half a turn, so 0.5 becomes pi / 2 radians.
          b.geometry[2] = f2dot14(p + 8) * std::numbers::pi_v<float>;
          b.geometry[3] = f2dot14(p + 10) * std::numbers::pi_v<float>;
        }
        emit_brush(w, glyph, std::move(b));
        return;
      }
      case 10:
        if (!need(6)) return;
        glyph = load_u16(p + 4);
        if (!child_offset(t, off, 1, off)) return;
        depth++;
        continue;
      case 11: {
        if (!need(3)) return;
        uint32_t po;
        if (!find_base_paint(c, load_u16(p + 1), po)) return;
        off = po;
        depth++;
        continue;
      }
      case 32: {
        if (!need(8)) return;
        uint64_t backdrop, source;
        uint8_t mode = p[4];
        if (child_offset(t, off, 5, backdrop)) walk_brush(w, uint32_t(backdrop), glyph, depth + 1);
        if (!child_offset(t, off, 1, source)) return;
        // Read after the backdrop walk, which may already have used up the enclosing mode and set
        // it back to 3.
        uint8_t saved = w.mode;
        w.mode = mode;
        walk_brush(w, uint32_t(source), glyph, depth + 1);
        w.mode = saved;
        return;
      }
      default:
        if (format >= 12 && format <= 27) {
          if (!need(4) || !child_offset(t, off, 1, off)) return;
          depth++;
          continue;
        }
        return;
    }
  }
}

static uint32_t stop_color(const Color_Stop& s, const Cpal& cpal) {
  // The foreground index has no palette entry and resolves to opaque black; its alpha is still
  // scaled by the stop below.
  uint32_t c = s.palette_index == kForegroundPalette ? 0xFF000000u : cpal_lookup(cpal, s.palette_index);
  float a = s.alpha * float(c >> 24) + 0.5f;
  // Clamped before the cast because a stop's alpha can lie outside 0 to 1, and converting an
  // out-of-range float to an integer is undefined. Alpha 0.5 on an opaque colour gives 127.5 + 0.5
  // = 128.
  uint32_t ai = a <= 0 ? 0 : a >= 255 ? 255 : uint32_t(a);
  return (c & 0x00FFFFFFu) | (ai << 24);
}

uint32_t interpolate_stops(const std::vector<Color_Stop>& stops, const Cpal& cpal, float t) {
  if (stops.empty()) return 0;
  if (t <= stops.front().offset) return stop_color(stops.front(), cpal);
  if (t >= stops.back().offset) return stop_color(stops.back(), cpal);
  for (size_t i = 1; i < stops.size(); i++) {
    if (stops[i - 1].offset <= t && t <= stops[i].offset) {
      float span = stops[i].offset - stops[i - 1].offset;
      // Two stops at the same position would divide by zero, so the earlier one is taken. For
      // stops at 0.25 and 0.75, t = 0.5 gives f = 0.5, and a channel going from 0 to 255 comes out
      // as 128.
      float f = span > 0 ? (t - stops[i - 1].offset) / span : 0;
      uint32_t a = stop_color(stops[i - 1], cpal), b = stop_color(stops[i], cpal);
      uint32_t out = 0;
      for (int ch = 0; ch < 4; ch++) {
        float va = float((a >> (8 * ch)) & 0xFF), vb = float((b >> (8 * ch)) & 0xFF);
        float v = va + (vb - va) * f;
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        out |= uint32_t(v + 0.5f) << (8 * ch);
      }
      return out;
    }
  }
  // Reached when no neighbouring pair encloses t, as with a NaN or with stops out of order.
  return stop_color(stops.back(), cpal);
}

void colr_brush_layers_destroy(std::vector<Brush_Layer>& layers) {
  layers.clear();
  layers.shrink_to_fit();
}

}  // namespace vexa::parse
