// The Bidi_Class table: DerivedBidiClass-17.0.0.txt parsed on first lookup.
#include "vexa/bidi/bidi_class.h"

#include <string_view>

#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/ucd_data.h"

namespace vexa {

const char* const BIDI_CLASS_NAMES[BC_COUNT] = {"L",   "R",   "AL",  "EN",  "ES",  "ET",  "AN",  "CS",
                                                "NSM", "BN",  "B",   "S",   "WS",  "ON",  "LRE", "LRO",
                                                "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};

namespace {
Lazy_Prop_Table g_ranges;

constexpr std::string_view NAMES[BC_COUNT] = {"L",   "R",   "AL",  "EN",  "ES",  "ET",  "AN",  "CS",
                                              "NSM", "BN",  "B",   "S",   "WS",  "ON",  "LRE", "LRO",
                                              "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};

Prop_Table build() {
  std::vector<Prop_Range> ranges;
  ranges.reserve(2048);
  ucd_for_each_data_line(ucd_text(Ucd_File::Derived_Bidi_Class), [&](std::string_view line) {
    std::string_view cp, value;
    if (!ucd_split_first(line, cp, value)) return;
    if (value.empty() || value.size() > 3) return;
    for (int i = 0; i < BC_COUNT; i++) {
      if (value == NAMES[i]) {
        Prop_Range r{};
        ucd_parse_cp_field(cp, r.lo, r.hi);
        r.value = static_cast<uint32_t>(i);
        ranges.push_back(r);
        return;
      }
    }
  });
  ucd_sort_ranges(ranges);
  return ucd_finish_table(std::move(ranges), BC_ON, true);
}
}  // namespace

Bidi_Class bidi_class_of(int32_t cp) { return static_cast<Bidi_Class>(prop_lookup(g_ranges.get(build), cp)); }

namespace bidi {
void init_table() { g_ranges.get(build); }
const Prop_Table& table() { return g_ranges.get(build); }
}  // namespace bidi

}  // namespace vexa
