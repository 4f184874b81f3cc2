// Table directory, font-wide checks and character maps on crafted bytes,
// plus every mapped code point of the embedded fonts against FreeType.
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "font_test_util.h"
#include "vexa/parse/cmap.h"
#include "vexa/parse/sfnt.h"

using namespace font_test;
using namespace vexa::parse;

namespace {

// A failed read must set its output to zero and leave the position where it was, so a caller that
// ignores the error sees 0 rather than stale data, and can still tell where the read failed.
TEST(Reader, ShortReadLeavesPositionAndZeroesOutput) {
  const uint8_t b[3] = {1, 2, 3};
  // Starting at position 2 leaves one byte of the three, one too few for a 16-bit read.
  Reader r{Bytes(b, 3), 2};
  // The start value is not zero, so the check below can tell a cleared output from an untouched
  // one.
  uint16_t v = 77;
  EXPECT_EQ(read_u16(r, v), Parse_Error::Out_Of_Bounds);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(r.pos, 2);
  // From position 1 the last two bytes fit exactly: 2 and 3 read high byte first give 0x0203, and
  // the position ends at 3, the length of the data.
  r.pos = 1;
  EXPECT_EQ(read_u16(r, v), Parse_Error::None);
  EXPECT_EQ(v, 0x0203);
  EXPECT_EQ(r.pos, 3);
  uint32_t w = 5;
  r.pos = 0;
  EXPECT_EQ(read_u32(r, w), Parse_Error::Out_Of_Bounds);
  EXPECT_EQ(w, 0u);
}

// The font has one glyph, and it is empty: loca holds two 16-bit offsets, both 0, over a glyf
// table of no bytes. The head table and the metric count in hhea are parameters, so a case can
// spoil one field and keep the rest valid.
std::vector<uint8_t> minimal_font(std::vector<uint8_t> head = head_table(), uint16_t metrics = 1) {
  return build_sfnt({{"cmap", empty_cmap()},
                     {"glyf", {}},
                     {"head", head},
                     {"hhea", hhea_table(metrics)},
                     {"hmtx", hmtx_table(1)},
                     {"loca", {0, 0, 0, 0}},
                     {"maxp", maxp_table(1)}});
}

TEST(FontLoad, DirectoryAndFontWideChecks) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Parse_Error want;
  };
  std::vector<uint8_t> good = minimal_font();
  std::vector<uint8_t> bad_version = good;
  // An sfnt file opens with its version number, so changing byte 0 spoils the version and leaves
  // the table records intact.
  bad_version[0] = 0x12;
  std::vector<uint8_t> past_end = good;
  // This relies on maxp being the last table in the file. Reordering minimal_font would make the
  // cut fall in another table.
  past_end.resize(past_end.size() - 3);  // maxp (6 bytes + 2 padding) now ends one byte past the file
  // Limits are tested from both sides: 15 fails and 16 loads, 16384 loads and 16385 fails. The
  // metric count must be at least 1 and, with one glyph here, 2 is already too many.
  std::vector<Case> cases = {
      {"valid minimal font", good, Parse_Error::None},
      {"fewer than 12 bytes", {0, 1, 0, 0, 0, 0}, Parse_Error::Out_Of_Bounds},
      {"unknown sfnt version", bad_version, Parse_Error::Unsupported},
      {"table past the end", past_end, Parse_Error::Out_Of_Bounds},
      {"unitsPerEm 15", minimal_font(head_table(15)), Parse_Error::Out_Of_Bounds},
      {"unitsPerEm 16", minimal_font(head_table(16)), Parse_Error::None},
      {"unitsPerEm 16384", minimal_font(head_table(16384)), Parse_Error::None},
      {"unitsPerEm 16385", minimal_font(head_table(16385)), Parse_Error::Out_Of_Bounds},
      {"indexToLocFormat 2", minimal_font(head_table(1000, 2)), Parse_Error::Out_Of_Bounds},
      {"numberOfHMetrics 0", minimal_font(head_table(), 0), Parse_Error::Out_Of_Bounds},
      {"numberOfHMetrics above numGlyphs", minimal_font(head_table(), 2), Parse_Error::Out_Of_Bounds},
      {"no tables", build_sfnt({}), Parse_Error::Table_Not_Found},
  };
  for (const Case& c : cases) {
    // Each case loads into a new Font, so the check for an empty rejected font can't be affected
    // by an earlier load.
    vexa::Font f;
    EXPECT_EQ(vexa::font_load(c.bytes, f), c.want) << c.what;
    if (c.want != Parse_Error::None) { EXPECT_EQ(f.num_glyphs, 0) << c.what << ": a rejected font is left empty"; }
  }
}

