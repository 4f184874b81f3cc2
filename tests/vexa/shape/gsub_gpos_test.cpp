// Substitution and positioning over hand-built GSUB/GPOS tables: the
// lookups the shaper applies, the ones it leaves alone, and the bounds on
// nested contextual lookups.
#include <gtest/gtest.h>

#include <chrono>

#include "vexa/shape/gpos.h"
#include "vexa/shape/gsub.h"

using namespace vexa;
using namespace vexa::shape;
using parse::make_tag;

namespace {

// Appends big-endian values, as font tables store them. u16 takes a wide argument and keeps its
// low 16 bits, so sizes must stay under 65536 for the offsets built from them to hold.
struct Bin {
  std::vector<uint8_t> b;
  void u16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void put(const std::vector<uint8_t>& x) { b.insert(b.end(), x.begin(), x.end()); }
  size_t size() const { return b.size(); }
};

// Coverage format 1, written in the order given, so callers pass ascending glyph ids as the format
// requires. It takes 4 bytes plus 2 per glyph; the builders below count on 6 bytes for a single
// glyph.
std::vector<uint8_t> coverage(std::vector<uint16_t> glyphs) {
  Bin c;
  c.u16(1);
  c.u16(uint32_t(glyphs.size()));
  for (uint16_t g : glyphs) c.u16(g);
  return c.b;
}

// Offsets inside the subtable count from its own start, so layout_table can place the bytes
// anywhere without patching them.
struct Lookup {
  uint16_t type;
  std::vector<uint8_t> subtable;
};

// A GSUB/GPOS table with one script (DFLT), features in the order given
// (each naming its lookups) and the lookups, one subtable each.
std::vector<uint8_t> layout_table(const std::vector<std::pair<const char*, std::vector<uint16_t>>>& features,
                                  const std::vector<Lookup>& lookups) {
  // The header is 10 bytes, a version and three list offsets, so the script list starts at 10. The
  // sizes of the lists are worked out before anything is written, and must match what the loops
  // below emit.
  Bin t;
  t.u32(0x00010000);
  t.u16(10);  // script list
  size_t nf = features.size();
  // The count, one script record, the script table, the fixed part of its LangSys, then 2 bytes
  // per feature index.
  size_t script_list_size = 2 + 6 + 4 + 6 + 2 * nf;
  t.u16(uint32_t(10 + script_list_size));  // feature list
  size_t feature_list_size = 2 + 6 * nf;
  for (auto& f : features) feature_list_size += 4 + 2 * f.second.size();
  t.u16(uint32_t(10 + script_list_size + feature_list_size));
  // ScriptList
  t.u16(1);
  t.u32(make_tag('D', 'F', 'L', 'T'));
  // The script table follows the 2-byte count and the 6-byte record, and its offset counts from
  // the start of the script list.
  t.u16(8);
  t.u16(4);  // default LangSys
  t.u16(0);
  t.u16(0);
  // 0xFFFF means that no feature is required.
  t.u16(0xFFFF);
  t.u16(uint32_t(nf));
  // The default LangSys lists every feature, so each one can be reached by its tag.
  for (size_t i = 0; i < nf; i++) t.u16(uint32_t(i));
  // FeatureList
  t.u16(uint32_t(nf));
  // Offsets count from the start of the feature list. This pass writes the records and the next
  // one the tables, so both must go in the same order and agree on 4 + 2 * lookups bytes each; a
  // single feature lands at 8.
  size_t off = 2 + 6 * nf;
  for (auto& f : features) {
    t.u32(make_tag(f.first[0], f.first[1], f.first[2], f.first[3]));
    t.u16(uint32_t(off));
    off += 4 + 2 * f.second.size();
  }
  for (auto& f : features) {
    t.u16(0);
    t.u16(uint32_t(f.second.size()));
    for (uint16_t l : f.second) t.u16(l);
  }
  // LookupList
  size_t list_start = t.size();
  t.u16(uint32_t(lookups.size()));
  // Each lookup takes 8 bytes of header plus its subtable, and its offset counts from the start of
  // the lookup list.
  size_t loff = 2 + 2 * lookups.size();
  for (auto& l : lookups) {
    t.u16(uint32_t(loff));
    loff += 8 + l.subtable.size();
  }
  for (auto& l : lookups) {
    t.u16(l.type);
    t.u16(0);
    t.u16(1);
    // The one subtable follows its lookup's type, flag, count and this offset, hence 8 from the
    // lookup's start.
    t.u16(8);
    t.put(l.subtable);
  }
  (void)list_start;
  return t.b;
}

// Single substitution format 1: every covered glyph has delta added. The coverage follows the
// three words, at 6, and a negative delta is stored as its two's complement.
std::vector<uint8_t> single_delta(std::vector<uint16_t> cov, int16_t delta) {
  Bin s;
  s.u16(1);
  s.u16(6);
  s.u16(uint16_t(delta));
  s.put(coverage(cov));
  return s.b;
}

// Ligature subtable for first glyph `first`: each entry is (ligature glyph,
// components after the first).
std::vector<uint8_t> ligatures(uint16_t first, const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& ligs) {
  Bin s;
  s.u16(1);
  s.u16(8);   // coverage
  s.u16(1);   // set count
  s.u16(14);  // set offset (after 8 header + 6 coverage)
  s.put(coverage({first}));
  Bin set;
  set.u16(uint32_t(ligs.size()));
  // Offsets count from the start of the set. For the entries {fi, {i}} and {ffi, {f, i}} they are
  // 2 + 2*2 = 6 and 6 + 4 + 2 = 12.
  size_t off = 2 + 2 * ligs.size();
  for (auto& l : ligs) {
    set.u16(uint32_t(off));
    off += 4 + 2 * l.second.size();
  }
  for (auto& l : ligs) {
    set.u16(l.first);
    // The stored count includes the first glyph, which the coverage supplies and the component
    // list leaves out.
    set.u16(uint32_t(l.second.size() + 1));
    for (uint16_t g : l.second) set.u16(g);
  }
  s.put(set.b);
  return s.b;
}

// Chained context format 3 with one coverage per item.
std::vector<uint8_t> chained3(std::vector<std::vector<uint16_t>> back, std::vector<std::vector<uint16_t>> input,
                              std::vector<std::vector<uint16_t>> ahead,
                              std::vector<std::pair<uint16_t, uint16_t>> recs) {
  Bin s;
  // Size of everything ahead of the coverage tables: the format, three counted offset arrays and
  // the counted records. One backtrack, one input, no lookahead and one record give 18, so the
  // coverages land at 18 and 24.
  size_t head = 2 + 2 + 2 * back.size() + 2 + 2 * input.size() + 2 + 2 * ahead.size() + 2 + 4 * recs.size();
  std::vector<uint8_t> covs;
  // Appends a coverage table and returns where it will lie in the finished subtable. That holds
  // only because covs is written directly after the head.
  auto cov_off = [&](const std::vector<uint16_t>& g) {
    size_t o = head + covs.size();
    auto c = coverage(g);
    covs.insert(covs.end(), c.begin(), c.end());
    return uint32_t(o);
  };
  std::vector<uint32_t> bo, io, ao;
  for (auto& g : back) bo.push_back(cov_off(g));
  for (auto& g : input) io.push_back(cov_off(g));
  for (auto& g : ahead) ao.push_back(cov_off(g));
  s.u16(3);
  s.u16(uint32_t(back.size()));
  for (auto o : bo) s.u16(o);
  s.u16(uint32_t(input.size()));
  for (auto o : io) s.u16(o);
  s.u16(uint32_t(ahead.size()));
  for (auto o : ao) s.u16(o);
  s.u16(uint32_t(recs.size()));
  // Each record is a position in the matched input followed by the index of the lookup to run
  // there.
  for (auto& r : recs) {
    s.u16(r.first);
    s.u16(r.second);
  }
  s.put(covs);
  return s.b;
}

// Context format 3 over one glyph whose records all call lookup `target`.
std::vector<uint8_t> context3(std::vector<uint16_t> cov, uint16_t target, int records) {
  Bin s;
  s.u16(3);
  s.u16(1);
  s.u16(uint32_t(records));
  // The coverage follows three words, this offset and 4 bytes per record.
  s.u16(uint32_t(8 + 4 * records));
  for (int i = 0; i < records; i++) {
    s.u16(0);
    s.u16(target);
  }
  s.put(coverage(cov));
  return s.b;
}

// A failed parse is reported with EXPECT because ASSERT cannot be used in a function that returns
// a value.
parse::Gsub gsub_of(const std::vector<uint8_t>& bytes) {
  parse::Gsub g;
  EXPECT_EQ(parse::new_gsub(bytes, g), parse::Parse_Error::None);
  return g;
}

// The tables built here hold only the DFLT script, so any feature found through this tag comes
// from the fallback to DFLT.
const Tag LATN = make_tag('l', 'a', 't', 'n');
const Tag LIGA = make_tag('l', 'i', 'g', 'a');

}  // namespace

