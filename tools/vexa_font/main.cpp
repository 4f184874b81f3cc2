// vexa-font: prints what the text engine reads from a font file (tables,
// cmap lookups, outline points at variation coordinates, hint metrics, COLR
// layers and CPAL colours) and renders one glyph to a PGM file.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/font.h"
#include "vexa/font_file.h"
#include "vexa/raster/colr_draw.h"
#include "vexa/raster/rasterize.h"

using namespace vexa;

namespace {

// Loads one font, runs one command on it and prints the result; render also writes an image file.
// run checks the arguments and hands the command functions a loaded font and parsed values. Loaded
// keeps the file's bytes beside the font for the whole run. The exit status is 0 on success, 1
// when the font, the glyph or the requested data gives no result, and 2 for wrong arguments; main
// turns an exception into 1.
int usage() {
  std::fputs(
      "usage: vexa-font COMMAND FONT [ARGS]\n"
      "  tables  FONT                         table directory and font-wide values\n"
      "  cmap    FONT CP...                   glyph ids for code points (U+0041, 0x41 or 65)\n"
      "  outline FONT GLYPH [AXIS=VALUE...]   points in font units; VALUE is user space\n"
      "                                       (wght=700) or normalised with n: (wght=n:0.5)\n"
      "  hints   FONT                         sampled hint metrics\n"
      "  colr    FONT GLYPH                   COLR layers with their CPAL colours\n"
      "  render  FONT GLYPH SIZE PHASE OUT.pgm  coverage (or RGBA alpha) at SIZE px, phase 0-3\n"
      "GLYPH is a glyph id or a code point written U+XXXX; SIZE from 0 to 4096 (exclusive\n"
      "of 0). FONT may be a .ttc (member 0, or FONT#N for member N when no file is named\n"
      "FONT#N).\n",
      stderr);
  return 2;
}

// Succeeds only when the whole text is a number that fits 32 bits: an empty text, "-1" and "65x"
// fail. out may be written even so, as "65x" leaves 65 in it, so callers must look at the result
// first.
bool parse_uint(std::string_view s, uint32_t& out, int base = 10) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The prefix is cut off because from_chars doesn't accept one. "U+0041", "0x41" and "65" give the
// same code point, while a bare "41" is read as decimal.
bool parse_code_point(std::string_view s, uint32_t& cp) {
  if (s.starts_with("U+") || s.starts_with("u+") || s.starts_with("0x")) return parse_uint(s.substr(2), cp, 16);
  return parse_uint(s, cp);
}

// A finite number, as every numeric argument must be.
bool parse_float(std::string_view s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan" as numbers, which is why the last test is needed.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

constexpr float kMaxRenderSize = 4096;  // pixels per em

// The first character is in the highest byte: the shifts run 24, 16, 8, 0, so 0x676C7966 gives
// "glyf".
std::string tag_text(parse::Tag t) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; i++) s[size_t(i)] = char((t >> (24 - 8 * i)) & 0xFF);
  return s;
}

// Members are destroyed in reverse order, so with bytes declared first the font never outlives the
// data it was loaded from.
struct Loaded {
  std::vector<uint8_t> bytes;
  Font font;
};

// Prints its own message on failure, so the caller only has to return a status. After false, out
// may be partly filled and must not be used.
bool load(const std::string& file_name, Loaded& out) {
  Font_File file;
  if (Font_File_Error e = font_file_read(file_name, file); e != Font_File_Error::None) {
    std::fprintf(stderr, "vexa-font: %s: %s\n", file.path.c_str(), font_file_error_text(e, file).c_str());
    return false;
  }
  // The bytes move to their final place before the font is loaded from them; file is gone when
  // this function returns.
  out.bytes = std::move(file.bytes);
  Parse_Error e = font_load(out.bytes, out.font);
  if (e != Parse_Error::None) {
    std::fprintf(stderr, "vexa-font: %s: not loaded (parse error %d)\n", file.path.c_str(), int(e));
    return false;
  }
  return true;
}