TEST(FontLoad, TableEndingExactlyAtFileEndIsAccepted) {
  std::vector<uint8_t> f = build_sfnt({{"head", head_table()}});
  // build_sfnt pads to 4; head is 54 bytes, so trim the padding away.
  f.resize(f.size() - 2);
  Table_Index idx;
  EXPECT_EQ(read_table_directory(f, idx), Parse_Error::None);
  // The directory still records 54 bytes for head but only 53 are left, so the same table now runs
  // one byte past the end.
  f.resize(f.size() - 1);
  EXPECT_EQ(read_table_directory(f, idx), Parse_Error::Out_Of_Bounds);
}

TEST(FontLoad, FirstRecordOfADuplicatedTagWins) {
  // The two tables differ in length, so the size found below, 2 and not 3, tells which record was
  // used.
  std::vector<uint8_t> f = build_sfnt({{"abcd", {1, 2}}, {"abcd", {3, 4, 5}}});
  Table_Index idx;
  ASSERT_EQ(read_table_directory(f, idx), Parse_Error::None);
  Bytes t;
  ASSERT_EQ(find_table(idx, f, make_tag('a', 'b', 'c', 'd'), t), Parse_Error::None);
  EXPECT_EQ(t.size(), 2u);
  // At this point t still holds the two bytes of the previous lookup, so the empty check that
  // follows proves that a failed lookup clears its output.
  EXPECT_EQ(find_table(idx, f, make_tag('z', 'z', 'z', 'z'), t), Parse_Error::Table_Not_Found);
  EXPECT_TRUE(t.empty());
}

TEST(FontLoad, OptionalTablesThatFailAreDropped) {
  // COLR without CPAL, and a GSUB of version 2: both ignored, font loads.
  std::vector<uint8_t> f = build_sfnt({{"COLR", Bytes_Out().u16(0).zeros(12).b},
                                       {"GSUB", Bytes_Out().u32(0x00020000).zeros(6).b},
                                       {"cmap", empty_cmap()},
                                       {"glyf", {}},
                                       {"head", head_table()},
                                       {"hhea", hhea_table(1)},
                                       {"hmtx", hmtx_table(1)},
                                       {"loca", {0, 0, 0, 0}},
                                       {"maxp", maxp_table(1)}});
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(f, font), Parse_Error::None);
  EXPECT_FALSE(font._has_colr);
  EXPECT_FALSE(font._has_gsub);
}

TEST(FontLoad, OttoFontWithBrokenCff2IsRejectedDespiteGoodCff) {
  std::vector<uint8_t> cff = read_file(fixture("cff2_var.otf"));
  vexa::Font ok;
  ASSERT_EQ(vexa::font_load(cff, ok), Parse_Error::None);
  // The version 0x4F54544F spells OTTO, which marks a font with CFF outlines, so glyf and loca are
  // left out. The CFF2 data starts with major version 1, while that table requires 2.
  std::vector<uint8_t> f = build_sfnt({{"CFF2", {1, 0, 5, 0, 0}},
                                       {"cmap", empty_cmap()},
                                       {"head", head_table()},
                                       {"hhea", hhea_table(1)},
                                       {"hmtx", hmtx_table(1)},
                                       {"maxp", maxp_table(1)}},
                                      0x4F54544F);
  vexa::Font font;
  // The test accepts whichever error the loader reports. It fixes the rejection, not the code.
  EXPECT_NE(vexa::font_load(f, font), Parse_Error::None);
}

// Builds a cmap table from platform, encoding and subtable bytes. Records are written in the order
// given, without sorting, so a case can put the preferred subtable last.
std::vector<uint8_t> cmap_with(const std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>>& subtables) {
  Bytes_Out o;
  o.u16(0).u16(uint16_t(subtables.size()));
  // Offsets count from the start of the cmap table, past a 4-byte header and 8 bytes per record.
  // With two subtables the first lies at 4 + 16 = 20 and the second follows it directly.
  uint32_t off = 4 + 8 * uint32_t(subtables.size());
  for (const auto& [p, e, data] : subtables) {
    o.u16(p).u16(e).u32(off);
    off += uint32_t(data.size());
  }
  for (const auto& [p, e, data] : subtables) o.bytes(data);
  return o.b;
}