TEST(Gsub, LigaturesAndSingles) {
  const uint16_t f = 10, i = 11, fi = 20, ffi = 21, mark = 30;
  struct Row {
    const char* fault;
    std::vector<Lookup> lookups;
    std::vector<uint16_t> in, out;
    std::vector<int> removed;
  };
  // Removal indices refer to the run as it stands at that moment. In f, f, i the second f goes
  // from index 1, which moves i down to index 1, so the list is {1, 1} and not {1, 2}. The last
  // two rows carry a delta that would turn 5 into 6 if the lookup type were ignored.
  std::vector<Row> rows = {
      {"longest ligature wins and each removal is recorded",
       {{4, ligatures(f, {{fi, {i}}, {ffi, {f, i}}})}},
       {f, f, i},
       {ffi},
       {1, 1}},
      {"first of two equally long ligatures wins", {{4, ligatures(f, {{fi, {i}}, {ffi, {i}}})}}, {f, i}, {fi}, {1}},
      {"no glyph skipping across a mark", {{4, ligatures(f, {{fi, {i}}})}}, {f, mark, i}, {f, mark, i}, {}},
      {"delta wraps modulo 65536", {{1, single_delta({0}, -1)}}, {0, 5}, {65535, 5}, {}},
      {"multiple substitution is left out", {{2, single_delta({5}, 1)}}, {5}, {5}, {}},
      {"extension lookups are left out", {{7, single_delta({5}, 1)}}, {5}, {5}, {}},
  };
  for (const Row& r : rows) {
    // The feature names lookup 0, the only lookup in each row.
    auto bytes = layout_table({{"liga", {0}}}, r.lookups);
    parse::Gsub g = gsub_of(bytes);
    std::vector<uint16_t> glyphs = r.in;
    Removed_List removed;
    Layout_Budget budget;
    gsub_apply_feature(g, glyphs, LATN, LIGA, &removed, budget);
    EXPECT_EQ(glyphs, r.out) << r.fault;
    EXPECT_EQ(removed, r.removed) << r.fault;
  }
}

