// Times our glyph path (outline + rasterise, unhinted) against FreeType's
// FT_Load_Glyph + FT_Render_Glyph (unhinted) on the same glyphs at 12, 16,
// 24 and 96 px, and cmap lookups against FT_Get_Char_Index. Ratios above 1
// mean we are faster. A variable font is timed at a non-default instance
// (weight 700), both sides set to the same coordinates.
//
// "--checksum" instead prints one hash per font over the bitmaps of its
// first glyphs at every size and quarter-pixel phase, with and without the
// hint zones: a change to the rasteriser that should not move a pixel shows
// the same numbers before and after.
//
// Inter marks every simple glyph as overlapping (glyf flag OVERLAP_SIMPLE);
// FreeType renders such glyphs with 4 x 4 supersampling, several times
// slower than its usual path, so Inter's ratios overstate our lead. The
// other TrueType fonts take FreeType's ordinary path and are the fair
// comparison. Both sides do the same work per glyph otherwise: no hinting,
// no hint zones, a fresh outline and bitmap each time.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

#include "ambervane_fonts/fonts.h"
#include "vexa/font.h"
#include "vexa/parse/collection.h"
#include "vexa/raster/raster_glyph.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

volatile uint64_t sink = 0;
bool g_checksum = false;

// A font file and the instance to time it at.
struct Instance {
  vexa::parse::Tag axis = 0;  // 0: the default instance
  float user_value = 0;
};
// Optional first argument: only fonts whose label contains it are timed.
const char* g_filter = nullptr;

void bench_bytes(FT_Library lib, std::span<const uint8_t> bytes, const std::string& label, const std::u32string& text,
                 Instance instance = {});

void bench_font(FT_Library lib, ambervane_fonts::Embedded_Font which, const std::u32string& text) {
  bench_bytes(lib, ambervane_fonts::embedded_font(which), std::string(ambervane_fonts::embedded_font_file(which)),
              text);
}

void checksum(const vexa::Font& font, const std::string& label) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  std::vector<vexa::raster::Edge> edges;
  vexa::raster::Bitmap bm;
  const uint16_t n = std::min<uint16_t>(font.num_glyphs, 600);
  for (float size : {12.0f, 16.0f, 24.0f, 96.0f}) {
    vexa::raster::Hint_Zones zones = vexa::raster::build_hint_zones(font._hint_metrics, size, font.units_per_em);
    for (int hinted = 0; hinted < 2; hinted++)
      for (uint16_t g = 0; g < n; g++)
        for (uint8_t phase = 0; phase < 4; phase++) {
          int left = 0, top = 0;
          // Only what is drawn counts: a failed glyph draws nothing.
          vexa::raster::render_glyph(font, g, phase, size, hinted && zones.valid ? &zones : nullptr, edges, bm, left,
                                     top);
          mix(uint64_t(bm.width) << 32 | uint32_t(bm.height));
          mix(uint64_t(uint32_t(left)) << 32 | uint32_t(top));
          for (uint8_t p : bm.pixels) mix(p);
        }
  }
  std::printf("%-32s %016llx\n", label.c_str(), (unsigned long long)h);
}