// A "U+" argument goes through the cmap, while a plain number is the glyph id itself: "U+0041" is
// the glyph for A, "65" is glyph 65. The "0x" form isn't accepted here, unlike for code points.
// glyph stays untouched on failure.
bool glyph_arg(const Font& f, std::string_view s, uint16_t& glyph) {
  uint32_t v;
  if (s.starts_with("U+") || s.starts_with("u+")) {
    if (!parse_uint(s.substr(2), v, 16)) return false;
    v = parse::cmap_lookup(f._cmap, v);
  } else if (!parse_uint(s, v)) {
    return false;
  }
  // Without this test the cast would cut the number down, and 65601 would pass as glyph 65.
  if (v > 0xFFFF) return false;
  glyph = uint16_t(v);
  return true;
}

// Applies the settings in argument order, starting at argv[first]. On false the earlier ones are
// already set on the font, so the caller has to give up rather than go on with it.
bool apply_axes(Font& f, int argc, char** argv, int first) {
  for (int i = first; i < argc; i++) {
    std::string_view a = argv[i];
    size_t eq = a.find('=');
    // Requiring the equals sign at index 4 makes the tag exactly four characters, and also makes
    // the reads of a[0] to a[3] and the cut at 5 valid. In "wght=" the value is empty, which
    // parse_float refuses.
    if (eq != 4) return false;
    parse::Tag tag = parse::make_tag(a[0], a[1], a[2], a[3]);
    std::string_view v = a.substr(5);
    bool normalized = v.starts_with("n:");
    float value;
    if (!parse_float(normalized ? v.substr(2) : v, value)) return false;
    // The number of axes stands for "not found", as no valid index can equal it.
    size_t axis = f._fvar.axes.size();
    for (size_t k = 0; k < f._fvar.axes.size(); k++)
      if (f._fvar.axes[k].tag == tag) axis = k;
    if (axis == f._fvar.axes.size()) {
      std::fprintf(stderr, "vexa-font: no axis %s\n", std::string(a.substr(0, 4)).c_str());
      return false;
    }
    // "wght=n:0.5" passes 0.5 on as it is; "wght=700" is first converted from user space for the
    // axis found above.
    font_set_axis(f, tag, normalized ? value : font_normalize_axis(f, axis, value));
  }
  return true;
}

int cmd_tables(const Font& f) {
  std::printf("sfnt_version 0x%08X\n", f._tables.sfnt_version);
  for (const auto& r : f._tables.records)
    std::printf("table %s offset %u length %u\n", tag_text(r.tag).c_str(), r.offset, r.length);
  std::printf("units_per_em %u\nnum_glyphs %u\nascent %g\ndescent %g\nline_gap %g\nbox %d %d %d %d\n", f.units_per_em,
              f.num_glyphs, double(f.ascent), double(f.descent), double(f.line_gap), f.x_min, f.y_min, f.x_max,
              f.y_max);
  // CFF2 is tested first, so a font with both flags is listed as CFF2. "glyf" is printed when
  // neither flag is set.
  std::printf("outlines %s\n", f._has_cff2 ? "CFF2" : f._has_cff ? "CFF" : "glyf");
  // 0 stands for any cmap format other than 4 and 12.
  std::printf("cmap format %d\n", f._cmap.format == parse::Cmap_Format::Format_4    ? 4
                                  : f._cmap.format == parse::Cmap_Format::Format_12 ? 12
                                                                                    : 0);
  std::printf("optional gsub %d gpos %d colr %d fvar %d avar %d gvar %d hvar %d mvar %d\n", f._has_gsub, f._has_gpos,
              f._has_colr, f._has_fvar, f._has_avar, f._has_gvar, f._has_hvar, f._has_mvar);
  for (const auto& a : f._fvar.axes)
    std::printf("axis %s min %g default %g max %g\n", tag_text(a.tag).c_str(), double(a.min_value),
                double(a.default_value), double(a.max_value));
  return 0;
}