// The feature names only lookup 0, so lookup 1 runs just where the chained rule calls it. Were it
// applied by itself, both glyphs of the first run would become 3.
TEST(Gsub, ChainedBacktrackNeedsGlyphsBefore) {
  // Lookup 0: chained, backtrack {1}, input {2}, calls lookup 1 (2 -> 3).
  auto bytes = layout_table({{"calt", {0}}}, {{6, chained3({{1}}, {{2}}, {}, {{0, 1}})}, {1, single_delta({2}, 1)}});
  parse::Gsub g = gsub_of(bytes);
  Layout_Budget budget;
  std::vector<uint16_t> at_start = {2, 2};
  gsub_apply_feature(g, at_start, LATN, make_tag('c', 'a', 'l', 't'), nullptr, budget);
  // The first glyph has nothing before it and the second has a 2 where the backtrack wants a 1, so
  // neither matches.
  EXPECT_EQ(at_start, (std::vector<uint16_t>{2, 2}));
  std::vector<uint16_t> after = {1, 2};
  gsub_apply_feature(g, after, LATN, make_tag('c', 'a', 'l', 't'), nullptr, budget);
  // The backtrack glyph is only looked at; the substitution lands on the input glyph.
  EXPECT_EQ(after, (std::vector<uint16_t>{1, 3}));
}

