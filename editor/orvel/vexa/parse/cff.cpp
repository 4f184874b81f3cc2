// CFF and CFF2 tables: INDEX and DICT readers, the table loaders, the CFF2
// variation store, region scalars and FDSelect.
#include "vexa/parse/cff.h"

#include <cmath>

namespace vexa::parse {

// The bias is added to a subroutine operand, so small negative and positive numbers reach the
// whole INDEX. With 1239 subroutines the bias is 107 and operand -107 calls item 0; with 1240 it
// becomes 1131.
int cff_subr_bias(int count) {
  if (count < 1240) return 107;
  if (count < 33900) return 1131;
  return 32768;
}

// Reads one INDEX at `pos` and reports in `end` where the next structure starts. CFF and CFF2
// differ only in the width of the count, 2 or 4 bytes. An error leaves `out` empty and `end` equal
// to `pos`. On success `out.data` is a view into `t`, so the table bytes must outlive the index.
Parse_Error read_cff_index(Bytes t, size_t pos, bool is_cff2, Cff_Index& out, size_t& end) {
  out = Cff_Index{};
  end = pos;
  uint64_t count;
  uint64_t p = pos;
  if (is_cff2) {
    if (!fits(t, p, 4)) return Parse_Error::Out_Of_Bounds;
    count = load_u32(t.data() + p);
    p += 4;
  } else {
    if (!fits(t, p, 2)) return Parse_Error::Out_Of_Bounds;
    count = load_u16(t.data() + p);
    p += 2;
  }
  // An empty INDEX is the count alone, with no offset size or offsets after it, so the end falls
  // right behind the count.
  if (count == 0) {
    end = size_t(p);
    return Parse_Error::None;
  }
  if (!fits(t, p, 1)) return Parse_Error::Out_Of_Bounds;
  uint8_t off_size = t[p++];
  if (off_size < 1 || off_size > 4) return Parse_Error::Out_Of_Bounds;
  // The offsets must be present before they are allocated.
  if (count > INT32_MAX || !fits(t, p, (count + 1) * off_size)) return Parse_Error::Out_Of_Bounds;
  std::vector<uint32_t> offsets(count + 1);
  for (uint64_t i = 0; i <= count; i++) {
    uint32_t v = 0;
    // Offsets are big-endian and 1 to 4 bytes wide: with `off_size` 2, the bytes 01 02 give 258.
    for (int k = 0; k < off_size; k++) v = (v << 8) | t[p + i * off_size + k];
    offsets[i] = v;
  }
  p += (count + 1) * off_size;
  uint32_t last = offsets[count];
  // Offsets count from 1, so a last offset of 1 means zero data bytes and 0 is invalid. Offsets
  // before the last are not checked here; cff_index_get checks the pair it uses.
  if (last < 1 || !fits(t, p, uint64_t(last) - 1)) return Parse_Error::Out_Of_Bounds;
  out.count = int(count);
  out.offsets = std::move(offsets);
  out.data = t.subspan(size_t(p), last - 1);
  end = size_t(p + last - 1);
  return Parse_Error::None;
}

// An item runs from its own offset to the next one. With offsets 1, 4, 9, item 1 starts at data
// byte 3 and is 5 bytes long. Equal neighbours give an empty item, which is not an error.
Parse_Error cff_index_get(const Cff_Index& idx, int i, Bytes& out) {
  out = {};
  if (i < 0 || i >= idx.count || size_t(i) + 1 >= idx.offsets.size()) return Parse_Error::Out_Of_Bounds;
  uint32_t a = idx.offsets[i], b = idx.offsets[i + 1];
  // The zero test has to come before the subtraction below, where `a - 1` would wrap around.
  if (a == 0 || b < a || uint64_t(b) - 1 > idx.data.size()) return Parse_Error::Out_Of_Bounds;
  out = idx.data.subspan(a - 1, b - a);
  return Parse_Error::None;
}

namespace {

// Operand decoding shared by every DICT. `on_op(op, stack, n)` sees each
// operator (escapes as 1200 + second byte); the stack is cleared after it.
// Returns false when an operand or escape is cut off, unless
// `cut_escape_ok`, where a cut-off escape ends the parse successfully.
template <typename F>
bool parse_dict(Bytes d, bool cut_escape_ok, F&& on_op) {
  double stack[48];
  int n = 0;
  auto push = [&](double v) {
    // Operands past the 48th are dropped without failing the parse, so `n` never exceeds the
    // array.
    if (n < 48) stack[n++] = v;
  };
  size_t i = 0, size = d.size();
  while (i < size) {
    uint8_t b = d[i++];
    if (b >= 32 && b <= 246) {
      push(int(b) - 139);
    } else if (b >= 247 && b <= 250) {
      if (i >= size) return false;
      // Two-byte positive form, 108 to 1131: 247 followed by 0 gives 108, and 250 followed by 255
      // gives 768 + 255 + 108 = 1131.
      push((int(b) - 247) * 256 + d[i++] + 108);
    } else if (b >= 251 && b <= 254) {
      if (i >= size) return false;
      // The negative mirror of the form above, -108 to -1131.
      push(-(int(b) - 251) * 256 - d[i++] - 108);
    } else if (b == 28) {
      if (i + 2 > size) return false;
      push(load_i16(d.data() + i));
      i += 2;
    } else if (b == 29) {
      if (i + 4 > size) return false;
      push(int32_t(load_u32(d.data() + i)));
      i += 4;
    } else if (b == 30) {
      // A real number is packed as nibbles and ends at the first nibble 0xF. Its digits are
      // skipped and 0 is pushed in its place, which keeps the operand count right for the operator
      // that follows.
      for (;;) {
        if (i >= size) return false;
        uint8_t nb = d[i++];
        if ((nb >> 4) == 0xF || (nb & 0xF) == 0xF) break;
      }
      push(0);
    } else {
      int op = b;
      if (b == 12) {
        if (i >= size) return cut_escape_ok;
        // Two-byte operators get numbers of their own, so 12 followed by 36 arrives as 1236 and
        // cannot collide with a one-byte operator.
        op = 1200 + d[i++];
      }
      on_op(op, stack, n);
      n = 0;
    }
  }
  return true;
}

// Turns a DICT operand into an offset or size. Values that do not fit become the largest uint32_t,
// which the later bounds checks reject; converting them directly would be undefined behaviour.
uint32_t to_offset(double v) {
  if (!(v >= 0)) return 0xFFFFFFFFu;  // negative or NaN: never inside a table
  if (v > 4294967295.0) return 0xFFFFFFFFu;
  return uint32_t(v);
}

}  // namespace

// Operands are taken from the end of the stack, so extra leading ones do no harm. An operator that
// is absent or short of operands leaves its field at the value the caller set, which is how the
// defaults in Top_Dict survive.
bool parse_top_dict(Bytes dict, Top_Dict& out) {
  return parse_dict(dict, false, [&](int op, const double* s, int n) {
    if (op == 17 && n >= 1) out.charstrings_off = to_offset(s[n - 1]);
    if (op == 18 && n >= 2) {
      out.private_size = to_offset(s[n - 2]);
      out.private_off = to_offset(s[n - 1]);
    }
    if (op == 1206 && n >= 1) out.charstring_type = int(std::fmax(-1e6, std::fmin(1e6, s[n - 1])));
    if (op == 1236 && n >= 1) out.fdarray_off = to_offset(s[n - 1]);
    if (op == 1237 && n >= 1) out.fdselect_off = to_offset(s[n - 1]);
  });
}

// `subrs_off` is written only if the operator occurs, so the caller must preset it;
// read_local_subrs uses 0 for "no subroutines".
bool parse_private_dict(Bytes dict, uint32_t& subrs_off) {
  return parse_dict(dict, false, [&](int op, const double* s, int n) {
    if (op == 19 && n >= 1) subrs_off = to_offset(s[n - 1]);
  });
}

bool parse_cff2_font_dict(Bytes dict, uint32_t& private_size, uint32_t& private_off) {
  return parse_dict(dict, true, [&](int op, const double* s, int n) {
    if (op == 18 && n >= 2) {
      private_size = to_offset(s[n - 2]);
      private_off = to_offset(s[n - 1]);
    }
  });
}

// Local subroutines of a Private DICT at [off, off + size); false when none.
static bool read_local_subrs(Bytes t, uint32_t size, uint32_t off, bool is_cff2, Cff_Index& subrs, int& bias) {
  if (size == 0 || off == 0 || !fits(t, off, size)) return false;
  uint32_t subrs_off = 0;
  if (!parse_private_dict(t.subspan(off, size), subrs_off) || subrs_off == 0) return false;
  size_t end;
  // The subroutine offset counts from the start of the Private DICT, not of the table: a DICT at
  // 500 with offset 40 puts the INDEX at 540.
  if (read_cff_index(t, size_t(off) + subrs_off, is_cff2, subrs, end) != Parse_Error::None) return false;
  bias = cff_subr_bias(subrs.count);
  return true;
}

void cff_destroy(Cff& c) { c = Cff{}; }

// Everything is built in a local Cff and moved to `out` at the end, so a failed load leaves `out`
// empty rather than half filled.
Parse_Error new_cff(Bytes t, Cff& out) {
  out = Cff{};
  if (t.size() < 4) return Parse_Error::Out_Of_Bounds;
  if (t[0] != 1) return Parse_Error::Unsupported;
  uint8_t hdr = t[2];
  if (hdr < 4 || hdr > t.size()) return Parse_Error::Out_Of_Bounds;
  Cff c;
  c.data = t;
  Cff_Index names, top, strings;
  size_t pos = hdr, end;
  // The four INDEXes lie back to back with no offsets pointing at them, so each must be read to
  // learn where the next begins. The names and strings are needed only for that.
  VEXA_TRY(read_cff_index(t, pos, false, names, end));
  VEXA_TRY(read_cff_index(t, end, false, top, end));
  VEXA_TRY(read_cff_index(t, end, false, strings, end));
  VEXA_TRY(read_cff_index(t, end, false, c.global_subrs, end));
  c.global_subr_bias = cff_subr_bias(c.global_subrs.count);
  if (top.count == 0) return Parse_Error::Out_Of_Bounds;
  Bytes top_dict;
  if (cff_index_get(top, 0, top_dict) != Parse_Error::None) return Parse_Error::Out_Of_Bounds;
  Top_Dict td;
  if (!parse_top_dict(top_dict, td) || td.charstrings_off == 0) return Parse_Error::Out_Of_Bounds;
  if (td.charstring_type != 2) return Parse_Error::Unsupported;
  c.charstring_type = 2;
  VEXA_TRY(read_cff_index(t, td.charstrings_off, false, c.charstrings_index, end));
  c.num_glyphs = c.charstrings_index.count;
  if (td.private_size != 0 && td.private_off != 0) {
    if (!fits(t, td.private_off, td.private_size)) return Parse_Error::Out_Of_Bounds;
    // Unreadable local subroutines do not fail the font. The fields are reset because the reader
    // may have filled them partly.
    if (!read_local_subrs(t, td.private_size, td.private_off, false, c.local_subrs, c.local_subr_bias)) {
      c.local_subrs = Cff_Index{};
      c.local_subr_bias = 0;
    }
  }
  // CID-keyed: a Font DICT per glyph group, each with its own Private DICT.
  // Trouble here only leaves those glyphs without local subroutines.
  Cff_Index fds;
  if (td.fdarray_off != 0 && read_cff_index(t, td.fdarray_off, false, fds, end) == Parse_Error::None) {
    // Sized before the loop so that entry i stays Font DICT i even when some are skipped; FDSelect
    // refers to them by position.
    c.fdarray.resize(size_t(fds.count));
    for (int i = 0; i < fds.count; i++) {
      Bytes fd;
      if (cff_index_get(fds, i, fd) != Parse_Error::None) continue;
      Top_Dict fdd;
      if (!parse_top_dict(fd, fdd)) continue;
      Cff2_Fd& entry = c.fdarray[size_t(i)];
      if (!read_local_subrs(t, fdd.private_size, fdd.private_off, false, entry.local_subrs, entry.local_subr_bias))
        entry = Cff2_Fd{};
    }
    c.fdselect_off = td.fdselect_off;
  }
  out = std::move(c);
  return Parse_Error::None;
}

void cff2_destroy(Cff2& c) { c = Cff2{}; }

// Clears the store fields first and fills them last, so any early return means "no store". The
// region counts and data offsets are collected in local vectors for the same reason: one bad entry
// drops the whole store.
void parse_cff2_varstore(Bytes t, uint32_t off, Cff2& out) {
  out.region_counts.clear();
  out.ivd_offsets.clear();
  out.ivs_body_off = 0;
  out.default_num_regions = 0;
  if (!fits(t, off, 2)) return;
  uint32_t len = load_u16(t.data() + off);
  uint64_t body = uint64_t(off) + 2;
  // A 16-bit length comes before the store itself. Offsets inside the store count from `body`, and
  // at least 8 bytes are needed to read the number of data blocks at `body + 6`.
  if (len <= 7 || !fits(t, body, len)) return;
  uint16_t n = load_u16(t.data() + body + 6);
  if (len < 8 + 4ull * n) return;
  std::vector<uint16_t> counts(n);
  std::vector<uint32_t> offs(n);
  for (uint16_t i = 0; i < n; i++) {
    uint32_t ivd = load_u32(t.data() + body + 8 + 4ull * i);
    if (uint64_t(ivd) + 6 > len) return;
    counts[i] = load_u16(t.data() + body + ivd + 4);
    // Kept as an offset from the start of the table, so cff2_compute_scalars can use it without
    // adding the body again.
    offs[i] = uint32_t(body + ivd);
  }
  out.region_counts = std::move(counts);
  out.ivd_offsets = std::move(offs);
  out.ivs_body_off = uint32_t(body);
  out.default_num_regions = n > 0 ? out.region_counts[0] : 0;
}

Parse_Error new_cff2(Bytes t, Cff2& out) {
  out = Cff2{};
  // The length of the top DICT occupies bytes 3 and 4, so five bytes must exist before it is read.
  if (t.size() <= 4) return Parse_Error::Out_Of_Bounds;
  if (t[0] != 2) return Parse_Error::Unsupported;
  uint8_t hdr = t[2];
  uint16_t top_len = load_u16(t.data() + 3);
  if (hdr < 5 || uint64_t(hdr) + top_len > t.size()) return Parse_Error::Out_Of_Bounds;
  uint32_t charstrings_off = 0, vstore_off = 0, fdarray_off = 0, fdselect_off = 0;
  // The CFF2 top DICT is stored directly after the header, without an INDEX around it. A header of
  // 5 bytes and a length of 10 put the global subroutine INDEX at 15.
  bool ok = parse_dict(t.subspan(hdr, top_len), false, [&](int op, const double* s, int n) {
    if (n < 1) return;
    uint32_t v = to_offset(s[n - 1]);
    if (op == 17) charstrings_off = v;
    if (op == 24) vstore_off = v;
    if (op == 1236) fdarray_off = v;
    if (op == 1237) fdselect_off = v;
  });
  if (!ok) return Parse_Error::Out_Of_Bounds;
  Cff2 c;
  c.data = t;
  size_t end;
  VEXA_TRY(read_cff_index(t, size_t(hdr) + top_len, true, c.global_subrs, end));
  c.global_subr_bias = cff_subr_bias(c.global_subrs.count);
  if (charstrings_off == 0) return Parse_Error::Out_Of_Bounds;
  VEXA_TRY(read_cff_index(t, charstrings_off, true, c.charstrings_index, end));
  c.num_glyphs = c.charstrings_index.count;
  if (vstore_off != 0) parse_cff2_varstore(t, vstore_off, c);
  // Applies both without a usable store and when the first data block has no regions, so the
  // default is at least 1 after a successful load.
  if (c.default_num_regions == 0) c.default_num_regions = 1;
  // The FDArray is mandatory here, while new_cff accepts a font without one. Single bad Font DICTs
  // are still tolerated below and keep an empty entry.
  if (fdarray_off == 0) return Parse_Error::Out_Of_Bounds;
  Cff_Index fds;
  VEXA_TRY(read_cff_index(t, fdarray_off, true, fds, end));
  c.fdarray.resize(size_t(fds.count));
  for (int i = 0; i < fds.count; i++) {
    Bytes fd;
    if (cff_index_get(fds, i, fd) != Parse_Error::None) continue;
    uint32_t psize = 0, poff = 0;
    if (!parse_cff2_font_dict(fd, psize, poff)) continue;
    Cff2_Fd& entry = c.fdarray[size_t(i)];
    if (!read_local_subrs(t, psize, poff, true, entry.local_subrs, entry.local_subr_bias)) entry = Cff2_Fd{};
  }
  c.fdselect_off = fdselect_off;
  out = std::move(c);
  return Parse_Error::None;
}

void cff2_compute_scalars(const Cff2& c, int vsindex, std::span<const float> coords, std::vector<float>& scalars) {
  Bytes t = c.data;
  if (vsindex < 0 || size_t(vsindex) >= c.ivd_offsets.size() || c.ivs_body_off == 0) return;
  if (!fits(t, c.ivs_body_off, 8)) return;
  uint32_t ivd = c.ivd_offsets[size_t(vsindex)];
  if (!fits(t, ivd, 6)) return;
  uint16_t k = load_u16(t.data() + ivd + 4);
  if (!fits(t, uint64_t(ivd) + 6, 2ull * k)) return;
  uint64_t regions = uint64_t(c.ivs_body_off) + load_u32(t.data() + c.ivs_body_off + 2);
  uint16_t axis_count = get_u16(t, regions);
  uint16_t region_count = get_u16(t, regions + 2);
  // Resized only after the region indices are known to be present, so earlier returns keep the old
  // scalars. A region that cannot be evaluated stays at 0 and adds nothing in a blend.
  scalars.assign(k, 0.0f);
  for (uint16_t i = 0; i < k; i++) {
    uint16_t r = load_u16(t.data() + ivd + 6 + 2ull * i);
    if (axis_count != coords.size() || axis_count == 0 || region_count == 0 || r >= region_count) continue;
    // Each region holds three 16-bit values per axis behind a 4-byte header: with 2 axes, region 3
    // starts at `regions` + 4 + 36.
    uint64_t rec = regions + 4 + uint64_t(r) * axis_count * 6;
    if (!fits(t, rec, 6ull * axis_count)) continue;
    float s = 1.0f;
    for (uint16_t a = 0; a < axis_count && s != 0; a++) {
      const uint8_t* p = t.data() + rec + 6ull * a;
      // The values are 2.14 fixed point, so 8192 is 0.5.
      float start = float(load_i16(p)) / 16384.0f, peak = float(load_i16(p + 2)) / 16384.0f,
            end = float(load_i16(p + 4)) / 16384.0f;
      float cv = coords[a];
      // A zero peak means the axis has no influence. The peak match must be tested before the
      // range: with peak and end both 1, a coordinate of 1 has full effect, but the range test
      // would give 0.
      if (peak == 0 || peak == cv) continue;
      // Outside the range the region is off. Inside, the factor rises linearly to the peak and
      // falls after it, and the axes multiply: start 0, peak 1, coordinate 0.25 scales by 0.25.
      if (cv <= start || cv >= end) {
        s = 0;
      } else if (peak > cv) {
        s = peak == start ? 0 : s * (cv - start) / (peak - start);
      } else {
        s = peak == end ? 0 : s * (end - cv) / (end - peak);
      }
    }
    scalars[i] = s;
  }
}

int cff2_fd_for_glyph(const Cff2& c, uint32_t glyph) {
  if (c.fdarray.size() < 2) return 0;
  return fd_select(c.data, c.fdselect_off, c.fdarray.size(), glyph);
}

// Returns -1 when there is no FDArray entry to index, unlike the CFF2 variant, which returns 0. A
// single entry needs no FDSelect lookup.
int cff_fd_for_glyph(const Cff& c, uint32_t glyph) {
  if (c.fdarray.empty()) return -1;
  if (c.fdarray.size() < 2) return 0;
  return fd_select(c.data, c.fdselect_off, c.fdarray.size(), glyph);
}

int fd_select(Bytes t, uint32_t fdselect_off, size_t fd_count, uint32_t glyph) {
  if (fdselect_off == 0) return 0;
  uint64_t off = fdselect_off;
  if (!fits(t, off, 1)) return 0;
  uint8_t format = t[off];
  int fd = -1;
  if (format == 0) {
    // Format 0 stores one byte per glyph. The 64-bit `off` keeps a large glyph number from
    // wrapping the sum.
    if (fits(t, off + 1 + glyph, 1)) fd = t[off + 1 + glyph];
  } else if (format == 3 || format == 4) {
    bool f4 = format == 4;
    uint64_t head = off + 1;
    if (!fits(t, head, f4 ? 4 : 2)) return 0;
    uint64_t nranges = f4 ? get_u32(t, head) : get_u16(t, head);
    uint64_t ranges = head + (f4 ? 4 : 2);
    // A range is its first glyph and a Font DICT index: 2 + 1 bytes in format 3, 4 + 2 in format
    // 4.
    size_t rsize = f4 ? 6 : 3;
    // Ranges plus the sentinel must be present.
    if (nranges == 0 || !fits(t, ranges, nranges * rsize + (f4 ? 4 : 2))) return 0;
    auto first_of = [&](uint64_t i) -> uint32_t {
      const uint8_t* p = t.data() + ranges + i * rsize;
      return f4 ? load_u32(p) : load_u16(p);
    };
    uint32_t sentinel =
        f4 ? load_u32(t.data() + ranges + nranges * rsize) : load_u16(t.data() + ranges + nranges * rsize);
    // The sentinel is one past the last covered glyph. This test also sets up the search, which
    // relies on range 0 starting at or before the glyph.
    if (glyph < first_of(0) || glyph >= sentinel) return 0;
    uint64_t lo = 0, hi = nranges;  // last range with first <= glyph
    // Range `lo` always starts at or before the glyph, and `hi` is past the end or starts after
    // it. For firsts 0, 10, 20 and glyph 15, `lo` moves to 1, `hi` to 2, and range 1 is chosen.
    while (hi - lo > 1) {
      uint64_t mid = (lo + hi) / 2;
      if (first_of(mid) <= glyph)
        lo = mid;
      else
        hi = mid;
    }
    const uint8_t* p = t.data() + ranges + lo * rsize;
    fd = f4 ? load_u16(p + 4) : p[2];
  }
  // Catches unknown formats and a format 0 array that is too short, where `fd` is still -1, as
  // well as an index beyond the FDArray.
  if (fd < 0 || size_t(fd) >= fd_count) return 0;
  return fd;
}

}  // namespace vexa::parse