int cmd_outline(Font& f, uint16_t glyph) {
  Outline o;
  // Status 0 means success. The summary and the points are printed for other values too, and the
  // status then decides the exit code.
  uint8_t st = font_glyph_outline(f, glyph, o);
  std::printf("glyph %u status %u points %zu contours %zu box %d %d %d %d\n", glyph, st, o.points.size(),
              o.contour_ends.size(), o.x_min, o.y_min, o.x_max, o.y_max);
  size_t c = 0;
  for (size_t i = 0; i < o.points.size(); i++) {
    std::printf("%zu %d %d %s", i, o.points[i].x, o.points[i].y, o.points[i].on_curve ? "on" : "off");
    // contour_ends holds the index of each contour's last point in rising order, so one cursor is
    // enough. With ends 3 and 7, points 3 and 7 are marked.
    if (c < o.contour_ends.size() && o.contour_ends[c] == i) {
      std::printf(" end");
      c++;
    }
    std::printf("\n");
  }
  return st == 0 ? 0 : 1;
}

int cmd_colr(const Font& f, uint16_t glyph) {
  if (!f._has_colr) {
    std::printf("no COLR/CPAL\n");
    return 1;
  }
  std::printf("COLR version %u, CPAL entries %u palettes %u\n", f._colr.version, f._cpal.num_entries,
              f._cpal.num_palettes);
  uint16_t first, n;
  if (!parse::find_base_glyph_record(f._colr, glyph, first, n)) {
    std::printf("glyph %u has no base glyph record\n", glyph);
    return 1;
  }
  std::vector<parse::Colr_Layer> layers;
  raster::colr_layers(f._colr, first, n, layers);
  for (const auto& l : layers) {
    // Palette index 0xFFFF means the text colour in COLR and has no CPAL entry, so opaque black
    // stands in for it.
    uint32_t c = l.palette_index == 0xFFFF ? 0xFF000000u : parse::cpal_lookup(f._cpal, l.palette_index);
    // Red is in the lowest byte and alpha in the highest: 0x80332211 prints as 11223380.
    std::printf("layer glyph %u palette %u rgba %02X%02X%02X%02X\n", l.glyph, l.palette_index, c & 0xFF,
                (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24);
  }
  uint32_t paint;
  if (parse::find_base_paint(f._colr, glyph, paint)) {
    parse::Brush_Walk w;
    // The walk reads the table through this pointer and collects its layers in w, so it must be
    // set before the call.
    w.colr = &f._colr;
    parse::walk_brush(w, paint, parse::kNoGlyph, 0);
    for (const auto& l : w.layers)
      std::printf("paint glyph %u kind %u palette %u stops %zu mode %u\n", l.glyph, unsigned(l.brush.kind),
                  l.brush.palette_index, l.brush.stops.size(), l.mode);
  }
  return 0;
}

// Both branches leave w by h single-byte values in gray, so one writer serves them. A colour glyph
// keeps only its alpha, and phase and hint zones aren't passed to its drawing.
int cmd_render(const Font& f, uint16_t glyph, float size, uint8_t phase, const char* path) {
  raster::Bitmap bm;
  int left = 0, top = 0;
  std::vector<raster::Edge> edges;
  uint16_t first, n;
  std::vector<uint8_t> gray;
  int w = 0, h = 0;
  if (f._has_colr && parse::find_base_glyph_record(f._colr, glyph, first, n)) {
    raster::Color_Canvas canvas;
    uint8_t st = raster::draw_colr_glyph(f, glyph, first, n, size, edges, canvas);
    // The comma operator prints the message and then yields 1 as the return value.
    if (st != 0) return std::fprintf(stderr, "vexa-font: colour glyph failed (%u)\n", st), 1;
    w = canvas.width, h = canvas.height, left = canvas.left, top = canvas.top;
    gray.resize(size_t(w) * h);
    // Pixels take four bytes with alpha last: the alpha of pixel 2 is byte 11.
    for (size_t i = 0; i < gray.size(); i++) gray[i] = canvas.pixels[4 * i + 3];
  } else {
    Outline o;
    uint8_t st = font_glyph_outline(f, glyph, o);
    if (st != 0) return std::fprintf(stderr, "vexa-font: outline failed (%u)\n", st), 1;
    raster::Hint_Zones zones;
    // Zones are built only from valid hint metrics; otherwise rasterize gets a null pointer in
    // their place.
    if (f._hint_metrics.valid) zones = raster::build_hint_zones(f._hint_metrics, size, f.units_per_em);
    st = raster::rasterize(o, f.units_per_em, edges, phase, size, f._hint_metrics.valid ? &zones : nullptr, bm, left,
                           top);
    if (st != 0) return std::fprintf(stderr, "vexa-font: rasterize failed (%u)\n", st), 1;
    w = bm.width, h = bm.height;
    gray = bm.pixels;
  }
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return std::fprintf(stderr, "vexa-font: cannot write %s\n", path), 1;
  // The binary PGM header is text: the format mark, width and height, and 255 as the largest
  // value. One byte per pixel follows, hence the binary open mode.
  std::fprintf(out, "P5\n%d %d\n255\n", w, h);
  std::fwrite(gray.data(), 1, gray.size(), out);
  std::fclose(out);
  std::printf("glyph %u size %g phase %u bitmap %dx%d left %d top %d\n", glyph, double(size), phase, w, h, left, top);
  return 0;
}

}  // namespace