TEST(Gsub, NestedLigatureShortensTheMatch) {
  // Context over (f, i, x): record 0 forms the ligature f+i, record 1 at
  // sequence index 2 must then be skipped (the match is one shorter).
  Bin s;
  s.u16(3);
  s.u16(3);
  s.u16(2);
  // Three words of format and counts, three coverage offsets and two 4-byte records make 20 bytes;
  // each coverage then takes 6.
  size_t head = 6 + 6 + 8;
  s.u16(uint32_t(head));
  s.u16(uint32_t(head + 6));
  s.u16(uint32_t(head + 12));
  // Two records of position and lookup: lookup 1 at position 0, then lookup 2 at position 2.
  s.u16(0);
  s.u16(1);
  s.u16(2);
  s.u16(2);
  s.put(coverage({10}));
  s.put(coverage({11}));
  s.put(coverage({12}));
  auto bytes = layout_table({{"calt", {0}}}, {{5, s.b}, {4, ligatures(10, {{20, {11}}})}, {1, single_delta({12}, 1)}});
  parse::Gsub g = gsub_of(bytes);
  std::vector<uint16_t> glyphs = {10, 11, 12};
  Removed_List removed;
  Layout_Budget budget;
  gsub_apply_feature(g, glyphs, LATN, make_tag('c', 'a', 'l', 't'), &removed, budget);
  // The ligature leaves two glyphs, so position 2 no longer exists. Running the second record on
  // the shifted glyph 12 would have given 13.
  EXPECT_EQ(glyphs, (std::vector<uint16_t>{20, 12}));
  EXPECT_EQ(removed, (std::vector<int>{1}));
}

TEST(Gsub, SelfReferencingAndFanningOutLookupsAreBounded) {
  // A context lookup whose 40 records each call the lookup itself: without
  // a work budget this is 40^17 dispatches.
  auto bytes = layout_table({{"calt", {0}}}, {{5, context3({7}, 0, 40)}});
  parse::Gsub g = gsub_of(bytes);
  std::vector<uint16_t> glyphs(300, 7);
  // The budget is sized from the run length, and its remainder is read back below to see why the
  // work stopped.
  Layout_Budget budget = layout_budget_for(glyphs.size());
  auto t0 = std::chrono::steady_clock::now();
  gsub_apply_feature(g, glyphs, LATN, make_tag('c', 'a', 'l', 't'), nullptr, budget);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(budget.left, 0);  // the budget, not the input, ended the work
  // A wide limit, so that a slow machine passes while unbounded recursion does not.
  EXPECT_LT(secs, 10.0);
  // No lookup here substitutes anything, so the run must keep its length even though the work was
  // cut off.
  EXPECT_EQ(glyphs.size(), 300u);
}

TEST(LayoutTables, CoverageAndClasses) {
  // Coverage format 2 with one range, glyphs 10 to 20, whose first glyph has index 3. Glyph 15 is
  // therefore 3 + (15 - 10) = 8.
  Bin f2;
  f2.u16(2);
  f2.u16(1);
  f2.u16(10);
  f2.u16(20);
  f2.u16(3);
  auto f1 = coverage({5, 9, 12});
  EXPECT_EQ(parse::coverage_index(f1, 0, 9), 1);
  EXPECT_EQ(parse::coverage_index(f1, 0, 10), -1);
  EXPECT_EQ(parse::coverage_index(f2.b, 0, 15), 8);
  EXPECT_EQ(parse::coverage_index(f2.b, 0, 21), -1);
  // Cut short: -1, not a read past the end.
  std::vector<uint8_t> cut(f1.begin(), f1.end() - 1);
  // The cut takes the low byte of the last glyph id, so 12 can no longer be read in full.
  EXPECT_EQ(parse::coverage_index(cut, 0, 12), -1);
  // ClassDef format 2 with overlapping ranges: the GPOS reader takes the first.
  Bin cd;
  cd.u16(2);
  cd.u16(2);
  cd.u16(10);
  cd.u16(20);
  cd.u16(1);
  cd.u16(15);
  cd.u16(30);
  cd.u16(2);
  // Glyph 16 lies in 10 to 20 with class 1 and in 15 to 30 with class 2; the first in table order
  // wins.
  EXPECT_EQ(class_def_lookup(cd.b, 0, 16), 1);
  EXPECT_EQ(class_def_lookup(cd.b, 0, 40), 0);
  Bin bad;
  bad.u16(7);
  bad.u16(0);
  // For a format it does not know, class_def_lookup reports -1, while class_of answers class 0.
  EXPECT_EQ(class_def_lookup(bad.b, 0, 1), -1);
  EXPECT_EQ(class_of(bad.b, 0, 1), 0);
  // A lookup index equal to the count is out of bounds.
  auto table = layout_table({{"liga", {0}}}, {{1, single_delta({1}, 1)}});
  parse::Gsub g = gsub_of(table);
  parse::Lookup_Info li;
  EXPECT_EQ(parse::read_lookup_info(g.data, g.lookup_list_off, 1, li), parse::Parse_Error::Out_Of_Bounds);
  EXPECT_EQ(parse::read_lookup_info(g.data, g.lookup_list_off, 0, li), parse::Parse_Error::None);
  EXPECT_EQ(li.lookup_type, 1);
}

