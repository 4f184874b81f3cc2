// CFF and CFF2: INDEX and DICT readers, table headers, and the charstring
// interpreter on hand-written charstrings (widths, hints, subroutines,
// stack limits, flattening, blend) including fan-out budgets.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "font_test_util.h"
#include "vexa/parse/charstring.h"

using namespace font_test;
using namespace vexa::parse;

namespace {

std::vector<uint8_t> index_bytes(const std::vector<std::vector<uint8_t>>& items, bool cff2 = false) {
  Bytes_Out o;
  cff2 ? o.u32(uint32_t(items.size())) : o.u16(uint32_t(items.size()));
  if (items.empty()) return o.b;
  o.u8(4);
  uint32_t off = 1;
  o.u32(off);
  for (const auto& it : items) o.u32(off += uint32_t(it.size()));
  for (const auto& it : items) o.bytes(it);
  return o.b;
}

TEST(CffIndex, ReadingAndItems) {
  Cff_Index idx;
  size_t end;
  std::vector<uint8_t> empty16{0, 0, 0xAA}, empty32{0, 0, 0, 0, 0xAA};
  ASSERT_EQ(read_cff_index(empty16, 0, false, idx, end), Parse_Error::None);
  EXPECT_EQ(end, 2u);
  ASSERT_EQ(read_cff_index(empty32, 0, true, idx, end), Parse_Error::None);
  EXPECT_EQ(end, 4u);
  for (uint8_t off_size : {0, 5}) {
    std::vector<uint8_t> b{0, 1, off_size, 1, 2, 0};
    EXPECT_EQ(read_cff_index(b, 0, false, idx, end), Parse_Error::Out_Of_Bounds) << int(off_size);
  }
  // Data shorter than the last offset says.
  std::vector<uint8_t> short_data{0, 1, 1, 1, 5, 0xAA};
  EXPECT_EQ(read_cff_index(short_data, 0, false, idx, end), Parse_Error::Out_Of_Bounds);
  // Items: equal offsets give an empty view; a zero offset is an error.
  std::vector<uint8_t> b{0, 3, 1, 1, 3, 3, 4, 'a', 'b', 'c'};
  ASSERT_EQ(read_cff_index(b, 0, false, idx, end), Parse_Error::None);
  EXPECT_EQ(end, b.size());
  Bytes item;
  ASSERT_EQ(cff_index_get(idx, 0, item), Parse_Error::None);
  EXPECT_EQ(item.size(), 2u);
  ASSERT_EQ(cff_index_get(idx, 1, item), Parse_Error::None);
  EXPECT_TRUE(item.empty());
  EXPECT_EQ(cff_index_get(idx, 3, item), Parse_Error::Out_Of_Bounds);
  idx.offsets[0] = 0;
  EXPECT_EQ(cff_index_get(idx, 0, item), Parse_Error::Out_Of_Bounds);
}

TEST(CffIndex, SubroutineBias) {
  EXPECT_EQ(cff_subr_bias(1239), 107);
  EXPECT_EQ(cff_subr_bias(1240), 1131);
  EXPECT_EQ(cff_subr_bias(33899), 1131);
  EXPECT_EQ(cff_subr_bias(33900), 32768);
}

TEST(CffDict, OperandsAndOperators) {
  // 49 operands before CharStrings: only 48 are kept, the 48th is the offset.
  std::vector<uint8_t> d;
  for (int i = 1; i <= 49; i++) d.push_back(uint8_t(139 + i));
  d.push_back(17);
  Top_Dict td;
  ASSERT_TRUE(parse_top_dict(d, td));
  EXPECT_EQ(td.charstrings_off, 48u);
  // CharstringType 1.
  td = Top_Dict{};
  std::vector<uint8_t> type1{140, 12, 6};
  ASSERT_TRUE(parse_top_dict(type1, td));
  EXPECT_EQ(td.charstring_type, 1);
  // A real number operand reads as 0; 28 and 29 operands.
  td = Top_Dict{};
  std::vector<uint8_t> priv{30, 0x1A, 0x5F, 28, 0x01, 0x00, 18};
  ASSERT_TRUE(parse_top_dict(priv, td));
  EXPECT_EQ(td.private_size, 0u);
  EXPECT_EQ(td.private_off, 256u);
  // A cut-off escape or operand fails.
  std::vector<uint8_t> cut{140, 12};
  EXPECT_FALSE(parse_top_dict(cut, td));
  std::vector<uint8_t> cut_op{29, 0, 0};
  EXPECT_FALSE(parse_top_dict(cut_op, td));
  // In a CFF2 Font DICT a cut-off escape ends the parse successfully.
  uint32_t size = 0, off = 0;
  std::vector<uint8_t> fd{140, 145, 18, 12};
  EXPECT_TRUE(parse_cff2_font_dict(fd, size, off));
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(off, 6u);
}

TEST(CffTables, HeaderChecks) {
  Cff cff;
  Cff2 cff2;
  EXPECT_EQ(new_cff(std::vector<uint8_t>{2, 0, 4, 1}, cff), Parse_Error::Unsupported);
  EXPECT_EQ(new_cff2(std::vector<uint8_t>{1, 0, 5, 0, 0, 0}, cff2), Parse_Error::Unsupported);
  EXPECT_EQ(new_cff(std::vector<uint8_t>{1, 0, 4}, cff), Parse_Error::Out_Of_Bounds);
  // CFF2 Top DICT naming CharStrings but no FDArray.
  Bytes_Out t;
  t.u8(2).u8(0).u8(5).u16(2).u8(139 + 20).u8(17).u32(0);  // empty global subrs at 7
  std::vector<uint8_t> tail = index_bytes({{14}}, true);
  t.b.resize(20, 0);
  t.b[5] = uint8_t(139 + 20);
  t.bytes(tail);
  EXPECT_EQ(new_cff2(t.b, cff2), Parse_Error::Out_Of_Bounds);
  // A CFF2 Top DICT ending in the escape byte.
  std::vector<uint8_t> esc{2, 0, 5, 0, 2, 140, 12, 0, 0, 0, 0};
  EXPECT_EQ(new_cff2(esc, cff2), Parse_Error::Out_Of_Bounds);
}

// Charstring byte helpers.
struct Cs {
  std::vector<uint8_t> b;
  Cs& n(int v) {
    if (v >= -107 && v <= 107) {
      b.push_back(uint8_t(v + 139));
    } else {
      b.push_back(28);
      b.push_back(uint8_t(uint16_t(v) >> 8));
      b.push_back(uint8_t(v));
    }
    return *this;
  }
  Cs& op(int o) {
    if (o >= 1200) {
      b.push_back(12);
      b.push_back(uint8_t(o - 1200));
    } else {
      b.push_back(uint8_t(o));
    }
    return *this;
  }
};

struct Cs_Run {
  Cff_Index locals, globals;
  Outline outline;
  Cs_Context ctx;
  Cs_State st;
  Work_Budget budget;
  explicit Cs_Run(const std::vector<std::vector<uint8_t>>& local_subrs = {}, bool cff2 = false) {
    std::vector<uint8_t> lb = index_bytes(local_subrs);
    size_t end;
    read_cff_index(storage = lb, 0, false, locals, end);
    ctx.local_subrs = &locals;
    ctx.local_bias = cff_subr_bias(locals.count);
    ctx.global_subrs = &globals;
    ctx.is_cff2 = cff2;
    st.outline = &outline;
    st.budget = &budget;
  }
  bool run(const std::vector<uint8_t>& cs) {
    bool ok = run_cs(ctx, st, cs, 0);
    close_contour(st);
    return ok;
  }
  std::vector<uint8_t> storage;
};

TEST(Charstring, WidthIsDroppedFromTheFirstMove) {
  Cs_Run r;
  ASSERT_TRUE(r.run(Cs().n(500).n(30).op(22).n(100).op(6).op(14).b));
  ASSERT_EQ(r.outline.points.size(), 2u);
  EXPECT_EQ(r.outline.points[0].x, 30);
  EXPECT_EQ(r.outline.points[0].y, 0);
  EXPECT_EQ(r.outline.points[1].x, 130);
  EXPECT_EQ(r.outline.contour_ends, std::vector<uint16_t>{1});
}

TEST(Charstring, SubroutineNestingLimit) {
  // Subroutine i (0..9) calls i + 1; subroutine 10 draws a line. Entering at
  // s makes 11 - s nested calls, the deepest at depth 11 - s.
  std::vector<std::vector<uint8_t>> subrs;
  for (int i = 0; i < 10; i++) subrs.push_back(Cs().n(i + 1 - 107).op(10).op(11).b);
  subrs.push_back(Cs().n(10).n(10).op(5).op(11).b);
  for (int calls : {10, 11}) {
    Cs_Run r(subrs);
    int entry = 11 - calls;
    EXPECT_EQ(r.run(Cs().n(0).n(0).op(21).n(entry - 107).op(10).op(14).b), calls == 10) << calls << " nested calls";
    if (calls == 10) { EXPECT_EQ(r.outline.points.size(), 2u); }
  }
}

TEST(Charstring, OperandStackLimit) {
  for (int count : {513, 514}) {
    Cs_Run r;
    Cs cs;
    for (int i = 0; i < count; i++) cs.n(1);
    cs.op(5);
    EXPECT_EQ(r.run(cs.b), count == 513) << count;
  }
}

TEST(Charstring, HintMasksSkipOneByteInEightStems) {
  // Two hstem pairs declared, three vstem pairs pending before hintmask:
  // five stems, one mask byte. The byte after it must be read as an operator.
  for (int pending : {3, 7}) {
    Cs_Run r;
    Cs cs;
    cs.n(0).n(10).n(20).n(10).op(1);
    for (int i = 0; i < pending; i++) cs.n(0).n(5);
    cs.op(19);
    size_t mask_bytes = size_t(2 + pending + 7) / 8;
    for (size_t i = 0; i < mask_bytes; i++) cs.b.push_back(0xFF);
    cs.n(0).n(0).op(21).n(50).op(6).op(14);
    ASSERT_TRUE(r.run(cs.b)) << pending;
    EXPECT_EQ(r.outline.points.size(), 2u) << pending;
  }
}

TEST(Charstring, StraightCubicBecomesShortPieces) {
  Cs_Run r;
  ASSERT_TRUE(r.run(Cs().n(0).n(0).op(21).n(100).n(0).n(100).n(0).n(100).n(0).op(8).op(14).b));
  ASSERT_GT(r.outline.points.size(), 50u);
  for (size_t i = 1; i < r.outline.points.size(); i++)
    EXPECT_LE(std::abs(r.outline.points[i].x - r.outline.points[i - 1].x), 4) << i;
  EXPECT_EQ(r.outline.points.back().x, 300);
}

// The same walk writes the path form: cubics kept whole, every contour
// opened by a move and closed by a written-out line when it does not end
// where it started, the box over all points.
TEST(Charstring, PathFormKeepsCubicsAndClosesContours) {
  struct Case {
    const char* what;
    std::vector<uint8_t> cs;
    std::vector<Path_Verb> verbs;
    std::vector<Path_Point> last_points;  // the final segment's points
  } cases[] = {
      {"a cubic then back to the start",
       Cs().n(0).n(0).op(21).n(100).n(50).n(100).n(-50).n(100).n(0).op(8).op(14).b,
       {Path_Verb::Move, Path_Verb::Cubic, Path_Verb::Line},
       {{0, 0}}},
      {"a closed triangle needs no closing line",
       Cs().n(0).n(0).op(21).n(100).n(0).n(-50).n(80).n(-50).n(-80).op(5).op(14).b,
       {Path_Verb::Move, Path_Verb::Line, Path_Verb::Line, Path_Verb::Line},
       {{0, 0}}},
      {"two contours",
       Cs().n(0).n(0).op(21).n(10).op(6).n(0).n(20).op(21).n(10).op(7).op(14).b,
       {Path_Verb::Move, Path_Verb::Line, Path_Verb::Line, Path_Verb::Move, Path_Verb::Line, Path_Verb::Line},
       {{10, 20}}},
  };
  for (const Case& c : cases) {
    Cs_Run r;
    Glyph_Path path;
    r.st.outline = nullptr;
    r.st.path = &path;
    ASSERT_TRUE(r.run(c.cs)) << c.what;
    EXPECT_EQ(path.verbs, c.verbs) << c.what;
    ASSERT_GE(path.points.size(), c.last_points.size()) << c.what;
    for (size_t i = 0; i < c.last_points.size(); i++) {
      const Path_Point& p = path.points[path.points.size() - c.last_points.size() + i];
      EXPECT_EQ(p.x, c.last_points[i].x) << c.what;
      EXPECT_EQ(p.y, c.last_points[i].y) << c.what;
    }
  }
  // The cubic's controls count in the box; the point form's box holds only
  // the flattened curve.
  Cs_Run r;
  Glyph_Path path;
  r.st.outline = nullptr;
  r.st.path = &path;
  ASSERT_TRUE(r.run(Cs().n(0).n(0).op(21).n(100).n(50).n(100).n(-50).n(100).n(0).op(8).op(14).b));
  EXPECT_EQ(path.y_max, 50);
  EXPECT_EQ(path.y_min, 0);
  EXPECT_EQ(path.x_max, 300);
}

TEST(Charstring, EndcharAccentOperandsDrawOnlyTheBase) {
  Cs_Run r;
  ASSERT_TRUE(r.run(Cs().n(0).n(0).op(21).n(10).op(6).n(1).n(2).n(3).n(4).op(14).n(5).n(5).op(21).b));
  EXPECT_EQ(r.outline.points.size(), 2u);
}

TEST(Charstring, Cff2BlendAndCffRefusal) {
  // blend n = 2, k = 3 regions at the default instance: the two defaults stay.
  Cs_Run r({}, true);
  r.ctx.region_count = 3;
  ASSERT_TRUE(r.run(Cs().n(10).n(20).n(1).n(2).n(3).n(4).n(5).n(6).n(2).op(16).op(21).b));
  ASSERT_EQ(r.outline.points.size(), 1u);
  EXPECT_EQ(r.outline.points[0].x, 10);
  EXPECT_EQ(r.outline.points[0].y, 20);
  // Not enough operands for the blend.
  Cs_Run few({}, true);
  few.ctx.region_count = 3;
  EXPECT_FALSE(few.run(Cs().n(10).n(20).n(2).op(16).b));
  // blend in a CFF charstring.
  Cs_Run cff;
  EXPECT_FALSE(cff.run(Cs().n(10).n(1).op(16).b));
}

TEST(Charstring, SubroutineFanOutIsBoundedByTheWorkBudget) {
  // Each level calls the next 100 times: 100^9 calls without a budget,
  // all within the nesting limit.
  std::vector<std::vector<uint8_t>> subrs;
  for (int level = 0; level < 9; level++) {
    Cs s;
    for (int k = 0; k < 100; k++) s.n(level + 1 - 107).op(10);
    s.op(11);
    subrs.push_back(s.b);
  }
  subrs.push_back(Cs().op(11).b);  // draws nothing, so no point limit is reached first
  Cs_Run r(subrs);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(r.run(Cs().n(0).n(0).op(21).n(-107).op(10).op(14).b));
  EXPECT_LT(r.budget.left, 0) << "stopped by the budget, not by another limit";
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

}  // namespace
