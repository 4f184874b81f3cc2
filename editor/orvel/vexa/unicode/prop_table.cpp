// Shared parsing, sorting, building and searching of the Unicode property
// tables. Tables are never freed: they live until the process ends.
#include "vexa/unicode/prop_table.h"

#include <algorithm>
#include <cstring>

namespace vexa {

namespace {
// Parses property text into ranges, sorts them and builds the tables that lookups search. A
// builder collects ranges with the parsing helpers, sorts them, then calls ucd_finish_table, whose
// index fill relies on that order. Lazy_Prop_Table runs the builder once, counts it here and
// publishes the result to other threads.
std::atomic<int> g_tables_built{0};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Searches the half-open span [low, high). With sorted, disjoint ranges a miss on one side rules
// out that whole half.
uint32_t prop_search(const Prop_Range* ranges, size_t count, int32_t cp, uint32_t dflt) {
  size_t low = 0, high = count;
  while (low < high) {
    size_t mid = (low + high) / 2;
    const Prop_Range& e = ranges[mid];
    if (cp < e.lo)
      high = mid;
    else if (cp <= e.hi)
      return e.value;
    else
      low = mid + 1;
  }
  return dflt;
}

std::string_view ucd_trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) b++;
  while (e > b && isSpace(s[e - 1])) e--;
  return s.substr(b, e - b);
}

// Later semicolons stay in `value`: "a; b; c" gives "a" and "b; c".
bool ucd_split_first(std::string_view line, std::string_view& cp_field, std::string_view& value) {
  size_t semi = line.find(';');
  if (semi == std::string_view::npos) return false;
  cp_field = ucd_trim(line.substr(0, semi));
  value = ucd_trim(line.substr(semi + 1));
  return true;
}

uint32_t ucd_parse_hex(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '+') i++;
  uint32_t v = 0;
  for (; i < s.size(); i++) {
    if (s[i] == '_') continue;
    int d = hexDigit(s[i]);
    if (d < 0) break;
    v = (v << 4) | static_cast<uint32_t>(d);  // wraps: truncated to 32 bits
  }
  return v;
}

// Parsing stops at the first non-digit, so trailing spaces do no harm, but a space right after
// ".." makes `hi` 0.
void ucd_parse_cp_field(std::string_view s, int32_t& lo, int32_t& hi) {
  size_t dots = s.find("..");
  if (dots != std::string_view::npos) {
    lo = static_cast<int32_t>(ucd_parse_hex(s.substr(0, dots)));
    hi = static_cast<int32_t>(ucd_parse_hex(s.substr(dots + 2)));
  } else {
    lo = hi = static_cast<int32_t>(ucd_parse_hex(s));
  }
}

void ucd_sort_ranges(std::vector<Prop_Range>& ranges) {
  std::stable_sort(ranges.begin(), ranges.end(), [](const Prop_Range& a, const Prop_Range& b) { return a.lo < b.lo; });
}

Prop_Table ucd_finish_table(std::vector<Prop_Range>&& ranges, uint32_t dflt, bool bmp_index) {
  Prop_Table t;
  t.default_value = dflt;
  t.count = ranges.size();
  Prop_Range* owned = new Prop_Range[ranges.empty() ? 1 : ranges.size()];
  if (!ranges.empty()) std::memcpy(owned, ranges.data(), ranges.size() * sizeof(Prop_Range));
  t.ranges = owned;
  if (bmp_index) {
    // Filled by the same search the lookup would do, so overlapping or odd
    // ranges answer identically through both paths.
    uint8_t* bmp = new uint8_t[0x10000];
    // Walks the BMP in runs, with `i` at the first range not yet passed. For a first range 5..9,
    // the gap branch fills 0 to 4 with the default, the range branch fills 5 to 9, and cp moves to
    // 10. `end` is inclusive in the range branch and exclusive in the gap branch.
    uint32_t cp = 0;
    size_t i = 0;
    while (cp < 0x10000) {
      while (i < t.count && owned[i].hi < static_cast<int32_t>(cp)) i++;
      if (i < t.count && owned[i].lo <= static_cast<int32_t>(cp)) {
        // Inside a range: one search answers the whole run up to its end.
        uint32_t end = std::min<uint32_t>(0xFFFF, static_cast<uint32_t>(owned[i].hi));
        uint8_t v = static_cast<uint8_t>(prop_search(owned, t.count, static_cast<int32_t>(cp), dflt));
        bool uniform = true;
        // Ranges never overlap in the data; when they do, fall back per code point.
        if (i + 1 < t.count && owned[i + 1].lo <= static_cast<int32_t>(end)) uniform = false;
        if (uniform) {
          std::memset(bmp + cp, v, end - cp + 1);
          cp = end + 1;
        } else {
          bmp[cp] = v;
          cp++;
        }
      } else {
        uint32_t end = (i < t.count) ? std::min<uint32_t>(0x10000, static_cast<uint32_t>(owned[i].lo)) : 0x10000;
        if (end <= cp) end = cp + 1;
        uint8_t v = static_cast<uint8_t>(prop_search(owned, t.count, static_cast<int32_t>(cp), dflt));
        std::memset(bmp + cp, v, end - cp);
        cp = end;
      }
    }
    t.bmp = bmp;
  }
  return t;
}

int ucd_tables_built() { return g_tables_built.load(std::memory_order_relaxed); }

const Prop_Table& Lazy_Prop_Table::slow(Builder build) {
  // Threads arriving during the build wait here. The release store comes last, so a thread that
  // sees the pointer in get() also sees the complete table. Once built, a different `build`
  // argument has no effect.
  std::call_once(once_, [&] {
    storage_ = build();
    g_tables_built.fetch_add(1, std::memory_order_relaxed);
    table_.store(&storage_, std::memory_order_release);
  });
  return storage_;
}

}  // namespace vexa