// The readings of a ClassDef record by record, each read bounds-checked on
// its own: what the views checked at load must answer.
uint16_t reference_class_or_zero(const std::vector<uint8_t>& t, uint16_t glyph) {
  // Subtracting from the size, rather than adding the offset and the length, keeps the check free
  // of overflow. The u16 below does no check, so each read needs a fits before it.
  auto fits = [&](uint64_t off, uint64_t n) { return off <= t.size() && n <= t.size() - off; };
  auto u16 = [&](uint64_t off) { return uint16_t((t[off] << 8) | t[off + 1]); };
  if (!fits(0, 4)) return 0;
  if (u16(0) == 1) {
    if (!fits(0, 6)) return 0;
    // The end is kept to 16 bits and may wrap: start 65533 with count 5 ends at 2, so no glyph is
    // inside and all read as 0. The variant below compares in 32 bits and finds classes for 65533
    // to 65535.
    uint16_t start = u16(2), end = uint16_t(start + u16(4));
    if (glyph < start || glyph >= end) return 0;
    uint64_t at = 6 + 2ull * (glyph - start);
    return fits(at, 2) ? u16(at) : 0;
  }
  if (u16(0) == 2) {
    // A binary search, so with overlapping ranges the answer is the range it probes first. For
    // 10-30, 15-20 and 5-12 glyph 16 hits the middle record and gets class 2, where a scan in
    // order gives 1.
    int lo = 0, hi = int(u16(2)) - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >> 1;
      uint64_t r = 4 + 6ull * mid;
      // Only the records actually probed must fit. A count of 200 with one record present probes
      // record 99 first, finds it outside the table and answers 0.
      if (!fits(r, 6)) return 0;
      if (glyph < u16(r))
        hi = mid - 1;
      else if (glyph > u16(r + 2))
        lo = mid + 1;
      else
        return u16(r + 4);
    }
  }
  return 0;
}

// Tells a glyph without a class, 0, from a table that cannot be read, -1.
int reference_class_or_fail(const std::vector<uint8_t>& t, uint16_t glyph) {
  auto fits = [&](uint64_t off, uint64_t n) { return off <= t.size() && n <= t.size() - off; };
  auto u16 = [&](uint64_t off) { return uint16_t((t[off] << 8) | t[off + 1]); };
  if (!fits(0, 4)) return -1;
  if (u16(0) == 1) {
    if (!fits(0, 6)) return -1;
    if (glyph < u16(2) || uint32_t(glyph) >= uint32_t(u16(2)) + u16(4)) return 0;
    uint64_t at = 6 + 2ull * (glyph - u16(2));
    // Only a glyph whose own class value is cut off fails. In the case cut by 3 bytes glyphs 10
    // and 11 still read as 1 and 2, while 12 and 13 give -1.
    return fits(at, 2) ? u16(at) : -1;
  }
  if (u16(0) == 2) {
    uint16_t n = u16(2);
    // The whole range array must fit before any of it is searched, so a count past the end fails
    // for every glyph, even one in a range that is present.
    if (!fits(4, 6ull * n)) return -1;
    // Scans in table order, so the first of several overlapping ranges decides.
    for (uint16_t i = 0; i < n; i++)
      if (glyph >= u16(4 + 6 * i) && glyph <= u16(6 + 6 * i)) return u16(8 + 6 * i);
    return 0;
  }
  return -1;
}

