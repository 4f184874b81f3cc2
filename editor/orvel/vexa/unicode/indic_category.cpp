// The Indic syllabic and positional category tables. A value name not in the
// table (Reordering_Killer in 17.0.0) drops its line, so those code points
// read as Other.
#include "vexa/unicode/indic_category.h"

#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/ucd_data.h"

namespace vexa {

// Turns the two Indic data files into lookup tables that give a code point's syllabic or
// positional category. Each name array is indexed by its enum, so the position at which a file's
// value name is found becomes the stored category. On the first lookup, or from an init call,
// buildCategory reads the data lines, matches names, sorts the ranges and hands them over for
// indexing. Later lookups read the finished table, which the two lazy globals hold for the life of
// the process.
const char* const ISC_NAMES[ISC_COUNT] = {"Other",
                                          "Bindu",
                                          "Visarga",
                                          "Avagraha",
                                          "Nukta",
                                          "Virama",
                                          "Pure_Killer",
                                          "Invisible_Stacker",
                                          "Vowel_Independent",
                                          "Vowel_Dependent",
                                          "Vowel",
                                          "Consonant_Placeholder",
                                          "Consonant",
                                          "Consonant_Dead",
                                          "Consonant_With_Stacker",
                                          "Consonant_Prefixed",
                                          "Consonant_Preceding_Repha",
                                          "Consonant_Initial_Postfixed",
                                          "Consonant_Succeeding_Repha",
                                          "Consonant_Subjoined",
                                          "Consonant_Medial",
                                          "Consonant_Final",
                                          "Consonant_Head_Letter",
                                          "Modifying_Letter",
                                          "Tone_Letter",
                                          "Tone_Mark",
                                          "Gemination_Mark",
                                          "Cantillation_Mark",
                                          "Register_Shifter",
                                          "Syllable_Modifier",
                                          "Consonant_Killer",
                                          "Non_Joiner",
                                          "Joiner",
                                          "Number_Joiner",
                                          "Number",
                                          "Brahmi_Joining_Number",
                                          "Symbol",
                                          "Consonant_Catalan_Conjoiner",
                                          "Consonant_Final_Letter"};

// Same order as Indic_Positional_Category: "Top" sits at index 5, which is IPC_Top. Swapping two
// names here would silently swap their categories in the built table.
const char* const IPC_NAMES[IPC_COUNT] = {"NA",
                                          "Right",
                                          "Left",
                                          "Visual_Order_Left",
                                          "Left_And_Right",
                                          "Top",
                                          "Bottom",
                                          "Top_And_Bottom",
                                          "Top_And_Right",
                                          "Top_And_Left",
                                          "Top_And_Left_And_Right",
                                          "Bottom_And_Right",
                                          "Bottom_And_Left",
                                          "Top_And_Bottom_And_Right",
                                          "Top_And_Bottom_And_Left",
                                          "Overstruck"};

// A single number gives lo == hi, and "0900..0902" gives 0x900 and 0x902, both ends inclusive.
// Unreadable text gives 0..0, so callers must tell that apart from U+0000 themselves.
Cp_Range parse_cp_range(std::string_view s) {
  Cp_Range r{};
  ucd_parse_cp_field(s, r.lo, r.hi);
  return r;
}

namespace {
// Built separately, so asking for one property does not parse the other's file.
Lazy_Prop_Table g_isc_ranges;
Lazy_Prop_Table g_ipc_ranges;

// A line such as "0900..0902 ; Bindu" splits into its code point field and "Bindu", found at index
// 1, and is stored as {0x900, 0x902, 1}. `room` is just a reservation; more ranges than that still
// fit, at the cost of a reallocation.
Prop_Table buildCategory(Ucd_File file, const char* const* names, int count, size_t room) {
  std::vector<Prop_Range> ranges;
  ranges.reserve(room);
  ucd_for_each_data_line(ucd_text(file), [&](std::string_view line) {
    std::string_view cp, value;
    if (!ucd_split_first(line, cp, value)) return;
    // Index 0 is a real category, so -1 has to mark a name that was not found.
    int v = -1;
    for (int i = 0; i < count; i++)
      if (value == names[i]) {
        v = i;
        break;
      }
    if (v < 0) return;
    Cp_Range r = parse_cp_range(cp);
    // A field that reads as 0..0 is unreadable unless it really is U+0000.
    if (r.lo == 0 && r.hi == 0 && cp != "0000") return;
    ranges.push_back(Prop_Range{r.lo, r.hi, static_cast<uint32_t>(v)});
  });
  ucd_sort_ranges(ranges);
  // Default 0 is both ISC_Other and IPC_NA, so unlisted code points need no range of their own.
  // The BMP index keeps one byte per code point, which works while both category counts stay
  // within 256.
  return ucd_finish_table(std::move(ranges), 0, true);
}

Prop_Table buildIsc() { return buildCategory(Ucd_File::Indic_Syllabic_Category, ISC_NAMES, ISC_COUNT, 1024); }
Prop_Table buildIpc() { return buildCategory(Ucd_File::Indic_Positional_Category, IPC_NAMES, IPC_COUNT, 512); }
}  // namespace

// The cast is sound because buildCategory stores nothing but indexes below ISC_COUNT, and the
// default is 0.
Indic_Syllabic_Category isc_of(int32_t cp) {
  return static_cast<Indic_Syllabic_Category>(prop_lookup(g_isc_ranges.get(buildIsc), cp));
}
Indic_Positional_Category ipc_of(int32_t cp) {
  return static_cast<Indic_Positional_Category>(prop_lookup(g_ipc_ranges.get(buildIpc), cp));
}
// Builds the table ahead of the first lookup, which would otherwise pay for the parsing. Repeated
// calls find it built and do nothing more.
void init_isc_table() { g_isc_ranges.get(buildIsc); }
void init_ipc_table() { g_ipc_ranges.get(buildIpc); }

}  // namespace vexa
