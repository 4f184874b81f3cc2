// Arabic joining forms, and mark attachment over a hand-built GPOS table.
#include <gtest/gtest.h>

#include "vexa/shape/arabic.h"
#include "vexa/shape/gpos.h"

using namespace vexa;
using namespace vexa::shape;

TEST(ArabicJoining, FormsFromNeighbours) {
  const int32_t BEH = 0x628, ALEF = 0x627, FATHA = 0x64E, SPACE = 0x20, ZWJ = 0x200D;
  enum { I = Form_Isolated, N = Form_Initial, M = Form_Medial, F = Form_Final };
  struct Row {
    const char* fault;
    std::vector<int32_t> text;
    std::vector<uint8_t> forms;
  };
  const Row rows[] = {
      {"a lone letter stays isolated", {BEH}, {I}},
      {"two dual-joining letters join", {BEH, BEH}, {N, F}},
      {"three make initial, medial, final", {BEH, BEH, BEH}, {N, M, F}},
      {"a right-joining letter ends the chain", {BEH, ALEF, BEH}, {N, F, I}},
      {"a diacritic does not break the join", {BEH, FATHA, BEH}, {N, I, F}},
      {"a space breaks the chain", {BEH, SPACE, BEH}, {I, I, I}},
      {"ZWJ joins on both sides", {BEH, ZWJ, BEH}, {N, M, F}},
  };
  for (const Row& r : rows) {
    std::vector<uint8_t> forms;
    arabic_joining_forms(r.text.data(), r.text.size(), forms);
    EXPECT_EQ(forms, r.forms) << r.fault;
  }
}

namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

// MarkBasePos format 1 at offset 0: mark glyph 50 (class 0, anchor
// (mx, 0)), base glyph 10 (anchor (bx, 300)).
std::vector<uint8_t> mark_base_subtable(int16_t mx, int16_t bx) {
  std::vector<uint8_t> s;
  put16(s, 0, 1);
  put16(s, 2, 12);                                     // mark coverage
  put16(s, 4, 18);                                     // base coverage
  put16(s, 6, 1);                                      // class count
  put16(s, 8, 24);                                     // mark array
  put16(s, 10, 36);                                    // base array
  put16(s, 12, 1), put16(s, 14, 1), put16(s, 16, 50);  // coverage {50}
  put16(s, 18, 1), put16(s, 20, 1), put16(s, 22, 10);  // coverage {10}
  // MarkArray: count 1, record {class 0, anchor at +6}, anchor.
  put16(s, 24, 1), put16(s, 26, 0), put16(s, 28, 6);
  put16(s, 30, 1), put16(s, 32, uint16_t(mx)), put16(s, 34, 0);
  // BaseArray: count 1, anchor offset 4, anchor.
  put16(s, 36, 1), put16(s, 38, 4);
  put16(s, 40, 1), put16(s, 42, uint16_t(bx)), put16(s, 44, 300);
  return s;
}

// A GPOS with one DFLT script whose one feature "mark" names lookup 0 of
// type 4 holding `sub`, and (optionally) "kern" naming lookup 1 of type 2.
std::vector<uint8_t> gpos_with(const std::vector<uint8_t>& sub) {
  std::vector<uint8_t> t;
  put16(t, 0, 1), put16(t, 2, 0);
  put16(t, 4, 10), put16(t, 6, 30), put16(t, 8, 44);
  // ScriptList at 10: 1 record DFLT -> script at +8; default langsys at +4.
  put16(t, 10, 1);
  t.resize(12);
  t.insert(t.end(), {'D', 'F', 'L', 'T'});
  put16(t, 16, 8);
  put16(t, 18, 4), put16(t, 20, 0);
  put16(t, 22, 0), put16(t, 24, 0xFFFF), put16(t, 26, 1), put16(t, 28, 0);
  // FeatureList at 30: "mark" -> feature at +8: params 0, 1 lookup: 0.
  put16(t, 30, 1);
  t.resize(32);
  t.insert(t.end(), {'m', 'a', 'r', 'k'});
  put16(t, 36, 8);
  put16(t, 38, 0), put16(t, 40, 1), put16(t, 42, 0);
  // LookupList at 44: one lookup at +4: type 4, flag 0, 1 subtable at +8.
  put16(t, 44, 1), put16(t, 46, 4);
  put16(t, 48, 4), put16(t, 50, 0), put16(t, 52, 1), put16(t, 54, 8);
  t.insert(t.end(), sub.begin(), sub.end());
  return t;
}

}  // namespace

TEST(MarkAttachment, BasesMarksAndClamping) {
  const parse::Tag LATN = parse::make_tag('l', 'a', 't', 'n'), MARK = parse::make_tag('m', 'a', 'r', 'k');
  struct Row {
    const char* fault;
    int16_t mx, bx;
    std::vector<uint16_t> glyphs;
    int16_t kern_on_base;  // x_advance adjustment already on glyph 0
    std::vector<int> x_placement;
    std::vector<int> y_placement;
  };
  const Row rows[] = {
      {"mark on its base", 100, 400, {10, 50}, 0, {0, 300}, {0, 300}},
      {"a mark after another mark still reaches the base", 100, 400, {10, 50, 50}, 0, {0, 300, 300}, {0, 300, 300}},
      {"a glyph that is neither base nor mark stops the search", 100, 400, {10, 7, 50}, 0, {0, 0, 0}, {0, 0, 0}},
      {"the base's kerning moves the mark back", 100, 400, {10, 50}, -50, {0, 350}, {0, 300}},
      {"an anchor difference past 16 bits is clamped", -20000, 20000, {10, 50}, 0, {0, 32767}, {0, 300}},
      {"a run of one glyph is left alone", 100, 400, {50}, 0, {0}, {0}},
  };
  for (const Row& r : rows) {
    auto table = gpos_with(mark_base_subtable(r.mx, r.bx));
    parse::Gpos gpos;
    ASSERT_EQ(parse::new_gpos(table, gpos), parse::Parse_Error::None);
    std::vector<Glyph_Position> adj(r.glyphs.size());
    adj[0].x_advance = r.kern_on_base;
    Layout_Budget budget;
    gpos_apply_feature(gpos, r.glyphs.data(), r.glyphs.size(), adj.data(), adj.size(), LATN, MARK, budget);
    for (size_t i = 0; i < r.glyphs.size(); i++) {
      EXPECT_EQ(adj[i].x_placement, r.x_placement[i]) << r.fault << " glyph " << i;
      EXPECT_EQ(adj[i].y_placement, r.y_placement[i]) << r.fault << " glyph " << i;
    }
  }
}