TEST(LayoutTables, ClassDefViewsAnswerAsRecordByRecordReads) {
  auto words = [](std::vector<uint32_t> w) {
    Bin b;
    for (uint32_t v : w) b.u16(v);
    return b.b;
  };
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
  } cases[] = {
      {"format 1", words({1, 10, 4, 1, 2, 3, 4})},
      {"format 1 cut inside its classes", cut(words({1, 10, 4, 1, 2, 3, 4}), 3)},
      {"format 1 past glyph 65535", words({1, 65533, 5, 1, 2, 3, 4, 5})},
      {"format 1 header cut", words({1, 10})},
      {"format 2 sorted", words({2, 3, 5, 9, 1, 12, 12, 2, 20, 40, 3})},
      {"format 2 overlapping", words({2, 3, 10, 30, 1, 15, 20, 2, 5, 12, 3})},
      {"format 2 touching ranges", words({2, 2, 10, 20, 1, 20, 30, 2})},
      {"format 2 cut in the last range", cut(words({2, 3, 5, 9, 1, 12, 12, 2, 20, 40, 3}), 2)},
      {"format 2 count past the end", words({2, 200, 5, 9, 1})},
      {"unknown format", words({3, 1, 2, 3})},
      {"too short for a header", words({1})},
  };
  for (const Case& c : cases) {
    // One view must answer in both ways, although the two readings differ on wrapped, cut and
    // overlapping tables.
    parse::Class_Def_View v = parse::Class_Def_View::make(c.table, 0);
    // Walks 0 to 64, which takes in the low ranges of the cases and their edges, then 65500 to
    // 65535 for the wrapping one. The counter is 32 bits wide because a 16-bit one would wrap to 0
    // after 65535 and never end the loop.
    for (uint32_t g = 0; g <= 65535; g = g < 64 ? g + 1 : g < 65500 ? 65500 : g + 1) {
      EXPECT_EQ(v.class_or_zero(uint16_t(g)), reference_class_or_zero(c.table, uint16_t(g)))
          << c.what << ", glyph " << g;
      EXPECT_EQ(v.class_or_fail(uint16_t(g)), reference_class_or_fail(c.table, uint16_t(g)))
          << c.what << ", glyph " << g;
    }
  }
}

TEST(LayoutTables, LookupListIsReadOnceAtLoad) {
  // Only lookup 0 is named by a feature, yet both are counted below: the list is read whole, not
  // by what features use.
  auto table = layout_table({{"liga", {0}}}, {{1, single_delta({1}, 1)}, {4, coverage({3})}});
  parse::Gsub g = gsub_of(table);
  ASSERT_EQ(g.lookups.size(), 2u);
  ASSERT_NE(g.lookups.get(0), nullptr);
  EXPECT_EQ(g.lookups.get(0)->lookup_type, 1);
  EXPECT_EQ(g.lookups.get(2), nullptr) << "an index past the list";
  const parse::Subtable_View& v = g.lookups.subtable_views(0)[0];
  EXPECT_EQ(v.format, 1);
  // The view gives a glyph's position in the coverage, and -1 for a glyph it does not hold.
  EXPECT_EQ(v.coverage.index(1), 0) << "the single substitution's coverage, viewed at load";
  EXPECT_EQ(v.coverage.index(2), -1);
}

