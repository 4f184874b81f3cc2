// The joining table: ArabicShaping-17.0.0.txt, one code point per line,
// fields "cp; name; type; group", parsed on first lookup.
#include "vexa/unicode/joining.h"

#include <string_view>

#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/ucd_data.h"

namespace vexa {

namespace {
// Answers how a code point joins its neighbours, first from the parsed joining file and then from
// a compiled list of transparent ranges. The build stores one single-code-point range per listed
// line, with 0xFF as the answer for the rest. joining_type takes that 0xFF as its cue to try the
// transparent list, so a listed type wins over the category rule.
Lazy_Prop_Table g_ranges;

struct Cp_Span {
  int32_t lo, hi;
};
// Must stay sorted and free of overlaps, with inclusive ends, because is_transparent_category
// searches it by halving.
constexpr Cp_Span TRANSPARENT_RANGES[] = {
#include "vexa/unicode/transparent_ranges.inc"
};

Prop_Table build() {
  std::vector<Prop_Range> ranges;
  ranges.reserve(1024);
  ucd_for_each_data_line(ucd_text(Ucd_File::Arabic_Shaping), [&](std::string_view line) {
    std::string_view fields[3];
    size_t count = 0, pos = 0;
    // Cuts out the first three fields and ignores the rest: "0628; BEH; D; BEH" gives "0628", "
    // BEH" and " D". A line with fewer than three fields is dropped below.
    while (count < 3) {
      size_t semi = line.find(';', pos);
      if (semi == std::string_view::npos) {
        fields[count++] = line.substr(pos);
        break;
      }
      fields[count++] = line.substr(pos, semi - pos);
      pos = semi + 1;
    }
    if (count < 3) return;
    std::string_view t = ucd_trim(fields[2]);
    if (t.size() != 1) return;
    uint32_t v;
    switch (t[0]) {
      case 'U': v = JT_Non_Joining; break;
      case 'R': v = JT_Right_Joining; break;
      case 'L': v = JT_Left_Joining; break;
      case 'D': v = JT_Dual_Joining; break;
      case 'T': v = JT_Transparent; break;
      case 'C': v = JT_Join_Causing; break;
      default: return;
    }
    int32_t cp = static_cast<int32_t>(ucd_parse_hex(ucd_trim(fields[0])));
    ranges.push_back(Prop_Range{cp, cp, v});
  });
  ucd_sort_ranges(ranges);
  // No BMP index: unlisted code points fall through to the category rule,
  // which the table's default cannot express.
  return ucd_finish_table(std::move(ranges), 0xFF, false);
}
}  // namespace

bool is_transparent_category(int32_t cp) {
  size_t low = 0, high = std::size(TRANSPARENT_RANGES);
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (cp < TRANSPARENT_RANGES[mid].lo)
      high = mid;
    else if (cp <= TRANSPARENT_RANGES[mid].hi)
      return true;
    else
      low = mid + 1;
  }
  return false;
}

Joining_Type joining_type(int32_t cp) {
  uint32_t v = prop_lookup(g_ranges.get(build), cp);
  // 0xFF lies outside the Joining_Type values, so it cannot be mistaken for a listed type.
  if (v != 0xFF) return static_cast<Joining_Type>(v);
  return is_transparent_category(cp) ? JT_Transparent : JT_None;
}

namespace joining {
void init_table() { g_ranges.get(build); }
}  // namespace joining

}  // namespace vexa