static int run(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string_view cmd = argv[1];
  Loaded l;
  // The font is loaded before the command name is looked at, so an unreadable font is reported
  // even when the command is unknown.
  if (!load(argv[2], l)) return 1;
  Font& f = l.font;
  uint16_t glyph = 0;
  if (cmd == "tables") return cmd_tables(f);
  if (cmd == "hints") {
    const auto& m = f._hint_metrics;
    std::printf(
        "valid %d\ndescender %g\nround_bottom %g\nbaseline %g\nx_height %g\nround_x_height %g\n"
        "cap_height %g\nround_cap_height %g\nascender %g\n",
        m.valid, double(m.descender), double(m.round_bottom), double(m.baseline), double(m.x_height),
        double(m.round_x_height), double(m.cap_height), double(m.round_cap_height), double(m.ascender));
    return m.valid ? 0 : 1;
  }
  if (cmd == "cmap") {
    // Results are printed one by one, so those before a malformed code point have already been
    // written when usage is shown.
    for (int i = 3; i < argc; i++) {
      uint32_t cp;
      if (!parse_code_point(argv[i], cp)) return usage();
      std::printf("U+%04X %u\n", cp, parse::cmap_lookup(f._cmap, cp));
    }
    return 0;
  }
  // The commands above take no glyph and have returned by now; whatever is left needs one as its
  // fourth argument.
  if (argc < 4 || !glyph_arg(f, argv[3], glyph)) return usage();
  if (cmd == "outline") {
    if (!apply_axes(f, argc, argv, 4)) return usage();
    return cmd_outline(f, glyph);
  }
  if (cmd == "colr") return cmd_colr(f, glyph);
  if (cmd == "render") {
    float size;
    uint32_t phase;
    // The count of 7 includes the program name. The phase is checked before it is narrowed to 8
    // bits, where 256 would turn into 0.
    if (argc != 7 || !parse_float(argv[4], size) || !(size > 0 && size <= kMaxRenderSize) ||
        !parse_uint(argv[5], phase) || phase > 3)
      return usage();
    return cmd_render(f, glyph, size, uint8_t(phase), argv[6]);
  }
  return usage();
}

// Nothing escapes the tool: an exception (out of memory) is a message and
// exit status 1, not an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexa-font: %s\n", e.what());
    return 1;
  }
}
