// Random bytes as a GSUB or a GPOS table: a feature the shaper asks for,
// applied to a glyph run, must stay inside the table and finish within the
// work budget. Input: a selector byte (top bit set: GPOS, else GSUB; bits 0-1
// the script; bits 2-5 the feature, modulo nine), the glyph count n (one
// byte), n big-endian glyph ids, then the table. One table, script and
// feature per input (each builds its own feature plan) keep the rate high
// enough for minutes of fuzzing to matter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vexa/shape/gpos.h"
#include "vexa/shape/gsub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  using namespace vexa;
  const bool positioning = data[0] & 0x80;
  const char* const scripts[] = {"DFLT", "latn", "arab", "dev2"};
  const char* s = scripts[data[0] & 3];
  const char* const features[] = {"ccmp", "liga", "calt", "rlig", "init", "half", "kern", "mark", "mkmk"};
  const char* f = features[((data[0] >> 2) & 15) % 9];
  data++, size--;
  size_t n = data[0];
  if (size < 1 + 2 * n) return 0;
  std::vector<uint16_t> glyphs;
  for (size_t i = 0; i < n; i++) glyphs.push_back(uint16_t((data[1 + 2 * i] << 8) | data[2 + 2 * i]));
  parse::Bytes table(data + 1 + 2 * n, size - 1 - 2 * n);
  shape::Layout_Budget budget = shape::layout_budget_for(glyphs.size());
  parse::Gsub gsub;
  if (!positioning && parse::new_gsub(table, gsub) == parse::Parse_Error::None) {
    shape::Removed_List removed;
    size_t before = glyphs.size();
    shape::gsub_apply_feature(gsub, glyphs, parse::make_tag(s[0], s[1], s[2], s[3]),
                              parse::make_tag(f[0], f[1], f[2], f[3]), &removed, budget);
    if (before - removed.size() != glyphs.size()) __builtin_trap();
  }
  parse::Gpos gpos;
  if (positioning && parse::new_gpos(table, gpos) == parse::Parse_Error::None) {
    std::vector<shape::Glyph_Position> adj(glyphs.size());
    shape::gpos_apply_feature(gpos, glyphs.data(), glyphs.size(), adj.data(), adj.size(),
                              parse::make_tag(s[0], s[1], s[2], s[3]), parse::make_tag(f[0], f[1], f[2], f[3]), budget);
  }
  return 0;
}
