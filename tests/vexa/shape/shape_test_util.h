// Helpers of the shaping tests: fonts from files and the embedded set,
// outside programs run with an argument vector, and glyph strings in
// hb-shape's form.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/run.h"
#include "vexa/font.h"
#include "vexa/parse/collection.h"
#include "vexa/shape/shape.h"

namespace shape_test {

struct Loaded_Font {
  std::vector<uint8_t> bytes;
  vexa::Font font;
  bool ok = false;
  ~Loaded_Font() {
    if (ok) vexa::font_destroy(font);
  }
};

inline std::unique_ptr<Loaded_Font> load_font_file(const std::string& path, uint32_t member = 0) {
  auto f = std::make_unique<Loaded_Font>();
  std::ifstream in(path, std::ios::binary);
  if (!in) return f;
  f->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (vexa::parse::is_font_collection(f->bytes)) {
    std::vector<uint8_t> one;
    if (!vexa::parse::collection_extract_font(f->bytes, member, one)) return f;
    f->bytes.swap(one);
  }
  f->ok = vexa::font_load(f->bytes, f->font) == vexa::Parse_Error::None;
  return f;
}

inline bool file_exists(const std::string& p) { return access(p.c_str(), R_OK) == 0; }

// Runs argv[0] (looked up in PATH) and returns its standard output; false
// when it cannot start or exits non-zero.
inline bool run_capture(const std::vector<std::string>& args, std::string& out) {
  bool ok = test_support::run_tool(args, out) == 0;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return ok;
}

inline long round_half_away(float v) { return long(v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f)); }

// [gid=cluster@x,y+adv|...] as hb-shape --no-glyph-names prints it.
inline std::string format_glyphs(const std::vector<vexa::shape::Shaped_Glyph>& glyphs, bool clusters = true,
                                 bool positions = true) {
  std::string out = "[";
  for (size_t i = 0; i < glyphs.size(); i++) {
    const auto& g = glyphs[i];
    if (i) out += '|';
    out += std::to_string(g.glyph_id);
    if (clusters) out.append("=").append(std::to_string(g.cluster));
    if (positions) {
      long xo = round_half_away(g.x_offset), yo = round_half_away(g.y_offset);
      if (xo || yo) out.append("@").append(std::to_string(xo)).append(",").append(std::to_string(yo));
      out.append("+").append(std::to_string(round_half_away(g.x_advance)));
      long ya = round_half_away(g.y_advance);
      if (ya) out.append(",").append(std::to_string(ya));
    }
  }
  return out + "]";
}

}  // namespace shape_test
