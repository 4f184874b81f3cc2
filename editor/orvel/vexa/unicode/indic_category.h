// Indic syllabic and positional categories of a code point, from the embedded
// IndicSyllabicCategory-17.0.0.txt and IndicPositionalCategory-17.0.0.txt.
#pragma once
#include <cstdint>
#include <string_view>

namespace vexa {

// Declares the category values and the lookups that return them. The enumerators double as indexes
// into ISC_NAMES and IPC_NAMES, so a new one goes before the COUNT entry and its name goes at the
// same position in the array. The zero values, ISC_Other and IPC_NA, are also what a lookup
// returns for code points the data does not list.
enum Indic_Syllabic_Category : uint8_t {
  ISC_Other,
  ISC_Bindu,
  ISC_Visarga,
  ISC_Avagraha,
  ISC_Nukta,
  ISC_Virama,
  ISC_Pure_Killer,
  ISC_Invisible_Stacker,
  ISC_Vowel_Independent,
  ISC_Vowel_Dependent,
  ISC_Vowel,
  ISC_Consonant_Placeholder,
  ISC_Consonant,
  ISC_Consonant_Dead,
  ISC_Consonant_With_Stacker,
  ISC_Consonant_Prefixed,
  ISC_Consonant_Preceding_Repha,
  ISC_Consonant_Initial_Postfixed,
  ISC_Consonant_Succeeding_Repha,
  ISC_Consonant_Subjoined,
  ISC_Consonant_Medial,
  ISC_Consonant_Final,
  ISC_Consonant_Head_Letter,
  ISC_Modifying_Letter,
  ISC_Tone_Letter,
  ISC_Tone_Mark,
  ISC_Gemination_Mark,
  ISC_Cantillation_Mark,
  ISC_Register_Shifter,
  ISC_Syllable_Modifier,
  ISC_Consonant_Killer,
  ISC_Non_Joiner,
  ISC_Joiner,
  ISC_Number_Joiner,
  ISC_Number,
  ISC_Brahmi_Joining_Number,
  ISC_Symbol,
  ISC_Consonant_Catalan_Conjoiner,
  ISC_Consonant_Final_Letter,
  ISC_COUNT
};

enum Indic_Positional_Category : uint8_t {
  IPC_NA,
  IPC_Right,
  IPC_Left,
  IPC_Visual_Order_Left,
  IPC_Left_And_Right,
  IPC_Top,
  IPC_Bottom,
  IPC_Top_And_Bottom,
  IPC_Top_And_Right,
  IPC_Top_And_Left,
  IPC_Top_And_Left_And_Right,
  IPC_Bottom_And_Right,
  IPC_Bottom_And_Left,
  IPC_Top_And_Bottom_And_Right,
  IPC_Top_And_Bottom_And_Left,
  IPC_Overstruck,
  IPC_COUNT
};

// The COUNT bound fixes the array size: an enumerator added without its name leaves a null pointer
// at the end, which the table builder would then compare against text.
extern const char* const ISC_NAMES[ISC_COUNT];
extern const char* const IPC_NAMES[IPC_COUNT];

struct Cp_Range {
  int32_t lo;
  int32_t hi;
};

// "lo..hi" or one number; numbers read as their leading hexadecimal digits
// (none gives 0). No error result.
Cp_Range parse_cp_range(std::string_view s);

Indic_Syllabic_Category isc_of(int32_t cp);
Indic_Positional_Category ipc_of(int32_t cp);

// Optional before isc_of and ipc_of, which build their table on demand.
void init_isc_table();
void init_ipc_table();

}  // namespace vexa
