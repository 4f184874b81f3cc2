// Per-font heights (font units) sampled from a few letters, used to snap
// flat heights and overshoots to whole pixels when rasterising.
#pragma once

namespace vexa::raster {

struct Hint_Metrics {
  float descender = 0;
  float round_bottom = 0;
  float baseline = 0;
  float x_height = 0;
  float round_x_height = 0;
  float cap_height = 0;
  float round_cap_height = 0;
  float ascender = 0;
  bool valid = false;
};

}  // namespace vexa::raster