// Crafted lists that name far more subtables than the table holds: viewing
// them must cost what the table holds, not the square of it, and a real
// font's lookups (apart from each other) must all stay readable.
TEST(LayoutTables, LookupListCostsWhatTheTableHolds) {
  // A list naming one lookup of 60000 subtables a thousand times: the
  // indices share one header and one set of views.
  Bin same;
  // A bare header with no script or feature list and the lookup list directly behind it, at 10.
  same.u32(0x00010000);
  same.u16(0);
  same.u16(0);
  same.u16(10);
  const uint32_t n = 1000;
  same.u16(n);
  // Every index points just past the offset array, at the same lookup.
  for (uint32_t i = 0; i < n; i++) same.u16(2 + 2 * n);
  same.u16(1);
  same.u16(0);
  same.u16(60000);
  // Each offset of 0 makes the subtable start at the lookup itself, so 60000 of them cost only
  // their offsets.
  for (int i = 0; i < 60000; i++) same.u16(0);
  auto t0 = std::chrono::steady_clock::now();
  parse::Gsub shared = gsub_of(same.b);
  // Viewing the subtables anew for each index would build 1000 * 60000 views, which this limit is
  // there to catch.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  ASSERT_EQ(shared.lookups.size(), n);
  for (uint16_t i : {0, 1, 500, 999}) {
    ASSERT_NE(shared.lookups.get(i), nullptr) << "index " << i << " names the one lookup";
    EXPECT_EQ(shared.lookups.get(i)->subtables.size(), 60000u);
  }
  EXPECT_EQ(shared.lookups.lookups.size(), 1u) << "one header for the thousand indices";
  EXPECT_EQ(shared.lookups.views.size(), 60000u) << "one set of views, not a thousand";

  // A thousand different lookups two bytes apart in a run of 0x0100 words:
  // each reads as 256 subtables, all overlapping. Only as many as the
  // table's size allows are read; the rest of the list reads as unreadable.
  Bin over;
  over.u32(0x00010000);
  over.u16(0);
  over.u16(0);
  over.u16(10);
  over.u16(n);
  // Consecutive lookups start 2 bytes apart, so their headers and offset arrays overlap almost
  // entirely.
  for (uint32_t i = 0; i < n; i++) over.u16(2 + 2 * n + 2 * i);
  // Even the last lookup, starting at word 999, needs just 3 + 256 of the words after it. Each one
  // would fit if read alone; it is the sum of their sizes that must stop the reading.
  for (int i = 0; i < 2000; i++) over.u16(0x0100);
  parse::Gsub overlapping = gsub_of(over.b);
  ASSERT_EQ(overlapping.lookups.size(), n);
  ASSERT_NE(overlapping.lookups.get(0), nullptr);
  EXPECT_EQ(overlapping.lookups.get(0)->subtables.size(), 256u);
  EXPECT_EQ(overlapping.lookups.get(999), nullptr) << "past the table's extent";
  // Every view stands for a 2-byte offset, so a table cannot pay for more views than half its
  // size.
  EXPECT_LE(overlapping.lookups.views.size(), over.b.size() / 2);
  size_t readable = 0;
  for (uint32_t i = 0; i < n; i++) readable += overlapping.lookups.get(uint16_t(i)) != nullptr;
  // The offsets all differ, so no header is shared here and each readable index has its own.
  EXPECT_EQ(readable, overlapping.lookups.lookups.size());
  // The table has 6012 bytes and each lookup takes 6 + 512 = 518, so 11 are read.
  EXPECT_EQ(readable, over.b.size() / (6 + 2 * 256)) << "headers and offset arrays up to the table's size";

  // Lookups apart from each other that fill the table to its last byte
  // are all read.
  Bin apart;
  apart.u32(0x00010000);
  apart.u16(0);
  apart.u16(0);
  apart.u16(10);
  const uint32_t m = 40;
  apart.u16(m);
  // Each lookup is 12 bytes, a 6-byte header and three offsets, so they lie end to end without
  // overlap.
  for (uint32_t i = 0; i < m; i++) apart.u16(2 + 2 * m + 12 * i);
  for (uint32_t i = 0; i < m; i++) {
    apart.u16(1);
    apart.u16(0);
    apart.u16(3);
    for (int k = 0; k < 3; k++) apart.u16(0);
  }
  parse::Gsub all = gsub_of(apart.b);
  for (uint32_t i = 0; i < m; i++) EXPECT_NE(all.lookups.get(uint16_t(i)), nullptr) << "lookup " << i;
  EXPECT_EQ(all.lookups.views.size(), 3u * m);
}