// Groups are written unchecked, which lets a case pass overlapping or reversed ranges. The length
// field is 16 header bytes plus 12 per group, so two groups give 40.
std::vector<uint8_t> format12(const std::vector<Cmap_Group>& groups) {
  Bytes_Out o;
  o.u16(12).u16(0).u32(16 + 12 * uint32_t(groups.size())).u32(0).u32(uint32_t(groups.size()));
  for (const auto& g : groups) o.u32(g.start_char).u32(g.end_char).u32(g.start_glyph);
  return o.b;
}

// Segments {start, end, delta, idRangeOffset}, glyph ids after.
std::vector<uint8_t> format4(const std::vector<std::array<int, 4>>& segs, const std::vector<uint16_t>& glyphs = {},
                             int seg_x2 = -1) {
  // A seg_x2 of -1 stands for the true value, twice the segment count. Other values change only
  // that field: the length and the arrays still follow segs, so the parser sees a wrong count over
  // otherwise sound data.
  Bytes_Out o;
  size_t n = segs.size();
  o.u16(4).u16(uint32_t(16 + 8 * n + 2 * glyphs.size())).u16(0).u16(seg_x2 < 0 ? uint32_t(2 * n) : uint32_t(seg_x2));
  o.u16(0).u16(0).u16(0);
  // The format fixes this order: all end codes, a 16-bit pad, all start codes, then deltas and
  // range offsets. Each array is written in its own pass because the fields of one segment are not
  // adjacent.
  for (auto& s : segs) o.u16(uint32_t(s[1]));
  o.u16(0);
  for (auto& s : segs) o.u16(uint32_t(s[0]));
  for (auto& s : segs) o.i16(s[2]);
  for (auto& s : segs) o.u16(uint32_t(s[3]));
  for (auto g : glyphs) o.u16(g);
  return o.b;
}

TEST(Cmap, SubtableChoiceAndRejections) {
  // The two subtables give different glyphs for 0x41, 10 from format 12 and 0x41 + 1 = 0x42 from
  // format 4, so the glyph shows which one was chosen.
  auto f12 = format12({{0x41, 0x5A, 10}});
  auto f4 = format4({{0x41, 0x5A, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}});
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    Parse_Error want;
    uint32_t cp, glyph;
  };
  // In the format 13 case a usable (3,1) subtable is present too, yet the result is Unsupported:
  // once the best record is chosen, there is no falling back to a lesser one. A format 12 subtable
  // without groups is valid and maps nothing.
  std::vector<Case> cases = {
      {"(3,10) format 12 beats (3,1) format 4", cmap_with({{3, 1, f4}, {3, 10, f12}}), Parse_Error::None, 0x41, 10},
      {"(3,1) format 4 alone", cmap_with({{3, 1, f4}}), Parse_Error::None, 0x41, 0x42},
      {"best record (0,6) with format 13 is final", cmap_with({{3, 1, f4}, {0, 6, Bytes_Out().u16(13).zeros(14).b}}),
       Parse_Error::Unsupported, 0, 0},
      {"(0,5) alone", cmap_with({{0, 5, f4}}), Parse_Error::Unsupported, 0, 0},
      {"symbol and Macintosh only", cmap_with({{3, 0, f4}, {1, 0, f4}}), Parse_Error::Unsupported, 0, 0},
      {"no subtables", cmap_with({}), Parse_Error::Unsupported, 0, 0},
      {"version 1", Bytes_Out().u16(1).u16(0).b, Parse_Error::Out_Of_Bounds, 0, 0},
      {"segCountX2 odd", cmap_with({{3, 1, format4({{0xFFFF, 0xFFFF, 1, 0}}, {}, 3)}}), Parse_Error::Out_Of_Bounds, 0,
       0},
      {"segCountX2 zero", cmap_with({{3, 1, format4({{0xFFFF, 0xFFFF, 1, 0}}, {}, 0)}}), Parse_Error::Out_Of_Bounds, 0,
       0},
      {"last endCode not 0xFFFF", cmap_with({{3, 1, format4({{0x41, 0x5A, 1, 0}})}}), Parse_Error::Out_Of_Bounds, 0, 0},
      {"overlapping format 12 groups", cmap_with({{3, 10, format12({{0x41, 0x5A, 1}, {0x50, 0x60, 1}})}}),
       Parse_Error::Out_Of_Bounds, 0, 0},
      {"format 12 group with start above end", cmap_with({{3, 10, format12({{0x5A, 0x41, 1}})}}),
       Parse_Error::Out_Of_Bounds, 0, 0},
      {"format 12 with no groups", cmap_with({{3, 10, format12({})}}), Parse_Error::None, 0x41, 0},
  };
  for (const Case& c : cases) {
    Cmap cmap;
    EXPECT_EQ(parse_cmap(c.table, cmap), c.want) << c.what;
    // The lookup also runs after a failed parse, where it must give glyph 0 and not read
    // half-parsed data.
    EXPECT_EQ(cmap_lookup(cmap, c.cp), c.glyph) << c.what;
  }
}

