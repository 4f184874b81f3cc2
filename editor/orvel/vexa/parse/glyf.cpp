// TrueType glyph outlines: loca, simple glyphs, composites and the reader
// that applies gvar deltas.
#include "vexa/parse/glyf.h"

#include <cmath>
#include <cstring>

#include "vexa/parse/variations.h"

namespace vexa::parse {

// Builds a glyph's outline in font units from its glyf bytes, with or without variation deltas.
// parse_loca must run first, since glyphs are found through its offsets. Both walks begin in
// open_glyph, then either decode points directly or recurse into the components of a composite,
// appending to one shared Outline. After each component returns, the points it added are scaled
// and moved in place. The depth and the caller's Work_Budget pass through every level, so cyclic
// or heavily nested composites end in an error.
void outline_destroy(Outline& o) { o = Outline{}; }

Parse_Error parse_loca(Bytes t, Index_To_Loc_Format format, uint16_t num_glyphs, Loca& out) {
  out = Loca{};
  // One entry more than there are glyphs: glyph g spans offsets g to g + 1, so the last glyph
  // needs a closing offset.
  size_t count = size_t(num_glyphs) + 1;
  if (format == Index_To_Loc_Format::Long) {
    if (t.size() < 4 * count) return Parse_Error::Out_Of_Bounds;
    out.offsets.resize(count);
    for (size_t i = 0; i < count; i++) out.offsets[i] = load_u32(t.data() + 4 * i);
  } else {
    if (t.size() < 2 * count) return Parse_Error::Out_Of_Bounds;
    out.offsets.resize(count);
    // The short form stores half of each offset, so 0x8000 means byte 65536. The result is held in
    // 32 bits and does not wrap.
    for (size_t i = 0; i < count; i++) out.offsets[i] = 2u * load_u16(t.data() + 2 * i);
  }
  return Parse_Error::None;
}

// Locates a glyph's bytes. Sets `empty` for a glyph without data.
static Parse_Error glyph_bytes(Bytes glyf, const Loca& loca, uint16_t glyph, Bytes& out, bool& empty) {
  empty = false;
  // The last offset just closes the final glyph, so an index equal to the glyph count is refused
  // too.
  if (size_t(glyph) + 1 >= loca.offsets.size()) return Parse_Error::Bad_Glyph_Index;
  uint32_t start = loca.offsets[glyph], end = loca.offsets[glyph + 1];
  if (end < start) return Parse_Error::Bad_Glyph_Index;
  // Two equal offsets mark a glyph with no outline, such as a space. That is a success, and it is
  // tested before the glyf bounds because no bytes are read.
  if (end == start) {
    empty = true;
    return Parse_Error::None;
  }
  if (end > glyf.size()) return Parse_Error::Out_Of_Bounds;
  if (end - start < 4) return Parse_Error::Out_Of_Bounds;
  out = glyf.subspan(start, end - start);
  return Parse_Error::None;
}

struct Glyph_Header {
  int16_t contours, x_min, y_min, x_max, y_max;
};

static Parse_Error read_header(Reader& r, Glyph_Header& h) {
  VEXA_TRY(read_i16(r, h.contours));
  VEXA_TRY(read_i16(r, h.x_min));
  VEXA_TRY(read_i16(r, h.y_min));
  VEXA_TRY(read_i16(r, h.x_max));
  VEXA_TRY(read_i16(r, h.y_max));
  return Parse_Error::None;
}

// Shared start of every glyph walk, plain or varied: depth and work limits,
// the glyph's bytes and header, and the outer glyph's bounding box.
static Parse_Error open_glyph(Bytes glyf, const Loca& loca, uint16_t glyph, Outline& outline, int depth,
                              Work_Budget& budget, Reader& r, Glyph_Header& h, bool& empty) {
  empty = true;
  if (depth > kMaxGlyfDepth) return Parse_Error::Out_Of_Bounds;
  if (!budget.spend(1)) return Parse_Error::Out_Of_Bounds;
  Bytes g;
  VEXA_TRY(glyph_bytes(glyf, loca, glyph, g, empty));
  if (empty) return Parse_Error::None;
  r = Reader{g, 0};
  VEXA_TRY(read_header(r, h));
  // Components arrive with depth above 0 and must not replace the box of the glyph that was asked
  // for.
  if (depth == 0) {
    outline.x_min = h.x_min;
    outline.y_min = h.y_min;
    outline.x_max = h.x_max;
    outline.y_max = h.y_max;
  }
  return Parse_Error::None;
}

Parse_Error glyf_outline_impl(Bytes glyf, const Loca& loca, uint16_t glyph, Outline& outline, int depth,
                              Work_Budget& budget) {
  Reader r;
  Glyph_Header h;
  bool empty;
  VEXA_TRY(open_glyph(glyf, loca, glyph, outline, depth, budget, r, h, empty));
  if (empty) return Parse_Error::None;
  if (h.contours > 0) return parse_simple_glyph(r, h.contours, outline, budget);
  // A header with 0 contours, or a negative count other than -1, falls through and adds no points.
  if (h.contours == -1) return parse_composite_glyph(glyf, loca, r, outline, depth, budget);
  return Parse_Error::None;
}

Parse_Error parse_simple_glyph(Reader& r, int16_t number_of_contours, Outline& outline, Work_Budget& budget) {
  size_t base = outline.points.size();
  const int nc = number_of_contours > 0 ? number_of_contours : 0;
  if (r.pos < 0 || !fits(r.data, uint64_t(r.pos), 2 * uint64_t(nc))) return Parse_Error::Out_Of_Bounds;
  // Contour ends in one go: the count was checked against the bytes above.
  size_t first_end = outline.contour_ends.size();
  outline.contour_ends.resize(first_end + size_t(nc));
  // Taken after the resize, which may have moved the array.
  uint16_t* ends = outline.contour_ends.data() + first_end;
  const uint8_t* ep = r.data.data() + r.pos;
  // Stored ends count from this glyph's first point; adding base makes them index the shared
  // outline. With base = 10, a stored 3 becomes 13.
  for (int i = 0; i < nc; i++) ends[i] = uint16_t(load_u16(ep + 2 * i) + base);
  r.pos += 2 * int64_t(nc);
  uint16_t last = nc > 0 ? ends[nc - 1] : 0;
  // The last end gives the point count: 13 - 10 = 3 is the highest index, so there are 4 points.
  // Ends that wrapped past 16 bits can make this negative and are refused.
  int64_t n = int64_t(last) - int64_t(base);
  if (n < 0 || n > 65534) return Parse_Error::Out_Of_Bounds;
  size_t count = size_t(n) + 1;
  // Points are charged as well as glyphs, so many references to one large glyph also use up the
  // budget.
  if (!budget.spend(int64_t(count))) return Parse_Error::Out_Of_Bounds;
  uint16_t ins_len;
  VEXA_TRY(read_u16(r, ins_len));
  if (!fits(r.data, uint64_t(r.pos), ins_len)) return Parse_Error::Out_Of_Bounds;
  // Hinting instructions are skipped, not run.
  r.pos += ins_len;
  // Every point needs at least one flag byte: reject impossible counts before
  // sizing anything by them.
  if (!fits(r.data, uint64_t(r.pos), 1)) return Parse_Error::Out_Of_Bounds;
  // Every flag up to count is written before it is read: the array only
  // grows.
  thread_local std::vector<uint8_t> flags;
  if (flags.size() < count) flags.resize(count);
  {
    const uint8_t* d = r.data.data();
    const size_t size = r.data.size();
    size_t pos = size_t(r.pos);
    uint8_t* fl = flags.data();
    for (size_t i = 0; i < count;) {
      if (pos >= size) {
        r.pos = int64_t(pos);
        return Parse_Error::Out_Of_Bounds;
      }
      uint8_t f = d[pos++];
      fl[i++] = f;
      // Bit 0x08 says that the next byte holds extra repeats: flag 0x09 followed by 3 sets four
      // points in all.
      if (f & 0x08) {
        if (pos >= size) {
          r.pos = int64_t(pos);
          return Parse_Error::Out_Of_Bounds;
        }
        uint8_t rep = d[pos++];
        // Tested before the memset, since the array is certain to have room for just `count`
        // flags.
        if (i + rep > count) {
          r.pos = int64_t(pos);
          return Parse_Error::Out_Of_Bounds;
        }
        std::memset(fl + i, f, rep);
        i += rep;
      }
    }
    r.pos = int64_t(pos);
  }
  // Decoded into a scratch array that only grows (every point up to count
  // is written before it is read) and copied in at the end: growing the
  // outline's own array would clear each point first.
  thread_local std::vector<Outline_Point> decoded;
  if (decoded.size() < count) decoded.resize(count);
  Outline_Point* pts = decoded.data();
  const uint8_t* d = r.data.data();
  size_t size = r.data.size();
  size_t pos = size_t(r.pos);
  int32_t x = 0;
  for (size_t i = 0; i < count; i++) {
    uint8_t f = flags[i];
    pts[i].on_curve = f & 1;
    // All x values come before the first y. With 0x02 set, the step is one byte and 0x10 gives its
    // sign: byte 5 means +5 with 0x10 and -5 without.
    if (f & 0x02) {
      if (pos + 1 > size) return Parse_Error::Out_Of_Bounds;
      int v = d[pos++];
      x += (f & 0x10) ? v : -v;
    } else if (!(f & 0x10)) {
      if (pos + 2 > size) return Parse_Error::Out_Of_Bounds;
      x += load_i16(d + pos);
      pos += 2;
    }
    pts[i].x = x;
  }
  int32_t y = 0;
  for (size_t i = 0; i < count; i++) {
    uint8_t f = flags[i];
    // The same scheme for y, with 0x04 for the short form and 0x20 for the sign or repeat.
    if (f & 0x04) {
      if (pos + 1 > size) return Parse_Error::Out_Of_Bounds;
      int v = d[pos++];
      y += (f & 0x20) ? v : -v;
    } else if (!(f & 0x20)) {
      if (pos + 2 > size) return Parse_Error::Out_Of_Bounds;
      y += load_i16(d + pos);
      pos += 2;
    }
    pts[i].y = y;
  }
  r.pos = int64_t(pos);
  outline.points.insert(outline.points.end(), pts, pts + count);
  return Parse_Error::None;
}

// Signed fixed point with 14 fraction bits: 0x4000 is 1.0 and 0xE000 is -0.5.
static float f2dot14(uint16_t v) { return float(int16_t(v)) / 16384.0f; }

Parse_Error read_component(Reader& r, Component& c, bool& more) {
  c = Component{};
  more = false;
  VEXA_TRY(read_u16(r, c.flags));
  VEXA_TRY(read_u16(r, c.glyph));
  // Without this flag the arguments are point numbers to align, not an offset. Such a component
  // fails the whole glyph.
  if (!(c.flags & 0x0002)) return Parse_Error::Unsupported;
  if (c.flags & 0x0001) {
    int16_t a, b;
    VEXA_TRY(read_i16(r, a));
    VEXA_TRY(read_i16(r, b));
    c.dx = a;
    c.dy = b;
  } else {
    uint8_t a, b;
    VEXA_TRY(read_u8(r, a));
    VEXA_TRY(read_u8(r, b));
    // The cast restores the sign, so byte 0xFE moves the component by -2.
    c.dx = int8_t(a);
    c.dy = int8_t(b);
  }
  uint16_t v[4];
  // At most one matrix form is read, tested in this order: one scale for both axes, one per axis,
  // or all four terms.
  if (c.flags & 0x0008) {
    VEXA_TRY(read_u16(r, v[0]));
    c.a = c.d = f2dot14(v[0]);
  } else if (c.flags & 0x0040) {
    VEXA_TRY(read_u16(r, v[0]));
    VEXA_TRY(read_u16(r, v[1]));
    c.a = f2dot14(v[0]);
    c.d = f2dot14(v[1]);
  } else if (c.flags & 0x0080) {
    for (auto& x : v) VEXA_TRY(read_u16(r, x));
    c.a = f2dot14(v[0]);
    c.b = f2dot14(v[1]);
    c.c = f2dot14(v[2]);
    c.d = f2dot14(v[3]);
  }
  more = c.flags & 0x0020;
  return Parse_Error::None;
}

// Drops the fraction towards zero, so -3.7 becomes -3. Values outside the range are pinned to its
// ends, because casting them directly is undefined.
static int32_t trunc_to_i32(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;  // also NaN
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

void transform_points(Outline& o, size_t first, const Component& c) {
  bool identity = c.a == 1 && c.b == 0 && c.c == 0 && c.d == 1;
  // Starts at the component's first point, so components placed earlier stay where they are.
  for (size_t i = first; i < o.points.size(); i++) {
    Outline_Point& p = o.points[i];
    double x = p.x, y = p.y;
    // The matrix applies before the offset, which is itself not scaled: with a = 0.5, c = 0, x =
    // 101 and dx = 10, 50.5 is cut to 50 and then moved to 60. The 64-bit sum cannot overflow
    // before it is clamped.
    int64_t nx = identity ? p.x : trunc_to_i32(c.a * x + c.c * y);
    int64_t ny = identity ? p.y : trunc_to_i32(c.b * x + c.d * y);
    p.x = trunc_to_i32(double(nx + c.dx));
    p.y = trunc_to_i32(double(ny + c.dy));
  }
}

Parse_Error parse_composite_glyph(Bytes glyf, const Loca& loca, Reader& r, Outline& outline, int depth,
                                  Work_Budget& budget) {
  bool more = true;
  while (more) {
    Component c;
    VEXA_TRY(read_component(r, c, more));
    size_t first = outline.points.size();
    VEXA_TRY(glyf_outline_impl(glyf, loca, c.glyph, outline, depth + 1, budget));
    // The recursive call has already placed any nested parts, so this moves the finished component
    // as a whole, inner transforms before outer ones.
    transform_points(outline, first, c);
  }
  return Parse_Error::None;
}

// Deltas round half up (floor(d + 0.5)), as FreeType and fontTools do, so
// that varied composites agree with them to the unit.
static int32_t round_delta(float d) {
  // Written as a negated range test so that NaN also gives 0, and so that the cast below stays in
  // range.
  if (!(d > -1e9f && d < 1e9f)) return 0;
  return int32_t(std::floor(d + 0.5f));
}

Parse_Error glyf_outline_var_impl(Bytes glyf, const Loca& loca, const Gvar& gvar, std::span<const float> coords,
                                  uint16_t glyph, Outline& outline, int depth, Work_Budget& budget) {
  Reader r;
  Glyph_Header h;
  bool empty;
  VEXA_TRY(open_glyph(glyf, loca, glyph, outline, depth, budget, r, h, empty));
  if (empty) return Parse_Error::None;
  std::vector<float> dx, dy;
  if (h.contours > 0) {
    size_t base = outline.points.size();
    size_t first_contour = outline.contour_ends.size();
    VEXA_TRY(parse_simple_glyph(r, h.contours, outline, budget));
    size_t n = outline.points.size() - base;
    std::vector<uint16_t> ends(outline.contour_ends.begin() + first_contour, outline.contour_ends.end());
    // Undoes the shift made by parse_simple_glyph, since the delta code is given just this glyph's
    // points, counted from 0.
    for (auto& e : ends) e = uint16_t(e - base);
    // A view into the outline's own array, valid while nothing appends to it; the deltas are added
    // once the call that reads it is done.
    std::span<const Outline_Point> pts(outline.points.data() + base, n);
    VEXA_TRY(gvar_point_deltas(gvar, glyph, coords, pts, n, ends, dx, dy, budget));
    for (size_t i = 0; i < n; i++) {
      outline.points[base + i].x += round_delta(dx[i]);
      outline.points[base + i].y += round_delta(dy[i]);
    }
    return Parse_Error::None;
  }
  if (h.contours != -1) return Parse_Error::None;
  std::vector<Component> comps;
  comps.reserve(4);
  bool more = true;
  // Every component is read before any is opened, because the delta call below needs their number.
  while (more) {
    Component c;
    VEXA_TRY(read_component(r, c, more));
    comps.push_back(c);
    // Charged here since no component glyph has been opened yet, so a long list of records would
    // otherwise cost nothing.
    if (!budget.spend(1)) return Parse_Error::Out_Of_Bounds;
  }
  // For a composite, the points being varied are the component offsets, one per component, so no
  // outline points or contour ends are passed.
  VEXA_TRY(gvar_point_deltas(gvar, glyph, coords, {}, comps.size(), {}, dx, dy, budget));
  for (size_t i = 0; i < comps.size(); i++) {
    comps[i].dx += round_delta(dx[i]);
    comps[i].dy += round_delta(dy[i]);
  }
  for (const Component& c : comps) {
    size_t first = outline.points.size();
    // Each component applies its own deltas first; the parent's matrix and already varied offset
    // then act on the result.
    VEXA_TRY(glyf_outline_var_impl(glyf, loca, gvar, coords, c.glyph, outline, depth + 1, budget));
    transform_points(outline, first, c);
  }
  return Parse_Error::None;
}

}  // namespace vexa::parse