void bench_bytes(FT_Library lib, std::span<const uint8_t> bytes, const std::string& label, const std::u32string& text,
                 Instance instance) {
  if (g_filter && label.find(g_filter) == std::string::npos) return;
  vexa::Font font;
  if (vexa::font_load(bytes, font) != vexa::Parse_Error::None) {
    std::printf("cannot load font\n");
    return;
  }
  FT_Face face;
  if (FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face)) return;
  if (instance.axis != 0) {
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(face, &mm) != 0) {
      std::printf("%s: FreeType sees no variation axes\n", label.c_str());
      return;
    }
    std::vector<FT_Fixed> coords(mm->num_axis);
    for (FT_UInt a = 0; a < mm->num_axis; a++) {
      coords[a] = mm->axis[a].def;
      if (mm->axis[a].tag == instance.axis) {
        coords[a] = FT_Fixed(instance.user_value * 65536.0f);
        vexa::font_set_axis(font, instance.axis, vexa::font_normalize_axis(font, a, instance.user_value));
      }
    }
    FT_Set_Var_Design_Coordinates(face, mm->num_axis, coords.data());
    FT_Done_MM_Var(lib, mm);
  }
  if (g_checksum) {
    checksum(font, label);
    FT_Done_Face(face);
    return;
  }
  std::vector<uint16_t> glyphs;
  for (char32_t c : text) glyphs.push_back(vexa::font_glyph_index(font, uint32_t(c)));
  std::printf("%s, %zu glyphs per pass\n", label.c_str(), glyphs.size());
  std::printf("  %5s %12s %12s %8s %12s\n", "size", "ours ns/gl", "ft ns/gl", "ft/ours", "outline ns");
  std::vector<vexa::raster::Edge> edges;
  vexa::Glyph_Path path;
  vexa::Outline outline;
  vexa::raster::Bitmap bm;
  for (float size : {12.0f, 16.0f, 24.0f, 96.0f}) {
    int passes = size > 50 ? 200 : 1000;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    double best_ours = 1e9, best_ft = 1e9, best_outline = 1e9;
    for (int round = 0; round < 3; round++) {
      auto t0 = Clock::now();
      // Outline reading alone, to tell it from rasterising.
      for (int p = 0; p < passes; p++)
        for (size_t i = 0; i < glyphs.size(); i++) {
          if (font._has_cff || font._has_cff2) {
            vexa::font_glyph_path(font, glyphs[i], path);
            sink = sink + uint64_t(path.points.size());
          } else {
            vexa::font_glyph_outline(font, glyphs[i], outline);
            sink = sink + uint64_t(outline.points.size());
          }
        }
      best_outline = std::min(best_outline, seconds_since(t0));
      t0 = Clock::now();
      for (int p = 0; p < passes; p++)
        for (size_t i = 0; i < glyphs.size(); i++) {
          int left, top;
          vexa::raster::render_glyph(font, glyphs[i], uint8_t(i & 3), size, nullptr, edges, bm, left, top);
          sink = sink + uint64_t(bm.pixels.size());
        }
      best_ours = std::min(best_ours, seconds_since(t0));
      t0 = Clock::now();
      for (int p = 0; p < passes; p++)
        for (size_t i = 0; i < glyphs.size(); i++) {
          FT_Load_Glyph(face, glyphs[i], FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
          sink = sink + uint64_t(face->glyph->bitmap.rows);
        }
      best_ft = std::min(best_ft, seconds_since(t0));
    }
    double n = double(passes) * double(glyphs.size());
    std::printf("  %5.0f %12.0f %12.0f %8.2f %12.0f\n", double(size), best_ours / n * 1e9, best_ft / n * 1e9,
                best_ft / best_ours, best_outline / n * 1e9);
  }
  // cmap lookups over the BMP and the emoji planes.
  const int passes = 20;
  double best_ours = 1e9, best_ft = 1e9;
  for (int round = 0; round < 3; round++) {
    auto t0 = Clock::now();
    for (int p = 0; p < passes; p++)
      for (uint32_t cp = 0; cp < 0x20000; cp += 3) sink = sink + uint64_t(vexa::font_glyph_index(font, cp));
    best_ours = std::min(best_ours, seconds_since(t0));
    t0 = Clock::now();
    for (int p = 0; p < passes; p++)
      for (uint32_t cp = 0; cp < 0x20000; cp += 3) sink = sink + uint64_t(FT_Get_Char_Index(face, cp));
    best_ft = std::min(best_ft, seconds_since(t0));
  }
  double n = passes * (0x20000 / 3.0);
  std::printf("  cmap  %10.1f %12.1f %8.2f  (ns per lookup)\n", best_ours / n * 1e9, best_ft / n * 1e9,
              best_ft / best_ours);
  FT_Done_Face(face);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (std::string(argv[i]) == "--checksum")
      g_checksum = true;
    else
      g_filter = argv[i];
  }
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return 1;
  std::u32string latin = U"The quick brown fox jumps over the lazy dog 0123456789 @&%?!";
  bench_font(lib, ambervane_fonts::Embedded_Font::Inter_Regular, latin);
  if (!g_checksum && (!g_filter || std::string("Inter").find(g_filter) != std::string::npos))
    std::printf("  (FreeType supersamples Inter's overlapping glyphs: ratios overstated)\n");
  bench_font(lib, ambervane_fonts::Embedded_Font::Liberation_Mono, latin);
  bench_font(lib, ambervane_fonts::Embedded_Font::Open_Sans, latin);
  // A CFF (CID-keyed) font, when installed.
  std::ifstream in("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", std::ios::binary);
  if (in) {
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), one;
    if (vexa::parse::collection_extract_font(file, 0, one))
      bench_bytes(lib, one, "NotoSansCJK-Regular (CFF)",
                  U"The quick brown fox \u4e2d\u6587\u5b57\u9ad4\u6f22\u8a9e\u3042\u30a2");
  }
  // A variable TrueType font away from its default instance, when installed.
  std::ifstream var("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf", std::ios::binary);
  if (var) {
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(var)), std::istreambuf_iterator<char>());
    bench_bytes(lib, file, "Inter-roman.var wght 700 (variable)", latin,
                {vexa::parse::make_tag('w', 'g', 'h', 't'), 700});
  }
  FT_Done_FreeType(lib);
  return 0;
}
