// Font collections: copying one member out as a standalone font file.
#include "vexa/parse/collection.h"

#include <algorithm>

namespace vexa::parse {

bool is_font_collection(Bytes f) { return get_u32(f, 0) == make_tag('t', 't', 'c', 'f'); }

uint32_t collection_font_count(Bytes f) {
  if (!is_font_collection(f) || !fits(f, 8, 4)) return 0;
  uint32_t n = load_u32(f.data() + 8);
  return fits(f, 12, uint64_t(n) * 4) ? n : 0;
}

namespace {

struct Table_Range {
  uint32_t offset, length;
};

// The member's table ranges, checked: each inside the file, none overlapping
// another (members share tables with each other, never within one member).
// Without this, records of file size each make a member of a file's size
// times their number.
bool member_ranges(Bytes f, uint32_t dir, uint16_t n, std::vector<Table_Range>& ranges) {
  ranges.clear();
  ranges.reserve(n);
  for (uint16_t i = 0; i < n; i++) {
    const uint8_t* e = f.data() + dir + 12 + 16ull * i;
    uint32_t off = load_u32(e + 8), len = load_u32(e + 12);
    if (!fits(f, off, len)) return false;
    if (len) ranges.push_back({off, len});
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const Table_Range& a, const Table_Range& b) { return a.offset < b.offset; });
  for (size_t i = 1; i < ranges.size(); i++)
    if (uint64_t(ranges[i - 1].offset) + ranges[i - 1].length > ranges[i].offset) return false;
  return true;
}

}  // namespace

bool collection_extract_font(Bytes f, uint32_t index, std::vector<uint8_t>& out) {
  out.clear();
  if (index >= collection_font_count(f)) return false;
  uint32_t dir = load_u32(f.data() + 12 + 4ull * index);
  if (!fits(f, dir, 12)) return false;
  uint16_t n = load_u16(f.data() + dir + 4);
  if (!fits(f, uint64_t(dir) + 12, 16ull * n)) return false;
  std::vector<Table_Range> ranges;
  if (!member_ranges(f, dir, n, ranges)) return false;
  // Disjoint ranges inside the file: the tables sum to at most its size.
  uint64_t total = 12 + 16ull * n;
  for (uint16_t i = 0; i < n; i++) {
    uint32_t len = load_u32(f.data() + dir + 12 + 16ull * i + 12);
    total += (uint64_t(len) + 3) & ~uint64_t(3);
  }
  out.resize(size_t(total));
  std::copy(f.begin() + dir, f.begin() + dir + 12, out.begin());
  uint64_t pos = 12 + 16ull * n;
  for (uint16_t i = 0; i < n; i++) {
    const uint8_t* e = f.data() + dir + 12 + 16ull * i;
    uint32_t off = load_u32(e + 8), len = load_u32(e + 12);
    uint8_t* d = out.data() + 12 + 16ull * i;
    std::copy(e, e + 16, d);
    d[8] = uint8_t(pos >> 24), d[9] = uint8_t(pos >> 16), d[10] = uint8_t(pos >> 8), d[11] = uint8_t(pos);
    std::copy(f.begin() + off, f.begin() + off + len, out.begin() + ptrdiff_t(pos));
    pos += (uint64_t(len) + 3) & ~uint64_t(3);
  }
  return true;
}

}  // namespace vexa::parse
