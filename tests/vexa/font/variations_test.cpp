// Variation helpers: packed point numbers and deltas, tuple weights,
// inferred deltas of untouched points, and the fvar/gvar readers.
#include <gtest/gtest.h>

#include "font_test_util.h"
#include "vexa/parse/variations.h"

using namespace font_test;
using namespace vexa::parse;

namespace {

// The first value is the point count, and runs follow it. A control byte holds the run length less
// one in its low seven bits, and its top bit selects words over bytes. Each value is added to the
// point before it, so {3, 2, 1, 2, 4} reads as count 3, a run of three bytes, then 1, 1+2=3 and
// 3+4=7.
TEST(PackedPoints, Decoding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool ok;
    std::vector<uint16_t> points;
    size_t used;
  };
  // The mixed case shows that the running sum carries across runs of different widths: byte 5,
  // then word 2 gives 7, then byte 3 gives 10, eight bytes in all.
  std::vector<Case> cases = {
      {"0 means all points", {0}, true, {}, 1},
      {"byte run of increments", {3, 2, 1, 2, 4}, true, {1, 3, 7}, 5},
      {"word run", {2, 0x81, 0x01, 0x00, 0x00, 0x05}, true, {256, 261}, 6},
      {"byte, word and byte runs", {3, 0, 5, 0x80, 0x00, 0x02, 0x00, 0x03}, true, {5, 7, 10}, 8},
      {"empty data", {}, false, {}, 0},
      {"count cut off", {0x81}, false, {}, 0},
      {"values cut off", {3, 2, 1, 2}, false, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> pts;
    // Starts at a value that no case expects, so a decoder that forgot to set the consumed length
    // would fail here.
    size_t used = 99;
    EXPECT_EQ(decode_packed_points(c.data, pts, used), c.ok) << c.what;
    // On failure only the return value is checked; the points and the consumed length are left
    // open.
    if (c.ok) {
      EXPECT_EQ(pts, c.points) << c.what;
      EXPECT_EQ(used, c.used) << c.what;
    }
  }
  // 0x81 0x00 announces 256 points.
  std::vector<uint8_t> many{0x81, 0x00};
  // A byte run holds at most 128 values (0x7F is 127 plus one), so 256 points need two runs. With
  // every increment 1 the last point is 256; a sum that restarted at the second run would end at
  // 128.
  for (int run = 0; run < 2; run++) {
    many.push_back(0x7F);
    for (int i = 0; i < 128; i++) many.push_back(1);
  }
  std::vector<uint16_t> pts;
  size_t used;
  ASSERT_TRUE(decode_packed_points(many, pts, used));
  EXPECT_EQ(pts.size(), 256u);
  EXPECT_EQ(pts.back(), 256);
}

TEST(PackedDeltas, Decoding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    size_t wanted;
    bool ok;
    std::vector<int16_t> deltas;
  };
  // The top two bits of a control byte pick the form of the run and the low six hold its length
  // less one. 0x41 is two words, so 01 00 FF FE gives 256 and -2, while 0x83 is four zeros with no
  // data bytes behind it. Unlike point numbers, deltas are not summed.
  std::vector<Case> cases = {
      {"signed bytes", {0x02, 0x01, 0xFF, 0x80}, 3, true, {1, -1, -128}},
      {"words", {0x41, 0x01, 0x00, 0xFF, 0xFE}, 2, true, {256, -2}},
      {"zeros", {0x83}, 4, true, {0, 0, 0, 0}},
      {"run longer than wanted stops at the count", {0x85}, 2, true, {0, 0}},
      {"32-bit run is malformed", {0xC3, 0, 0, 0, 1}, 1, false, {}},
      {"data ends early", {0x02, 0x01}, 3, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> d;
    size_t used;
    EXPECT_EQ(decode_packed_deltas(c.data, c.wanted, d, used), c.ok) << c.what;
    if (c.ok) { EXPECT_EQ(d, c.deltas) << c.what; }
  }
}

TEST(TupleWeight, Cases) {
  struct Case {
    const char* what;
    std::vector<float> peak, start, end, coords;
    bool intermediate;
    float want;
  };
  // The weight is the product of one factor per axis. Without an intermediate region the factor is
  // coordinate over peak, and it drops to 0 past the peak. With one it rises from start to peak,
  // (0.25-0)/(0.5-0)=0.5, and falls from peak to end, (1-0.75)/(1-0.5)=0.5. Start and end are
  // empty when the flag is false, so they must not be indexed then.
  std::vector<Case> cases = {
      {"peak 0 on every axis", {0, 0}, {}, {}, {0.3f, -0.5f}, false, 1.0f},
      {"halfway to the peak", {1.0f}, {}, {}, {0.5f}, false, 0.5f},
      {"other sign", {1.0f}, {}, {}, {-0.5f}, false, 0.0f},
      {"coordinate 0", {1.0f}, {}, {}, {0.0f}, false, 0.0f},
      {"beyond the peak", {0.5f}, {}, {}, {0.75f}, false, 0.0f},
      {"at the peak", {0.5f}, {}, {}, {0.5f}, false, 1.0f},
      {"two axes multiply", {1.0f, -1.0f}, {}, {}, {0.5f, -0.5f}, false, 0.25f},
      {"intermediate rising", {0.5f}, {0.0f}, {1.0f}, {0.25f}, true, 0.5f},
      {"intermediate falling", {0.5f}, {0.0f}, {1.0f}, {0.75f}, true, 0.5f},
      {"intermediate at end", {0.5f}, {0.0f}, {1.0f}, {1.0f}, true, 0.0f},
      // A region that peaks at its own end applies fully there (OpenType's
      // rule; FreeType and fontTools agree).
      {"intermediate peak at start", {-1.0f}, {-1.0f}, {0.0f}, {-1.0f}, true, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(compute_tuple_weight(c.peak, c.start, c.end, c.coords, c.intermediate), c.want) << c.what;
}

TEST(Iup, InfersUntouchedPoints) {
  // One contour of three points; only points 0 and 2 touched.
  std::vector<Outline_Point> pts{{0, 0, true}, {50, 0, true}, {100, 0, true}};
  // Each entry is the index of a contour's last point, so {2} means one contour of points 0 to 2.
  std::vector<uint16_t> ends{2};
  std::vector<float> dx{10, 0, 20}, dy{0, 0, 0};
  std::vector<uint8_t> touched{1, 0, 1};
  // Point 1 sits at x 50, halfway between the references at 0 and 100, so its delta is 10 + 0.5 *
  // (20 - 10) = 15.
  iup_contours(pts, ends, dx, dy, touched);
  EXPECT_FLOAT_EQ(dx[1], 15.0f);  // interpolated between 10 and 20

  // Outside the references' span: the nearer reference's delta.
  std::vector<Outline_Point> p2{{0, 0, true}, {200, 0, true}, {100, 0, true}};
  std::vector<float> dx2{10, 0, 20}, dy2{0, 0, 0};
  iup_contours(p2, ends, dx2, dy2, touched);
  // Carrying the line on past the reference at x 100 would give 30 at x 200; the delta is held at
  // 20 instead.
  EXPECT_FLOAT_EQ(dx2[1], 20.0f);

  // Only the third point touched: every point takes its delta.
  std::vector<float> dx3{0, 0, 7}, dy3{0, 0, -3};
  std::vector<uint8_t> t3{0, 0, 1};
  iup_contours(pts, ends, dx3, dy3, t3);
  // With a single reference there is nothing to interpolate, so the whole contour shifts and the
  // point positions play no part.
  EXPECT_EQ(dx3, (std::vector<float>{7, 7, 7}));
  EXPECT_EQ(dy3, (std::vector<float>{-3, -3, -3}));

  // No touched point: left alone.
  std::vector<float> dx4{0, 0, 0}, dy4{0, 0, 0};
  std::vector<uint8_t> t4{0, 0, 0};
  iup_contours(pts, ends, dx4, dy4, t4);
  EXPECT_EQ(dx4, (std::vector<float>{0, 0, 0}));
}

TEST(Fvar, AxisRecords) {
  // Builds a 16-byte header and one axis record whose fields take 20 bytes; axis_size is the
  // stride the header claims, and the record is padded with zeros up to it.
  auto fvar = [](uint16_t axis_size) {
    Bytes_Out o;
    o.u32(0x00010000).u16(16).u16(2).u16(1).u16(axis_size).u16(0).u16(0);
    o.u32(make_tag('w', 'g', 'h', 't')).u32(0xFFFF0000).u32(0).u32(0x00010000).u16(0).u16(256);
    o.zeros(axis_size > 20 ? axis_size - 20 : 0);
    return o.b;
  };
  Fvar f;
  // A stride of 16 is smaller than the 20 bytes of fields. The larger stride of 24 below is
  // accepted, with the extra bytes skipped.
  EXPECT_EQ(parse_fvar(fvar(16), f), Parse_Error::Out_Of_Bounds);
  ASSERT_EQ(parse_fvar(fvar(24), f), Parse_Error::None);
  ASSERT_EQ(f.axes.size(), 1u);
  EXPECT_FLOAT_EQ(f.axes[0].min_value, -1.0f);
  EXPECT_FLOAT_EQ(f.axes[0].max_value, 1.0f);
  EXPECT_EQ(f.axes[0].name_id, 256);
  std::vector<uint8_t> v2 = fvar(20);
  // Byte 1 is the low byte of the big-endian major version, so this turns 1.0 into 2.0.
  v2[1] = 2;
  EXPECT_EQ(parse_fvar(v2, f), Parse_Error::Unsupported);
}

TEST(Avar, SegmentMapsAndVersions) {
  Bytes_Out a;
  a.u32(0x00010000).u16(0).u16(2);
  // Three from/to pairs in 2.14 fixed point, where 16384 is 1.0; the second axis has a count of
  // zero and so an empty map.
  a.u16(3).i16(-16384).i16(-16384).i16(0).i16(0).i16(16384).i16(16384);
  a.u16(0);
  Avar avar;
  ASSERT_EQ(parse_avar(a.b, avar), Parse_Error::None);
  ASSERT_EQ(avar.segment_maps.size(), 2u);
  EXPECT_EQ(avar.segment_maps[0].size(), 3u);
  EXPECT_FLOAT_EQ(avar.segment_maps[0][0].from, -1.0f);
  EXPECT_TRUE(avar.segment_maps[1].empty());
  // Drops the second axis's count and the last value of the first map, so the read fails after
  // some pairs were already taken.
  std::vector<uint8_t> cut(a.b.begin(), a.b.end() - 4);
  EXPECT_EQ(parse_avar(cut, avar), Parse_Error::Out_Of_Bounds);
  EXPECT_TRUE(avar.segment_maps.empty()) << "a failing read keeps nothing";
  std::vector<uint8_t> v2 = a.b;
  v2[1] = 2;
  EXPECT_EQ(parse_avar(v2, avar), Parse_Error::Unsupported);
  // HVAR and MVAR headers: version checks and offsets.
  Hvar hvar;
  Mvar mvar;
  // These 12 bytes end before offset 20, so the header read records the store's offset without
  // following it.
  std::vector<uint8_t> h = Bytes_Out().u32(0x00010000).u32(20).u32(0).b;
  ASSERT_EQ(parse_hvar(h, hvar), Parse_Error::None);
  EXPECT_EQ(hvar.ivs_off, 20u);
  h[1] = 2;
  EXPECT_EQ(parse_hvar(h, hvar), Parse_Error::Unsupported);
  std::vector<uint8_t> m = Bytes_Out().u32(0x00010000).u16(0).u16(8).u16(3).u16(40).b;
  ASSERT_EQ(parse_mvar(m, mvar), Parse_Error::None);
  EXPECT_EQ(mvar.value_record_count, 3);
  EXPECT_EQ(mvar.ivs_off, 40u);
  // Eight bytes stop just before the record count and the store offset.
  EXPECT_EQ(parse_mvar(std::vector<uint8_t>(m.begin(), m.begin() + 8), mvar), Parse_Error::Out_Of_Bounds);
}

TEST(Gvar, OffsetsAndDeltasOfOneGlyph) {
  // One axis, one glyph of three points in one contour; a tuple with peak
  // 1.0 touching points 0 and 2 (x deltas 10 and 20).
  Bytes_Out data;
  // The offset 10 is this 4-byte header plus the 6-byte tuple header: size, flags and one peak
  // coordinate.
  data.u16(1).u16(10);                   // one tuple, serialised data after the headers
  data.u16(8).u16(0xA000);               // 8 bytes, embedded peak + private points
  data.u16(0x4000);                      // peak 1.0
  data.u8(2).u8(0x01).u8(0).u8(2);       // points 0, 2
  data.u8(0x01).u8(10).u8(20).u8(0x81);  // x deltas 10 20, y zeros
  Bytes_Out g;
  g.u32(0x00010000).u16(1).u16(0).u32(0).u16(1).u16(0).u32(24);
  // Short offsets count pairs of bytes, so the glyph's data must have an even length; its 18 bytes
  // are stored as 9.
  g.u16(0).u16(uint32_t(data.b.size() / 2));
  g.bytes(data.b);
  Gvar gvar;
  ASSERT_EQ(parse_gvar(g.b, gvar), Parse_Error::None);
  // The reader hands out byte offsets, one more than there are glyphs, so glyph 0 spans entry 0 to
  // entry 1.
  EXPECT_EQ(gvar.glyph_offsets, (std::vector<uint32_t>{0, uint32_t(data.b.size())}));
  std::vector<Outline_Point> pts{{0, 0, true}, {50, 0, true}, {100, 0, true}};
  std::vector<uint16_t> ends{2};
  std::vector<float> dx, dy;
  Work_Budget budget;
  std::vector<float> coords{0.5f};
  ASSERT_EQ(gvar_point_deltas(gvar, 0, coords, pts, 3, ends, dx, dy, budget), Parse_Error::None);
  // The three outline points are followed by the four phantom points that carry the glyph's
  // metrics.
  ASSERT_EQ(dx.size(), 7u);
  // The coordinate 0.5 against peak 1.0 weighs the tuple by 0.5, so 10 becomes 5 and the inferred
  // 15 at point 1 becomes 7.5.
  EXPECT_FLOAT_EQ(dx[0], 5.0f);
  EXPECT_FLOAT_EQ(dx[1], 7.5f);  // inferred
  EXPECT_FLOAT_EQ(dx[2], 10.0f);
  // Negative coordinate: weight 0.
  coords = {-0.5f};
  ASSERT_EQ(gvar_point_deltas(gvar, 0, coords, pts, 3, ends, dx, dy, budget), Parse_Error::None);
  // The same vectors still held 5.0 from the call before, so the result must replace them and not
  // add to them.
  EXPECT_FLOAT_EQ(dx[0], 0.0f);
  // Glyph beyond the offsets: success, no deltas.
  EXPECT_EQ(gvar_point_deltas(gvar, 5, coords, pts, 3, ends, dx, dy, budget), Parse_Error::None);
  // Coordinates for another axis count leave the glyph unvaried.
  std::vector<float> two{1.0f, 1.0f};
  EXPECT_EQ(gvar_point_deltas(gvar, 0, two, pts, 3, ends, dx, dy, budget), Parse_Error::None);
  EXPECT_FLOAT_EQ(dx[0], 0.0f);
  // Short offsets are doubled: 0, 5 gives bytes 0..9.
  Bytes_Out s;
  s.u32(0x00010000).u16(1).u16(0).u32(0).u16(1).u16(0).u32(24).u16(0).u16(5).zeros(10);
  ASSERT_EQ(parse_gvar(s.b, gvar), Parse_Error::None);
  EXPECT_EQ(gvar.glyph_offsets[1], 10u);
}

}  // namespace
