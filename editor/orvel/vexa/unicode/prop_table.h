// The mechanism every Unicode property table of the text engine shares: UCD
// text parsed on first lookup into code point ranges sorted by start, built
// once per process under a one-time guard, searched by binary search. Tables
// with byte values also get a direct index over the BMP, so the common case
// costs one load; it answers exactly what the binary search would.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "base/text_lines.h"

namespace vexa {

struct Prop_Range {
  int32_t lo;
  int32_t hi;  // inclusive
  uint32_t value;
};

struct Prop_Table {
  const Prop_Range* ranges = nullptr;
  size_t count = 0;
  uint32_t default_value = 0;
  const uint8_t* bmp = nullptr;  // 0x10000 values, or null
};

// Binary search over sorted ranges; `dflt` for a code point in none.
uint32_t prop_search(const Prop_Range* ranges, size_t count, int32_t cp, uint32_t dflt);

inline uint32_t prop_lookup(const Prop_Table& t, int32_t cp) {
  if (t.bmp && static_cast<uint32_t>(cp) < 0x10000u) return t.bmp[cp];
  return prop_search(t.ranges, t.count, cp, t.default_value);
}

// --- Reading UCD text --------------------------------------------------------

std::string_view ucd_trim(std::string_view s);

// Calls fn(line) for every data line: lines split at "\n" (a trailing "\r"
// dropped), trimmed, empty and "#" lines skipped, a comment cut at the first
// "#" and the rest trimmed again.
template <class F>
void ucd_for_each_data_line(std::string_view text, F&& fn) {
  for (std::string_view line : ambervane::TextLines(text)) {
    line = ucd_trim(line);
    if (line.empty() || line.front() == '#') continue;
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = ucd_trim(line.substr(0, hash));
    fn(line);
  }
}

// Splits at the first ";" into the trimmed code point field and the trimmed
// rest. False for a line without ";".
bool ucd_split_first(std::string_view line, std::string_view& cp_field, std::string_view& value);

// Leading hexadecimal digits (either case, "_" passed over, one leading "+"
// skipped), truncated to 32 bits; 0 when the field has no leading digit.
uint32_t ucd_parse_hex(std::string_view s);

// "lo..hi" or a single code point.
void ucd_parse_cp_field(std::string_view s, int32_t& lo, int32_t& hi);

// Stable sort by `lo` (equal starts keep their file order).
void ucd_sort_ranges(std::vector<Prop_Range>& ranges);

// Moves the ranges to heap memory that lives until the process ends and, for
// byte-valued tables, fills the BMP index.
Prop_Table ucd_finish_table(std::vector<Prop_Range>&& ranges, uint32_t dflt, bool bmp_index);

// --- One-time build -----------------------------------------------------------

// Number of tables built so far in this process (every builder counts once).
int ucd_tables_built();

class Lazy_Prop_Table {
 public:
  using Builder = Prop_Table (*)();
  const Prop_Table& get(Builder build) {
    const Prop_Table* t = table_.load(std::memory_order_acquire);
    return t ? *t : slow(build);
  }

 private:
  const Prop_Table& slow(Builder build);
  std::atomic<const Prop_Table*> table_{nullptr};
  std::once_flag once_;
  Prop_Table storage_;
};

}  // namespace vexa
