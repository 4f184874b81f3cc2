// Variation tables and gvar point deltas.
#include "vexa/parse/variations.h"

#include <algorithm>

namespace vexa::parse {

// Decodes the variation tables and works out how far each point of a glyph moves at given axis
// coordinates. The parse functions check the headers; Gvar, Hvar and Mvar keep a span into the
// caller's bytes, which must stay alive. gvar_point_deltas then drives the rest for one glyph: for
// each tuple it takes a weight from compute_tuple_weight, unpacks point numbers and deltas, lets
// iup_contours infer the points that were not listed, and adds the weighted result to dx and dy.
static float fixed_to_f(uint32_t v) { return float(int32_t(v)) / 65536.0f; }
// Signed 2.14 fixed point, the form of normalised coordinates: 0x2000 gives 0.5 and 0xC000 gives
// -1.
static float f2dot14(uint16_t v) { return float(int16_t(v)) / 16384.0f; }

Parse_Error parse_fvar(Bytes t, Fvar& out) {
  out = Fvar{};
  if (t.size() < 16) return Parse_Error::Out_Of_Bounds;
  if (load_u32(t.data()) != 0x00010000) return Parse_Error::Unsupported;
  uint16_t axes_off = load_u16(t.data() + 4);
  uint16_t axis_count = load_u16(t.data() + 8);
  uint16_t axis_size = load_u16(t.data() + 10);
  // The 20 bytes read below are the least a record can hold. Larger records are accepted, since
  // the loop steps by axis_size and ignores the extra bytes.
  if (axis_size < 20) return Parse_Error::Out_Of_Bounds;
  if (axis_count == 0) return Parse_Error::None;
  std::vector<Variation_Axis> axes(axis_count);
  for (uint32_t i = 0; i < axis_count; i++) {
    uint64_t off = axes_off + uint64_t(i) * axis_size;
    if (!fits(t, off, 20)) return Parse_Error::Out_Of_Bounds;
    const uint8_t* p = t.data() + off;
    axes[i] = Variation_Axis{load_u32(p),
                             fixed_to_f(load_u32(p + 4)),
                             fixed_to_f(load_u32(p + 8)),
                             fixed_to_f(load_u32(p + 12)),
                             load_u16(p + 16),
                             load_u16(p + 18)};
  }
  // Handed over only when every axis was read, so a failure leaves out empty.
  out.axes = std::move(axes);
  return Parse_Error::None;
}

Parse_Error parse_avar(Bytes t, Avar& out) {
  out = Avar{};
  if (t.size() < 8) return Parse_Error::Out_Of_Bounds;
  if (load_u32(t.data()) != 0x00010000) return Parse_Error::Unsupported;
  uint16_t axis_count = load_u16(t.data() + 6);
  // Each map needs at least its count: bound the outer allocation by the data.
  if (!fits(t, 8, 2ull * axis_count)) return Parse_Error::Out_Of_Bounds;
  std::vector<std::vector<Avar_Segment>> maps(axis_count);
  uint64_t pos = 8;
  for (auto& m : maps) {
    // The maps vary in length, so each one can be found only by walking those before it; a map
    // that does not fit fails the whole table. A count of 0 gives an empty map.
    if (!fits(t, pos, 2)) return Parse_Error::Out_Of_Bounds;
    uint16_t n = load_u16(t.data() + pos);
    pos += 2;
    if (!fits(t, pos, 4ull * n)) return Parse_Error::Out_Of_Bounds;
    m.resize(n);
    for (auto& s : m) {
      s.from = f2dot14(load_u16(t.data() + pos));
      s.to = f2dot14(load_u16(t.data() + pos + 2));
      pos += 4;
    }
  }
  out.segment_maps = std::move(maps);
  return Parse_Error::None;
}

Parse_Error parse_gvar(Bytes t, Gvar& out) {
  out = Gvar{};
  if (t.size() < 20) return Parse_Error::Out_Of_Bounds;
  const uint8_t* p = t.data();
  if (load_u32(p) != 0x00010000) return Parse_Error::Unsupported;
  Gvar g;
  g.data = t;
  g.axis_count = load_u16(p + 4);
  g.shared_tuple_count = load_u16(p + 6);
  g.shared_tuples_off = load_u32(p + 8);
  uint16_t glyph_count = load_u16(p + 12);
  uint16_t flags = load_u16(p + 14);
  g.glyph_data_off = load_u32(p + 16);
  // One more offset than glyphs: glyph i occupies the bytes from offset i to offset i + 1, and two
  // equal offsets mean it has no variation data.
  size_t n = size_t(glyph_count) + 1;
  bool long_offsets = flags & 1;
  if (!fits(t, 20, n * (long_offsets ? 4 : 2))) return Parse_Error::Out_Of_Bounds;
  g.glyph_offsets.resize(n);
  // Short offsets are stored halved, so a stored 5 means byte 10. After this loop both forms are
  // byte offsets.
  for (size_t i = 0; i < n; i++)
    g.glyph_offsets[i] = long_offsets ? load_u32(p + 20 + 4 * i) : 2u * load_u16(p + 20 + 2 * i);
  out = std::move(g);
  return Parse_Error::None;
}

Parse_Error parse_hvar(Bytes t, Hvar& out) {
  out = Hvar{};
  if (t.size() < 12) return Parse_Error::Out_Of_Bounds;
  if (load_u32(t.data()) != 0x00010000) return Parse_Error::Unsupported;
  out.data = t;
  // Both offsets count from the start of the table and are stored as read; whoever follows them
  // has to check them against data.
  out.ivs_off = load_u32(t.data() + 4);
  out.advance_mapping_off = load_u32(t.data() + 8);
  return Parse_Error::None;
}

Parse_Error parse_mvar(Bytes t, Mvar& out) {
  out = Mvar{};
  if (t.size() < 12) return Parse_Error::Out_Of_Bounds;
  if (load_u32(t.data()) != 0x00010000) return Parse_Error::Unsupported;
  out.data = t;
  out.value_record_size = load_u16(t.data() + 6);
  out.value_record_count = load_u16(t.data() + 8);
  // This offset has 16 bits here, unlike the 32-bit one in HVAR.
  out.ivs_off = load_u16(t.data() + 10);
  out.value_records_off = 12;
  return Parse_Error::None;
}

// Unpacks a count, then runs of differences between point numbers. The bytes 03 02 05 02 04 say 3
// points in one run of 3 with steps 5, 2 and 4, giving points 5, 7, 11 and used = 5. On failure
// the list is empty and used is 0, so the return value must be checked before an empty list is
// taken as all points.
bool decode_packed_points(Bytes d, std::vector<uint16_t>& points, size_t& used) {
  points.clear();
  used = 0;
  if (d.empty()) return false;
  size_t pos = 0;
  uint32_t count = d[pos++];
  if (count == 0) {
    used = 1;
    return true;
  }
  if (count & 0x80) {
    if (pos >= d.size()) return false;
    // Counts above 127 take two bytes, high part first: 0x81 0x2C is 256 + 44 = 300.
    count = ((count & 0x7F) << 8) | d[pos++];
  }
  points.reserve(count);
  uint16_t total = 0;
  while (points.size() < count) {
    if (pos >= d.size()) {
      points.clear();
      return false;
    }
    uint8_t control = d[pos++];
    size_t run = (control & 0x7F) + 1;
    bool wide = control & 0x80;
    // The second test stops a run that promises more points than the count allows.
    for (size_t k = 0; k < run && points.size() < count; k++) {
      if (pos + (wide ? 2 : 1) > d.size()) {
        points.clear();
        return false;
      }
      uint16_t v = wide ? load_u16(d.data() + pos) : d[pos];
      pos += wide ? 2 : 1;
      // The sum carries over from one run to the next; starting at 0 makes the first step an
      // absolute point number.
      total = uint16_t(total + v);
      points.push_back(total);
    }
  }
  used = pos;
  return true;
}

// Unpacks exactly wanted values. The top two bits of a control byte choose the run's form (0x80
// zeros without data, 0x40 two-byte values, neither for signed bytes) and the low six hold its
// length minus 1: 0x82 is three zeros, 0x41 is followed by two 16-bit values. On failure used is
// 0, but deltas may keep the values read so far.
bool decode_packed_deltas(Bytes d, size_t wanted, std::vector<int16_t>& deltas, size_t& used) {
  deltas.clear();
  used = 0;
  deltas.reserve(wanted);
  size_t pos = 0;
  while (deltas.size() < wanted) {
    if (pos >= d.size()) return false;
    uint8_t control = d[pos++];
    size_t run = (control & 0x3F) + 1;
    // Cuts the last run to what is still wanted, so the list never outgrows wanted and only the
    // bytes of the values taken are counted.
    size_t take = std::min(run, wanted - deltas.size());
    if ((control & 0xC0) == 0xC0) return false;  // 32-bit deltas are not valid in gvar
    if (control & 0x80) {
      deltas.insert(deltas.end(), take, int16_t(0));
    } else if (control & 0x40) {
      if (pos + 2 * take > d.size()) return false;
      for (size_t k = 0; k < take; k++) deltas.push_back(load_i16(d.data() + pos + 2 * k));
      pos += 2 * take;
    } else {
      if (pos + take > d.size()) return false;
      for (size_t k = 0; k < take; k++) deltas.push_back(int8_t(d[pos + k]));
      pos += take;
    }
  }
  used = pos;
  return true;
}

// Multiplies one factor per axis into a weight from 0 to 1. A tuple without an intermediate region
// rises from 0 at the default to 1 at its peak: peak 1 and coordinate 0.5 give 0.5. Any axis
// outside its region makes the whole weight 0.
float compute_tuple_weight(std::span<const float> peak, std::span<const float> start, std::span<const float> end,
                           std::span<const float> coords, bool intermediate) {
  float w = 1.0f;
  size_t n = std::min(peak.size(), coords.size());
  for (size_t i = 0; i < n; i++) {
    float p = peak[i], c = coords[i];
    // A peak of 0 means the tuple does not depend on this axis.
    if (p == 0) continue;
    // At the default position, or on the other side of it from the peak, the tuple has no effect.
    if (c == 0 || (c < 0) != (p < 0)) return 0;
    // A coordinate at the peak weighs 1 even when the peak is also an end
    // of the intermediate region (a region peaking at -1 applies fully at
    // -1), as the OpenType interpolation rule has it.
    if (c == p) continue;
    if (intermediate && i < start.size() && i < end.size()) {
      float s = start[i], e = end[i];
      if (c <= s || c >= e) return 0;
      if (c < p) {
        if (p == s) return 0;
        w *= (c - s) / (p - s);
      } else {
        if (e == p) return 0;
        // Falling side of the region: with start 0.25, peak 0.5 and end 1, a coordinate of 0.75
        // gives 0.25 / 0.5 = 0.5.
        w *= (e - c) / (e - p);
      }
    } else {
      // Without a region the effect ends at the peak instead of fading out beyond it.
      if (std::abs(c) > std::abs(p)) return 0;
      w *= c / p;
    }
  }
  return w;
}

// One axis of the inferred-delta rule for point p between touched references.
static float iup_one(float p, float c1, float c2, float d1, float d2) {
  float e = c1, f = c2, de = d1, df = d2;
  // Ordering the references by coordinate, each with its own delta, lets the tests below assume e
  // <= f.
  if (e > f) {
    std::swap(e, f);
    std::swap(de, df);
  }
  // References at the same coordinate leave nothing to interpolate and would divide by zero below;
  // they count only if their deltas agree.
  if (e == f) return de == df ? de : 0.0f;
  // Outside the references the nearer one's delta applies unchanged. With references 100 and 200
  // moving by 10 and 30, p = 250 moves by 30 and p = 150 by 20.
  if (p <= e) return de;
  if (p >= f) return df;
  return de + (df - de) * (p - e) / (f - e);
}

// Fills in the deltas of untouched points from the touched ones, contour by contour. dx and dy
// must hold the unweighted deltas of a single tuple and cover every point. A contour without
// touched points keeps its values as they are.
void iup_contours(std::span<const Outline_Point> points, std::span<const uint16_t> contour_ends, std::span<float> dx,
                  std::span<float> dy, std::span<const uint8_t> touched) {
  size_t n = points.size();
  if (n == 0) return;
  size_t start = 0;
  for (uint16_t end_raw : contour_ends) {
    size_t end = std::min<size_t>(end_raw, n - 1);
    if (end < start) break;
    // Touched points of this contour.
    size_t first_touched = SIZE_MAX, touched_count = 0;
    for (size_t i = start; i <= end; i++)
      if (i < touched.size() && touched[i]) {
        if (first_touched == SIZE_MAX) first_touched = i;
        touched_count++;
      }
    // A single touched point shifts the whole contour by its delta.
    if (touched_count == 1) {
      for (size_t i = start; i <= end; i++) {
        dx[i] = dx[first_touched];
        dy[i] = dy[first_touched];
      }
    } else if (touched_count > 1) {
      // Walk from each touched point to the next (cyclically), filling the gap.
      size_t len = end - start + 1;
      size_t cur = first_touched;
      for (size_t visited = 0; visited < touched_count; visited++) {
        size_t next = cur;
        for (size_t k = 1; k <= len; k++) {
          // Wraps inside the contour: for points 4 to 7 and cur = 7, k = 1 gives 4 + (3 + 1) % 4 =
          // 4.
          size_t j = start + (cur - start + k) % len;
          if (touched[j]) {
            next = j;
            break;
          }
        }
        for (size_t k = 1;; k++) {
          size_t j = start + (cur - start + k) % len;
          if (j == next) break;
          // Only points between two touched ones are written, so the deltas at cur and next are
          // still the given ones. The coordinates are those passed in, not moved ones.
          dx[j] = iup_one(float(points[j].x), float(points[cur].x), float(points[next].x), dx[cur], dx[next]);
          dy[j] = iup_one(float(points[j].y), float(points[cur].y), float(points[next].y), dy[cur], dy[next]);
        }
        cur = next;
      }
    }
    start = end + 1;
  }
}

// Reads two streams side by side: header walks the tuple headers while cursor walks their packed
// data. Glyphs without variation data return None with all deltas 0. On an error dx and dy may
// hold the sum of the tuples already applied, so they should be used only after None.
Parse_Error gvar_point_deltas(const Gvar& gvar, uint16_t glyph, std::span<const float> coords,
                              std::span<const Outline_Point> points, size_t n, std::span<const uint16_t> contour_ends,
                              std::vector<float>& dx, std::vector<float>& dy, Work_Budget& budget) {
  size_t total = n + 4;
  dx.assign(total, 0.0f);
  dy.assign(total, 0.0f);
  if (size_t(glyph) + 1 >= gvar.glyph_offsets.size()) return Parse_Error::None;
  // Coordinates for another axis set leave the glyph at its default shape.
  if (coords.size() != gvar.axis_count) return Parse_Error::None;
  Bytes t = gvar.data;
  uint64_t start = uint64_t(gvar.glyph_data_off) + gvar.glyph_offsets[glyph];
  uint64_t end = uint64_t(gvar.glyph_data_off) + gvar.glyph_offsets[glyph + 1];
  if (start >= end) return Parse_Error::None;
  if (end > t.size()) return Parse_Error::Out_Of_Bounds;
  Bytes g = t.subspan(start, end - start);
  if (g.size() < 4) return Parse_Error::Out_Of_Bounds;
  uint16_t tuple_count = load_u16(g.data());
  uint16_t data_off = load_u16(g.data() + 2);
  if (data_off > g.size()) return Parse_Error::Out_Of_Bounds;
  size_t axes = gvar.axis_count;
  size_t cursor = data_off;
  thread_local std::vector<uint16_t> shared_points, private_points;
  thread_local std::vector<int16_t> xd, yd;
  thread_local std::vector<float> peak, istart, iend, tx, ty;
  thread_local std::vector<uint8_t> touched;
  // The buffer outlives the call, and a list left by an earlier glyph would otherwise be taken for
  // this one's shared points.
  shared_points.clear();
  if (tuple_count & 0x8000) {
    size_t used;
    if (!decode_packed_points(g.subspan(cursor), shared_points, used)) return Parse_Error::Out_Of_Bounds;
    cursor += used;
  }
  size_t header = 4;
  for (int t_i = 0; t_i < (tuple_count & 0x0FFF); t_i++) {
    // Charged before the tuple is decoded, so tuples that turn out to weigh 0 cost the same.
    if (!budget.spend(int64_t(total) + 1)) return Parse_Error::Out_Of_Bounds;
    if (!fits(g, header, 4)) return Parse_Error::Out_Of_Bounds;
    uint16_t data_size = load_u16(g.data() + header);
    uint16_t tuple_index = load_u16(g.data() + header + 2);
    header += 4;
    peak.assign(axes, 0.0f);
    istart.assign(axes, 0.0f);
    iend.assign(axes, 0.0f);
    if (tuple_index & 0x8000) {
      if (!fits(g, header, 2 * axes)) return Parse_Error::Out_Of_Bounds;
      for (size_t a = 0; a < axes; a++) peak[a] = f2dot14(load_u16(g.data() + header + 2 * a));
      header += 2 * axes;
    } else {
      size_t idx = tuple_index & 0x0FFF;
      if (idx >= gvar.shared_tuple_count) return Parse_Error::Out_Of_Bounds;
      // Shared tuples are located from the start of the table, hence t; an embedded peak lies in
      // the glyph's own data g.
      uint64_t off = gvar.shared_tuples_off + uint64_t(idx) * axes * 2;
      if (!fits(t, off, 2 * axes)) return Parse_Error::Out_Of_Bounds;
      for (size_t a = 0; a < axes; a++) peak[a] = f2dot14(load_u16(t.data() + off + 2 * a));
    }
    bool intermediate = tuple_index & 0x4000;
    if (intermediate) {
      if (!fits(g, header, 4 * axes)) return Parse_Error::Out_Of_Bounds;
      for (size_t a = 0; a < axes; a++) istart[a] = f2dot14(load_u16(g.data() + header + 2 * a));
      for (size_t a = 0; a < axes; a++) iend[a] = f2dot14(load_u16(g.data() + header + 2 * axes + 2 * a));
      header += 4 * axes;
    }
    float w = compute_tuple_weight(peak, istart, iend, coords, intermediate);
    if (!fits(g, cursor, data_size)) return Parse_Error::Out_Of_Bounds;
    Bytes tuple = g.subspan(cursor, data_size);
    // Must move before the weight test: a skipped tuple's data still has to be passed to reach the
    // next one.
    cursor += data_size;
    if (w == 0) continue;
    const std::vector<uint16_t>* list = &shared_points;
    size_t pos = 0;
    if (tuple_index & 0x2000) {
      size_t used;
      if (!decode_packed_points(tuple, private_points, used)) return Parse_Error::Out_Of_Bounds;
      pos = used;
      list = &private_points;
    }
    // An empty list stands for every point, the four phantom ones included. This also holds when
    // the tuple has no list of its own and the glyph has no shared one.
    bool all = list->empty();
    size_t count = all ? total : list->size();
    size_t used;
    if (!decode_packed_deltas(tuple.subspan(pos), count, xd, used)) return Parse_Error::Out_Of_Bounds;
    pos += used;
    // All y deltas follow all x deltas, so y starts where the first call stopped.
    if (!decode_packed_deltas(tuple.subspan(pos), count, yd, used)) return Parse_Error::Out_Of_Bounds;
    if (all) {
      for (size_t k = 0; k < total; k++) {
        dx[k] += xd[k] * w;
        dy[k] += yd[k] * w;
      }
      continue;
    }
    // Kept apart from dx and dy because inference must see this tuple's deltas alone, before
    // weighting.
    tx.assign(total, 0.0f);
    ty.assign(total, 0.0f);
    touched.assign(total, 0);
    for (size_t i = 0; i < list->size(); i++) {
      uint16_t p = (*list)[i];
      // The number is skipped but i still advances, so later points keep their own deltas. If a
      // number is repeated, the last delta wins.
      if (p >= total) continue;
      tx[p] = xd[i];
      ty[p] = yd[i];
      touched[p] = 1;
    }
    // Phantom points belong to no contour and get only deltas given for them. Without points, as
    // for composites, nothing is inferred.
    if (!points.empty()) iup_contours(points.first(std::min(points.size(), n)), contour_ends, tx, ty, touched);
    for (size_t k = 0; k < total; k++) {
      dx[k] += tx[k] * w;
      dy[k] += ty[k] * w;
    }
  }
  return Parse_Error::None;
}

}  // namespace vexa::parse