TEST(Gpos, ValueRecordsAndAnchors) {
  std::vector<uint8_t> v = {0x00, 0x0A, 0x00, 0x14};
  // The bits of the value format say which fields are stored, and those are packed without gaps.
  // 0x0005 is x placement and x advance, so the second word, 20, is the advance and the absent y
  // placement stays 0.
  Glyph_Position p = unpack_value_record(read_value_record(v, 0, 0x0005));
  EXPECT_EQ(p.x_placement, 10);
  EXPECT_EQ(p.x_advance, 20);
  EXPECT_EQ(p.y_placement, 0);
  // Offset 4 is the end of the data; a field that cannot be read counts as 0.
  Glyph_Position cut = unpack_value_record(read_value_record(v, 4, 0x0004));
  EXPECT_EQ(cut.x_advance, 0);
  // Anchor format 3 with x 5, y -2 and two null device offsets.
  std::vector<uint8_t> anchor = {0, 3, 0, 5, 0xFF, 0xFE, 0, 0, 0, 0};
  int16_t x, y;
  EXPECT_TRUE(read_anchor(anchor, 0, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -2);
  // Four bytes remain from offset 6, fewer than the six that format, x and y take. The x checked
  // next still held 5, so a failing read must reset it.
  EXPECT_FALSE(read_anchor(anchor, 6, x, y));
  EXPECT_EQ(x, 0);
}

TEST(Gpos, KerningPairsChainAndSingleGlyphRunsStayPut) {
  // PairPos format 1 for A(1): V(2) -80; V(2): A(1) -60.
  Bin s;
  s.u16(1);
  s.u16(0);  // coverage, patched below
  // Value format 4 stores only an x advance for the first glyph, and the 0 after it stores nothing
  // for the second. Each pair record is then 4 bytes.
  s.u16(4);
  s.u16(0);
  s.u16(2);
  // The first pair set follows the 10-byte header and two offsets, at 14. It takes 6 bytes, its
  // count and one record, so the second starts at 20.
  s.u16(14);
  s.u16(20);
  s.u16(1);  // set A
  s.u16(2);
  s.u16(uint16_t(-80));
  s.u16(1);  // set V
  s.u16(1);
  s.u16(uint16_t(-60));
  size_t cov = s.size();
  s.put(coverage({1, 2}));
  // The coverage comes after the pair sets, so its offset is known only now and goes into bytes 2
  // and 3.
  s.b[2] = uint8_t(cov >> 8);
  s.b[3] = uint8_t(cov);
  auto bytes = layout_table({{"kern", {0}}}, {{2, s.b}});
  parse::Gpos gp;
  ASSERT_EQ(parse::new_gpos(bytes, gp), parse::Parse_Error::None);
  std::vector<uint16_t> g = {1, 2, 1};
  std::vector<Glyph_Position> adj(3);
  Layout_Budget budget;
  gpos_apply_feature(gp, g.data(), 3, adj.data(), 3, LATN, make_tag('k', 'e', 'r', 'n'), budget);
  // The middle glyph is the second of one pair and the first of the next. As the pairs store
  // nothing for their second glyph, it must be looked up again as a first glyph to get its -60.
  EXPECT_EQ(adj[0].x_advance, -80);
  EXPECT_EQ(adj[1].x_advance, -60);
  // The last glyph has none after it to pair with.
  EXPECT_EQ(adj[2].x_advance, 0);
  std::vector<Glyph_Position> one(1);
  gpos_apply_feature(gp, g.data(), 1, one.data(), 1, LATN, make_tag('k', 'e', 'r', 'n'), budget);
  EXPECT_EQ(one[0].x_advance, 0);
  // Counts that differ do nothing.
  std::vector<Glyph_Position> two(2);
  gpos_apply_feature(gp, g.data(), 3, two.data(), 2, LATN, make_tag('k', 'e', 'r', 'n'), budget);
  // The pair 1, 2 would have put -80 here if the run had been applied to the two slots there are.
  EXPECT_EQ(two[0].x_advance, 0);
}
