// TrueType glyph data: the input is a glyph count byte, loca offsets (u16,
// doubled), then the glyf bytes; the same bytes also serve as a gvar table
// so variation deltas run over fuzzed tuples. Each outline is rasterised too,
// so the scan sees points no real font would hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vexa/parse/glyf.h"
#include "vexa/parse/variations.h"
#include "vexa/raster/rasterize.h"

using namespace vexa::parse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t glyphs = data[0] % 32 + 1;
  size_t loca_size = 2 * (glyphs + 1);
  if (size < 1 + loca_size) return 0;
  Bytes loca_bytes(data + 1, loca_size);
  Bytes glyf(data + 1 + loca_size, size - 1 - loca_size);
  Loca loca;
  if (parse_loca(loca_bytes, Index_To_Loc_Format::Short, uint16_t(glyphs), loca) != Parse_Error::None) return 0;
  Gvar gvar;
  bool has_gvar = parse_gvar(glyf, gvar) == Parse_Error::None;
  std::vector<float> coords(gvar.axis_count, 0.5f);
  for (size_t i = 0; i < coords.size(); i++) coords[i] = (i % 3 == 1) ? -0.25f : 0.75f;
  for (size_t g = 0; g < glyphs; g++) {
    Outline o;
    Work_Budget budget;
    if (glyf_outline_impl(glyf, loca, uint16_t(g), o, 0, budget) == Parse_Error::None && !o.contour_ends.empty()) {
      static std::vector<vexa::raster::Edge> edges;
      vexa::raster::Bitmap bitmap;
      int left, top;
      vexa::raster::rasterize(o, 2048, edges, uint8_t(g & 3), g % 2 ? 13.0f : 31.0f, nullptr, bitmap, left, top);
    }
    if (has_gvar) {
      Outline v;
      Work_Budget vb;
      glyf_outline_var_impl(glyf, loca, gvar, coords, uint16_t(g), v, 0, vb);
    }
  }
  return 0;
}
