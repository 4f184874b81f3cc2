// Font loading (directory, font-wide checks, outline and optional tables),
// the outline query over every flavour, hint sampling and destruction.
#include "vexa/font.h"

#include <algorithm>
#include <cmath>

#include "vexa/parse/charstring.h"

namespace vexa {

using namespace parse;

namespace {

// Turns a font file's bytes into a Font record and answers outline, glyph and axis queries from
// it. font_load clears the record, runs load_tables and samples the hint metrics last, because
// sampling itself goes through the cmap and the outline query. Later queries branch on the flags
// set while loading: charstring_walk serves CFF and CFF2, the glyf readers serve the rest. Axis
// values are read at query time, so a change by font_set_axis needs no reload.
constexpr Tag kHead = make_tag('h', 'e', 'a', 'd');
constexpr Tag kMaxp = make_tag('m', 'a', 'x', 'p');
constexpr Tag kHhea = make_tag('h', 'h', 'e', 'a');
constexpr Tag kHmtx = make_tag('h', 'm', 't', 'x');
constexpr Tag kCmap = make_tag('c', 'm', 'a', 'p');
constexpr Tag kLoca = make_tag('l', 'o', 'c', 'a');
constexpr Tag kGlyf = make_tag('g', 'l', 'y', 'f');
constexpr Tag kCff = make_tag('C', 'F', 'F', ' ');
constexpr Tag kCff2 = make_tag('C', 'F', 'F', '2');
constexpr Tag kGsub = make_tag('G', 'S', 'U', 'B');
constexpr Tag kGpos = make_tag('G', 'P', 'O', 'S');
constexpr Tag kColr = make_tag('C', 'O', 'L', 'R');
constexpr Tag kCpal = make_tag('C', 'P', 'A', 'L');
constexpr Tag kFvar = make_tag('f', 'v', 'a', 'r');
constexpr Tag kAvar = make_tag('a', 'v', 'a', 'r');
constexpr Tag kGvar = make_tag('g', 'v', 'a', 'r');
constexpr Tag kHvar = make_tag('H', 'V', 'A', 'R');
constexpr Tag kMvar = make_tag('M', 'V', 'A', 'R');

// The order matters: the directory serves every later lookup, head gives the loca offset format,
// maxp the glyph count for hmtx and loca, and hhea the metric count for hmtx. An error in a
// required table returns at once with `f` partly filled; font_load then clears it.
Parse_Error load_tables(Bytes bytes, Font& f) {
  VEXA_TRY(read_table_directory(bytes, f._tables));
  f._data = bytes;
  Bytes t;
  Head_Info head;
  VEXA_TRY(find_table(f._tables, bytes, kHead, t));
  VEXA_TRY(parse_head(t, head));
  f.units_per_em = head.units_per_em;
  f.x_min = head.x_min;
  f.y_min = head.y_min;
  f.x_max = head.x_max;
  f.y_max = head.y_max;
  f._index_to_loc_format = head.index_to_loc_format;
  VEXA_TRY(find_table(f._tables, bytes, kMaxp, t));
  VEXA_TRY(parse_maxp(t, f.num_glyphs));
  Hhea_Info hhea;
  VEXA_TRY(find_table(f._tables, bytes, kHhea, t));
  VEXA_TRY(parse_hhea(t, hhea));
  f.ascent = f._base_ascent = hhea.ascender;
  f.descent = f._base_descent = hhea.descender;
  f.line_gap = f._base_line_gap = hhea.line_gap;
  VEXA_TRY(find_table(f._tables, bytes, kCmap, t));
  VEXA_TRY(parse_cmap(t, f._cmap));
  VEXA_TRY(find_table(f._tables, bytes, kHmtx, t));
  VEXA_TRY(parse_hmtx(t, hhea.number_of_h_metrics, f.num_glyphs, f._hmtx));

  if (f._tables.sfnt_version == kSfntOtto) {
    // CFF2 is taken when both tables are present, and CFF is then not read. Exactly one of the two
    // flags is set on success.
    if (has_table(f._tables, kCff2)) {
      find_table(f._tables, bytes, kCff2, t);
      VEXA_TRY(new_cff2(t, f._cff2));
      f._has_cff2 = true;
    } else {
      VEXA_TRY(find_table(f._tables, bytes, kCff, t));
      VEXA_TRY(new_cff(t, f._cff));
      f._has_cff = true;
    }
  } else {
    VEXA_TRY(find_table(f._tables, bytes, kLoca, t));
    VEXA_TRY(parse_loca(t, f._index_to_loc_format, f.num_glyphs, f._loca));
    VEXA_TRY(find_table(f._tables, bytes, kGlyf, t));
    f._glyf.data = t;
  }

  // From here on tables are optional: a missing or malformed one leaves its flag false and the
  // load still succeeds, so readers must test the flag before using the table.
  if (find_table(f._tables, bytes, kGsub, t) == Parse_Error::None)
    f._has_gsub = new_gsub(t, f._gsub) == Parse_Error::None;
  if (find_table(f._tables, bytes, kGpos, t) == Parse_Error::None)
    f._has_gpos = new_gpos(t, f._gpos) == Parse_Error::None;
  Bytes colr, cpal;
  if (find_table(f._tables, bytes, kColr, colr) == Parse_Error::None &&
      find_table(f._tables, bytes, kCpal, cpal) == Parse_Error::None) {
    f._has_colr = new_colr(colr, f._colr) == Parse_Error::None && new_cpal(cpal, f._cpal) == Parse_Error::None;
    // Colour needs both tables. If COLR parsed but CPAL did not, the half that was read is dropped
    // too.
    if (!f._has_colr) {
      f._colr = Colr{};
      f._cpal = Cpal{};
    }
  }
  if (find_table(f._tables, bytes, kFvar, t) == Parse_Error::None) {
    f._has_fvar = parse_fvar(t, f._fvar) == Parse_Error::None;
    // One zero per axis selects the default instance, so variation_active is false right after
    // loading.
    if (f._has_fvar) f._axis_values.assign(f._fvar.axes.size(), 0.0f);
  }
  // Variation data has no meaning without axes, so these flags can only be true when _has_fvar is.
  if (f._has_fvar) {
    if (find_table(f._tables, bytes, kAvar, t) == Parse_Error::None)
      f._has_avar = parse_avar(t, f._avar) == Parse_Error::None;
    if (find_table(f._tables, bytes, kGvar, t) == Parse_Error::None)
      f._has_gvar = parse_gvar(t, f._gvar) == Parse_Error::None;
    if (find_table(f._tables, bytes, kHvar, t) == Parse_Error::None)
      f._has_hvar = parse_hvar(t, f._hvar) == Parse_Error::None;
    if (find_table(f._tables, bytes, kMvar, t) == Parse_Error::None)
      f._has_mvar = parse_mvar(t, f._mvar) == Parse_Error::None;
  }
  return Parse_Error::None;
}

Glyph_Status map_status(Parse_Error e) {
  switch (e) {
    case Parse_Error::None: return Glyph_Ok;
    case Parse_Error::Out_Of_Memory: return Glyph_Out_Of_Memory;
    case Parse_Error::Out_Of_Bounds: return Glyph_Malformed;
    case Parse_Error::Unsupported: return Glyph_Unsupported;
    case Parse_Error::Table_Not_Found: return Glyph_Not_Found;
    case Parse_Error::Bad_Glyph_Index: return Glyph_Bad_Id;
  }
  // Reached only by a value outside the enumerators above.
  return Glyph_Malformed;
}

// A single axis off zero is enough. A font without axes has an empty vector and gives false.
bool variation_active(const Font& f) {
  for (float v : f._axis_values)
    if (v != 0) return true;
  return false;
}

// One charstring walk for both forms: exactly one of `o` and `path` is set.
Glyph_Status charstring_walk(const Font& f, uint16_t glyph, Outline* o, Glyph_Path* path, Work_Budget& budget) {
  const bool cff2 = f._has_cff2;
  const Cff_Index& charstrings = cff2 ? f._cff2.charstrings_index : f._cff.charstrings_index;
  int num_glyphs = cff2 ? f._cff2.num_glyphs : f._cff.num_glyphs;
  // The limit is the charstring table's own glyph count, not the one from maxp.
  if (glyph >= num_glyphs) return Glyph_Bad_Id;
  Bytes cs;
  if (cff_index_get(charstrings, glyph, cs) != Parse_Error::None) return Glyph_Malformed;
  // An empty charstring is a glyph without ink, not an error; the callers have already cleared
  // their output.
  if (cs.empty()) return Glyph_Ok;
  Cs_Context ctx;
  // Kept per thread to reuse its allocation between glyphs. It must be cleared, or scalars of the
  // previous glyph or font would remain when no variation is active.
  thread_local std::vector<float> scalars;
  scalars.clear();
  if (cff2) {
    const Cff2& c = f._cff2;
    ctx.global_subrs = &c.global_subrs;
    ctx.global_bias = c.global_subr_bias;
    if (!c.fdarray.empty()) {
      const Cff2_Fd& fd = c.fdarray[size_t(cff2_fd_for_glyph(c, glyph))];
      ctx.local_subrs = &fd.local_subrs;
      ctx.local_bias = fd.local_subr_bias;
    }
    ctx.is_cff2 = true;
    ctx.cff2 = &c;
    ctx.region_count = c.default_num_regions;
    ctx.variation_active = variation_active(f);
    ctx.coords = f._axis_values;
    ctx.scalars = &scalars;
    if (ctx.variation_active) cff2_compute_scalars(c, 0, ctx.coords, scalars);
  } else {
    ctx.global_subrs = &f._cff.global_subrs;
    ctx.global_bias = f._cff.global_subr_bias;
    // The font-wide local subroutines are the starting choice; a glyph with a font dict of its own
    // replaces them below. List and bias change together, because a Type 2 subroutine number is
    // only right with the bias of its own list.
    ctx.local_subrs = &f._cff.local_subrs;
    ctx.local_bias = f._cff.local_subr_bias;
    int fd = cff_fd_for_glyph(f._cff, glyph);
    if (fd >= 0) {
      ctx.local_subrs = &f._cff.fdarray[size_t(fd)].local_subrs;
      ctx.local_bias = f._cff.fdarray[size_t(fd)].local_subr_bias;
    }
  }
  Cs_State st;
  st.outline = o;
  st.path = path;
  st.budget = &budget;
  if (!run_cs(ctx, st, cs, 0)) return Glyph_Malformed;
  // Charstrings have no closing operator for the last contour, so it is closed here. The error
  // flag is tested afterwards to cover the whole walk.
  close_contour(st);
  if (st.error) return Glyph_Malformed;
  // Without a recorded box the zeros set by font_glyph_outline stand.
  if (o && st.box_valid) {
    o->x_min = st.box[0];
    o->y_min = st.box[1];
    o->x_max = st.box[2];
    o->y_max = st.box[3];
  }
  return Glyph_Ok;
}

// Saturates instead of wrapping: a varied coordinate of 40000 becomes 32767, where a plain cast
// would give -25536.
int16_t clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

}  // namespace

Parse_Error font_load(std::span<const uint8_t> bytes, Font& out) {
  font_destroy(out);
  Parse_Error e = load_tables(bytes, out);
  if (e != Parse_Error::None) {
    font_destroy(out);
    return e;
  }
  // Sampling cannot fail the load: a font without the needed letters gets default metrics. They
  // are measured with every axis at its default, and font_set_axis does not sample them again.
  out._hint_metrics = sample_hint_metrics(out);
  return Parse_Error::None;
}

// Assigning a fresh record releases the tables' own storage. The font bytes belong to the caller
// and are not touched.
void font_destroy(Font& font) { font = Font{}; }

Glyph_Status font_glyph_outline(const Font& f, uint16_t glyph, Outline& o) {
  Work_Budget budget;
  return font_glyph_outline(f, glyph, o, budget);
}

// Clears `o` first, so it can be reused between glyphs. The caller's budget is passed down to
// whichever reader does the work.
Glyph_Status font_glyph_outline(const Font& f, uint16_t glyph, Outline& o, Work_Budget& budget) {
  o.points.clear();
  o.contour_ends.clear();
  o.x_min = o.y_min = o.x_max = o.y_max = 0;
  if (f._has_cff2 || f._has_cff) return charstring_walk(f, glyph, &o, nullptr, budget);
  if (f._loca.offsets.empty()) return Glyph_Bad_Id;
  // With all axes at their defaults the plain glyf reader below is enough.
  if (f._has_gvar && variation_active(f)) {
    Parse_Error e = glyf_outline_var_impl(f._glyf.data, f._loca, f._gvar, f._axis_values, glyph, o, 0, budget);
    if (e != Parse_Error::None) return map_status(e);
    // Without points the scan below would keep its start values and clamp them to an inverted box,
    // 32767 to -32768.
    if (o.points.empty()) {
      o.x_min = o.y_min = o.x_max = o.y_max = 0;
      return Glyph_Ok;
    }
    // Variation moves the points, so the box is measured from them. Off-curve control points count
    // as well, which can make it larger than the drawn curve.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const Outline_Point& p : o.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    o.x_min = clamp16(x0);
    o.y_min = clamp16(y0);
    o.x_max = clamp16(x1);
    o.y_max = clamp16(y1);
    return Glyph_Ok;
  }
  return map_status(glyf_outline_impl(f._glyf.data, f._loca, glyph, o, 0, budget));
}

Glyph_Status font_glyph_path(const Font& f, uint16_t glyph, Glyph_Path& path) {
  path.verbs.clear();
  path.points.clear();
  path.x_min = path.y_min = path.x_max = path.y_max = 0;
  Work_Budget budget;
  if (f._has_cff2 || f._has_cff) return charstring_walk(f, glyph, nullptr, &path, budget);
  // TrueType outlines are quadratic already: the point form is read and
  // walked into segments.
  thread_local Outline o;
  const Glyph_Status s = font_glyph_outline(f, glyph, o, budget);
  // On failure the path stays empty, as cleared above.
  if (s == Glyph_Ok) outline_to_path(o, path);
  return s;
}

uint16_t font_glyph_index(const Font& f, uint32_t cp) {
  const uint32_t g = cmap_lookup(f._cmap, cp);
  // Glyph ids are 16 bits wide. A cmap result of 0x10005 would be cut to glyph 5, so anything too
  // large counts as missing.
  return g <= 0xFFFF ? uint16_t(g) : 0;
}

bool font_has_color_glyph(const Font& f, uint16_t glyph) {
  uint16_t first, count;
  return f._has_colr && find_base_glyph_record(f._colr, glyph, first, count);
}

// Measures the top or bottom edge of one character's outline in font units. It fails with `out` at
// 0 for an unmapped character, an outline error or a glyph without contours, which lets callers
// chain fallbacks with ||.
static bool sample_glyph(const Font& f, uint32_t cp, bool top, float& out) {
  out = 0;
  uint32_t g = cmap_lookup(f._cmap, cp);
  if (g == 0 || g > 0xFFFF) return false;
  Outline o;
  if (font_glyph_outline(f, uint16_t(g), o) != 0 || o.contour_ends.empty()) return false;
  out = top ? o.y_max : o.y_min;
  return true;
}

bool sample_glyph_y_max(const Font& f, uint32_t cp, float& out) { return sample_glyph(f, cp, true, out); }
bool sample_glyph_y_min(const Font& f, uint32_t cp, float& out) { return sample_glyph(f, cp, false, out); }

raster::Hint_Metrics sample_hint_metrics(const Font& f) {
  raster::Hint_Metrics m;
  // These four letters are required, and && stops at the first that fails. The round values below
  // accept either 'o' or 'O', each trying the closer shape first: without 'o', round_x_height
  // takes the top of 'O'.
  bool ok = sample_glyph_y_max(f, 'H', m.cap_height) && sample_glyph_y_max(f, 'x', m.x_height) &&
            sample_glyph_y_max(f, 'l', m.ascender) && sample_glyph_y_min(f, 'p', m.descender);
  if (ok) ok = sample_glyph_y_min(f, 'o', m.round_bottom) || sample_glyph_y_min(f, 'O', m.round_bottom);
  if (ok) ok = sample_glyph_y_max(f, 'o', m.round_x_height) || sample_glyph_y_max(f, 'O', m.round_x_height);
  if (ok) ok = sample_glyph_y_max(f, 'O', m.round_cap_height) || sample_glyph_y_max(f, 'o', m.round_cap_height);
  // A partly filled record is never returned; one missing measure gives up all of them.
  if (!ok) return raster::Hint_Metrics{};
  m.baseline = 0;
  m.valid = true;
  return m;
}

bool font_set_axis(Font& f, Tag tag, float normalized) {
  // Both sizes are checked because a failed fvar parse leaves _axis_values empty. If two axes
  // share a tag, the first is set.
  for (size_t i = 0; i < f._fvar.axes.size() && i < f._axis_values.size(); i++) {
    if (f._fvar.axes[i].tag != tag) continue;
    // NaN would pass through std::clamp unchanged, so non-finite input falls back to the default
    // position.
    f._axis_values[i] = std::isfinite(normalized) ? std::clamp(normalized, -1.0f, 1.0f) : 0.0f;
    return true;
  }
  return false;
}

float font_normalize_axis(const Font& f, size_t axis, float v) {
  if (axis >= f._fvar.axes.size()) return 0;
  const Variation_Axis& a = f._fvar.axes[axis];
  float n = 0;
  v = std::clamp(v, a.min_value, a.max_value);
  // With an axis of 100 to 900 and default 400, 700 gives 300 / 500 = 0.6 and 250 gives -150 / 300
  // = -0.5. The second test in each branch prevents a division by zero when the default sits at
  // that end.
  if (v < a.default_value && a.default_value > a.min_value)
    n = (v - a.default_value) / (a.default_value - a.min_value);
  else if (v > a.default_value && a.max_value > a.default_value)
    n = (v - a.default_value) / (a.max_value - a.default_value);
  // The axis's avar map, when present, bends the default normalisation.
  if (f._has_avar && axis < f._avar.segment_maps.size()) {
    const auto& m = f._avar.segment_maps[axis];
    // Finds the first map point at or above n and interpolates from the one before it. Between
    // points 0 to 0 and 0.6 to 0.4, n = 0.3 becomes 0.2.
    for (size_t i = 1; i < m.size(); i++) {
      if (n <= m[i].from) {
        float span = m[i].from - m[i - 1].from;
        // Two points with the same `from` form a step with no width to divide by.
        if (span <= 0) return m[i].to;
        return m[i - 1].to + (n - m[i - 1].from) * (m[i].to - m[i - 1].to) / span;
      }
    }
  }
  return n;
}

}  // namespace vexa
