// Charstrings: the input is split at 0xFE 0xFE 0xFE markers into the glyph's
// charstring, local subroutines and global subroutines, and run both as a
// CFF and as a CFF2 charstring (with a region count from the first byte),
// each written as flattened points and as a path of cubics, and the path
// rasterised.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vexa/parse/charstring.h"
#include "vexa/raster/rasterize.h"

using namespace vexa::parse;

namespace {

std::vector<std::vector<uint8_t>> split(const uint8_t* d, size_t n) {
  std::vector<std::vector<uint8_t>> parts(1);
  for (size_t i = 0; i < n; i++) {
    if (i + 2 < n && d[i] == 0xFE && d[i + 1] == 0xFE && d[i + 2] == 0xFE) {
      parts.emplace_back();
      i += 2;
      continue;
    }
    parts.back().push_back(d[i]);
  }
  return parts;
}

// A CFF INDEX (16-bit count, 4-byte offsets) over the given items.
std::vector<uint8_t> index_bytes(const std::vector<std::vector<uint8_t>>& items) {
  std::vector<uint8_t> o;
  auto u32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
  };
  o.push_back(uint8_t(items.size() >> 8));
  o.push_back(uint8_t(items.size()));
  if (items.empty()) return o;
  o.push_back(4);
  uint32_t off = 1;
  u32(off);
  for (const auto& it : items) u32(off += uint32_t(it.size()));
  for (const auto& it : items) o.insert(o.end(), it.begin(), it.end());
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int regions = data[0] % 5;
  auto parts = split(data + 1, size - 1);
  std::vector<std::vector<uint8_t>> locals, globals;
  for (size_t i = 1; i < parts.size(); i++) (i % 2 ? locals : globals).push_back(parts[i]);
  std::vector<uint8_t> lb = index_bytes(locals), gb = index_bytes(globals);
  Cff_Index li, gi;
  size_t end;
  read_cff_index(lb, 0, false, li, end);
  read_cff_index(gb, 0, false, gi, end);
  for (int run = 0; run < 4; run++) {
    // CFF and CFF2, each written as points and as a path.
    const bool cff2 = run & 1, as_path = run & 2;
    Outline o;
    Glyph_Path path;
    Work_Budget budget;
    Cff2 store;  // no variation store: vsindex and scalars see an empty one
    store.region_counts = {uint16_t(regions), 2};
    std::vector<float> scalars(size_t(regions), 0.5f);
    std::vector<float> coords{0.5f};
    Cs_Context ctx;
    ctx.local_subrs = &li;
    ctx.local_bias = cff_subr_bias(li.count);
    ctx.global_subrs = &gi;
    ctx.global_bias = cff_subr_bias(gi.count);
    ctx.is_cff2 = cff2;
    ctx.cff2 = &store;
    ctx.region_count = regions;
    ctx.variation_active = true;
    ctx.coords = coords;
    ctx.scalars = &scalars;
    Cs_State st;
    if (as_path)
      st.path = &path;
    else
      st.outline = &o;
    st.budget = &budget;
    run_cs(ctx, st, parts[0], 0);
    close_contour(st);
    if (as_path && !path.verbs.empty()) {
      static std::vector<vexa::raster::Edge> edges;
      vexa::raster::Bitmap bitmap;
      int left, top;
      vexa::raster::rasterize_path(path, 1000, edges, uint8_t(run), cff2 ? 11.0f : 29.0f, nullptr, bitmap, left, top);
    }
  }
  return 0;
}