TEST(Cmap, LookupEdges) {
  Cmap c12;
  ASSERT_EQ(parse_cmap(cmap_with({{3, 10, format12({{0x41, 0x5A, 10}, {0x1F600, 0x1F600, 99}})}}), c12),
            Parse_Error::None);
  // Both ends of a group are inclusive. 0x41 gives the start glyph 10 and 0x5A, 25 further on,
  // gives 35, while the neighbours 0x40 and 0x5B give 0.
  EXPECT_EQ(cmap_lookup(c12, 0x41), 10u);
  EXPECT_EQ(cmap_lookup(c12, 0x5A), 35u);
  EXPECT_EQ(cmap_lookup(c12, 0x40), 0u);
  EXPECT_EQ(cmap_lookup(c12, 0x5B), 0u);
  EXPECT_EQ(cmap_lookup(c12, 0x1F600), 99u);
  EXPECT_EQ(cmap_lookup(c12, 0x80000000u), 0u);

  // Segment 0 maps through glyph_id_array; delta 1 on 0xFFFF wraps to 0.
  Cmap c4;
  // A range offset counts from its own position. Segment 0's offset word is followed by segment
  // 1's, so 4 bytes on from it is the first glyph id, 7. The delta 5 is then added to stored ids
  // other than 0.
  std::vector<uint8_t> t = cmap_with({{3, 1, format4({{0x30, 0x32, 5, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {7, 0, 9})}});
  ASSERT_EQ(parse_cmap(t, c4), Parse_Error::None);
  EXPECT_EQ(cmap_lookup(c4, 0x30), 12u);  // 7 + 5
  EXPECT_EQ(cmap_lookup(c4, 0x31), 0u);   // stored 0 stays 0
  EXPECT_EQ(cmap_lookup(c4, 0x32), 14u);
  EXPECT_EQ(cmap_lookup(c4, 0x2F), 0u);
  EXPECT_EQ(cmap_lookup(c4, 0xFFFF), 0u);
  EXPECT_EQ(cmap_lookup(c4, 0x10000), 0u);

  // An odd idRangeOffset cannot address the glyph array.
  Cmap bad;
  EXPECT_EQ(parse_cmap(cmap_with({{3, 1, format4({{0x30, 0x32, 0, 5}, {0xFFFF, 0xFFFF, 1, 0}}, {1, 2, 3})}}), bad),
            Parse_Error::Out_Of_Bounds);
}

TEST(Cmap, EmbeddedFontsMapLikeFreeType) {
  using ambervane_fonts::Embedded_Font;
  for (int i = 0; i < int(Embedded_Font::Count); i++) {
    std::vector<uint8_t> bytes = embedded(Embedded_Font(i));
    vexa::Font font;
    ASSERT_EQ(vexa::font_load(bytes, font), Parse_Error::None) << i;
    Ft_Face ft(bytes);
    ASSERT_NE(ft.face, nullptr);
    // Every code point FreeType maps, and a sweep of ones it may not.
    FT_UInt g;
    int n = 0;
    for (FT_ULong cp = FT_Get_First_Char(ft.face, &g); g != 0; cp = FT_Get_Next_Char(ft.face, cp, &g), n++)
      ASSERT_EQ(cmap_lookup(font._cmap, uint32_t(cp)), g)
          << ambervane_fonts::embedded_font_file(Embedded_Font(i)) << " U+" << std::hex << cp;
    // Without this floor, a font for which FreeType listed no characters would pass the loop above
    // unchecked.
    EXPECT_GT(n, 90);
    // The loop above can't notice a code point that is mapped here but not by FreeType. Stepping
    // by 7 through the first two planes tests some 18,700 values, unmapped ones included.
    for (uint32_t cp = 0; cp < 0x20000; cp += 7)
      ASSERT_EQ(cmap_lookup(font._cmap, cp), FT_Get_Char_Index(ft.face, cp)) << std::hex << cp;
  }
}

}  // namespace
